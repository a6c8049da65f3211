/*
 * Keeps string values under slash-separated keys in one text file of bracketed sections and
 * name=value lines. Nothing is cached: each get, set or delete parses the file into a map of maps,
 * and a change then writes the whole map back. Keys and names are put in lower case before they
 * are looked up or stored, so case never tells two entries apart.
 */
#include "vxplatform/keystore.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

#include "vxplatform/file_write.h"
#include "vxplatform/folders.h"
#include "vxplatform/kept_files.h"

namespace vxp {
namespace {

std::string override_path;

// Key paths and value names are stored in one canonical spelling: lower case, "/" separators.
std::string canonical_key(const std::string &key) {
    std::string out;
    for (char c : key) {
        char d = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Leading and repeated separators are dropped here and trailing ones below: "\Foo\\Bar\"
        // becomes "foo/bar".
        if (d == '/' && (out.empty() || out.back() == '/')) continue;
        out += d;
    }
    while (!out.empty() && out.back() == '/') out.pop_back();
    return out;
}

std::string lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Values may hold any byte: line breaks, "=" and "\" are escaped.
std::string escape(const std::string &s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '=') out += "\\e";
        else out += c;
    }
    return out;
}

std::string unescape(const std::string &s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (s[i] != '\\' || i + 1 == s.size()) { out += s[i]; continue; }
        char n = s[++i];
        // Any other escaped character stands for itself, which is also how a doubled backslash
        // becomes one.
        out += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 'e' ? '=' : n;
    }
    return out;
}

using store = std::map<std::string, std::map<std::string, std::string>>;

store read_store() {
    store s;
    const std::string path = key_store_file();
    settle_kept_file(path);
    std::ifstream in(path);
    std::string line, section;
    while (std::getline(in, line)) {
        // Takes off the CR of a CRLF line end; a CR within a value was written as \r in two
        // characters, so it is not lost here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = unescape(line.substr(1, line.size() - 2));
            continue;
        }
        // The first "=" is the separator, since escape writes one inside a name or value as \e.
        size_t eq = line.find('=');
        if (eq == std::string::npos || section.empty()) continue;
        s[section][unescape(line.substr(0, eq))] = unescape(line.substr(eq + 1));
    }
    return s;
}

// The whole store in place of the old file, through the platform's checked writer: a write that
// fails at any step leaves the old file as it was.
bool write_store(const store &s) {
    const std::string path = key_store_file();
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string text;
    for (const auto &[section, values] : s) {
        // A key whose last value was deleted leaves no section behind.
        if (values.empty()) continue;
        text += '[' + escape(section) + "]\n";
        for (const auto &[name, value] : values) text += escape(name) + '=' + escape(value) + '\n';
    }
    vxp::file_replace::failure why;
    return replace_file_with(path, text, why);
}

}  // namespace

std::string key_store_file() {
    // An empty override means none is set, so passing "" to set_key_store_file brings back the
    // default path.
    if (!override_path.empty()) return override_path;
    std::string folder = config_folder();
    return folder.empty() ? std::string() : folder + "/keys.ini";
}

void set_key_store_file(const std::string &path) { override_path = path; }

std::optional<std::string> key_store_get(const std::string &key, const std::string &name) {
    store s = read_store();
    auto section = s.find(canonical_key(key));
    if (section == s.end()) return std::nullopt;
    auto value = section->second.find(lower(name));
    if (value == section->second.end()) return std::nullopt;
    return value->second;
}

bool key_store_set(const std::string &key, const std::string &name, const std::string &value) {
    store s = read_store();
    s[canonical_key(key)][lower(name)] = value;
    return write_store(s);
}

bool key_store_delete_value(const std::string &key, const std::string &name) {
    store s = read_store();
    auto section = s.find(canonical_key(key));
    // Nothing to delete gives false without writing the file; erase has already changed the map
    // when it gives 1.
    if (section == s.end() || section->second.erase(lower(name)) == 0) return false;
    return write_store(s);
}

bool key_store_delete_key(const std::string &key) {
    store s = read_store();
    const std::string k = canonical_key(key);
    bool any = false;
    for (auto it = s.begin(); it != s.end();) {
        // The added "/" limits the match to the key and those below it: deleting "a/b" takes
        // "a/b/c" but leaves "a/bc".
        if (it->first == k || it->first.rfind(k + "/", 0) == 0) {
            it = s.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    return any && write_store(s);
}

}  // namespace vxp
