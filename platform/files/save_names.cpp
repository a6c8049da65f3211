// The names a save makes beside a target, and the key of the target's name in them
// (replace_shared.h).
#include <climits>
#include <cstdint>
#include <dirent.h>
#include <map>
#include <mutex>

#include "replace_shared.h"

namespace vxp::file_replace::shared {

namespace {

constexpr std::string_view prefix = ".vxsave~";

// The tail of each kind of name, in the order of `made`.
constexpr std::string_view tails[] = {".new-XXXXXX", ".old", ".journal", ".journal-XXXXXX", ".lock"};
constexpr made kinds[] = {made::temporary, made::aside, made::journal, made::journal_temporary, made::lock};

constexpr std::string_view tail_of(made kind) { return tails[static_cast<int>(kind)]; }

// The longest tail a save puts after a key, ".journal-XXXXXX".
constexpr std::size_t longest_tail = tail_of(made::journal_temporary).size();
// The longest key that leaves every made name within the limit of a name.
constexpr std::size_t longest_key = NAME_MAX - prefix.size() - longest_tail;
// "~" and 16 hexadecimal digits.
constexpr std::size_t digest_size = 17;

// The cut keys this process made, and their names: a failure is told by the file it was of.
std::mutex keys_mutex;
std::map<std::string, std::string, std::less<>> cut_keys;

std::uint64_t digest_of(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Of the form of a cut key: its first bytes (at most three fewer than the most, to end on a whole
// character), "~" and the digest.
bool is_cut(std::string_view key) {
    if (key.size() > longest_key || key.size() + 3 < longest_key || key[key.size() - digest_size] != '~') return false;
    for (const char c : key.substr(key.size() - digest_size + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string key_of(std::string_view name) {
    if (name.size() <= longest_key) return std::string(name);
    std::size_t cut = longest_key - digest_size;
    // Never in the middle of a character written in more than one byte.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    static const char digits[] = "0123456789abcdef";
    std::string key(name.substr(0, cut));
    key += '~';
    const std::uint64_t digest = digest_of(name);
    for (int shift = 60; shift >= 0; shift -= 4) key += digits[(digest >> shift) & 0xF];
    std::lock_guard<std::mutex> guard(keys_mutex);
    cut_keys.emplace(key, std::string(name));
    return key;
}

std::string made_name_of_key(const std::string &folder, std::string_view key, made kind) {
    return in_folder(folder, std::string(prefix) + std::string(key) + std::string(tail_of(kind)));
}

std::string made_name(const std::string &target, made kind) {
    return made_name_of_key(folder_of(target), key_of(name_of(target)), kind);
}

bool read_made_name(std::string_view name, made &kind, std::string_view &key) {
    if (name.substr(0, prefix.size()) != prefix) return false;
    name.remove_prefix(prefix.size());
    for (const made k : kinds) {
        std::string_view tail = tail_of(k);
        // A name made anew has six characters of its own in place of the XXXXXX.
        const std::size_t own = made_anew(k) ? 6 : 0;
        tail.remove_suffix(own);
        if (name.size() <= tail.size() + own || name.substr(name.size() - own - tail.size(), tail.size()) != tail ||
            name.substr(name.size() - own).find_first_of(".-") != std::string_view::npos)
            continue;
        kind = k;
        key = name.substr(0, name.size() - own - tail.size());
        return true;
    }
    return false;
}

std::string name_of_key(std::string_view key, const std::vector<std::string> &names) {
    if (!is_cut(key)) return std::string(key);
    {
        std::lock_guard<std::mutex> guard(keys_mutex);
        if (const auto known = cut_keys.find(key); known != cut_keys.end()) return known->second;
    }
    for (const std::string &name : names)
        if (name == key || (name.size() > longest_key && key_of(name) == key)) return name;
    return std::string();
}

void name_the_file(failure &why) {
    const std::string name = name_of(why.path);
    made kind;
    std::string_view key;
    if (!read_made_name(name, kind, key) || !made_anew(kind)) return;
    const std::string folder = folder_of(why.path);
    const std::string target = name_of_key_in(folder, key);
    why.file = in_folder(folder, target.empty() ? std::string(key) : target);
    if (kind == made::journal_temporary) why.words = failure_words::journal_written;
}

std::string name_of_key_in(const std::string &folder, std::string_view key) {
    std::vector<std::string> names;
    if (is_cut(key))
        if (DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
            while (const dirent *entry = ::readdir(dir))
                if (std::string_view(entry->d_name).size() + 3 >= longest_key) names.push_back(entry->d_name);
            ::closedir(dir);
        }
    return name_of_key(key, names);
}

}  // namespace vxp::file_replace::shared
