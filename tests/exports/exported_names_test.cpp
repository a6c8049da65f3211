// Every function of the table of exports is in the shared library under its plain name, and the
// library exports nothing else.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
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

// The names a 64-bit ELF shared object defines in its dynamic symbol table with global, weak or
// unique binding (what `nm -D --defined-only` lists as global); `error` says why none were read.
std::set<std::string> defined_dynamic_symbols(const char *path, std::string &error) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string image = bytes.str();
    auto fits = [&](std::uint64_t offset, std::uint64_t size) {
        return offset <= image.size() && size <= image.size() - offset;
    };
    Elf64_Ehdr header;
    if (!fits(0, sizeof header) || std::memcmp(image.data(), ELFMAG, SELFMAG) != 0 ||
        image[EI_CLASS] != ELFCLASS64) {
        error = "not a 64-bit ELF file";
        return {};
    }
    std::memcpy(&header, image.data(), sizeof header);
    auto section = [&](unsigned index) {
        Elf64_Shdr s{};
        const std::uint64_t at = header.e_shoff + std::uint64_t{index} * sizeof s;
        if (index < header.e_shnum && fits(at, sizeof s)) std::memcpy(&s, image.data() + at, sizeof s);
        return s;
    };
    std::set<std::string> names;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM) continue;
        const Elf64_Shdr strings = section(symbols.sh_link);
        if (!fits(symbols.sh_offset, symbols.sh_size) || !fits(strings.sh_offset, strings.sh_size)) {
            error = "the dynamic symbol table lies outside the file";
            return {};
        }
        for (std::uint64_t at = 0; at + sizeof(Elf64_Sym) <= symbols.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, image.data() + symbols.sh_offset + at, sizeof symbol);
            const unsigned binding = ELF64_ST_BIND(symbol.st_info);
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size) continue;
            if (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) continue;
            const char *name = image.data() + strings.sh_offset + symbol.st_name;
            names.insert(std::string(name, strnlen(name, strings.sh_size - symbol.st_name)));
        }
        return names;
    }
    error = "no dynamic symbol table";
    return {};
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

// Both directions at once, read from the library file itself: its dynamic symbol table defines
// exactly the table's names, so no export is missing and nothing else (an internal function, a
// template instantiation of the standard library) can be bound or interposed from outside.
TEST(ExportedNames, TheLibraryDefinesExactlyTheTablesNames) {
    std::string error;
    const std::set<std::string> defined = defined_dynamic_symbols(VORNIX_LIBRARY, error);
    ASSERT_EQ(error, "");
    const std::set<std::string> table(table_names().begin(), table_names().end());
    std::vector<std::string> missing, extra;
    std::set_difference(table.begin(), table.end(), defined.begin(), defined.end(), std::back_inserter(missing));
    std::set_difference(defined.begin(), defined.end(), table.begin(), table.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << "in the table, not defined: " << ::testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << "defined, not in the table: " << ::testing::PrintToString(extra);
    EXPECT_EQ(table.size(), table_names().size()) << "a name is twice in the table";
}

TEST(ExportedNames, NoInternalSymbolLeaksOutOfTheLibrary) {
    void *lib = dlopen(VORNIX_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char *internal : {"report_error", "j_alloc", "check_handle", "world_guard"})
        EXPECT_EQ(dlsym(lib, internal), nullptr) << internal;
    dlclose(lib);
}

}  // namespace
