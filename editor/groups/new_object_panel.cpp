/*
 * Turns a chosen primitive type and six number boxes into a new group. Choosing a type copies its
 * row of the layout table into the three dimension and three segment boxes, and the view, when
 * there is one, is told to show the result. Creating reads the boxes back, rounds the segment
 * values, calls the builder for the type and pushes an undo record if a group came out. The type
 * list has to be filled first, since choices are checked against its size.
 */
#include "groups/new_object_panel.h"

#include <cmath>
#include <limits>

#include "errors/trail.h"
#include "host/status_services.h"
#include "locale/locale_resources.h"
#include "undo/undo_stack.h"

namespace braxel {

// One type number indexes this table, kLayouts and Items alike, so all three must keep the same
// order.
const std::array<int, kNewObjTypeCount> kNewObjTypeMessages{32, 84, 33, 85, 34, 35};

namespace {

// Captions (messages) of the boxes.
enum : int {
    kDepth = 113, kWidth = 114, kHeight = 115, kDepthSegs = 141, kWidthSegs = 142, kHeightSegs = 143,
    kRadius = 144, kCapSegs = 145, kSides = 146, kRadius1 = 147, kRadius2 = 148, kSegments = 149
};

// A shown box (caption, default) or a hidden one (0: no caption; a caption it keeps though hidden
// is given negated).
struct BoxLayout {
    int caption;
    double value;
    // This flag alone decides visibility. The cap segments box of CONE and CYLINDER has a caption
    // with the flag false, so its text is set although the box stays hidden.
    bool shown;
};
constexpr BoxLayout kHidden{0, 0, false};

struct TypeLayout {
    std::array<BoxLayout, 3> dim, seg;
    std::array<std::int32_t, 3> minima;
};

// In the order of the list's entries.
const std::array<TypeLayout, kNewObjTypeCount> kLayouts{{
    // PLANE
    {{kHidden, BoxLayout{kWidth, 100, true}, BoxLayout{kHeight, 100, true}},
     {kHidden, BoxLayout{kWidthSegs, 1, true}, BoxLayout{kHeightSegs, 1, true}},
     {1, 1, 1}},
    // BOX
    {{BoxLayout{kDepth, 100, true}, BoxLayout{kWidth, 100, true}, BoxLayout{kHeight, 100, true}},
     {BoxLayout{kDepthSegs, 1, true}, BoxLayout{kWidthSegs, 1, true}, BoxLayout{kHeightSegs, 1, true}},
     {1, 1, 1}},
    // SPHERE
    {{kHidden, kHidden, BoxLayout{kRadius, 100, true}}, {BoxLayout{kSegments, 9, true}, kHidden, kHidden}, {1, 1, 1}},
    // CONE
    {{kHidden, BoxLayout{kRadius, 100, true}, BoxLayout{kHeight, 200, true}},
     {BoxLayout{kCapSegs, 0, false}, BoxLayout{kSides, 10, true}, BoxLayout{kHeightSegs, 1, true}},
     {1, 3, 1}},
    // CYLINDER
    {{kHidden, BoxLayout{kRadius, 100, true}, BoxLayout{kHeight, 300, true}},
     {BoxLayout{kCapSegs, 0, false}, BoxLayout{kSides, 10, true}, BoxLayout{kHeightSegs, 1, true}},
     {1, 3, 1}},
    // TORUS
    {{kHidden, BoxLayout{kRadius1, 200, true}, BoxLayout{kRadius2, 60, true}},
     {BoxLayout{kSegments, 10, true}, BoxLayout{kSides, 8, true}, kHidden},
     {3, 3, 1}},
}};

std::string caption_of(const BoxLayout &box) { return box.caption ? message(box.caption) : std::string(); }

// A segment box's value as a count: the nearest whole number, halves to even; 0 (refused by every
// builder) for a value no count holds.
std::int32_t count_of(double value) {
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested after
    // rounding, so 2147483647.4 still fits while 2147483647.5 becomes 2147483648 and gives 0. The
    // test is written negated because NaN fails both comparisons and so also ends at 0, before a
    // cast that would be undefined.
    double whole = std::nearbyint(value);
    if (!(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max()))
        return 0;
    return static_cast<std::int32_t>(whole);
}

}  // namespace

// The menu's order differs from the list's: item 3 is the cylinder and item 4 the cone, while
// kLayouts has the cone first. An item outside 0 to 5 gives -1, which mnuStdGroup_Click ignores.
int std_group_entry(int item) {
    static constexpr NewObjType kItems[6] = {NewObjType::Plane, NewObjType::Box,  NewObjType::Sphere,
                                             NewObjType::Cylinder, NewObjType::Cone, NewObjType::Torus};
    return item >= 0 && item < 6 ? static_cast<int>(kItems[item]) : -1;
}

NewObjectPanel::NewObjectPanel(PrimitiveBuilders &builders, ActionUndoRedo_Stack &undo, StatusServices &status)
    : builders_(builders), undo_(undo), status_(status) {}

// Showing at once gives a newly attached view the state set up before it came; null detaches it.
void NewObjectPanel::set_view(NewObjectView *view) {
    view_ = view;
    show();
}

void NewObjectPanel::show() {
    if (view_) view_->show_panel(*this);
}

void NewObjectPanel::cmbNewObjType_InitialSetup() {
    trap_report("Form1", "cmbNewObjType_InitialSetup", [&] {
        Items.clear();
        for (int m : kNewObjTypeMessages) Items.push_back(message(m));
        Type = static_cast<int>(NewObjType::Box);
        cmbNewObjType_Change();
    });
}

// The index is not compared with Type, so choosing the type already shown puts its default values
// back.
void NewObjectPanel::cmbNewObjType_Click(int index) {
    trap_report("Form1", "cmbNewObjType_Click", [&] {
        if (index < 0 || index >= static_cast<int>(Items.size())) return;
        Type = index;
        cmbNewObjType_Change();
    });
}

// Expects Type to be set already. For the torus, dimension boxes 1 and 2 get 200 and 60, segment
// boxes 0 and 1 get 10 and 8 with a minimum of 3, and the other two are hidden. The view is
// refreshed once, after all boxes are filled.
void NewObjectPanel::cmbNewObjType_Change() {
    trap_report("Form1", "cmbNewObjType_Change", [&] {
        if (Type < 0 || Type >= kNewObjTypeCount) return;
        const TypeLayout &layout = kLayouts[static_cast<std::size_t>(Type)];
        for (int i = 0; i < 3; ++i) {
            const BoxLayout &d = layout.dim[static_cast<std::size_t>(i)];
            SetBoxDimControls(i, d.shown, caption_of(d), d.value);
        }
        for (int i = 0; i < 3; ++i) {
            const BoxLayout &s = layout.seg[static_cast<std::size_t>(i)];
            SetBoxSegsControls(i, s.shown, caption_of(s), static_cast<std::int32_t>(s.value));
        }
        SetNewObjSegsMin(layout.minima[0], layout.minima[1], layout.minima[2]);
        show();
    });
}

void NewObjectPanel::SetBoxDimControls(int index, bool visible, const std::string &caption, double value) {
    trap("Form1", "SetBoxDimControls", [&] {
        NewObjBox &box = Dim.at(static_cast<std::size_t>(index));
        box.visible = visible;
        box.caption = caption;
        box.value = value;
        box.min = kMinDimension;
    });
}

// Leaves the box's minimum as the previous type had it; SetNewObjSegsMin has to follow.
void NewObjectPanel::SetBoxSegsControls(int index, bool visible, const std::string &caption, std::int32_t value) {
    trap("Form1", "SetBoxSegsControls", [&] {
        NewObjBox &box = Seg.at(static_cast<std::size_t>(index));
        box.visible = visible;
        box.caption = caption;
        box.value = value;
    });
}

void NewObjectPanel::SetNewObjSegsMin(std::int32_t seg0, std::int32_t seg1, std::int32_t seg2) {
    trap("Form1", "SetNewObjSegsMin", [&] {
        NewObjSegsMin = {seg0, seg1, seg2};
        for (std::size_t i = 0; i < 3; ++i) Seg[i].min = NewObjSegsMin[i];
    });
}

// Avoids cmbNewObjType_Change, which would write the layout's defaults over values already
// entered.
void NewObjectPanel::RefillTypes() {
    trap_report("Form1", "cmbNewObjType_InitialSetup", [&] {
        Items.clear();
        for (int m : kNewObjTypeMessages) Items.push_back(message(m));
        // The captions follow the language; the values and visibility stay.
        if (Type >= 0 && Type < kNewObjTypeCount) {
            const TypeLayout &layout = kLayouts[static_cast<std::size_t>(Type)];
            for (std::size_t i = 0; i < 3; ++i) {
                Dim[i].caption = caption_of(layout.dim[i]);
                Seg[i].caption = caption_of(layout.seg[i]);
            }
        }
        show();
    });
}

void NewObjectPanel::set_dim_value(int index, double value) {
    if (index >= 0 && index < 3) Dim[static_cast<std::size_t>(index)].value = value;
}

// A fraction is kept as entered; build rounds it through count_of.
void NewObjectPanel::set_seg_value(int index, double value) {
    if (index >= 0 && index < 3) Seg[static_cast<std::size_t>(index)].value = value;
}

// What a box means depends on the type: d2 is a height for the box but the radius for the sphere.
// Cylinder and cone pass s0 although its box is hidden, so an untouched cylinder is built with
// 100, 300, 0, 10, 1.
std::uint32_t NewObjectPanel::build() {
    const double d0 = Dim[0].value, d1 = Dim[1].value, d2 = Dim[2].value;
    const std::int32_t s0 = count_of(Seg[0].value), s1 = count_of(Seg[1].value), s2 = count_of(Seg[2].value);
    switch (type()) {
    case NewObjType::Box: return builders_.Box.Create(d0, d1, d2, s0, s1, s2);
    case NewObjType::Plane: return builders_.Plane.Create(d1, d2, s1, s2);
    case NewObjType::Sphere: return builders_.Sphere.Create(d2, s0);
    case NewObjType::Cylinder: return builders_.Cylinder.Create(d1, d2, s0, s1, s2);
    case NewObjType::Cone: return builders_.Cone.Create(d1, d2, s0, s1, s2);
    case NewObjType::Torus: return builders_.Torus.Create(d1, d2, s0, s1);
    }
    return 0;
}

std::uint32_t NewObjectPanel::cmdCreate_Click() {
    std::uint32_t group = 0;
    bool busy = false;
    trap_report("Form1", "cmdCreate_Click", [&] {
        // The argument reads backwards: false makes the pointer busy and true restores it.
        status_.SetMousePtrToHourGlass(false);
        busy = true;
        group = Type >= 0 && Type < kNewObjTypeCount ? build() : 0;
        // Cleared before the pointer is restored, so the fallback below runs only when the build
        // itself failed, not when a later step did.
        busy = false;
        status_.SetMousePtrToHourGlass(true);
        // A build that yields 0 leaves no undo step. The record is given its group before it is
        // pushed.
        if (group) {
            UndoRecord record = undo_.Records.make(kActionCreate);
            if (SetCreatedEntity) SetCreatedEntity(*record, group);
            undo_.Push(record);
        }
        if (FocusViewport) FocusViewport();
    });
    // A builder's error ends the command; the pointer does not stay busy.
    if (busy) trap_report("Form1", "cmdCreate_Click", [&] { status_.SetMousePtrToHourGlass(true); });
    return group;
}

std::uint32_t NewObjectPanel::CreateNewObject(int entry) {
    return trap("Form1", "CreateNewObject", [&]() -> std::uint32_t {
        // A Create menu item queued while the pending events run must not start a second build.
        if (creating_) return 0;
        creating_ = true;
        // The destructor clears the flag on every way out, early returns and exceptions included;
        // otherwise later calls would all return 0.
        struct Running {
            bool &flag;
            ~Running() { flag = false; }
        } running{creating_};
        if (ShowPanel) ShowPanel();
        if (entry < 0 || entry >= static_cast<int>(Items.size())) return 0;
        // When the type is already the current one its boxes are left alone, so a box whose width
        // was changed to 250 is built with 250. Another type starts from its defaults.
        if (entry != Type) {
            Type = entry;
            cmbNewObjType_Change();
        }
        if (DispatchEvents) DispatchEvents();
        return cmdCreate_Click();
    });
}

void NewObjectPanel::mnuStdGroup_Click(int item) {
    trap_report("Form1", "mnuStdGroup_Click", [&] {
        int entry = std_group_entry(item);
        if (entry >= 0) CreateNewObject(entry);
    });
}

}  // namespace braxel
