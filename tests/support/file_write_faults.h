#pragma once
// Writes over an existing file that fail, and what a test looks at afterwards: a step of the
// platform's checked writer failed through its hook, a child process whose files may not grow
// (a write past the limit fails with EFBIG, as a real write does), and the old file as it was (its
// bytes, inode and mode) with nothing left beside it. (A full disk: support/mounted_tmpfs.h.)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/file_step_hook_guard.h"
#include "support/scratch_dir.h"
#include "vxplatform/file_replace.h"
#include "vxplatform/file_steps.h"

namespace vxtest {

// A file as a failed write must leave it: the same bytes in the same file (inode) with the same mode.
struct file_state {
    std::string bytes;
    ino_t inode = 0;
    mode_t mode = 0;
    bool operator==(const file_state &) const = default;
};

inline file_state state_of(const std::string &path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {read_file(path), st.st_ino, st.st_mode & 07777};
}

inline void PrintTo(const file_state &s, std::ostream *out) {
    *out << s.bytes.size() << " bytes, inode " << s.inode << ", mode 0" << std::oct << s.mode << std::dec;
}

// The names in a folder, sorted: a failed write leaves none of its own.
inline std::vector<std::string> names_in(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Fails the first step of `kind` (after `pass` of them) with `error` through the writers' hook,
// while it lives; syncs pass over without waiting for the disk. Given a `file` name, only a step on
// that file or on a name a save makes beside it (".vxsave~<file>.new-XXXXXX") counts.
class failing_step {
public:
    explicit failing_step(vxp::file_step kind, int error, int pass = 0, std::string file = std::string())
        : kind_(kind), error_(error), pass_(pass), file_(std::move(file)) {}

    // Whether the step was reached (a writer that passes it by is no test of it).
    bool failed() const { return failed_; }

private:
    int hook(vxp::file_step step, const std::string &path) {
        if (step != kind_ || failed_ || !of_file(path) || pass_-- > 0) return file_step_hook_guard::no_waiting(step);
        failed_ = true;
        return error_;
    }
    bool of_file(const std::string &path) const {
        if (file_.empty()) return true;
        const std::string name = std::filesystem::path(path).filename().string();
        return name == file_ || name.rfind(".vxsave~" + file_ + ".", 0) == 0;
    }
    vxp::file_step kind_;
    int error_, pass_;
    std::string file_;
    bool failed_ = false;
    file_step_hook_guard guard_{[this](vxp::file_step step, const std::string &path) { return hook(step, path); }};
};

// The steps of the checked writers taken while it lives, in order; a step of the kind given fails
// with EIO.
class step_recorder {
public:
    explicit step_recorder(const vxp::file_step *failing = nullptr) : failing_(failing) {}

    long count(vxp::file_step step) const { return std::count(steps_.begin(), steps_.end(), step); }
    // The files of the steps `step` taken, in order.
    std::vector<std::string> files_of(vxp::file_step step) const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < steps_.size(); ++i)
            if (steps_[i] == step) out.push_back(files_[i]);
        return out;
    }
    // Every step taken with its file, a line each, for a failure's message.
    std::string taken() const {
        std::string out;
        for (std::size_t i = 0; i < steps_.size(); ++i) out += std::string(vxp::file_step_name(steps_[i])) + " " + files_[i] + "\n";
        return out;
    }

private:
    int hook(vxp::file_step step, const std::string &file) {
        steps_.push_back(step);
        files_.push_back(file);
        return failing_ && step == *failing_ ? EIO : 0;
    }
    const vxp::file_step *failing_;
    std::vector<vxp::file_step> steps_;
    std::vector<std::string> files_;
    file_step_hook_guard guard_{[this](vxp::file_step step, const std::string &file) { return hook(step, file); }};
};

// Runs `body` in a child process whose files may not grow past `limit` bytes (a write past it
// fails with EFBIG; SIGXFSZ, which would kill the child, is ignored), and gives what the body
// returned, sent back through a pipe (which no limit holds). The parent's files and limits are
// untouched, whatever the body does.
inline std::string in_child_with_file_size_limit(rlim_t limit, const std::function<std::string()> &body) {
    int ends[2];
    if (::pipe(ends) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{limit, limit};
        std::string said = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0 ? body() : "the limit cannot be set";
        for (std::size_t done = 0; done < said.size();) {
            const ssize_t n = ::write(ends[1], said.data() + done, said.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);  // no destructors: the parent's objects are the parent's to end
    }
    ::close(ends[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child did not end well (status " + std::to_string(status) + "): " + said;
    return said;
}

// Runs `body` in a child process that a step hook ends before a step (with _exit(0)), as a kill
// would: true when the child ended so; false when the body ran through or the child ended otherwise.
inline bool killed_in_child(const std::function<void()> &body) {
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        ::_exit(1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs `change` (a change of a file through the platform's writer) in a child process where every
// link is refused, as on a file system that makes none, and ends it as a kill would just before
// the new version is renamed in: the old version is then aside, under its aside name, and nothing
// has the file's name. True when the child ended so.
inline bool killed_before_new_version_without_links(const std::function<void()> &change) {
    return killed_in_child([&] {
        const file_step_hook_guard seam([](vxp::file_step step, const std::string &path) {
            if (step == vxp::file_step::link) return EPERM;
            const std::string name = std::filesystem::path(path).filename().string();
            if (step == vxp::file_step::rename && name.rfind(".vxsave~", 0) == 0 && name.find(".new-") != std::string::npos)
                ::_exit(0);
            return file_step_hook_guard::no_waiting(step);
        });
        change();
    });
}

// The ways a write over an existing file is made to fail that every writer is tried with: a write,
// the sync and the close failing through the hook, and a file that may not grow (EFBIG, in a
// child process).
struct write_fault {
    const char *name;
    vxp::file_step step;
    int error;
};
inline constexpr write_fault write_faults[] = {
    {"a write", vxp::file_step::write, ENOSPC},
    {"the sync", vxp::file_step::sync, EIO},
    {"the close", vxp::file_step::close, EDQUOT},
    {"a file size limit", vxp::file_step::write, EFBIG},
};

// The words a writer of `file` reports the fault in: the step, the file and the system's reason.
inline std::string words_of(const write_fault &fault, const std::string &file) {
    return vxp::file_replace::failure_text({fault.step, file, fault.error});
}

// What `attempt` gives under the fault; a file size limit lets files grow to `limit` bytes.
inline std::string under(const write_fault &fault, rlim_t limit, const std::function<std::string()> &attempt) {
    if (fault.error == EFBIG) return in_child_with_file_size_limit(limit, attempt);
    failing_step failing(fault.step, fault.error);
    std::string said = attempt();
    if (!failing.failed()) said += " (the step was never taken)";
    return said;
}

}  // namespace vxtest
