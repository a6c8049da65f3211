// The path helpers, with both separators, and their bounded destinations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/text/jstring.h"

namespace {

using path_fn = int (*)(char *, std::size_t, const char *);

// One call of a helper and the text it must leave in the destination. Two tests walk the same
// rows, one with ample room and one with a buffer sized to the result, so a new row is checked
// both ways.
struct path_case {
    const char *what;
    path_fn fn;
    const char *path;
    const char *result;
};

// The bare name ends at the first dot ("model.tar.gz" gives "model"), while the extension and its
// removal go by the last one ("a/b.c.d" gives "d"). A dot in a folder's name counts for neither,
// so "/dir.x2/file" has no extension.
const path_case path_cases[] = {
    {"directory", str_get_directory, "c:\\worlds\\a.wld", "c:\\worlds"},
    {"directory", str_get_directory, "/home/u/a.wld", "/home/u"},
    {"directory", str_get_directory, "c:\\w/x\\y.z", "c:\\w/x"},
    {"directory", str_get_directory, "a.wld", ""},
    {"file name", str_get_file_name, "c:\\worlds\\a.wld", "a.wld"},
    {"file name", str_get_file_name, "/x/y.z", "y.z"},
    {"file name", str_get_file_name, "plain", "plain"},
    {"bare name", str_get_file_name_without_extension, "c:\\w\\model.tar.gz", "model"},
    {"bare name", str_get_file_name_without_extension, "/dir.x2/file", "file"},
    {"bare name", str_get_file_name_without_extension, "sky.jbm", "sky"},
    {"extension", str_get_extension, "c:\\dir.x2\\file", ""},
    {"extension", str_get_extension, "/dir.x2/file", ""},
    {"extension", str_get_extension, "model.MD2", "MD2"},
    {"extension", str_get_extension, "a/b.c.d", "d"},
    {"extension", str_get_extension, "noext", ""},
    {"without extension", str_remove_extension, "c:\\dir.x2\\file", "c:\\dir.x2\\file"},
    {"without extension", str_remove_extension, "/dir.x2/file", "/dir.x2/file"},
    {"without extension", str_remove_extension, "/w/a.b.wld", "/w/a.b"},
    {"without extension", str_remove_extension, "noext", "noext"},
};

TEST(PathParts, BothSeparators) {
    for (const path_case &c : path_cases) {
        char out[64];
        EXPECT_EQ(c.fn(out, sizeof out, c.path), 0) << c.what << " of " << c.path;
        EXPECT_STREQ(out, c.result) << c.what << " of " << c.path;
    }
}

TEST(PathParts, AResultThatDoesNotFitIsRefusedWithinTheBuffer) {
    for (const path_case &c : path_cases) {
        // The smallest size that holds the result and its terminator, 6 for "a.wld".
        std::size_t fits = std::strlen(c.result) + 1;
        char out[64];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(c.fn(out, fits, c.path), 0) << c.what << " of " << c.path;
        EXPECT_STREQ(out, c.result);
        // An empty result already fits in one byte; one byte less would be a size of zero, with no
        // room for the terminator expected below.
        if (fits == 1) continue;
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(c.fn(out, fits - 1, c.path), -1) << c.what << " of " << c.path;
        EXPECT_EQ(out[0], '\0');
        // For "a.wld" the size passed was 5, so bytes 5 to 63 must still hold the guard. Inside
        // the size just the first byte is fixed, as the terminator.
        for (std::size_t i = fits - 1; i < sizeof out; ++i) ASSERT_EQ(out[i], '#') << c.what << " of " << c.path;
    }
}

// Source and destination overlap completely here: the second call moves "world" from offset 3 to
// the front of the array it is reading.
TEST(PathParts, DestinationMayBeThePathItself) {
    char path[] = "/w/world.wld";
    ASSERT_EQ(str_remove_extension(path, sizeof path, path), 0);
    EXPECT_STREQ(path, "/w/world");
    ASSERT_EQ(str_get_file_name(path, sizeof path, path), 0);
    EXPECT_STREQ(path, "world");
}

TEST(PathJoin, FolderAndFile) {
    struct {
        const char *file, *folder, *result;
    } cases[] = {
        {"a.wld", "c:\\worlds", "c:\\worlds/a.wld"},
        {"a.wld", "/w", "/w/a.wld"},
        {"a.wld", "/w/", "/w/a.wld"},
        {"a.wld", "c:\\w\\", "c:\\w\\a.wld"},
        {"a.wld", "", "a.wld"},
        {"a.wld", nullptr, "a.wld"},
        {"d:\\other.wld", "c:\\worlds", "d:\\other.wld"},  // an absolute file replaces the whole
        {"/abs/x.wld", "/w", "/abs/x.wld"},
        {"\\abs\\x.wld", "/w", "\\abs\\x.wld"},
        {"sub\\x.wld", "/w", "/w/sub\\x.wld"},
    };
    for (const auto &c : cases) {
        char out[64];
        // The file comes before the folder. A '/' is put between them unless the folder already
        // ends in either separator.
        EXPECT_EQ(str_concatenate_paths(out, sizeof out, c.file, c.folder), 0) << c.file;
        // Streaming a null char pointer is undefined, so the null folder is printed as a word.
        EXPECT_STREQ(out, c.result) << c.file << " in " << (c.folder ? c.folder : "(null)");
    }
    char small[8];
    // The joined path needs 7 + 1 + 8 characters and a terminator, 17 bytes against 8. It is
    // refused and emptied, not cut short.
    EXPECT_EQ(str_concatenate_paths(small, sizeof small, "file.wld", "/folder"), -1);
    EXPECT_STREQ(small, "");
}

}  // namespace
