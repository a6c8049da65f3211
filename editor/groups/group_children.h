#pragma once
// The groups of the engine's list as a tree: each father's children in one block of their own, in
// the list's order, counted then placed (a counting sort, one pass each). The group tree's fill
// and the hiding commands' group index both follow these blocks down from a start. Each child is
// kept as an Entry made from its list position when it is placed: a walk down the blocks then reads
// each child's entry alone, one after the other, and not the list's arrays at scattered positions
// (on a large world, a cache miss each).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace braxel {

inline constexpr std::uint32_t kNoFatherPlace = ~std::uint32_t(0);

template <class Entry = std::uint32_t>
class ChildBlocks {
public:
    static constexpr std::uint32_t kNone = kNoFatherPlace;

    // The children of `places` fathers among the list positions [0, count): father_place(i) is the
    // place of position i's father, or kNone for a position below none of them; make_entry(i) is
    // the entry kept for position i (begin(i) and end(i) are known by then).
    // With fetch_ahead, a father's next free entry and the child slot it points at are fetched some
    // positions ahead of the placing (for a list too large to stay near the core).
    template <class FatherPlace, class MakeEntry>
    void build(std::size_t places, std::size_t count, FatherPlace father_place, MakeEntry make_entry,
               bool fetch_ahead = false) {
        up_.resize(count);
        first_.assign(places + 1, 0);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t up = father_place(i);
            up_[i] = up;
            if (up != kNone) ++first_[up + 1];
        }
        for (std::size_t p = 1; p <= places; ++p) first_[p] += first_[p - 1];
        children_.resize(first_[places]);
        next_.assign(first_.begin(), first_.end() - 1);
        constexpr std::size_t kPlaceAhead = 32;
        const std::size_t fetch_end = fetch_ahead && count > kPlaceAhead ? count - kPlaceAhead : 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (i < fetch_end) {
                if (const std::uint32_t later = up_[i + kPlaceAhead]; later != kNone) __builtin_prefetch(&next_[later], 1);
                if (const std::uint32_t later = up_[i + kPlaceAhead / 2]; later != kNone)
                    __builtin_prefetch(children_.data() + next_[later], 1);
            }
            if (up_[i] != kNone) children_[next_[up_[i]]++] = make_entry(i);
        }
    }

    // The entries whose father is at `place`, in the list's order: [begin, end) of children().
    std::uint32_t begin(std::size_t place) const { return first_[place]; }
    std::uint32_t end(std::size_t place) const { return first_[place + 1]; }
    const Entry &child(std::uint32_t k) const { return children_[k]; }
    // Every entry with a father among the places.
    std::size_t size() const { return children_.size(); }

private:
    std::vector<std::uint32_t> up_, first_, next_;
    std::vector<Entry> children_;
};

// The engine's group list one group at a time, each with its father's handle, in the list's order:
// what an engine without the one-call lists gives (and where it refuses, its error).
void walk_groups_one_by_one(std::vector<std::uint32_t> &handles, std::vector<std::uint32_t> &fathers);

}  // namespace braxel
