#pragma once
// The New Object panel: the list of the six primitive types, three dimension and three segment
// boxes laid out per type, and the Create command that hands their values to the type's builder
// and records the new group for undo. The Create menu's Standard Groups items reach the same
// command after switching the workspace to the panel.
//
// The panel knows its type by the list entry (its index), never by comparing texts, so it works in
// every language; a language change refills the list in the new language with the same type and
// the values kept.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "groups/primitives/primitives.h"

namespace braxel {

class ActionUndoRedo;
class ActionUndoRedo_Stack;
class StatusServices;

// The list's entries in order, and the message that names each.
enum class NewObjType : int { Plane = 0, Box = 1, Sphere = 2, Cone = 3, Cylinder = 4, Torus = 5 };
constexpr int kNewObjTypeCount = 6;
extern const std::array<int, kNewObjTypeCount> kNewObjTypeMessages;
// The list entry of Create > Standard Groups item 0 to 5 (Plane, Box, Sphere, Cylinder, Cone,
// Torus); -1 for any other item.
int std_group_entry(int item);

// One spin box with its label as the panel shows it.
struct NewObjBox {
    bool visible = false;
    std::string caption;
    double value = 0;
    double min = 1;
    bool operator==(const NewObjBox &) const = default;
};

class NewObjectPanel;

// The panel's widgets: they show the panel's state and hand the user's choices back.
class NewObjectView {
public:
    virtual ~NewObjectView() = default;
    virtual void show_panel(const NewObjectPanel &panel) = 0;
};

// One builder of each kind, made when the main window loads and released when it unloads.
struct PrimitiveBuilders {
    PrimitiveBuilders(const ShellWorldState &world, PrimitiveColours &colours, GroupCreatedSink &sink)
        : Box(world, colours, sink), Plane(world, colours, sink), Cylinder(world, colours, sink),
          Sphere(world, colours, sink), Cone(world, colours, sink), Torus(world, colours, sink) {}
    CreateBox Box;
    CreatePlane Plane;
    CreateCylinder Cylinder;
    CreateSphere Sphere;
    CreateCone Cone;
    CreateTorus Torus;
};

class NewObjectPanel {
public:
    NewObjectPanel(PrimitiveBuilders &builders, ActionUndoRedo_Stack &undo, StatusServices &status);

    // State the widgets show.
    std::vector<std::string> Items;  // the type names, in the list's order
    int Type = -1;                   // the chosen entry, -1 none
    std::array<NewObjBox, 3> Dim{}, Seg{};
    std::array<std::int32_t, 3> NewObjSegsMin{1, 1, 1};

    void set_view(NewObjectView *view);
    NewObjType type() const { return static_cast<NewObjType>(Type); }

    // The list filled and "BOX" chosen (which lays the panel out).
    void cmbNewObjType_InitialSetup();
    // The user chose entry `index`; the panel is laid out for it.
    void cmbNewObjType_Click(int index);
    // Lays the panel out for the chosen type; no type leaves it unchanged. Every layout resets
    // the six values to the type's defaults.
    void cmbNewObjType_Change();
    void SetBoxDimControls(int index, bool visible, const std::string &caption, double value);
    void SetBoxSegsControls(int index, bool visible, const std::string &caption, std::int32_t value);
    void SetNewObjSegsMin(std::int32_t seg0, std::int32_t seg1, std::int32_t seg2);
    // The list's texts taken again from the message table, the chosen type and values kept.
    void RefillTypes();

    // The user's edits of the boxes (stored as given; the boxes keep their own range).
    void set_dim_value(int index, double value);
    void set_seg_value(int index, double value);

    // The Create command: the chosen type's builder with the boxes' values (segment counts rounded
    // half to even), then one record of the creation when a group was made, then the focus to the
    // focused viewport. The new group, or 0. Errors are reported.
    std::uint32_t cmdCreate_Click();
    // The Create menu's worker: the workspace to the New Object panel, the entry chosen, pending
    // events run (no user input), then Create. Not again while one is under way. Errors raised.
    std::uint32_t CreateNewObject(int entry);
    // Create > Standard Groups item 0 to 5; errors reported.
    void mnuStdGroup_Click(int item);

    // Wired by the install: the creation's record filled in before it is pushed (the record of
    // code 20 with kind 1 and the group), the panel shown in the workspace, pending window events
    // run without user input, and the focus given to the focused viewport.
    std::function<void(ActionUndoRedo &record, std::uint32_t group)> SetCreatedEntity;
    std::function<void()> ShowPanel;
    std::function<void()> DispatchEvents;
    std::function<void()> FocusViewport;

private:
    std::uint32_t build();
    void show();

    PrimitiveBuilders &builders_;
    ActionUndoRedo_Stack &undo_;
    StatusServices &status_;
    NewObjectView *view_ = nullptr;
    bool creating_ = false;
};

}  // namespace braxel
