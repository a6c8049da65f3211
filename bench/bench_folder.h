#pragma once
// A private folder made the current directory for one benchmark (the engine writes its logs into
// the current folder), removed with everything in it afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

class bench_folder {
public:
    bench_folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vxbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }
    ~bench_folder() {
        std::filesystem::current_path(previous_);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    bench_folder(const bench_folder &) = delete;
    bench_folder &operator=(const bench_folder &) = delete;
    const std::string &path() const { return folder_; }

private:
    std::string folder_;
    std::filesystem::path previous_;
};
