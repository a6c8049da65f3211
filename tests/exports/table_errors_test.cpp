// A bad entry in the table of exports stops the build with a message naming its file and line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch_dir.h"

namespace {

// What one run of the generator left behind: `status` is the wait status from `pclose`, not the
// bare exit code, so the tests compare it only with 0; `output` holds standard output and standard
// error together.
struct generated {
    int status;
    std::string output;
};

// Runs the generator on the table files given (name, text) in a scratch folder.
// With an option ("--editor") the generator writes what the option asks for.
generated run_generator(const vxtest::scratch_dir &dir, const std::vector<std::pair<std::string, std::string>> &files,
                        const std::string &option = "") {
    // Each stream is a temporary that dies at the end of its statement, so every table file is
    // flushed and closed before the generator starts.
    for (const auto &[name, text] : files) std::ofstream(dir.file(name)) << text;
    // The words are joined without quotes and split by the shell: "--members --partial" arrives as
    // two arguments, and an empty option leaves only an extra blank. The folder of tables comes
    // first, then the output folder "out" inside it.
    const std::string command = std::string(VX_PYTHON) + " " + VX_GENERATOR + " " + option + " " + dir.path() + " " +
                                dir.file("out") + " 2>&1";
    // The -1 stands when `popen` fails, so a generator that never started reads as a failed run
    // and not as a success.
    generated result{-1, ""};
    std::FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    // A line longer than 511 characters comes in several pieces, which the appends join again.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    // Closed only after the output was read to its end: `pclose` waits for the child, and a child
    // still writing into a full pipe would not finish.
    result.status = pclose(pipe);
    return result;
}

// One broken table: the files to write, and the two parts of the message that must appear, its
// place and its reason.
struct bad_table_case {
    const char *name;
    std::vector<std::pair<std::string, std::string>> files;
    const char *where;   // file:line the message names
    const char *reason;  // part of the message
};

const std::vector<bad_table_case> bad_tables = {
    {"unknown result type", {{"a.exports", "widget VORNIX_a_get(void)\n    @fail 0\n"}}, "a.exports:1",
     "unknown type \"widget\" of the result"},
    {"unknown parameter type", {{"a.exports", "# comment\nint VORNIX_a_get(gadget g)\n    @fail 0\n"}}, "a.exports:2",
     "unknown type \"gadget\""},
    {"parameter without a name", {{"a.exports", "int VORNIX_a_get(int)\n    @fail 0\n"}}, "a.exports:1",
     "needs a type and a name"},
    {"int failure out of range", {{"a.exports", "int VORNIX_a_get(void)\n    @fail 3000000000\n"}}, "a.exports:1",
     "does not fit the result type int"},
    {"negative failure of a handle", {{"a.exports", "vornix_handle VORNIX_a_get(void)\n    @fail -1\n"}},
     "a.exports:1", "does not fit the result type vornix_handle"},
    {"text failure of a number", {{"a.exports", "double VORNIX_a_get(void)\n    @fail \"\"\n"}}, "a.exports:1",
     "is not a number"},
    {"number failure of a pointer", {{"a.exports", "double *VORNIX_a_get(void)\n    @fail 5\n"}}, "a.exports:1",
     "does not fit the result type double *"},
    {"missing failure value", {{"a.exports", "int VORNIX_a_get(void)\n    The contract.\n"}}, "a.exports:1",
     "has a result but no @fail value"},
    {"failure value of a void export", {{"a.exports", "void VORNIX_a_do(void)\n    @fail 0\n"}}, "a.exports:2",
     "returns nothing"},
    {"duplicate across families",
     {{"a.exports", "int VORNIX_a_get(void)\n    @fail 0\n"}, {"b.exports", "\nint VORNIX_a_get(void)\n    @fail 0\n"}},
     "b.exports:2", "VORNIX_a_get is already in the table at"},
    {"alias of an unknown export", {{"a.exports", "int VORNIX_a_get(void)\n    @alias_of VORNIX_a_gone\n"}},
     "a.exports:2", "which is not in the table"},
    {"alias with other types",
     {{"a.exports", "int VORNIX_a_get(int x)\n    @fail 0\nint VORNIX_a_take(double x)\n    @alias_of VORNIX_a_get\n"}},
     "a.exports:4", "their types differ"},
    {"x, y, z twin of an unknown export",
     {{"a.exports", "int VORNIX_a_put(int a, double x, double y, double z)\n    @fail 0\n    @xyz_of VORNIX_a_gone\n"}},
     "a.exports:3", "which is not in the table"},
    {"x, y, z twin without x, y, z",
     {{"a.exports", "int VORNIX_a_put1(const double p[3])\n    @fail 0\n"
                    "int VORNIX_a_put(double x, double z, double y)\n    @fail 0\n    @xyz_of VORNIX_a_put1\n"}},
     "a.exports:5", "has no parameters \"double x, double y, double z\" in a row"},
    {"x, y, z twin of an array of another length",
     {{"a.exports", "int VORNIX_a_put1(const double p[4])\n    @fail 0\n"
                    "int VORNIX_a_put(double x, double y, double z)\n    @fail 0\n    @xyz_of VORNIX_a_put1\n"}},
     "a.exports:5", "their types differ"},
    {"x, y, z twin of an output array",
     {{"a.exports", "int VORNIX_a_get1(double p[3])\n    @fail 0\n"
                    "int VORNIX_a_put(double x, double y, double z)\n    @fail 0\n    @xyz_of VORNIX_a_get1\n"}},
     "a.exports:5", "their types differ"},
    {"unknown field", {{"a.exports", "int VORNIX_a_get(void)\n    @fail 0\n    @failure 1\n"}}, "a.exports:3",
     "unknown field @failure"},
    {"a value for a flag", {{"a.exports", "int VORNIX_a_get(void)\n    @fail 0\n    @reads 1\n"}}, "a.exports:3",
     "@reads takes no value"},
    {"const array marked in-out", {{"a.exports", "int VORNIX_a_get(const double v[3])\n    @fail 0\n    @inout v\n"}},
     "a.exports:3", "@inout v"},
    {"editor call of a callback",
     {{"a.exports", "typedef int (*vornix_a_callback)(int step)\nint VORNIX_a_set(vornix_a_callback callback)\n"
                    "    @fail -1\n    @editor a_set\n"}},
     "a.exports:4", "@editor a_set: the parameter \"vornix_a_callback callback\" has a type of the table's own"},
    {"editor name that is no function name", {{"a.exports", "int VORNIX_a_get(void)\n    @fail 0\n    @editor a get\n"}},
     "a.exports:3", "@editor needs the name of a C++ function"},
    {"editor name given twice",
     {{"a.exports", "int VORNIX_a_get(void)\n    @fail 0\n    @editor a_get\nint VORNIX_a_take(void)\n    @fail 0\n"
                    "    @editor a_get\n"}},
     "a.exports:6", "@editor a_get already names the editor's call of VORNIX_a_get"},
};

// Checks each case in four ways: the run fails, the message has the full place, it has the reason,
// and it is a message of the generator's own.
TEST(TableErrors, EachBadEntryStopsTheGeneratorNamingFileAndLine) {
    for (const bad_table_case &c : bad_tables) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, because the generator gets the whole folder: the b.exports of
        // the duplicate case would otherwise still lie there for the cases after it.
        vxtest::scratch_dir dir;
        const generated result = run_generator(dir, c.files);
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.output.find(dir.path() + "/" + c.where + ": "), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(c.reason), std::string::npos) << result.output;
        // An uncaught Python exception also ends with a status other than 0, so the status alone
        // would not tell a reported error from a crash of the generator.
        EXPECT_EQ(result.output.find("Traceback"), std::string::npos) << result.output;
    }
}

