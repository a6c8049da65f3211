/*
 * Holds a bitmap animation as five lists of text records while it is edited, and writes it to the
 * engine only in cmdOk_Click. Form_Load comes first: it empties the lists and, in mode 1, fills
 * them from the engine through LoadAnimData. Clicks and drags then move Selected and CurrNode,
 * which name a frame by side and position, and the insert, remove, time and colour handlers work
 * on the frame found there. A frame's time and colour live in its record, and the view's controls
 * only show them.
 */
#include "textures/animation_editor.h"

#include <vxplatform/messages.h>

#include "braxel_calls.h"
#include "engine/texture_calls.h"
#include "engine/world_calls.h"
#include "errors/run_error.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "host/editor_document.h"
#include "locale/locale_resources.h"
#include "support/file_paths.h"
#include "textures/texture_tree.h"
#include "undo/undo_stack.h"

namespace braxel {

namespace tex = engine::textures;

namespace {

constexpr char kSep = '\x01';

// The text of field n (1..3); 5 when the record has fewer fields.
std::string field(const std::string &record, int n) {
    // Walks from separator to separator. In a record of "a.bmp", "10" and "-1", field 2 starts
    // just after the first separator and ends before the second, giving "10". A last field without
    // its closing separator counts as missing.
    std::size_t start = 0;
    for (int i = 1; i <= n; ++i) {
        std::size_t end = record.find(kSep, start);
        if (end == std::string::npos) raise_error(err::invalid_call);
        if (i == n) return record.substr(start, end - start);
        start = end + 1;
    }
    return {};
}

// Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
std::int32_t whole_of(const std::string &text) { return to_long(round_half_even(text_to_double(text))); }

}  // namespace

std::string FrameRecord(const std::string &map, const std::string &time, const std::string &colour) {
    return map + kSep + time + kSep + colour + kSep;
}
std::string ExtractFrmMapName(const std::string &record) { return field(record, 1); }
std::int32_t ExtractTime(const std::string &record) { return whole_of(field(record, 2)); }
std::int32_t ExtractTrnsIndxClr(const std::string &record) { return whole_of(field(record, 3)); }
// The time goes in as the text given, while the colour is read as a number and written anew, so a
// record whose colour field is no number raises here.
std::string SetFrmTime(const std::string &time, const std::string &record) {
    return FrameRecord(ExtractFrmMapName(record), time, std::to_string(ExtractTrnsIndxClr(record)));
}
std::string SetFrmTrnsIndxClr(const std::string &colour, const std::string &record) {
    return FrameRecord(ExtractFrmMapName(record), std::to_string(ExtractTime(record)), colour);
}

// Counts up from 1 until the engine knows no animation of that name. Numbers below 10 get a
// leading zero: 7 gives "Animation07", 12 gives "Animation12".
std::string GetNewAnimName() {
    return trap("formAnimation", "GetNewAnimName", [] {
        for (int n = 1;; ++n) {
            std::string digits = std::to_string(n);
            std::string name = "Animation" + (digits.size() < 2 ? "0" + digits : digits);
            if (tex::animation_by_name(name) == 0) return name;
        }
    });
}

// Null for no node, a side's root, a side outside 1..5 or a position past the end, so handlers use
// it as their test for a real frame. The pointer leads into the side's vector: an insert or erase
// there makes it invalid.
AnimFrame *AnimationEditor::frame(std::optional<AnimNode> node) {
    if (!node || node->root() || node->side < 1 || node->side > 5) return nullptr;
    auto &list = side(node->side);
    return node->frame < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(node->frame)] : nullptr;
}

void AnimationEditor::show_root() {
    view_->set_picture({});
    view_->set_label("");
    view_->set_trans_controls_enabled(false);
    view_->set_time_controls_enabled(false);
}

void AnimationEditor::Form_Load(int mode, std::uint32_t animation) {
    trap_report("formAnimation", "Form_Load", [&] {
        CurrMode = mode;
        Anim = animation;
        // The editor can be loaded again, so frames and node positions of the previous animation
        // must go before new ones are read.
        for (auto &s : sides_) s.clear();
        CurrNode = DragNode = DropNode = Selected = std::nullopt;
        if (mode == 1) {
            view_->set_name(engine::entity_name(Anim, 255));
            LoadAnimData();
        } else {
            view_->set_name(GetNewAnimName());
        }
        view_->tree_changed();
        // FRONT highlighted as if clicked, but not selected.
        CurrNode = AnimNode{1, -1};
        view_->highlight(CurrNode);
        show_root();
    });
}

