#include "vxplatform/file_write.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "replace_shared.h"
#include "vxplatform/file_names.h"
#include "vxplatform/file_steps.h"

namespace vxp {

namespace {

// Whether `path` names a temporary file made beside `file` (file_replace::temporary_pattern).
bool is_temporary_of(const std::string &path, const std::string &file) {
    const std::string pattern = file_replace::temporary_pattern(file);
    const std::size_t fixed = pattern.size() - 6;  // all but its XXXXXX
    return path.size() == pattern.size() && path.compare(0, fixed, pattern, 0, fixed) == 0;
}

}  // namespace

bool replace_one_file(const std::string &target, bool named, const file_writer &write, file_replace::failure &why) {
    namespace fr = file_replace;
    const std::string name = fr::name_of(target);
    fr::save_lock lock;  // let go however the write ends
    if (fr::prepare(target, [&](std::string_view n) { return n == name; }, lock, why) != 0) return false;
    std::string temporary;
    const int fd = fr::open_temporary(target, temporary, why, named);
    if (fd < 0) return false;
    if (const int error = write(fd, temporary)) {
        why = {file_step::write, temporary, error, named ? fr::resolved_target(target) : target};
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    if (!fr::finish_temporary(fd, temporary, why)) {
        ::unlink(temporary.c_str());
        return false;
    }
    // replace() removes the temporary file when it fails.
    return fr::replace({{target, temporary}}, lock, why) == 0;
}

bool replace_file_with(const std::string &path, std::string_view bytes, file_replace::failure &why) {
    const std::string file = file_named_by(path);
    if (const int refused = replace_refusal(file)) {
        why = file_replace::shared::refusal_failure(path, refused);
        return false;
    }
    const bool written = replace_one_file(
        path, true,
        [&](int fd, const std::string &temporary) { return write_bytes(fd, bytes.data(), bytes.size(), temporary) ? 0 : errno; },
        why);
    // The caller knows the file by the name it gave: a step on the file or on its temporary file
    // is said of that name. Other names (a folder in the way of an aside copy, a folder that
    // would not sync) are said as they are.
    if (!written && (why.path == file || is_temporary_of(why.path, file))) {
        why.path = path;
        why.file.clear();
    }
    return written;
}

}  // namespace vxp
