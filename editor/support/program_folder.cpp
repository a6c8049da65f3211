/*
 * Reads the running executable's folder from /proc/self/exe on first use and keeps it in a
 * function-local static, which the setter overwrites in place.
 */
#include "support/program_folder.h"

#include <unistd.h>

#include <climits>

namespace braxel {
namespace {

std::string executable_folder() {
    char buf[PATH_MAX];
    // readlink writes no terminating NUL, so n alone bounds the string.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string path(buf, static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string &folder() {
    static std::string f = executable_folder();
    return f;
}

}  // namespace

const std::string &program_folder() { return folder(); }
void set_program_folder(const std::string &f) { folder() = f.empty() ? executable_folder() : f; }

}  // namespace braxel