void AnimationEditor::LoadAnimData() {
    trap("formAnimation", "LoadAnimData", [&] {
        int n = tex::animation_frames(Anim);
        // One set of listings is handed to BitmapText for all frames of this load.
        FolderListings listings;
        for (int s = 1; s <= 5; ++s) {
            for (int p = 0; p < n; ++p) {
                std::uint32_t b = tex::animation_bitmap(Anim, s, p);
                // A side may have no bitmap at a position. The gap is skipped, so the frames after
                // it stand closer together in the list than in the engine.
                if (b == 0) continue;
                int i = tex::animation_frame_transparent_index(Anim, s, p);
                // An index outside 0..255 means no transparent colour; it is kept as -1 with the
                // button-face colour, and the palette is not asked.
                std::int32_t colour = (i < 0 || i > 255) ? kButtonFaceColour : BitmapIndexToRgb(i, b);
                side(s).push_back({TextureTree::BitmapText(b, &listings),
                                   FrameRecord(engine::entity_name(b, 255), std::to_string(tex::animation_frame_time(Anim, p)),
                                               std::to_string(colour)),
                                   (i < 0 || i > 255) ? -1 : i, colour});
            }
        }
    });
}

void AnimationEditor::NodeClick(AnimNode node) {
    trap_report("formAnimation", "trwAnim_NodeClick", [&] {
        // Both are set because InsertMap turns to CurrNode only when Selected is empty.
        Selected = node;
        CurrNode = node;
        view_->highlight(CurrNode);
        AnimFrame *f = frame(node);
        if (!f) {
            show_root();
            return;
        }
        view_->set_trans_controls_enabled(true);
        view_->set_time_controls_enabled(true);
        // The bitmap is loaded with -1, no transparent index, since here it serves only for the
        // preview and for its palette.
        std::uint32_t b = engine::bitmap_load(ExtractFrmMapName(f->record), -1);
        ShowBitmapPreview(b, *view_);
        std::int32_t t = ExtractTime(f->record);
        view_->set_time_text(std::to_string(t));
        view_->set_updown(t);
        std::int32_t c = ExtractTrnsIndxClr(f->record);
        // A negative colour means none. A colour the palette does not hold also comes back as -1,
        // and the controls then show the frame as having no transparency.
        int i = c < 0 ? -1 : RgbToBitmapIndex(c, b);
        if (i == -1) {
            view_->set_transparent_checked(false);
            view_->set_colour_button(kButtonFaceColour);
            view_->set_colour_buttons_enabled(false);
        } else {
            view_->set_transparent_checked(true);
            view_->set_colour_buttons_enabled(true);
            view_->set_colour_button(BitmapIndexToRgb(i, b));
        }
    });
}

void AnimationEditor::MouseDown(std::optional<AnimNode> node) {
    view_->highlight(std::nullopt);
    CurrNode = node;
    if (node) {
        view_->highlight(node);
        DragNode = node;
    }
}

void AnimationEditor::DragOver(std::optional<AnimNode> node) { Selected = node; }

// Moves the dragged frame to the place right after the frame it is dropped on, in the same side or
// another. Roots, a drop on itself and positions that no longer exist change no list.
void AnimationEditor::DragDrop(std::optional<AnimNode> node) {
    DropNode = node;
    Selected = node;
    view_->highlight(std::nullopt);
    if (!DragNode || DragNode->root() || !DropNode || DropNode->root() || *DragNode == *DropNode) return;
    if (!frame(DragNode) || !frame(DropNode)) return;
    // Copied before the erase, which would leave a pointer to it invalid.
    AnimFrame moved = *frame(DragNode);
    auto &from = side(DragNode->side);
    from.erase(from.begin() + DragNode->frame);
    AnimNode drop = *DropNode;
    // Erasing shifts later frames of the same side down by one. Dragging frame 1 onto frame 3: the
    // target becomes 2 and the insert goes to 3, still right after it. Without this step the frame
    // would land one place too far, or past the end of the list.
    if (drop.side == DragNode->side && drop.frame > DragNode->frame) --drop.frame;
    auto &to = side(drop.side);
    to.insert(to.begin() + drop.frame + 1, std::move(moved));
    // The selection rests on the frame dropped on, at its corrected position, not on the moved
    // one.
    Selected = drop;
    DropNode = drop;
    CurrNode = std::nullopt;
    DragNode = std::nullopt;
    view_->tree_changed();
}

