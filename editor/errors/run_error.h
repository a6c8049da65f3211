#pragma once
// The editor's error value: a number, a description and a source, carried as a C++ exception
// from where it arose out to the event handler that reports it.
#include <exception>
#include <string>

namespace braxel {

// Run-time error numbers the editor raises itself.
namespace err {
constexpr int invalid_call = 5;
constexpr int overflow = 6;
constexpr int out_of_memory = 7;
constexpr int subscript = 9;
constexpr int division_by_zero = 11;
constexpr int type_mismatch = 13;
constexpr int file_not_found = 53;
constexpr int path_not_found = 76;
constexpr int cannot_create_object = 429;
constexpr int entry_point_missing = 453;
constexpr int resource_not_found = 326;
}  // namespace err

class RunError : public std::exception {
public:
    RunError(int number, std::string description, std::string source);

    int number;
    std::string description;
    std::string source;

    const char *what() const noexcept override { return description.c_str(); }
};

// The usual description of a run-time error number ("Overflow" for 6 ...).
std::string error_description(int number);

// Throws an error with the editor's default source; an empty description takes the usual one.
[[noreturn]] void raise_error(int number, const std::string &description = {});

// Any exception in flight as an error value: a RunError as it is, anything else with the default
// source (out of memory as 7, other failures as 5 with their text).
RunError current_as_run_error();

}  // namespace braxel
