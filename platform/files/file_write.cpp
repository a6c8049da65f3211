#include "vxplatform/file_write.h"

#include <cstring>
#include <unistd.h>

#include "vxplatform/file_names.h"
#include "vxplatform/file_steps.h"
#include "vxplatform/save_lock.h"

namespace vxp {

bool replace_file_with(const std::string &path, std::string_view bytes, file_replace::failure &why) {
    namespace fr = file_replace;
    const std::string file = file_named_by(path);
    std::string temporary;
    // The caller knows the file by the name it gave: a step on the file or on its temporary file
    // is said of that name. Other names (a folder in the way of an aside copy, a folder that
    // would not sync) are said as they are.
    auto failed = [&] {
        if (why.path == file || why.path == temporary) why.path = path;
        return false;
    };
    if (const int refused = replace_refusal(file)) {
        why = {file_step::rename, file, refused};
        return failed();
    }
    const std::string name = fr::name_of(path);
    if (fr::prepare(path, [&](std::string_view n) { return n == name; }, why) != 0) return failed();
    const fr::save_hold hold(path);  // its lock is let go however the write ends
    const int fd = fr::open_temporary(path, temporary, why);
    if (fd < 0) return failed();
    if (!write_bytes(fd, bytes.data(), bytes.size(), temporary)) {
        why = {file_step::write, temporary, errno};
        ::close(fd);
        ::unlink(temporary.c_str());
        return failed();
    }
    if (!fr::finish_temporary(fd, temporary, why)) {
        ::unlink(temporary.c_str());
        return failed();
    }
    // replace() removes the temporary file when it fails.
    if (fr::replace({{path, temporary}}, why) != 0) return failed();
    return true;
}

}  // namespace vxp
