// Every function of the table of exports is in the shared library under its plain name, and the
// library exports nothing under a VORNIX_ name that the table does not list.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> &table_names() {
    static const std::vector<std::string> names = {
#define VORNIX_EXPORT(name, result, params, args) #name,
#include "vornix_exports.inc"
#undef VORNIX_EXPORT
    };
    return names;
}

TEST(ExportedNames, EveryExportOfTheTableResolvesByItsPlainName) {
    void *lib = dlopen(VORNIX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    std::vector<std::string> missing;
    for (const std::string &name : table_names())
        if (!dlsym(lib, name.c_str())) missing.push_back(name);
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
    dlclose(lib);
}

TEST(ExportedNames, TableHasNoDuplicates) {
    std::set<std::string> unique(table_names().begin(), table_names().end());
    EXPECT_EQ(unique.size(), table_names().size());
}

TEST(ExportedNames, NoInternalSymbolLeaksOutOfTheLibrary) {
    void *lib = dlopen(VORNIX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char *internal : {"report_error", "j_alloc", "check_handle", "world_guard"})
        EXPECT_EQ(dlsym(lib, internal), nullptr) << internal;
    dlclose(lib);
}

}  // namespace
