#pragma once
// A small open-addressed hash table, header only, for the engine and the editor alike: the entries
// (a key and its value side by side) lie in one array a power of two long, a key is looked for from
// its hash's slot on, one slot after the other (linear probing), and the array doubles before an
// insertion would fill more than MaxLoad percent of it. One key value, kEmpty, marks a free slot
// and is never stored: inserting it is a caller's fault (an assert in a debug build; a release
// build stores and counts nothing). A removal moves the later entries of its run back, so that no marker of a
// removed entry is left to probe past.
//
// each() visits the entries in slot order, which follows the hashes and the growth: a caller whose
// output shows an order (saved bytes, a tree's order, a weld's result) keeps that order itself or
// sorts. A key may be stored more than once (insert_more): a table of several values per key, each
// found by each_of.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace vxplatform {

// The hash of an integer key: Fibonacci hashing, which scatters keys that count up (handles,
// indices) over the table instead of filling one long run that a missing key probes to its end.
struct MixHash {
    std::size_t operator()(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 24);
    }
};

// The hash of a key that is already a hash (a cell's, a position's): taken as it is.
struct SameHash {
    std::size_t operator()(std::uint64_t key) const { return static_cast<std::size_t>(key); }
};

// A value of no bytes, for a set.
struct NoValue {};

template <class Key, class Value, class Hash, Key kEmpty = Key{}, unsigned MaxLoad = 50>
class OpenTable {
    static_assert(MaxLoad > 0 && MaxLoad < 100, "a table needs a free slot to end every probe");

public:
    struct Entry {
        Key key = kEmpty;
        [[no_unique_address]] Value value{};
    };

    OpenTable() = default;
    // Room for `count` keys without growing.
    explicit OpenTable(std::size_t count) { reserve(count); }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Room for `count` keys in all without growing on the way.
    void reserve(std::size_t count) {
        const std::size_t wanted = slots_for(count);
        if (wanted > slots_.size()) rehash(wanted);
    }
    // Every entry gone; the room stays for the next fill.
    void clear() {
        for (Entry &e : slots_) e.key = kEmpty;
        count_ = 0;
    }

    // The value of a key (the first stored, for a key stored more than once); nullptr when none.
    Value *find(const Key &key) {
        if (slots_.empty()) return nullptr;
        Entry &e = slots_[slot_of(key)];
        return e.key == kEmpty ? nullptr : &e.value;
    }
    const Value *find(const Key &key) const { return const_cast<OpenTable *>(this)->find(key); }
    bool contains(const Key &key) const { return find(key) != nullptr; }

    // Stores the key with `value` unless it is stored already: the value stored, and whether it is
    // the one given; {nullptr, false} for the empty key, which is refused.
    std::pair<Value *, bool> insert(const Key &key, const Value &value = Value{}) {
        if (refused(key)) return {nullptr, false};
        make_room();
        Entry &e = slots_[slot_of(key)];
        if (e.key != kEmpty) return {&e.value, false};
        e.key = key;
        e.value = value;
        ++count_;
        return {&e.value, true};
    }
    // The empty key's value is a scratch that no table keeps.
    Value &operator[](const Key &key) {
        if (Value *v = insert(key).first) return *v;
        static thread_local Value scratch;
        return scratch = Value{};
    }
    // Stores the key with `value` whether or not it is stored already (not the empty key: see
    // operator[]).
    Value &insert_more(const Key &key, const Value &value) {
        if (refused(key)) return (*this)[key];
        make_room();
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = home(key);
        while (slots_[at].key != kEmpty) at = (at + 1) & mask;
        slots_[at] = Entry{key, value};
        ++count_;
        return slots_[at].value;
    }

    // Calls visit(value) for every entry of the key, as long as it returns true (a void visit sees
    // them all); false when a visit stopped it.
    template <class Visit>
    bool each_of(const Key &key, Visit &&visit) {
        if (slots_.empty()) return true;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = home(key); slots_[at].key != kEmpty; at = (at + 1) & mask) {
            if (!(slots_[at].key == key)) continue;
            if constexpr (std::is_void_v<decltype(visit(slots_[at].value))>) visit(slots_[at].value);
            else if (!visit(slots_[at].value)) return false;
        }
        return true;
    }
    template <class Visit>
    bool each_of(const Key &key, Visit &&visit) const {
        return const_cast<OpenTable *>(this)->each_of(key, [&](const Value &v) { return visit(v); });
    }

    // Removes the key's first entry, or for a key stored more than once the entry whose value
    // `which` picks; false when there is none.
    bool erase(const Key &key) {
        return erase_if(key, [](const Value &) { return true; });
    }
    template <class Which>
    bool erase_if(const Key &key, Which &&which) {
        if (slots_.empty()) return false;
        const std::size_t mask = slots_.size() - 1;
        std::size_t hole = home(key);
        for (;; hole = (hole + 1) & mask) {
            if (slots_[hole].key == kEmpty) return false;
            if (slots_[hole].key == key && which(slots_[hole].value)) break;
        }
        // Later entries of the run move back into the hole when their home does not lie in
        // (hole, at].
        slots_[hole].key = kEmpty;
        for (std::size_t at = (hole + 1) & mask; slots_[at].key != kEmpty; at = (at + 1) & mask) {
            const std::size_t start = home(slots_[at].key);
            const bool between = hole <= at ? (hole < start && start <= at) : (hole < start || start <= at);
            if (!between) {
                slots_[hole] = std::move(slots_[at]);
                slots_[at].key = kEmpty;
                hole = at;
            }
        }
        --count_;
        return true;
    }

    // Calls visit(key, value) for every entry, in slot order (see above).
    template <class Visit>
    void each(Visit &&visit) const {
        for (const Entry &e : slots_)
            if (!(e.key == kEmpty)) visit(e.key, e.value);
    }
    template <class Visit>
    void each(Visit &&visit) {
        for (Entry &e : slots_)
            if (!(e.key == kEmpty)) visit(e.key, e.value);
    }

private:
    // Stored, the empty key would be a free slot that the count takes for an entry.
    static bool refused(const Key &key) {
        assert(!(key == kEmpty) && "the empty key marks a free slot and is never stored");
        return key == kEmpty;
    }
    static std::size_t slots_for(std::size_t count) {
        std::size_t size = 16;
        while (size * MaxLoad < count * 100) size *= 2;
        return size;
    }
    std::size_t home(const Key &key) const { return Hash{}(key) & (slots_.size() - 1); }
    // The slot of the key's first entry, or the free slot that ends its run.
    std::size_t slot_of(const Key &key) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = home(key);
        while (!(slots_[at].key == kEmpty) && !(slots_[at].key == key)) at = (at + 1) & mask;
        return at;
    }
    void make_room() {
        if ((count_ + 1) * 100 > slots_.size() * MaxLoad) rehash(slots_.empty() ? slots_for(count_ + 1) : slots_.size() * 2);
    }
    void rehash(std::size_t size) {
        std::vector<Entry> old = std::move(slots_);
        slots_.assign(size, Entry{});
        const std::size_t mask = size - 1;
        for (Entry &e : old) {
            if (e.key == kEmpty) continue;
            std::size_t at = home(e.key);
            while (!(slots_[at].key == kEmpty)) at = (at + 1) & mask;
            slots_[at] = std::move(e);
        }
    }

    std::vector<Entry> slots_;
    std::size_t count_ = 0;
};

// A set of keys.
template <class Key, class Hash, Key kEmpty = Key{}, unsigned MaxLoad = 50>
using OpenSet = OpenTable<Key, NoValue, Hash, kEmpty, MaxLoad>;

}  // namespace vxplatform
