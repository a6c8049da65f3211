// A model-based random walk over the group commands: clicks, bands, Group, Ungroup, Remove From
// Group, renames in the tree, deletes, the colour button, Undo, Redo and saves, with a history of
// five records. After every step the world (each group's father and disabled flag by name, each
// polygon's group and fill) equals the model's state for the history's position, the tree mirrors
// the engine, the polygons alive are exactly those of the states the history can still reach (a
// released record destroyed exactly what it held deleted) and SaveRequired says whether the state
// differs from the one saved. The last save reopens equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "editor/groups/edits_fixture.h"
#include "editor/groups/groups_fixture.h"
#include "files/world_files.h"
#include "groups/group_colour.h"
#include "groups/group_deletes.h"
#include "groups/group_edits_install.h"

namespace braxel::test {
namespace {

// The state of the world as plain data, used both for what the engine reports and for what the
// walk predicts. Groups are keyed by name, which survives saving and loading. Polygons are keyed
// by handle, so an Undo that brought back a deleted polygon as a new one would not compare equal.
struct Snapshot {
    struct Group {
        std::string father;  // "" the root
        bool disabled = false;
        bool operator==(const Group &) const = default;
    };
    std::map<std::string, Group> groups;
    std::map<std::uint32_t, std::string> polygons;  // polygon -> its group ("" the root)
    std::map<std::uint32_t, int> fills;             // polygon -> its colour
    bool operator==(const Snapshot &) const = default;

    std::string describe() const {
        std::ostringstream out;
        for (const auto &[n, g] : groups) out << "  " << n << " <- '" << g.father << "'" << (g.disabled ? " hidden" : "") << "\n";
        std::map<std::string, int> counts;
        for (const auto &[p, g] : polygons) ++counts[g];
        for (const auto &[g, c] : counts) out << "  polygons of '" << g << "': " << c << "\n";
        return out.str();
    }
    // Polygon counts by group, which a reopened world keeps though its handles differ.
    std::map<std::string, int> counts() const {
        // Groups without polygons get no entry, on either side of a comparison.
        std::map<std::string, int> out;
        for (const auto &[p, g] : polygons) ++out[g];
        return out;
    }
    std::map<std::string, std::string> fathers() const {
        std::map<std::string, std::string> out;
        for (const auto &[n, g] : groups) out[n] = g.father;
        return out;
    }
    // The group must exist, as at() throws otherwise, and the new name must be free, as an entry
    // under it would be overwritten. The group is copied before the erase because its entry ends
    // there; then the names held by child groups and polygons are moved over.
    void rename(const std::string &from, const std::string &to) {
        Group g = groups.at(from);
        groups.erase(from);
        groups[to] = g;
        for (auto &[n, x] : groups)
            if (x.father == from) x.father = to;
        for (auto &[p, x] : polygons)
            if (x == from) x = to;
    }
    // Direct children, in name order. The result is a copy, so a caller may change fathers while
    // going through it.
    std::vector<std::string> children(const std::string &of) const {
        std::vector<std::string> out;
        for (const auto &[n, g] : groups)
            if (g.father == of) out.push_back(n);
        return out;
    }
    // Walks up the fathers until the root's empty name. With Beam in Attic in Wing, inside("Beam",
    // "Wing") is true at the second step. A group is not inside itself, and g must be a group in
    // the snapshot: the root's "" would throw.
    bool inside(const std::string &g, const std::string &ancestor) const {
        for (std::string f = groups.at(g).father; !f.empty(); f = groups.at(f).father)
            if (f == ancestor) return true;
        return false;
    }
};

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char above 127 can be, hence the
    // cast to unsigned char.
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Runs the commands with a history of five records, small enough that the walk keeps pushing old
// ones out and exercises their release.
class GroupWalk : public GroupsTestOf<5> {
protected:
    // The deletes and the colour button over the groups' install, as the main window installs them.
    GroupWalk() {
        // The tabs are provided before the install, and the two parts are fetched after it.
        ctx.provide(tabs);
        install_group_edits(ctx);
        deletes = ctx.part<GroupDeletes>();
        colour = ctx.part<GroupColour>();
        colour->set_chooser(&chooser);
    }
    GroupDeletes *deletes = nullptr;
    GroupColour *colour = nullptr;
    ListChooser chooser;

