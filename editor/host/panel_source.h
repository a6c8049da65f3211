#pragma once
// The record a panel's boxes show. A panel fills its boxes from one record and remembers it here;
// what a box commits goes to that record, never to whatever is selected by the time the box
// commits (a spin box commits its shown text whenever it loses the focus, typed into or not, and
// the focus may leave only after the selection moved on), and nowhere once the record is gone
// (destroyed, or deleted from the world and kept only for its undo).
//
// The record is kept by its kind and name, which outlive its handle, with the handle it had: it is
// found again by that handle while the handle lives as a record of the kind (a rename keeps it),
// else by its name among the records of the kind (a world read again gives it a new handle).
#include <cstdint>
#include <string>

namespace braxel {

class PanelSource {
public:
    // The boxes were filled from the record (an entity kind and its handle); 0 forgets it.
    void fill(int kind, std::uint32_t handle);
    void forget() { fill(0, 0); }
    // The live record the boxes show, or 0 when there is none (never filled, or gone).
    std::uint32_t record() const;
    int kind() const { return kind_; }

private:
    int kind_ = 0;
    std::uint32_t handle_ = 0;
    std::string name_;
};

}  // namespace braxel