// Runs the generator three times on one table: plainly for the header, with "--members --partial"
// for the plug-in files, and with "--members" alone, which must be refused.
TEST(TableErrors, AGoodTableWithPlugInFieldsAndACallbackTypeGenerates) {
    vxtest::scratch_dir dir;
    // The first entry uses the callback type declared above it and has no plug-in fields; the
    // second has both @facade and @host, so it alone can give the rows checked below.
    const std::vector<std::pair<std::string, std::string>> table = {
        {"a.exports", "typedef int (*vornix_a_callback)(void *user, int step)\n"
                      "int VORNIX_a_set(vornix_a_callback callback, void *user, const double p[3], double out[2])\n"
                      "    @fail -1\n"
                      "    Sets it.\n"
                      "int VORNIX_a_get(vornix_handle a, double out[2])\n"
                      "    @fail -1\n    @facade 2: a Long, out_Array2_OfDouble Double array; result Long\n"
                      "    @host 45\n"
                      "    Gets it.\n"}};
    const generated result = run_generator(dir, table);
    EXPECT_EQ(result.status, 0) << result.output;
    const std::string header = vxtest::read_file(dir.file("out/vornix.h"));
    EXPECT_NE(header.find("typedef int (*vornix_a_callback)(void *user, int step);"), std::string::npos) << header;
    EXPECT_NE(header.find("VORNIX_API int VORNIX_a_set(vornix_a_callback callback, void *user, const double p[3], "
                          "double out[2]) VORNIX_NOEXCEPT;"),
              std::string::npos)
        << header;
    // This name occurs only in the @facade field, so finding it in the header would mean that the
    // field was copied there along with the contract text.
    EXPECT_EQ(header.find("out_Array2_OfDouble"), std::string::npos) << "the plug-in fields are not contract text";
    // The plug-in members of a partial table: the framework's rows and the bridge's.
    const generated members = run_generator(dir, table, "--members --partial");
    // Stops here on failure, since the checks below read files that only a successful run writes.
    ASSERT_EQ(members.status, 0) << members.output;
    // The row starts with the 2 of @facade and the 45 of @host. VORNIX_a_get becomes VornixAGet,
    // and the last list has the parameter names without underscores: out_Array2_OfDouble turns
    // into outArray2OfDouble. The Long goes by value, the array by reference.
    EXPECT_NE(vxtest::read_file(dir.file("out/hobrin_engine_members.inc"))
                  .find("{2, 45, \"VORNIX_a_get\", \"VornixAGet\", vt::Long, 2, {{\"a\", vt::Long, vt::None, by_value}, "
                        "{\"out_Array2_OfDouble\", vt::Array, vt::Double, by_ref}}, {\"a\", \"outArray2OfDouble\"}},"),
              std::string::npos);
    // The same member in the bridge's file: it carries the place 45 again, and its two parameters
    // become the tuples marked 'l' and 'a'.
    EXPECT_NE(vxtest::read_file(dir.file("out/braxel_bridge.inc"))
                  .find("BRIDGE_MEMBER(45, \"VORNIX_a_get\", long, ({{'l', 0, 0, -1, -1, 0}, {'a', 2, 0, -1, -1, 1}}), "
                        "nullptr, "),
              std::string::npos);
    // The whole table of a real build fills every place: a partial one is refused without --partial.
    const generated whole = run_generator(dir, table, "--members");
    // The folder still holds the output of the two earlier runs, so only the status and the
    // message say anything about this one.
    EXPECT_NE(whole.status, 0);
    EXPECT_NE(whole.output.find("places without a member"), std::string::npos) << whole.output;
}

