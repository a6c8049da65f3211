#pragma once
// Which places of a list hold a live entry, and each live entry's number among the live ones. The
// welded sets keep their places when a set before them goes: the gone set's place stays as a hole
// until the list is packed, and a set's number is counted when someone reads it. One bit a place,
// and a Fenwick tree over the count of each 64-place word, so a number is found from a place (and a
// place from a number) in a few steps of a tree of n/64 entries, and a removal renumbers nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace braxel {

class LiveSlots {
public:
    // `count` places, all live.
    void assign(std::size_t count);
    // One more place at the end, live.
    void push_live();
    // The place becomes a hole (it must be live).
    void kill(std::size_t place);
    bool live(std::size_t place) const { return (words_[place >> 6] >> (place & 63)) & 1u; }
    // Places, holes included.
    std::size_t size() const { return size_; }
    // Live places.
    std::size_t count() const { return count_; }
    // The number (1 to count) of a live place among the live ones.
    std::size_t rank(std::size_t place) const;
    // The place of live entry `number` (1 to count).
    std::size_t select(std::size_t number) const;

private:
    // Adds `delta` to the count of word `word` (0-based) in the tree.
    void add(std::size_t word, int delta);
    // The live places of the words before `word` (0-based).
    std::size_t before(std::size_t word) const;

    std::vector<std::uint64_t> words_;
    // tree_[i] (1-based) counts the live places of words (i - lowbit(i), i].
    std::vector<std::uint32_t> tree_{0};
    std::size_t size_ = 0, count_ = 0;
};

}  // namespace braxel
