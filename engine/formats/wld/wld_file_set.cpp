#include "formats/wld/wld_file_set.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "core/files/file_helpers.h"
#include "core/log/report.h"

namespace wld {

namespace {

// Bytes gathered before they go to the file.
constexpr std::size_t buffer_capacity = 1 << 20;

// The step that failed, with the system's reason.
void report_failure(const vxp::file_replace::failure &why) {
    reportf("engine_save_wld_format: %s\n", vxp::file_replace::failure_text(why).c_str());
}

// The top file and the numbered files of the set: "w.wld", "w.001", "w.1234".
bool member_of(std::string_view name, const std::string &stem, const std::string &extension) {
    if (name.size() <= stem.size() + 1 || name.substr(0, stem.size()) != stem || name[stem.size()] != '.') return false;
    const std::string_view rest = name.substr(stem.size() + 1);
    if (rest == extension) return true;
    return rest.size() >= 3 && rest.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

file_set::file_set() { buffer_.reserve(buffer_capacity); }

// (Its temporary files go with files_.)
file_set::~file_set() {
    if (fd_ >= 0) ::close(fd_);
}

void file_set::begin(const std::string &path) {
    if (!finish_current()) return;
    // The first file is the one the user named; the others lie beside the file it names.
    vxp::file_replace::failure why;
    fd_ = files_.open(native_path(path.c_str()), current_, why);
    if (fd_ < 0) {
        if (why.step == vxp::file_step::create)
            reportf("engine_save_wld_format: cant open file %s (for saving): %s\n", path.c_str(),
                    std::strerror(why.error));
        else
            report_failure(why);
        failed_ = true;
        return;
    }
    before_ = '\0';
}

// Every line feed that has no carriage return before it is made CR LF.
void file_set::write(std::string_view text) {
    if (failed_ || fd_ < 0) return;
    const char *p = text.data(), *end = p + text.size();
    while (p < end) {
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char *stop = lf ? lf : end;
        if (stop > p) {
            buffer_.append(p, static_cast<std::size_t>(stop - p));
            before_ = stop[-1];
        }
        if (lf) {
            if (before_ != '\r') buffer_.push_back('\r');
            buffer_.push_back('\n');
            before_ = '\n';
        }
        p = lf ? lf + 1 : end;
        if (buffer_.size() >= buffer_capacity && !flush()) return;
    }
}

void file_set::add(const std::string &path, std::string_view text) {
    begin(path);
    write(text);
}

bool file_set::flush() {
    const bool ok = vxp::write_bytes(fd_, buffer_.data(), buffer_.size(), current_.temporary);
    buffer_.clear();
    if (!ok) {
        report_failure({vxp::file_step::write, current_.temporary, errno, vxp::file_replace::resolved_target(current_.target)});
        failed_ = true;
    }
    return ok;
}

// Writes what is left, syncs and closes the file begun last (if any).
bool file_set::finish_current() {
    if (fd_ < 0) return !failed_;
    vxp::file_replace::failure why;
    const bool written = !failed_ && flush();
    const bool finished = written ? files_.finish(fd_, why) : (::close(fd_), false);
    fd_ = -1;
    if (finished) return true;
    // A failed write was reported where it failed.
    if (!failed_) report_failure(why);
    failed_ = true;
    return false;
}

void file_set::add_written(const std::vector<vxp::file_replace::piece> &written) {
    // The file begun last is finished first: the one written to is always the last of the set.
    finish_current();
    files_.add(written);
}

int file_set::commit(const vxp::save_locks &locks) {
    if (!finish_current()) {
        files_.drop();
        return -1;
    }
    // The temporary files are gone either way: put into place, or removed.
    vxp::file_replace::failure why;
    if (files_.put(locks, why) == 0) return 0;
    report_failure(why);
    return -1;
}

int file_set::prepare(const std::string &path, const std::string &extension, const vxp::save_locks &locks) {
    const std::string stem_path = native_path(path.c_str());
    const std::string stem = vxp::file_replace::name_of(stem_path);
    vxp::file_replace::failure why;
    if (files_.prepare(stem_path + "." + extension, [&](std::string_view name) { return member_of(name, stem, extension); },
                       locks, why) == 0)
        return 0;
    report_failure(why);
    return -1;
}

void file_set::settle(const std::string &top) {
    vxp::file_replace::failure why;
    if (vxp::file_replace::settle_interrupted(native_path(top.c_str()), why) != 0) report_failure(why);
}

}  // namespace wld
