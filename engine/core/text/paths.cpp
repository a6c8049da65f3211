// Path helpers. Paths reach the engine with either separator; both are honoured everywhere.
#include <cstring>
#include <string>
#include <string_view>

#include "core/log/report.h"
#include "core/text/jstring.h"

namespace {

// Writes `text` into destination; -1 and an empty destination when it does not fit.
int put(char *destination, std::size_t destination_size, std::string_view text) {
    // A size of zero leaves no room even for the terminator, so nothing is written at all.
    if (!destination || destination_size == 0) return -1;
    // The terminator needs a byte of its own: a size of 4 takes "abc", while "abcd" is refused
    // whole instead of being cut.
    if (text.size() >= destination_size) {
        destination[0] = '\0';
        return -1;
    }
    // The text may be a view into the destination itself, when a caller passes one buffer as both
    // path and result, so the copy must allow overlap. A default view has a null data pointer,
    // hence the test for empty.
    if (!text.empty()) std::memmove(destination, text.data(), text.size());
    destination[text.size()] = '\0';
    return 0;
}

int refuse(char *destination, std::size_t destination_size) {
    if (destination && destination_size) destination[0] = '\0';
    return -1;
}

// Position of the last separator, or npos.
std::size_t last_separator(std::string_view path) { return path.find_last_of("\\/"); }

// Position of the last dot that no separator follows, or npos.
std::size_t extension_dot(std::string_view path) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return dot;
    std::size_t sep = last_separator(path);
    // A dot inside a folder name does not count: in "a.b/c" the dot is at 1 and the separator at
    // 3, so there is no extension.
    if (sep != std::string_view::npos && sep > dot) return std::string_view::npos;
    return dot;
}

std::string_view file_part(std::string_view path) {
    std::size_t sep = last_separator(path);
    // A path that ends in a separator has an empty file part.
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

bool is_absolute(std::string_view file) {
    // The size test comes first because index 1 is read for the colon.
    return file.size() > 1 && (is_path_separator(file[0]) || file[1] == ':');
}

}  // namespace

int is_path_separator(int c) { return c == '\\' || c == '/'; }

int str_get_directory(char *destination, std::size_t destination_size, const char *path) {
    if (!path) return refuse(destination, destination_size);
    std::string_view p(path);
    std::size_t sep = last_separator(p);
    // The separator itself is dropped: "a/b.txt" gives "a". Both "b.txt" and "/b.txt" give an
    // empty text, with 0 returned.
    return put(destination, destination_size, sep == std::string_view::npos ? std::string_view() : p.substr(0, sep));
}

int str_get_file_name(char *destination, std::size_t destination_size, const char *path) {
    if (!path) return refuse(destination, destination_size);
    return put(destination, destination_size, file_part(path));
}

int str_get_file_name_without_extension(char *destination, std::size_t destination_size,
                                        const char *path) {
    if (!path) return refuse(destination, destination_size);
    std::string_view name = file_part(path);
    // Cuts at the first dot, unlike the two functions below, which use the last: "a.tar.gz" gives
    // "a" here. Without a dot, substr limits npos to the whole name.
    return put(destination, destination_size, name.substr(0, name.find('.')));
}

int str_get_extension(char *destination, std::size_t destination_size, const char *path) {
    if (!path) return refuse(destination, destination_size);
    std::string_view p(path);
    std::size_t dot = extension_dot(p);
    return put(destination, destination_size, dot == std::string_view::npos ? std::string_view() : p.substr(dot + 1));
}

int str_remove_extension(char *destination, std::size_t destination_size, const char *path) {
    if (!path) return refuse(destination, destination_size);
    std::string_view p(path);
    // With no extension the position is npos, and substr then keeps the whole path.
    return put(destination, destination_size, p.substr(0, extension_dot(p)));
}

int str_concatenate_paths(char *result, std::size_t result_size, const char *file, const char *folder) {
    if (!file) {
        reportf("str_concatenate_paths: got a null name");
        return refuse(result, result_size);
    }
    std::string_view f(file);
    if (!folder || !*folder || is_absolute(f)) return put(result, result_size, f);
    // Joining in a separate string leaves the inputs untouched until the final copy, so the result
    // buffer may also be the folder's or the file's.
    std::string joined(folder);
    // back() needs a non-empty string, which the early return for an empty folder ensures.
    if (!is_path_separator(joined.back())) joined += '/';
    joined += f;
    return put(result, result_size, joined);
}
