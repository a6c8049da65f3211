#pragma once
// A temporary folder for one test, removed with everything in it when the test ends.
#include <string>

namespace vxtest {

class scratch_dir {
public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir &) = delete;
    scratch_dir &operator=(const scratch_dir &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    // A copy of the file in this folder, under its own name: the engine writes caches beside the
    // pictures it reads, which must not land among the committed fixtures.
    std::string copy_in(const std::string &source) const;

private:
    std::string path_;
};

// Makes a scratch folder the current directory and points the per-user folders into it, so the
// engine's logs and stores land there; restores everything when it ends.
class scratch_home {
public:
    scratch_home();
    ~scratch_home();

    const scratch_dir &dir() const { return dir_; }
    std::string file(const std::string &name) const { return dir_.file(name); }
    std::string state_folder() const { return dir_.file("state/vornix"); }

private:
    scratch_dir dir_;
    std::string previous_cwd_;
};

// The whole content of a file; empty when it cannot be read.
std::string read_file(const std::string &path);
bool file_exists(const std::string &path);
// The folder of the committed test fixtures.
std::string fixture(const std::string &name);

}  // namespace vxtest