void AnimationEditor::cmdInsert_Click() {
    trap_report("formAnimation", "cmdInsert_Click", [&] {
        std::vector<std::string> files = ChooseFiles ? ChooseFiles() : std::vector<std::string>{};
        for (const std::string &f : files) InsertMap(f);
    });
}

bool AnimationEditor::InsertMap(const std::string &path) {
    return trap("formAnimation", "InsertMap", [&] {
        if (path.empty()) return false;
        // Character 1 ends a field of the frame record: such a path cannot be kept.
        std::uint32_t b = path.find(kSep) == std::string::npos ? engine::bitmap_load(path, -1) : 0;
        if (b == 0) {
            InformationBox(message(100));
            return false;
        }
        // Right after Form_Load nothing is selected but CurrNode is the root of side 1, so a first
        // insert goes to FRONT.
        if (!Selected) Selected = CurrNode;
        if (!Selected) return false;
        // A new frame starts with time 10 and colour -1, none. Its read_index of -1 makes OK go by
        // the colour alone.
        AnimFrame f{GetFileNameFromPath(path), FrameRecord(path, "10", "-1"), -1, 0};
        auto &list = side(Selected->side);
        // On a root the frame goes to the end of the side, on a frame to the place right after it.
        if (Selected->root()) list.push_back(std::move(f));
        else list.insert(list.begin() + Selected->frame + 1, std::move(f));
        view_->tree_changed();
        return true;
    });
}

void AnimationEditor::cmdRemove_Click() {
    trap_report("formAnimation", "cmdRemove_Click", [&] {
        if (!frame(Selected)) return;
        auto &list = side(Selected->side);
        list.erase(list.begin() + Selected->frame);
        // Positions after the removed frame have shifted, so a node kept from before could name
        // another frame.
        Selected = CurrNode = DragNode = std::nullopt;
        view_->highlight(std::nullopt);
        view_->tree_changed();
    });
}

void AnimationEditor::txtFrmTime_Change() {
    trap_report("formAnimation", "txtFrmTime_Change", [&] {
        AnimFrame *f = frame(Selected);
        std::string text = view_->time_text();
        // Text that is no number, such as an emptied box while typing, leaves the record at its
        // last time.
        if (!f || !is_numeric(text)) return;
        double v = text_to_double(text);
        // The limits come before whole_of, which would raise an error for a number too large for a
        // Long. Typing 0 gives "1", and 3000000000 gives "2147483647".
        if (v > 2147483647.0) view_->set_time_text(text = "2147483647");
        else if (v < 1) view_->set_time_text(text = "1");
        view_->set_updown(whole_of(text));
        f->record = SetFrmTime(text, f->record);
    });
}

// Also run when the time box loses the focus, so a typed "2.5", which set the up-down to 2, is
// then shown as "2".
void AnimationEditor::updwnFrmTime_Change() { view_->set_time_text(std::to_string(view_->updown())); }

void AnimationEditor::cmdApplyFrmTimeAll_Click() {
    trap_report("formAnimation", "cmdApplyFrmTimeAll_Click", [&] {
        AnimFrame *f = frame(Selected);
        if (!f) return;
        // Taken as a string of its own before the loop, which rewrites the selected frame's record
        // too.
        std::string t = std::to_string(ExtractTime(f->record));
        for (auto &s : sides_)
            for (AnimFrame &each : s) each.record = SetFrmTime(t, each.record);
    });
}

void AnimationEditor::chkTransparent_Click(bool ticked) {
    if (!ticked) view_->set_colour_button(kButtonFaceColour);
    view_->set_colour_buttons_enabled(ticked);
}

