// Any bytes as the journal of a set killed among its renames, settled as a load settles it: refused
// and kept, or obeyed, and never acting outside the set's folders. The set's folder holds a world
// file, a file of its stem, a picture in its "bitmaps" folder and an empty folder; a file beside the
// set's folder must stay whatever the journal says. Spelled in a journal, "{named}" and "{bitmaps}"
// stand for the device and inode of the set's folder and of its "bitmaps" folder, and "{w.001}" and
// "{A.jpg}" for what a save records of those files (inode, size, time), so that seeds reach the
// settle's steps on any machine.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "vxplatform/file_replace.h"

namespace {

namespace fs = std::filesystem;

std::string top;  // made once: <top>/set/... and <top>/outside.txt

void put(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

std::string folder_identity(const std::string &path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino);
}

std::string file_identity(const std::string &path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    char text[96];
    std::snprintf(text, sizeof text, "%llu %llu %lld.%09ld", static_cast<unsigned long long>(st.st_ino),
                  static_cast<unsigned long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
    return text;
}

void replace_all(std::string &text, const std::string &token, const std::string &by) {
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
        text.replace(at, token.size(), by);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/journal-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    top = pattern;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(top, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string set = top + "/set";
    std::error_code ignored;
    fs::remove_all(set, ignored);
    fs::create_directories(set + "/bitmaps");
    fs::create_directories(set + "/empty");
    put(set + "/w.wld", "world");
    put(set + "/w.001", "group");
    put(set + "/bitmaps/A.jpg", "picture");
    put(top + "/outside.txt", "outside");
    std::string journal(reinterpret_cast<const char *>(data), size);
    replace_all(journal, "{named}", folder_identity(set));
    replace_all(journal, "{bitmaps}", folder_identity(set + "/bitmaps"));
    replace_all(journal, "{w.001}", file_identity(set + "/w.001"));
    replace_all(journal, "{A.jpg}", file_identity(set + "/bitmaps/A.jpg"));
    put(set + "/.vxsave~w.wld.journal", journal);
    vxp::file_replace::failure why;
    vxp::file_replace::settle_interrupted(set + "/w.wld", why);
    // Nothing above the set's folder is the set's.
    std::ifstream outside(top + "/outside.txt", std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(outside)), std::istreambuf_iterator<char>());
    if (kept != "outside") std::abort();
    return 0;
}
