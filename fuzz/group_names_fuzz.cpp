// Group and polygon names from any bytes: each line of the input is a text given to the tree's
// label edit (of a group's or a polygon's node), to the Group command's question, to the group-name
// box, or to GrpSetName, the line's first byte choosing which and for which node; records are undone
// and redone along the way. No crash; every label is the stored name of its group and at most 254
// bytes; the world saves and reopens with the same groups.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include <vxplatform/messages.h>

#include "engine/entity_calls.h"
#include "engine/world_calls.h"
#include "errors/err_log.h"
#include "groups/entity_kind_ops.h"
#include "groups/group_commands.h"
#include "groups/group_records.h"
#include "groups/group_tree.h"
#include "groups/groups_view.h"
#include "host/editor_document.h"
#include "locale/locale_resources.h"
#include "undo/undo_stack.h"
#include "vornix.h"

#include "fuzz_editor.h"

namespace {

using namespace braxel;

void check(bool ok, const char *what) {
    // Aborts by itself rather than through assert, so the checks also hold in builds with NDEBUG.
    if (ok) return;
    std::fprintf(stderr, "group names: %s\n", what);
    std::abort();
}

// Built once for all inputs; fresh() replaces the world and tree each time. tree and commands are
// built from doc, so doc must stay declared before them.
struct Session {
    Session() {
        folder = fuzz_log_to_scratch(log);
        vxp::set_box_handler([](const vxp::box_request &) { return vxp::box_ok; });
        SetUserLCID(409);
        doc.make_undo_stack(5, menus);
        // Needs the undo stack made on the line above, since it registers into that stack's
        // Records.
        register_group_records(doc.undo().Records, doc, commands, tree, kinds);
    }
    ~Session() {
        // Files go first because rmdir refuses a folder that is not empty.
        std::remove((folder + "/names.wld").c_str());
        std::remove(log.LogFile.c_str());
        rmdir(folder.c_str());
    }
    void fresh() {
        // Records are dropped before the world is replaced, so none is left to undo with handles
        // of the old world.
        doc.undo().Reset();
        VORNIX_engine_load_world(nullptr, nullptr, nullptr, 4);
        root = engine::group_create("the_world");
        doc.world().RootGroup = root;
        doc.world().WorldLoaded = true;
        groups.clear();
        for (const char *n : {"Hall", "Wing", "Room", "Yard"}) {
            std::uint32_t g = engine::group_create(n);
            // Hall and Yard hang from the root, Wing from Hall and Room from Wing, which gives
            // nested groups as well as siblings.
            engine::group_set_father(g, groups.empty() || groups.size() == 3 ? root : groups.back());
            std::uint32_t p = engine::polygon_create();
            engine::polygon_set_group(p, g);
            const double pts[3][6] = {{0, 0, 0, 0, 0, 100}, {1, 0, 0, 0, 0, 100}, {0, 1, 0, 0, 0, 100}};
            for (const auto &pt : pts) engine::polygon_add_point(p, pt);
            engine::add_polygon(p);
            // Overwritten on each pass, so it ends as Yard's triangle.
            polygon = p;
            groups.push_back(g);
        }
        tree.Populate();
        // Added by hand after Populate, so that one polygon has a node whose label can be edited.
        tree.nodes().add(group_key(groups[0]), polygon_key(polygon), engine::entity_name(polygon), kPolygonImage);
    }
    // The live groups below the root, in the engine's order.
    std::vector<std::uint32_t> live() {
        std::vector<std::uint32_t> out;
        for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
            if (g != root && engine::group_included_in(g, root) == 1) out.push_back(g);
        return out;
    }
    void select(std::uint32_t g) {
        // Sets only the single selection; CurrentSelection keeps what an earlier line put there.
        SelectionState &s = doc.edit_selection();
        s.CurrSelEntityType = kEntityGroup;
        s.CurrSelEntityHandle = g;
    }