void AnimationEditor::cmdColor_Click() {
    trap_report("formAnimation", "cmdColor_Click", [&] {
        AnimFrame *f = frame(Selected);
        if (!f || !PickColour) return;
        std::int32_t c = PickColour(ExtractFrmMapName(f->record), view_->colour_button());
        view_->set_colour_button(c);
        // Only the record takes the new colour; the palette index is looked up at OK.
        f->record = SetFrmTrnsIndxClr(std::to_string(c), f->record);
    });
}

void AnimationEditor::cmdApplyTransClrToAll_Click() {
    trap_report("formAnimation", "cmdApplyTransClrToAll_Click", [&] {
        AnimFrame *f = frame(Selected);
        if (!f) return;
        // The colour is copied, not an index: cmdOk_Click looks it up in each frame's own palette,
        // so the same colour may become different indices.
        std::string c = std::to_string(ExtractTrnsIndxClr(f->record));
        for (auto &s : sides_)
            for (AnimFrame &each : s) each.record = SetFrmTrnsIndxClr(c, each.record);
    });
}

bool AnimationEditor::cmdOk_Click() {
    bool done = false;
    trap_report("formAnimation", "cmdOk_Click", [&] {
        // Every frame's bitmap first: a frame that does not load leaves the animation unchanged.
        struct Write {
            int side;
            std::uint32_t bitmap;
            std::int32_t time;
        };
        std::vector<Write> writes;
        for (int s = 1; s <= 5; ++s) {
            for (const AnimFrame &f : side(s)) {
                std::string name = ExtractFrmMapName(f.record);
                std::int32_t t = ExtractTime(f.record), c = ExtractTrnsIndxClr(f.record);
                // Loaded twice: first without transparency, to have a palette in which to find the
                // colour, then with the index found.
                std::uint32_t b0 = engine::bitmap_load(name, -1);
                int i = (b0 == 0 || c < 0) ? -1 : RgbToBitmapIndex(c, b0);
                // With one colour at indices 3 and 200, a frame read with 200 keeps 200 as long as
                // its colour is unchanged.
                if (b0 != 0 && f.read_index >= 0 && c == f.read_colour) i = f.read_index;
                std::uint32_t b = b0 ? engine::bitmap_load(name, i) : 0;
                if (b == 0) {
                    InformationBox(message(100));
                    return;
                }
                writes.push_back({s, b, t});
            }
        }
        if (CurrMode == 0) {
            Anim = tex::animation_create(view_->name());
            tex::animation_set_save_flag(Anim, 1);
        } else {
            // The count is read once before the removals, so each side gets the same number of
            // them.
            int n = tex::animation_frames(Anim);
            for (int s = 1; s <= 5; ++s)
                for (int k = 0; k < n; ++k) tex::animation_remove_bitmap(Anim, s, 0);
        }
        int p = 0, last_side = 0;
        for (const Write &w : writes) {
            // Positions start again at 0 for each side: sides of two and three frames are written
            // as 0, 1 and 0, 1, 2.
            if (w.side != last_side) p = 0, last_side = w.side;
            tex::animation_add_bitmap(Anim, w.side, w.bitmap, p);
            // The time is set by position alone, without a side, so for a position used by several
            // sides the last side's time is the last one set.
            tex::animation_set_frame_time(Anim, p, w.time);
            ++p;
        }
        // An empty name box leaves the engine's name as it is. The name is then read back, so the
        // box and the callbacks get the one the engine holds.
        if (!view_->name().empty()) tex::animation_set_name(Anim, view_->name());
        std::string name = engine::entity_name(Anim, 255);
        view_->set_name(name);
        // No undo record is made for this write; the stack is only told that something changed.
        if (ActionUndoRedo_Stack *u = doc_.undo_stack()) u->MarkUnrecordedChange();
        if (CurrMode == 1) {
            if (RenameSelectedNode) RenameSelectedNode(name);
        } else if (AnimationCreated) {
            AnimationCreated(Anim, name);
        }
        // Reached only after all writes, so the early return for a bitmap that does not load gives
        // false.
        done = true;
    });
    return done;
}

}  // namespace braxel