// Covers how types change between an export and its plain call: a handle, a text parameter, a text
// result, no result, and arrays and buffers that pass through as they are.
TEST(TableErrors, TheEditorsPlainCallsTakeTheTypesOfTheirExports) {
    vxtest::scratch_dir dir;
    // Four exports have @editor and one, VORNIX_a_other, has none, so the run shows both what is
    // written and what is left out.
    const generated result = run_generator(
        dir,
        {{"a.exports", "vornix_handle VORNIX_a_find(const char *name, int index)\n    @fail 0\n    @editor a_find\n"
                       "const char *VORNIX_a_name(vornix_handle a)\n    @fail NULL\n    @editor a_name\n"
                       "void VORNIX_a_reset(void)\n    @editor a_reset\n"
                       "int VORNIX_a_get_xyz(vornix_handle a, double xyz[3], uint32_t window, char *buffer)\n"
                       "    @fail -1\n    @editor a_xyz\n"
                       "int VORNIX_a_other(void)\n    @fail 0\n"}},
        "--editor");
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string header = vxtest::read_file(dir.file("out/braxel_calls.h"));
    // The name after @editor replaces the export's name, so VORNIX_a_get_xyz is declared as a_xyz.
    // A `const char *` parameter becomes `text_arg`, a `const char *` result becomes
    // `std::string`, and `uint32_t` gains its `std::`. Each line is matched with its trailing
    // comment and line end.
    for (const char *line : {"handle a_find(text_arg name, int index);  // VORNIX_a_find\n",
                             "std::string a_name(handle a);  // VORNIX_a_name\n",
                             "void a_reset();  // VORNIX_a_reset\n",
                             "int a_xyz(handle a, double xyz[3], std::uint32_t window, char *buffer);  // VORNIX_a_get_xyz\n"})
        EXPECT_NE(header.find(line), std::string::npos) << line << header;
    EXPECT_EQ(header.find("VORNIX_a_other"), std::string::npos) << "an export without @editor has no plain call";
    const std::string source = vxtest::read_file(dir.file("out/braxel_calls.cpp"));
    // A text parameter is handed on through `name.get()`. A text result is first kept as a pointer
    // and tested, because building a `std::string` from null is undefined; null therefore becomes
    // "".
    for (const char *body : {"    return call([&] { return vornix::VORNIX_a_find(name.get(), index); });\n",
                             "    const char *engine_text = call([&] { return vornix::VORNIX_a_name(a); });\n"
                             "    return engine_text ? engine_text : \"\";\n",
                             "    call([&] { vornix::VORNIX_a_reset(); });\n",
                             "    return call([&] { return vornix::VORNIX_a_get_xyz(a, xyz, window, buffer); });\n"})
        EXPECT_NE(source.find(body), std::string::npos) << body << source;
    // Opening a file that does not exist leaves the stream not good. The check depends on the
    // fresh scratch folder, where no earlier run could have written the header.
    EXPECT_FALSE(std::ifstream(dir.file("out/vornix.h")).good()) << "--editor writes the editor's files only";
}

