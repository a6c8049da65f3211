#pragma once
// The undo record of a fill given to polygons: an animation, a bitmap or a solid colour, given to
// the selected group's polygons or to the selected polygons. It keeps each polygon's own previous
// fill (animation, bitmap and colour) and the one new fill they all got. Each bitmap is kept by
// its handle and also by its name and transparent index, so a bitmap reloaded since (a new handle)
// is found again; a bitmap gone from the world, or an animation deleted, is passed over silently.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "undo/undo_record.h"

namespace braxel {

class SelectionState;

// What the record acts on besides the engine: the selection it captures, and the colour button
// of the edit tab, which shows the last solid colour given back or given again.
struct FillRecordHost {
    const SelectionState *selection = nullptr;
    std::function<void(int red, int green, int blue)> ShowButtonColour;
};

// Fill types.
constexpr int kFillAnimation = 0, kFillBitmap = 1, kFillColour = 2;

class ActionApplyTextureToGrp : public UndoAction {
public:
    explicit ActionApplyTextureToGrp(const FillRecordHost &host) : host_(host) {}
    void Undo() override;
    void Redo() override;

    void SetNewFillType(int type) { NewFillType = type; }
    void SetNewMapHandle(std::uint32_t bitmap);
    void SetNewColor(int red, int green, int blue) { NewColor = {red, green, blue}; }
    void SetNewAnimation(std::uint32_t animation) { NewAnimation = animation; }
    // Takes the polygons with their present fills: every polygon of the selected group (true), or
    // the selected polygons (false).
    void SetSelToCurrSel(bool group_selection);
    // Takes every polygon of the groups and their sub-groups, each polygon once.
    void SetSelToGroups(const std::vector<std::uint32_t> &groups);

    struct Previous {
        std::uint32_t polygon = 0, animation = 0, bitmap = 0;
        int red = 0, green = 0, blue = 0;
        std::string bitmap_name;  // the bitmap's engine name and transparent index
        int bitmap_index = -1;
    };
    std::uint32_t Group = 0;
    bool GroupMode = false;
    std::vector<Previous> Polygons;
    std::uint32_t NewMap = 0, NewAnimation = 0;
    std::string NewMapName;
    int NewMapIndex = -1;
    std::array<int, 3> NewColor{0, 0, 0};
    int NewFillType = 0;

private:
    void take(std::uint32_t polygon);
    const FillRecordHost &host_;
};

void register_fill_records(UndoRecordFactory &factory, const FillRecordHost &host);
void unregister_fill_records(UndoRecordFactory &factory);

}  // namespace braxel
