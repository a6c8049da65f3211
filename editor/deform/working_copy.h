#pragma once
// The working copy of the deformers: the selected group is taken out of the world when the dialog
// opens and a copy stands in its place, made afresh from the untouched source at every
// recomputation. Keeping the copy records the replacement (code 22); dropping it brings the
// source back and deletes the copy. Either way the selected group's panels and tree follow the
// group that stays, once, at the end.
#include <cstdint>
#include <functional>

#include "deform/deform_world.h"

namespace braxel {

class WorkingCopy {
public:
    explicit WorkingCopy(DeformWorld &world) : w_(world) {}

    std::uint32_t SourceGrp = 0, SourceFatherGrp = 0, WorkGrp = 0;
    bool WorkHasNode = false;

    // The source is the selected group; it leaves the world (fake delete).
    void open();
    // Deletes the present copy (and its node) and makes a fresh one from the source with `make`
    // (the source enabled meanwhile), under the source's father and selected. The copy is 0 and
    // nothing is left made when `make` or `deform` fails; the error goes on.
    void remake(std::uint32_t (*make)(std::uint32_t), const std::function<void(std::uint32_t)> &deform);
    // Deletes the present copy with its node; the selection goes back to the source.
    void drop_copy();
    // The copy gets its node under the source's father (a second call adds none).
    void add_node();
    // Keeps the copy: recorded as the replacement of the source. Without a copy, as `cancel`.
    void keep();
    // The source back under its father and selected; the copy deleted.
    void cancel();

private:
    DeformWorld &w_;
};

}  // namespace braxel
