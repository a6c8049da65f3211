#include "errors/run_error.h"

#include <new>

#include "errors/trail.h"

namespace braxel {

RunError::RunError(int n, std::string d, std::string s)
    : number(n), description(std::move(d)), source(std::move(s)) {}

std::string error_description(int number) {
    switch (number) {
    case err::invalid_call: return "Invalid procedure call or argument";
    case err::overflow: return "Overflow";
    case err::out_of_memory: return "Out of memory";
    case err::subscript: return "Subscript out of range";
    case err::division_by_zero: return "Division by zero";
    case err::type_mismatch: return "Type mismatch";
    case err::file_not_found: return "File not found";
    case err::path_not_found: return "Path not found";
    case err::resource_not_found: return "Resource with identifier not found";
    case err::cannot_create_object: return "ActiveX component can't create object";
    case err::entry_point_missing: return "Specified DLL function not found";
    default: return "Application-defined or object-defined error";
    }
}

void raise_error(int number, const std::string &description) {
    throw RunError(number, description.empty() ? error_description(number) : description,
                   default_error_source());
}

RunError current_as_run_error() {
    try {
        throw;
    } catch (const RunError &e) {
        return e;
    } catch (const std::bad_alloc &) {
        return RunError(err::out_of_memory, error_description(err::out_of_memory), default_error_source());
    } catch (const std::exception &e) {
        return RunError(err::invalid_call, e.what(), default_error_source());
    } catch (...) {
        return RunError(err::invalid_call, error_description(err::invalid_call), default_error_source());
    }
}

}  // namespace braxel
