// A model-based random walk over the group commands: clicks, bands, Group, Ungroup, Remove From
// Group, renames in the tree, Undo, Redo and saves, with a history of five records. After every
// step the world (each group's father and disabled flag by name, each polygon's group) equals the
// model's state for the history's position, the tree mirrors the engine, nothing was destroyed and
// SaveRequired says whether the state differs from the one saved. The last save reopens equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <sstream>

#include "editor/groups/groups_fixture.h"
#include "files/world_files.h"

namespace braxel::test {
namespace {

struct Snapshot {
    struct Group {
        std::string father;  // "" the root
        bool disabled = false;
        bool operator==(const Group &) const = default;
    };
    std::map<std::string, Group> groups;
    std::map<std::uint32_t, std::string> polygons;  // polygon -> its group ("" the root)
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
        std::map<std::string, int> out;
        for (const auto &[p, g] : polygons) ++out[g];
        return out;
    }
    std::map<std::string, std::string> fathers() const {
        std::map<std::string, std::string> out;
        for (const auto &[n, g] : groups) out[n] = g.father;
        return out;
    }
    void rename(const std::string &from, const std::string &to) {
        Group g = groups.at(from);
        groups.erase(from);
        groups[to] = g;
        for (auto &[n, x] : groups)
            if (x.father == from) x.father = to;
        for (auto &[p, x] : polygons)
            if (x == from) x = to;
    }
    std::vector<std::string> children(const std::string &of) const {
        std::vector<std::string> out;
        for (const auto &[n, g] : groups)
            if (g.father == of) out.push_back(n);
        return out;
    }
    bool inside(const std::string &g, const std::string &ancestor) const {
        for (std::string f = groups.at(g).father; !f.empty(); f = groups.at(f).father)
            if (f == ancestor) return true;
        return false;
    }
};

std::string lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class GroupWalk : public GroupsTestOf<5> {
protected:
    void build() {
        std::uint32_t hall = make("Hall", 0, 2), wing = make("Wing", hall, 1), room = make("Room", wing, 1);
        make("Door", room, 1);
        std::uint32_t attic = make("Attic", wing, 1);
        make("Beam", attic, 1);
        make("Yard", 0, 2);
        std::uint32_t shed = make("Shed", 0, 1);
        make("Tools", shed, 1);
        make("Gate", 0, 1);
        hide(attic);
        populate();
        root_name = name(root);
    }

    Snapshot snapshot() {
        Snapshot s;
        for (std::uint32_t g : groups_below_root()) {
            std::uint32_t f = father(g);
            s.groups[name(g)] = {f == root ? "" : name(f), engine::group_is_disabled(g) == 1};
        }
        // The engine lists the polygons of enabled groups only: hidden ones are shown meanwhile.
        std::vector<std::uint32_t> hidden;
        for (std::uint32_t g : groups_below_root())
            if (engine::group_is_disabled(g) == 1) hidden.push_back(g);
        for (std::uint32_t g : hidden) engine::group_disable(g, 0);
        for (std::uint32_t g : groups_below_root())
            for (std::uint32_t p : polygons_in(g)) s.polygons[p] = name(g);
        for (std::uint32_t p : polygons_in(root)) s.polygons[p] = "";
        for (std::uint32_t g : hidden) engine::group_disable(g, 1);
        return s;
    }

    // The unique form of a name among the model's groups and the root, `except` not counted.
    std::string unique(const Snapshot &m, const std::string &text, const std::string &except = "") {
        auto taken = [&](const std::string &c) {
            if (lower(c) == lower(root_name)) return true;
            for (const auto &[n, g] : m.groups)
                if (n != except && lower(n) == lower(c)) return true;
            return false;
        };
        std::string candidate = text;
        for (int k = 1; taken(candidate); ++k) candidate = text + (k < 10 ? "0" : "") + std::to_string(k);
        return candidate;
    }

    std::string root_name;
};

TEST_F(GroupWalk, ThousandsOfStepsKeepTheWorldTheTreeAndTheSaveMarkInStep) {
    const char *names[] = {"Walls", "walls", " Box ", "BOX01", "Hall", "hall", "   ", "", "Room01", "Wing"};
    std::string saved_file = dir.path() + "/walk.wld";
    for (unsigned seed : {11u, 2024u, 77777u}) {
        ASSERT_TRUE(worlds->LoadWorld(fixture("empty.wld")));
        root = world.RootGroup;
        history().Reset();
        history().SetSaveMarker();
        build();
        std::mt19937 rng(seed);
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
        struct State {
            Snapshot world;
            int id;
        };
        int next_id = 0;
        std::vector<State> timeline{{snapshot(), next_id++}};
        std::size_t pos = 0;
        int saved_id = timeline[0].id;
        Snapshot saved_world = timeline[0].world;
        bool saved_to_file = false;
        std::size_t polygons = timeline[0].world.polygons.size();
        std::vector<std::string> steps;
        std::map<int, int> world_changes;  // the operations that changed the world, by kind
        auto failures = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
        const int failures_before = failures();

        auto push_state = [&](const Snapshot &s) {
            timeline.erase(timeline.begin() + static_cast<long>(pos) + 1, timeline.end());
            timeline.push_back({s, next_id++});
            if (timeline.size() > 6) timeline.erase(timeline.begin());
            pos = timeline.size() - 1;
        };
        auto top = [&] { return history().at(1).get(); };

        for (int step = 0; step < 1500; ++step) {
            Snapshot model = timeline[pos].world;
            std::vector<std::string> all;
            for (const auto &[n, g] : model.groups) all.push_back(n);
            ActionUndoRedo *before = top();
            int op = static_cast<int>(pick(9));
            std::ostringstream what;
            bool expect_record = false, world_op = false;
            switch (op) {
            case 0: {  // a click on a node
                if (all.empty()) break;
                std::string n = all[pick(all.size())];
                what << "click " << n;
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
                if (chosen.size() < 2) break;
                select_groups(chosen);
                bool changes = !sel().IsSelectionUnchanged();
                cmds.PushEntityRecord();
                expect_record = changes;
                break;
            }
            case 2: {  // Group
                if (all.size() < 2) break;
                std::vector<std::string> members{all[pick(all.size())], all[pick(all.size())]};
                if (members[0] == members[1]) break;
                std::string answer = names[pick(std::size(names))];
                what << "group " << members[0] << " " << members[1] << " as '" << answer << "'";
                select_groups({named(members[0]), named(members[1])});
                gv->answers = {answer};
                std::string trimmed = trim_blanks(answer);
                if (!trimmed.empty()) {
                    std::string made = unique(model, trimmed);
                    model.groups[made] = {"", false};
                    for (const std::string &m : members) {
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
                for (const std::string &n : all)
                    if (!model.children(n).empty() && !model.groups[n].disabled) fathers.push_back(n);
                if (fathers.empty()) break;
                std::string g = fathers[pick(fathers.size())];
                what << "ungroup " << g;
                select_group(named(g));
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
                tree->nodes().select(group_key(named(g)));
                std::string trimmed = trim_blanks(typed);
                if (!trimmed.empty()) {
                    std::string wanted = unique(model, trimmed, g);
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
                if (pos > 0) --pos;
                model = timeline[pos].world;
                break;
            case 7:  // Redo
                what << "redo";
                redo_step();
                if (pos + 1 < timeline.size()) ++pos;
                model = timeline[pos].world;
                break;
            case 8: {  // Save
                what << "save";
                ASSERT_EQ(engine::save(saved_file, 0, kWorldSaveFlags), 0);
                history().SetSaveMarker();
                saved_id = timeline[pos].id;
                saved_world = model;
                saved_to_file = true;
                break;
            }
            }
            if (what.str().empty()) continue;
            steps.push_back(what.str());
            bool pushed = top() != before;
            EXPECT_EQ(pushed, expect_record) << "a record pushed";
            if (pushed) push_state(model);
            if (world_op) ++world_changes[op];
            Snapshot actual = snapshot();
            EXPECT_TRUE(actual == model) << "world:\n" << actual.describe() << "model:\n" << model.describe();
            EXPECT_EQ(actual.polygons.size(), polygons) << "nothing is destroyed";
            expect_tree_mirrors_engine();
            EXPECT_EQ(history().SaveRequired(), timeline[pos].id != saved_id);
            EXPECT_EQ(error_count(), 0);
            if (failures() != failures_before) {
                std::ostringstream log;
                for (std::size_t i = 0; i < steps.size(); ++i) log << i << ": " << steps[i] << "\n";
                FAIL() << "seed " << seed << " failed at step " << steps.size() - 1 << ":\n" << log.str();
            }
        }
        // Every kind of change took place often enough to matter.
        for (int op : {2, 3, 4, 5}) EXPECT_GE(world_changes[op], 30) << "seed " << seed << " operation " << op;
        if (!saved_to_file) continue;
        // The last save reopens with the same fathers, names and polygons.
        ASSERT_TRUE(worlds->LoadWorld(saved_file));
        root = world.RootGroup;
        Snapshot reopened = snapshot();
        EXPECT_EQ(reopened.fathers(), saved_world.fathers()) << "seed " << seed;
        EXPECT_EQ(reopened.counts(), saved_world.counts()) << "seed " << seed;
        expect_tree_mirrors_engine("reopened");
    }
}

}  // namespace
}  // namespace braxel::test
