#pragma once
// The children of a keyed tree's node, in order. A child taken out leaves an empty entry behind
// (keys are never empty), so that taking a child out and putting one back beside such an entry
// moves no sibling; a count tree over the entries gives a child's place and the child at a place
// in logarithmic time. The tree packs the entries again once the empty ones outnumber the rest.
// Reading it is as reading a vector of keys: size, indexing, iteration in order, and a copy as one.
//
// The entries live in a pool the tree keeps, taken when a node gets its first child; a node
// holds only the list's address. Each entry is the address of the child's key in the child's own
// node, so a child's key is stored once.
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace braxel {

class ChildList {
public:
    // Walks the children in order, passing over the empty entries.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string *;
        using reference = const std::string &;
        const_iterator() = default;
        const_iterator(const std::string *const *at, const std::string *const *end) : at_(at), end_(end) { skip(); }
        reference operator*() const { return **at_; }
        pointer operator->() const { return *at_; }
        const_iterator &operator++() {
            ++at_;
            skip();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const const_iterator &o) const { return at_ == o.at_; }

    private:
        void skip() {
            while (at_ != end_ && !*at_) ++at_;
        }
        const std::string *const *at_ = nullptr, *const *end_ = nullptr;
    };
    using iterator = const_iterator;
    using value_type = std::string;
    using size_type = std::size_t;

    ChildList() = default;
    // A node's list belongs to the tree: it is never copied (a copy as a vector is).
    ChildList(const ChildList &) = delete;
    ChildList &operator=(const ChildList &) = delete;

    std::size_t size() const { return list_ ? list_->live : 0; }
    bool empty() const { return size() == 0; }
    const_iterator begin() const {
        if (!list_) return {};
        return {list_->keys.data(), list_->keys.data() + list_->keys.size()};
    }
    const_iterator end() const {
        if (!list_) return {};
        return {list_->keys.data() + list_->keys.size(), list_->keys.data() + list_->keys.size()};
    }
    // The child at `place` (below size()).
    const std::string &operator[](std::size_t place) const { return *list_->keys[entry_at(place)]; }
    const std::string &front() const { return (*this)[0]; }
    const std::string &back() const { return (*this)[size() - 1]; }

    operator std::vector<std::string>() const { return std::vector<std::string>(begin(), end()); }
    friend bool operator==(const ChildList &a, const std::vector<std::string> &b) {
        if (a.size() != b.size()) return false;
        auto at = b.begin();
        for (const std::string &k : a)
            if (k != *at++) return false;
        return true;
    }
    friend bool operator==(const ChildList &a, const ChildList &b) { return a == std::vector<std::string>(b); }

private:
    friend class KeyedTree;

    // A list's entries in the tree's pool.
    struct Entries {
        // Each child's key, in the child's node; null: the entry of a child taken out.
        std::vector<const std::string *> keys;
        // A binary indexed tree of live entries: counts[i - 1] counts those in (i - lowbit(i), i].
        std::vector<std::uint32_t> counts;
        std::size_t live = 0;
        void reset() {
            keys.clear();
            counts.clear();
            live = 0;
        }
    };

    // The entries hold the children and the empty entries of those taken out.
    std::size_t entries() const { return list_ ? list_->keys.size() : 0; }
    // The key of an entry (null: empty).
    const std::string *entry(std::size_t at) const { return list_->keys[at]; }
    // The entry of the child at `place` (below size()).
    std::size_t entry_at(std::size_t place) const;
    // The number of children in the entries before `at`.
    std::size_t before(std::size_t at) const;
    // The operations below need the list's entries (attached by the tree).
    // A child added after the last entry; its entry.
    std::size_t push(const std::string *key);
    // The child of an entry taken out, leaving it empty.
    void take(std::size_t at);
    // A child put in the empty entry `at`.
    void fill(std::size_t at, const std::string *key);
    // A child put in before the entry `at`, the entries from there on moving one along.
    void insert(std::size_t at, const std::string *key);
    // The empty entries dropped.
    void pack();
    bool sparse() const { return entries() > 64 && entries() > 2 * size(); }
    void recount();
    void add(std::size_t at, int delta);

    Entries *list_ = nullptr;  // none until the first child
};

}  // namespace braxel