    void build() {
        // Builds a branch four deep: Hall, Wing, then Room with Door and Attic with Beam. The
        // declarators are initialised from left to right, so hall and wing are ready when the next
        // one needs them.
        std::uint32_t hall = make("Hall", 0, 2), wing = make("Wing", hall, 1), room = make("Room", wing, 1);
        make("Door", room, 1);
        std::uint32_t attic = make("Attic", wing, 1);
        make("Beam", attic, 1);
        make("Yard", 0, 2);
        std::uint32_t shed = make("Shed", 0, 1);
        make("Tools", shed, 1);
        make("Gate", 0, 1);
        // Attic is hidden while Beam below it keeps its own flag clear, which gives the colour
        // button a shown group under a hidden one.
        hide(attic);
        populate();
        root_name = name(root);
    }

    Snapshot snapshot() {
        Snapshot s;
        for (std::uint32_t g : groups_below_root()) {
            std::uint32_t f = father(g);
            // The root is written as "", so its real name does not enter the comparison.
            s.groups[name(g)] = {f == root ? "" : name(f), engine::group_is_disabled(g) == 1};
        }
        // The engine lists the polygons of enabled groups only: hidden ones are shown meanwhile.
        std::vector<std::uint32_t> hidden;
        // The hidden groups are noted first, since after enabling them nothing would tell which to
        // hide again.
        for (std::uint32_t g : groups_below_root())
            if (engine::group_is_disabled(g) == 1) hidden.push_back(g);
        for (std::uint32_t g : hidden) engine::group_disable(g, 0);
        for (std::uint32_t g : groups_below_root())
            for (std::uint32_t p : polygons_in(g)) s.polygons[p] = name(g);
        for (std::uint32_t p : polygons_in(root)) s.polygons[p] = "";
        for (const auto &[p, g] : s.polygons) {
            int r = 0, gr = 0, b = 0;
            engine::polygon_color(p, r, gr, b);
            s.fills[p] = rgb_colour(r, gr, b);
        }
        // Puts the flags back, so that taking a snapshot leaves the world as it was for the next
        // step.
        for (std::uint32_t g : hidden) engine::group_disable(g, 1);
        return s;
    }

    // The unique form of a name among the model's groups, the deleted groups the history holds and
    // the root, `except` not counted.
    std::string unique(const Snapshot &m, const std::string &text, const std::string &except = "") {
        auto taken = [&](const std::string &c) {
            // Names are compared without regard to case, so "hall" is taken when Hall exists. The
            // root's name counts as taken although the model holds no entry for the root.
            if (lower(c) == lower(root_name)) return true;
            // A deleted group keeps its name while a record can bring it back.
            if (std::uint32_t h = named(c); h && engine::group_included_in(h, root) != 1) return true;
            // Leaving out the group being renamed lets it keep its name or change its case:
            // "walls" is free for Walls itself.
            for (const auto &[n, g] : m.groups)
                if (n != except && lower(n) == lower(c)) return true;
            return false;
        };
        std::string candidate = text;
        // Tries the text as it is, then with 01, 02 up to 09, 10 and so on. If Hall and Hall01 are
        // taken, the answer is Hall02. The number is added to the original text, so a taken BOX01
        // becomes BOX0101.
        for (int k = 1; taken(candidate); ++k) candidate = text + (k < 10 ? "0" : "") + std::to_string(k);
        return candidate;
    }

