#pragma once
// The families of the pieces a BSP build splits, kept aside while it runs. A polygon split
// thousands of times has a family of thousands of pieces: linking each pair of pieces into the
// family list (appended at its end, the split polygon taken out, every piece told a new first piece
// when the first one goes) walks that list at every split. Here each split costs the same whatever
// the family's size, and the lists are written once, when the build ends, in the order the list
// routines would have left them.
#include <unordered_map>
#include <vector>

struct polygon;

class piece_families {
public:
    piece_families() = default;
    piece_families(const piece_families &) = delete;
    piece_families &operator=(const piece_families &) = delete;
    ~piece_families() { settle(); }

    // `source` was split into `front` and `back` (made without family links): the pieces join the
    // end of its family (a piece of fewer than three points joins nothing) and it leaves it.
    void split(polygon *source, polygon *front, polygon *back);
    // Writes the family links of every member of the families touched; the record is empty after.
    void settle();

private:
    struct member {
        polygon *before = nullptr, *after = nullptr;
        int family = 0;
    };
    struct family {
        polygon *first = nullptr, *last = nullptr;
    };
    // The family `p` belongs to, taken over from its links when met for the first time; -1 when it
    // belongs to none.
    int family_of(polygon *p);
    int new_family();
    void append(int f, polygon *piece);
    void take_out(polygon *piece);

    std::unordered_map<polygon *, member> members_;
    std::vector<family> families_;
};
