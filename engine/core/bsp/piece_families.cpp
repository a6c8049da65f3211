/*
 * Keeps the pieces of split polygons in doubly linked lists beside the polygons, one list per
 * family, with a map from each polygon to its neighbours. A split finds the source's family,
 * appends the pieces and takes the source out, without walking the list. The polygons' own family
 * links stay out of date until settle writes them, so every recorded member must still exist then.
 */
#include "core/bsp/piece_families.h"

#include "core/polygons/polygon.h"

int piece_families::new_family() {
    families_.push_back({});
    return static_cast<int>(families_.size() - 1);
}

void piece_families::append(int f, polygon *piece) {
    family &fam = families_[static_cast<std::size_t>(f)];
    members_[piece] = {fam.last, nullptr, f};
    if (fam.last) members_[fam.last].after = piece;
    else fam.first = piece;
    fam.last = piece;
}

void piece_families::take_out(polygon *piece) {
    auto found = members_.find(piece);
    if (found == members_.end()) return;
    // Copied because the erase destroys the record that both neighbours are relinked from.
    const member m = found->second;
    members_.erase(found);
    family &fam = families_[static_cast<std::size_t>(m.family)];
    if (m.before) members_[m.before].after = m.after;
    else fam.first = m.after;
    if (m.after) members_[m.after].before = m.before;
    else fam.last = m.before;
}

int piece_families::family_of(polygon *p) {
    if (auto found = members_.find(p); found != members_.end()) return found->second.family;
    polygon *first = p->rare().family_head;
    if (!first) return -1;
    if (auto found = members_.find(first); found != members_.end()) return found->second.family;
    // A family made before the build: its list as it stands, taken over once (a list that runs
    // into itself ends there).
    const int f = new_family();
    // Each append records its piece, so the count check also stops a circular list.
    for (polygon *piece = first; piece && !members_.count(piece); piece = piece->rare().family_next) append(f, piece);
    return f;
}

void piece_families::split(polygon *source, polygon *front, polygon *back) {
    int f = family_of(source);
    // With the family A, B, C, splitting B into D and E leaves A, C, D, E.
    for (polygon *piece : {front, back}) {
        if (piece->num_points < 3) continue;
        if (f < 0) f = new_family();
        append(f, piece);
    }
    take_out(source);
}

void piece_families::settle() {
    for (const family &fam : families_)
        for (polygon *piece = fam.first; piece;) {
            // The last member gets a null link here, which ends the stored list.
            polygon *after = members_[piece].after;
            piece->set_rare(&polygon_rare::family_head, fam.first);
            piece->set_rare(&polygon_rare::family_next, after);
            piece = after;
        }
    members_.clear();
    families_.clear();
}
