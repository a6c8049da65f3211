/*
 * Keeps a control's settings as named values and decides which are worth storing. The default
 * handling sits in the base class, on top of the virtual find and store, so a bag supplies only
 * the storage. The memory bag scans a plain list, and store keeps one entry per name.
 */
#include "spinner/property_bag.h"

#include <cctype>

#include "vxplatform/numbers.h"

namespace twirlex {
namespace {

bool same_name(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for a negative char.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::optional<double> number_of(const value &v) {
    if (auto *d = std::get_if<double>(&v)) return *d;
    if (auto *i = std::get_if<std::int32_t>(&v)) return *i;
    if (auto *b = std::get_if<bool>(&v)) return *b ? -1.0 : 0.0;
    if (auto *s = std::get_if<std::string>(&v)) {
        double out = 0;
        if (vxp::numbers::parse_number(*s, out) == vxp::numbers::parse_result::ok) return out;
    }
    return std::nullopt;
}

bool same_value(const value &a, const value &b) {
    auto *sa = std::get_if<std::string>(&a);
    auto *sb = std::get_if<std::string>(&b);
    // Two texts never compare as numbers: "1.0" and "1" differ, though the double 1.0 equals
    // either.
    if (sa && sb) return *sa == *sb;
    if (std::holds_alternative<std::monostate>(a) || std::holds_alternative<std::monostate>(b))
        return a.index() == b.index();
    auto na = number_of(a), nb = number_of(b);
    // A text that does not parse equals no number, so WriteProperty stores it.
    return na && nb && *na == *nb;
}

value PropertyBag::ReadProperty(const std::string &name, const value &default_value) const {
    auto found = find(name);
    // A stored empty value still counts as found and hides the default.
    return found ? *found : default_value;
}

void PropertyBag::WriteProperty(const std::string &name, const value &v, const value &default_value) {
    if (same_value(v, default_value)) return;
    store(name, v);
}

MemoryPropertyBag::MemoryPropertyBag(std::initializer_list<std::pair<std::string, value>> entries) {
    // Going through store makes the last of duplicate names win.
    for (const auto &[name, v] : entries) store(name, v);
}

std::optional<value> MemoryPropertyBag::find(const std::string &name) const {
    for (const auto &[key, v] : entries_)
        if (same_name(key, name)) return v;
    return std::nullopt;
}

void MemoryPropertyBag::store(const std::string &name, const value &v) {
    for (auto &[key, old] : entries_)
        if (same_name(key, name)) {
            // The entry keeps its place and its first spelling.
            old = v;
            return;
        }
    entries_.emplace_back(name, v);
}

}  // namespace twirlex
