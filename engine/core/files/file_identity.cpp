#include "core/files/file_identity.h"

file_identity file_identity::of(const struct stat &st) {
    file_identity id;
    id.known = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.changed = st.st_ctim;
    return id;
}

file_identity file_identity::of_file(const std::string &path) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    return of(st);
}

bool file_identity::same_as(const file_identity &o) const {
    return known && o.known && device == o.device && inode == o.inode && size == o.size &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
}