    std::string folder;
    ErrLog log;
    NullUndoStackView menus;
    EditorDocument doc;
    GroupTree tree{doc};
    RecordingGroupsView view;
    EntityKindTable kinds;
    GroupCommands commands{doc, tree, view, nullptr};
    std::uint32_t root = 0, polygon = 0;
    std::vector<std::uint32_t> groups;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static Session s;
    s.log.ClearLogFile();
    s.fresh();
    s.tree.NameBox = &s.view;
    std::size_t i = 0;
    while (i < size) {
        // The choosing byte is taken before any newline test, so a newline can itself be an
        // operation. Byte 11 gives 11 % 7 = 4 (GrpSetName) on live group 11 >> 3 = 1.
        std::uint8_t op = data[i++];
        std::string text;
        while (i < size && data[i] != '\n' && text.size() < 400) text += static_cast<char>(data[i++]);
        // Skips the newline. When the 400-byte limit ended the text instead, one byte is dropped
        // and the rest is read as a new line.
        if (i < size) ++i;
        // Taken anew for each line, since grouping, undo and redo can change which groups hang
        // below the root; an empty list must stop here or the modulo below divides by zero.
        std::vector<std::uint32_t> live = s.live();
        if (live.empty()) break;
        std::uint32_t g = live[(op >> 3) % live.size()];
        switch (op % 7) {
        case 0:
            s.tree.nodes().select(group_key(g));
            s.tree.AfterLabelEdit(text);
            break;
        case 1:
            // Earlier operations may have removed the polygon's node.
            if (s.tree.nodes().contains(polygon_key(s.polygon))) {
                s.tree.nodes().select(polygon_key(s.polygon));
                s.tree.AfterLabelEdit(text);
            }
            break;
        case 2: {
            SelectionState &sel = s.doc.edit_selection();
            sel.CurrentSelection.Reset();
            sel.CurrentSelection.AddGrpHandles(g);
            // May be the same group as g: with four live groups, byte 65 picks index 0 both times,
            // while byte 2 picks 0 and 1.
            sel.CurrentSelection.AddGrpHandles(live[(op >> 1) % live.size()]);
            sel.CurrSelEntityType = kEntityMultiple;
            // The answer must be waiting before the click, because the command asks for the name
            // while it runs.
            s.view.answers = {text};
            s.commands.mnuGroup_Click();
            break;
        }
        case 3:
            s.select(g);
            s.view.box_text = text;
            s.tree.NameBoxKeyPress(13);
            break;
        case 4: s.tree.GrpSetName(g, text); break;
        case 5:
            // An empty stack or a record without an object is normal here, and the line then does
            // nothing.
            if (ActionUndoRedo *r = s.doc.undo().Pop().get(); r && r->object()) r->object()->Undo();
            break;
        default:
            if (ActionUndoRedo *r = s.doc.undo().GetRedoObj().get(); r && r->object()) r->object()->Redo();
            break;
        }
    }
    // Every label is its group's stored name, within the buffer's 254 bytes.
    std::vector<std::uint32_t> live = s.live();
    // The root is not in live and has no node of its own: four untouched groups and the polygon
    // make five nodes.
    check(s.tree.nodes().size() == live.size() + (s.tree.nodes().contains(polygon_key(s.polygon)) ? 1 : 0),
          "a node per group");
    for (std::uint32_t g : live) {
        const TreeNode *n = s.tree.FindGroupNode(g);
        check(n != nullptr, "a group without a node");
        // Compared with the engine's name, not the typed text, which may have been refused or
        // shortened.
        check(n->text == engine::entity_name(g), "a label that is not the stored name");
        check(n->text.size() <= kMaxNameBytes, "a label longer than 254 bytes");
    }
    // The world saves and reopens with as many groups.
    std::string file = s.folder + "/names.wld";
    check(VORNIX_engine_save(file.c_str(), 0, 4611) == 0, "the world did not save");
    // The two calls report differently: saving succeeds with 0, loading fails with -1.
    check(VORNIX_engine_load_world(file.c_str(), "", s.folder.c_str(), 4) != -1, "the saved world did not load");
    // Looked up by name, because s.root and live hold handles from before the load. From here live
    // serves only as a count.
    std::uint32_t reopened_root = engine::group_by_name("the_world");
    std::size_t reopened = 0;
    for (std::uint32_t g = engine::group_first(); g; g = engine::group_next(g))
        if (g != reopened_root) ++reopened;
    check(reopened == live.size(), "the reopened world has other groups");
    return 0;
}
