#pragma once
// Strings of a keyed tree's node that the tree keeps elsewhere: the node's image (a code of one
// byte for each node, in a table of its own, standing for one of the tree's image names: a walk
// over many nodes' images reads that table and not the nodes, and on a large tree the table is
// small enough to stay in a core's cache), and its parent's key (the parent node's own key).
// Each reads as a const std::string: compared, joined, printed, or passed where a string is taken.
// They are views into the tree, valid while their node is in it.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace braxel {

namespace detail {
// The string that every node's empty image or parent reads as.
inline const std::string &no_string() {
    static const std::string empty;
    return empty;
}

// The images of one tree's nodes, by the number (slot) each node is stored under. The first
// names a tree is given have codes of their own; a node showing any later name has the code
// kOther and its name in `others`, which stays empty until a tree has that many names.
struct NodeImages {
    static constexpr std::uint8_t kOther = 255;
    std::vector<std::uint8_t> codes;         // by slot
    std::vector<const std::string *> names;  // by code, below kOther
    std::vector<const std::string *> others;  // by slot
    const std::string &name_at(std::uint32_t slot) const {
        const std::uint8_t code = codes[slot];
        return code == kOther ? *others[slot] : *names[code];
    }
};
}  // namespace detail

// What both read as: the operations of a const std::string that code reading a node uses.
template <class Self>
class NodeStringReads {
public:
    operator const std::string &() const { return read(); }
    bool empty() const { return read().empty(); }
    std::size_t size() const { return read().size(); }
    std::size_t length() const { return read().size(); }
    const char *c_str() const { return read().c_str(); }
    const char *data() const { return read().data(); }
    std::string::const_iterator begin() const { return read().begin(); }
    std::string::const_iterator end() const { return read().end(); }
    char operator[](std::size_t at) const { return read()[at]; }
    int compare(const std::string &other) const { return read().compare(other); }

    friend bool operator==(const Self &a, const Self &b) { return a.str() == b.str(); }
    friend bool operator==(const Self &a, const std::string &b) { return a.str() == b; }
    friend bool operator==(const Self &a, const char *b) { return a.str() == b; }
    friend bool operator==(const Self &a, std::string_view b) { return std::string_view(a.str()) == b; }
    friend auto operator<=>(const Self &a, std::string_view b) { return std::string_view(a.str()) <=> b; }
    friend std::string operator+(const Self &a, const std::string &b) { return a.str() + b; }
    friend std::string operator+(const std::string &a, const Self &b) { return a + b.str(); }
    friend std::string operator+(const Self &a, const char *b) { return a.str() + b; }
    friend std::string operator+(const char *a, const Self &b) { return a + b.str(); }
    friend std::string operator+(std::string &&a, const Self &b) { return std::move(a) + b.str(); }
    friend std::ostream &operator<<(std::ostream &out, const Self &s) { return out << s.str(); }

private:
    const std::string &read() const { return static_cast<const Self &>(*this).str(); }
};

// A node's image: its entry in the tree's table of images.
class NodeImage : public NodeStringReads<NodeImage> {
public:
    NodeImage() = default;
    const std::string &str() const { return images_ ? images_->name_at(slot_) : detail::no_string(); }

private:
    friend class KeyedTree;
    NodeImage(const detail::NodeImages *images, std::uint32_t slot) : images_(images), slot_(slot) {}
    const detail::NodeImages *images_ = nullptr;
    std::uint32_t slot_ = 0;
};

// A node's parent: the parent node's key (empty for a top-level node).
class NodeParent : public NodeStringReads<NodeParent> {
public:
    NodeParent() = default;
    const std::string &str() const { return *key_; }

private:
    friend class KeyedTree;
    explicit NodeParent(const std::string *key) : key_(key) {}
    const std::string *key_ = &detail::no_string();
};

}  // namespace braxel
