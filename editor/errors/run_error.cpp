/*
 * Turns failures into RunError values that carry a number, a description and a source. raise_error
 * starts one, and current_as_run_error converts whatever is in flight, filling blank fields with
 * the usual description and the default source.
 */
#include "errors/run_error.h"

#include <new>

#include <vxplatform/automation.h>

#include "errors/trail.h"

namespace braxel {

RunError::RunError(int n, std::string d, std::string s)
    : number(n), description(std::move(d)), source(std::move(s)) {}

std::string error_description(int number) { return vxp::automation::error_description(number); }

// raise_error(err::overflow) carries the usual text for 6; a description passed in replaces that
// text but not the number.
void raise_error(int number, const std::string &description) {
    throw RunError(number, description.empty() ? error_description(number) : description,
                   default_error_source());
}

RunError current_as_run_error() {
    try {
        // Rethrows the exception being handled to sort it by type. Call this only from within a
        // catch block: with nothing in flight, a bare throw ends the process.
        throw;
    } catch (const RunError &e) {
        return e;
    } catch (const vxp::automation::run_time_error &e) {
        return RunError(e.number, e.description.empty() ? error_description(e.number) : e.description,
                        e.source.empty() ? default_error_source() : e.source);
    } catch (const std::bad_alloc &) {
        // Must come before the std::exception clause, which would otherwise catch bad_alloc as
        // well and report 5 instead of 7.
        return RunError(err::out_of_memory, error_description(err::out_of_memory), default_error_source());
    } catch (const std::exception &e) {
        return RunError(err::invalid_call, e.what(), default_error_source());
    } catch (...) {
        return RunError(err::invalid_call, error_description(err::invalid_call), default_error_source());
    }
}

}  // namespace braxel