// The twin is a full export to callers but has no body: its wrapper packs x, y and z into an array
// and calls the body of the array form.
TEST(TableErrors, AnXyzTwinPassesItsValuesToTheBodyOfItsArrayForm) {
    vxtest::scratch_dir dir;
    // The two entries fail with different values, -1 and 0, so the wrapper checked below shows
    // whose value the twin returns. The parameters around x, y, z, here `a` and `space`, are the
    // same in both.
    const generated result = run_generator(
        dir, {{"a.exports", "int VORNIX_a_move1(vornix_handle a, const double v[3], int space)\n    @fail -1\n"
                            "int VORNIX_a_move(vornix_handle a, double x, double y, double z, int space)\n"
                            "    @fail 0\n    @xyz_of VORNIX_a_move1\n    Moves it.\n"}});
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string header = vxtest::read_file(dir.file("out/vornix.h"));
    // The public prototype keeps the three separate doubles; the array form is not visible to a
    // caller of the twin.
    EXPECT_NE(header.find("VORNIX_API int VORNIX_a_move(vornix_handle a, double x, double y, double z, int space) "
                          "VORNIX_NOEXCEPT;"),
              std::string::npos)
        << header;
    const std::string impl = vxtest::read_file(dir.file("out/vornix_impl_a.h"));
    // The opening parenthesis belongs to the search: without it the text would also be found in
    // VORNIX_a_move1, whose implementation is declared in this very file.
    EXPECT_EQ(impl.find("VORNIX_a_move("), std::string::npos) << "the twin has no implementation of its own\n" << impl;
    // The family name of a.exports goes into the file names, so both entries have their wrappers
    // in vornix_wrappers_a.cpp.
    const std::string wrappers = vxtest::read_file(dir.file("out/vornix_wrappers_a.cpp"));
    // Its own message name and failure value, the twin's body.
    for (const char *line : {"        const double xyz_values[3] = {x, y, z};\n"
                             "        return vornix_impl::VORNIX_a_move1(\"VORNIX_a_move\", a, xyz_values, space);\n",
                             "        vx_frame::report_export_exception(\"VORNIX_a_move\");\n    }\n    return 0;\n"})
        EXPECT_NE(wrappers.find(line), std::string::npos) << line << wrappers;
}

}  // namespace