    std::string root_name;
};

TEST_F(GroupWalk, ThousandsOfStepsKeepTheWorldTheTreeAndTheSaveMarkInStep) {
    // Chosen to collide: names differing in case, names build() already uses, a name ending in a
    // number that the numbering itself can produce, and blank ones that must change nothing.
    const char *names[] = {"Walls", "walls", " Box ", "BOX01", "Hall", "hall", "   ", "", "Room01", "Wing"};
    std::string saved_file = dir.path() + "/walk.wld";
    for (unsigned seed : {11u, 2024u, 77777u}) {
        ASSERT_TRUE(worlds->LoadWorld(fixture("empty.wld")));
        // The handle belongs to the world just loaded, so it is read again for each seed before
        // build() uses it.
        root = world.RootGroup;
        history().Reset();
        history().SetSaveMarker();
        build();
        std::mt19937 rng(seed);
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
        // The id tells apart states whose worlds are equal. A click that pushes a record gets a
        // new id though the world is the same, and SaveRequired is expected to follow the id
        // rather than the content.
        struct State {
            Snapshot world;
            int id;
        };
        int next_id = 0;
        // Mirrors the history: one state before the oldest record and one after each record, with
        // pos as the present one.
        std::vector<State> timeline{{snapshot(), next_id++}};
        std::size_t pos = 0;
        // The built world counts as saved, so build() must leave no record in the history.
        int saved_id = timeline[0].id;
        Snapshot saved_world = timeline[0].world;
        bool saved_to_file = false;
        // Collected once at the start, since none of the commands in the walk creates polygons.
        std::set<std::uint32_t> ever;
        for (const auto &[p, x] : timeline[0].world.polygons) ever.insert(p);
        std::vector<std::string> steps;
        std::map<int, int> world_changes;  // the operations that changed the world, by kind
        auto failures = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
        const int failures_before = failures();

        auto push_state = [&](const Snapshot &s) {
            // A new record drops what could have been redone. With six states and pos at 3, states
            // 4 and 5 go, the new one becomes number 4 and pos follows it.
            timeline.erase(timeline.begin() + static_cast<long>(pos) + 1, timeline.end());
            timeline.push_back({s, next_id++});
            // Five records have six states around them. A seventh means the oldest record was
            // released, and the state before it can no longer be reached by Undo.
            if (timeline.size() > 6) timeline.erase(timeline.begin());
            pos = timeline.size() - 1;
        };
        // Used for its address alone. Undo and Redo are expected to leave it unchanged, so another
        // address after a step means a record was pushed.
        auto top = [&] { return history().at(1).get(); };

        for (int step = 0; step < 1500; ++step) {
            // A copy of the present state. The commands below apply their expected effect to it,
            // and it enters the timeline when a record is pushed.
            Snapshot model = timeline[pos].world;
            std::vector<std::string> all;
            for (const auto &[n, g] : model.groups) all.push_back(n);
            ActionUndoRedo *before = top();
            int op = static_cast<int>(pick(11));
            std::ostringstream what;
            bool expect_record = false, world_op = false;
            switch (op) {
            case 0: {  // a click on a node
                if (all.empty()) break;
                std::string n = all[pick(all.size())];
                what << "click " << n;
                // Worked out before the click, which changes the selection. Clicking the group
                // that is already selected should add no record.
                bool changes = !(sel().CurrSelEntityType == kEntityGroup && sel().CurrSelEntityHandle == named(n));
                tree->NodeClick(group_key(named(n)));
                expect_record = changes;
                break;
            }
            case 1: {  // a band: several groups
                if (all.size() < 2) break;
                std::vector<std::uint32_t> chosen;
                what << "band";
                for (const std::string &n : all)
                    if (pick(3) == 0) {
                        chosen.push_back(named(n));
                        what << " " << n;
                    }
                // The text is already filled in here, so this step still runs the checks below and
                // expects that nothing moved.
                if (chosen.size() < 2) break;
                select_groups(chosen);
                // Has to be asked before PushEntityRecord, because the push takes the new
                // selection into the history.
                bool changes = !sel().IsSelectionUnchanged();
                cmds.PushEntityRecord();
                expect_record = changes;
                break;
            }
            case 2: {  // Group
                if (all.size() < 2) break;
                std::vector<std::string> members{all[pick(all.size())], all[pick(all.size())]};
                // Both picks can hit the same group, and this step is for two different ones.
                if (members[0] == members[1]) break;
                std::string answer = names[pick(std::size(names))];
                what << "group " << members[0] << " " << members[1] << " as '" << answer << "'";
                select_groups({named(members[0]), named(members[1])});
                gv->answers = {answer};
                std::string trimmed = trim_blanks(answer);
                if (!trimmed.empty()) {
                    // unique() also asks the engine about deleted groups, so it runs before the
                    // command, while the engine still holds the state that the command will see.
                    std::string made = unique(model, trimmed);
                    model.groups[made] = {"", false};
                    for (const std::string &m : members) {
                        // A member lying inside the other one moves along with it and keeps its
                        // own father. Grouping Hall and Door puts Hall under the new group and
                        // leaves Door in Room.
                        bool nested = false;
                        for (const std::string &o : members)
                            if (o != m && model.inside(m, o)) nested = true;
                        if (!nested) model.groups[m].father = made;
                    }
                    expect_record = world_op = true;
                }
                gc->mnuGroup_Click();
                break;
            }
            case 3: {  // Ungroup
                std::vector<std::string> fathers;
                // Ungroup is tried on shown groups that have child groups; a group holding nothing
                // but polygons is not picked.
                for (const std::string &n : all)
                    if (!model.children(n).empty() && !model.groups[n].disabled) fathers.push_back(n);
                if (fathers.empty()) break;
                std::string g = fathers[pick(fathers.size())];
                what << "ungroup " << g;
                select_group(named(g));
                // Children and polygons move up one level, to the father of the dissolved group,
                // or to the root when that is "".
                std::string up = model.groups[g].father;
                for (const std::string &c : model.children(g)) model.groups[c].father = up;
                for (auto &[p, x] : model.polygons)
                    if (x == g) x = up;
                model.groups.erase(g);
                gc->mnuGroupMenuUngroup_Click();
                expect_record = world_op = true;
                break;
            }
            case 4: {  // Remove From Group
                std::vector<std::string> nested;
                for (const std::string &n : all)
                    if (!model.groups[n].father.empty()) nested.push_back(n);
                if (nested.empty()) break;
                std::string g = nested[pick(nested.size())];
                what << "remove " << g;
                select_group(named(g));
                // The group goes straight to the root, not one level up: Beam taken out of Attic
                // does not stop in Wing. Its own children stay with it.
                model.groups[g].father = "";
                gc->mnuGroupMenuRemoveFrmGrp_Click();
                expect_record = world_op = true;
                break;
            }
            case 5: {  // a label edit
                if (all.empty()) break;
                std::string g = all[pick(all.size())];
                std::string typed = names[pick(std::size(names))];
                what << "rename " << g << " to '" << typed << "'";
                // AfterLabelEdit gets just the text, so the node it applies to has to be selected
                // first.
                tree->nodes().select(group_key(named(g)));
                std::string trimmed = trim_blanks(typed);
                if (!trimmed.empty()) {
                    std::string wanted = unique(model, trimmed, g);
                    // Typing the present name again gives the same name back and must leave no
                    // record, whereas a change of case is a rename.
                    if (wanted != g) {
                        model.rename(g, wanted);
                        expect_record = world_op = true;
                    }
                }
                tree->AfterLabelEdit(typed);
                break;
            }
            case 6:  // Undo
                what << "undo";
                undo_step();
                // At the oldest state the command is still given, and the checks then expect it to
                // do nothing. Redo is treated alike at the newest state.
                if (pos > 0) --pos;
                model = timeline[pos].world;
                break;
            case 7:  // Redo
                what << "redo";
                redo_step();
                if (pos + 1 < timeline.size()) ++pos;
                model = timeline[pos].world;
                break;
            case 9: {  // Delete of a shown group: it leaves with its sub-tree and its polygons
                // The walk starts with ten groups, and without this limit deletes would soon use
                // them up.
                if (all.size() < 7) break;  // the world keeps enough groups for the other commands
                std::vector<std::string> shown;
                for (const std::string &n : all)
                    if (!model.groups[n].disabled) shown.push_back(n);
                if (shown.empty()) break;
                std::string g = shown[pick(shown.size())];
                what << "delete " << g;
                select_group(named(g));
                std::vector<std::string> gone{g};
                // The whole sub-tree is gathered before the first erase, because inside() looks up
                // each father with at() and would throw on one already removed.
                for (const std::string &n : all)
                    if (model.inside(n, g)) gone.push_back(n);
                for (const std::string &n : gone) model.groups.erase(n);
                for (auto it = model.polygons.begin(); it != model.polygons.end();)
                    if (std::find(gone.begin(), gone.end(), it->second) != gone.end()) {
                        // The fill goes first, as the handle is read from the entry that the next
                        // line erases.
                        model.fills.erase(it->first);
                        it = model.polygons.erase(it);
                    } else {
                        ++it;
                    }
                deletes->mnuGroupMenuDelete_Click();
                expect_record = world_op = true;
                break;
            }
            case 10: {  // the colour button on a group: every polygon in its shown parts
                if (all.empty()) break;
                std::string g = all[pick(all.size())];
                int c = rgb_colour(static_cast<int>(pick(256)), static_cast<int>(pick(256)), static_cast<int>(pick(256)));
                bool cancel = pick(5) == 0;
                what << "colour " << g << (cancel ? " cancelled" : " " + std::to_string(c));
                select_group(named(g));
                chooser.answers = {cancel ? -1 : c};
                if (!cancel) {
                    // A polygon is coloured when its group and every group up to g are shown.
                    for (auto &[p, x] : model.polygons) {
                        // The root's polygons are ruled out by the empty name before inside() is
                        // called, which would throw for it.
                        if (x != g && (x.empty() || !model.inside(x, g))) continue;
                        bool shown = true;
                        // Climbs from the polygon's group to g and stops at the first hidden one.
                        // Colouring Hall leaves Beam's polygons alone while Attic is hidden.
                        // Colouring Beam itself fills them, since the climb ends at g and does not
                        // look at Attic above it.
                        for (std::string h = x; shown; h = model.groups.at(h).father) {
                            shown = !model.groups.at(h).disabled;
                            if (h == g) break;
                        }
                        if (shown) model.fills[p] = c;
                    }
                    // A confirmed colour expects a record even when hidden groups leave no polygon
                    // to fill.
                    expect_record = world_op = true;
                }
                colour->cmdGrpClr_Click();
                break;
            }
            case 8: {  // Save
                what << "save";
                ASSERT_EQ(engine::save(saved_file, 0, kWorldSaveFlags), 0);
                history().SetSaveMarker();
                // Saving pushes no record, so the marker is tied to the state at pos. Undo away
                // from it must make SaveRequired true, and Redo back to it false again.
                saved_id = timeline[pos].id;
                saved_world = model;
                saved_to_file = true;
                break;
            }
            }
            // An empty text means the command found nothing to work on, so nothing was called and
            // there is nothing to check.
            if (what.str().empty()) continue;
            steps.push_back(what.str());
            bool pushed = top() != before;
            EXPECT_EQ(pushed, expect_record) << "a record pushed";
            // Done before the checks below, which look at timeline[pos] and at the reachable
            // states.
            if (pushed) push_state(model);
            if (world_op) ++world_changes[op];
            Snapshot actual = snapshot();
            EXPECT_TRUE(actual == model) << "world:\n" << actual.describe() << "model:\n" << model.describe();
            // Alive: exactly the polygons of the states the history can still reach.
            std::set<std::uint32_t> reachable;
            for (const State &st : timeline)
                for (const auto &[p, x] : st.world.polygons) reachable.insert(p);
            for (const auto &[p, x] : model.polygons) reachable.insert(p);
            // Checks both ways. A polygon of a reachable state that is gone would break a later
            // Undo or Redo, and one that no state holds should have been destroyed with its
            // record.
            for (std::uint32_t p : ever) EXPECT_EQ(engine::is_polygon(p) == 1, reachable.count(p) == 1) << "polygon " << p;
            expect_tree_mirrors_engine();
            EXPECT_EQ(history().SaveRequired(), timeline[pos].id != saved_id);
            EXPECT_EQ(error_count(), 0);
            // The EXPECT checks do not stop the test, so this ends it at the first bad step and
            // prints the steps that led there, before later ones bury the cause.
            if (failures() != failures_before) {
                std::ostringstream log;
                for (std::size_t i = 0; i < steps.size(); ++i) log << i << ": " << steps[i] << "\n";
                FAIL() << "seed " << seed << " failed at step " << steps.size() - 1 << ":\n" << log.str();
            }
        }
        // Every kind of change took place often enough to matter.
        for (int op : {2, 3, 4, 5, 10}) EXPECT_GE(world_changes[op], 30) << "seed " << seed << " operation " << op;
        // A lower bar than for the other changes, since deletes are skipped while fewer than seven
        // groups are left.
        EXPECT_GE(world_changes[9], 10) << "seed " << seed << " deletes";
        // Without a save in this seed there is no file of its own to reopen.
        if (!saved_to_file) continue;
        // The last save reopens with the same fathers, names and polygons.
        ASSERT_TRUE(worlds->LoadWorld(saved_file));
        root = world.RootGroup;
        // The new world has new handles, so a full comparison would fail. Fathers by name and
        // polygon counts by group are what can be matched.
        Snapshot reopened = snapshot();
        EXPECT_EQ(reopened.fathers(), saved_world.fathers()) << "seed " << seed;
        EXPECT_EQ(reopened.counts(), saved_world.counts()) << "seed " << seed;
        expect_tree_mirrors_engine("reopened");
    }
}

}  // namespace
}  // namespace braxel::test
