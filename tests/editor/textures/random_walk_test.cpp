// A model-based random walk over the textures commands (fixed seeds): apply a bitmap or an
// animation to a group, to several groups or to selected polygons; Update and Delete of bitmaps;
// Delete of animations; the animation editor's OK; the transparent-colour picker on a polygon (alone
// or with every polygon of its group showing its bitmap); Undo; Redo; Save. Nested and hidden groups, two
// animations, a transparent bitmap. After each step every polygon's fill equals the model's
// (animation, bitmap by name and index, or colour), no engine box was shown, and SaveRequired is
// as modelled.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "editor/textures/textures_fixture.h"
#include "files/world_files.h"

namespace braxel::test {
namespace {

// Each step that acts is done twice, once by the texture commands on the engine and once on a
// plain model, and then the two are compared polygon by polygon. The model holds a fill for each
// polygon, the living bitmaps and animations, and a list of undo records in which done parts undo
// from redo. step() draws a command, runs it, changes the model to match and returns a text that
// names the step in failure messages. Every draw from the generator counts: one draw more or less
// changes all the steps after it.
struct Fill {
    int kind = 2;  // 0 animation, 1 bitmap, 2 colour
    std::uint32_t anim = 0;
    std::string name;
    int index = -1;
    int r = 0, g = 0, b = 0;  // the polygon's own colour
    // Only what the kind shows is compared. Two polygons with the same bitmap are equal though
    // their own colours differ, and the picker step relies on this to find them.
    bool operator==(const Fill &o) const {
        if (kind != o.kind) return false;
        if (kind == 0) return anim == o.anim;
        if (kind == 1) return name == o.name && index == o.index;
        return r == o.r && g == o.g && b == o.b;
    }
};

// Prints the same fields that == compares, so comparing two of these texts compares the fills, and
// a failure can be read.
std::string show(const Fill &f) {
    if (f.kind == 0) return "anim " + std::to_string(f.anim);
    if (f.kind == 1) return "bitmap " + f.name + "/" + std::to_string(f.index);
    return "colour " + std::to_string(f.r) + "," + std::to_string(f.g) + "," + std::to_string(f.b);
}

// One undo record of the model: each polygon with its fill before the command, and the one fill
// they all got. The colour in next is not used; each polygon keeps its own.
struct ModelRecord {
    std::vector<std::pair<std::uint32_t, Fill>> previous;
    Fill next;  // kind 0 or 1
};

class RandomWalkTest : public TexturesTest {
protected:
    explicit RandomWalkTest() : TexturesTest(200) {}
    void SetUp() override {
        r1 = group("Room");
        n1 = group("Nested", r1);
        h = group("Hidden");
        o = group("Other");
        int x = 0;
        for (std::uint32_t g : {r1, r1, n1, n1, h, h, o, o}) {
            std::uint32_t p = square(g, x, 0, 10);
            x += 20;
            // Taken from the number of polygons so far, c runs 0, 20 up to 140, which gives
            // colours from 0,100,200 to 140,100,60. No two are alike, so a fill given back to the
            // wrong polygon shows.
            int c = static_cast<int>(polys.size()) * 20;
            engine::polygon_set_color_fill(p, c, 100, 200 - c);
            polys.push_back(p);
            Fill f;
            f.r = c, f.g = 100, f.b = 200 - c;
            model[p] = f;
        }
        engine::group_disable(h, 1);
        for (int i = 0; i < 4; ++i) {
            std::uint32_t b = load(picture("m" + std::to_string(i) + ".bmp", palette(i)));
            library.insert({engine::entity_name(b, 255), -1});
        }
        // A second bitmap of the same file, told from the first by its index alone. This is why
        // library holds pairs of name and index.
        std::uint32_t t = load(pictures.file("m0.bmp"), 2);
        library.insert({engine::entity_name(t, 255), 2});
        std::uint32_t m1 = tex::bitmap_handle(pictures.file("m1.bmp"), -1), m2 = tex::bitmap_handle(pictures.file("m2.bmp"), -1);
        std::uint32_t m3 = tex::bitmap_handle(pictures.file("m3.bmp"), -1);
        animations.insert(animation("Fire", {{m1, m2}}, {10, 20}));
        animations.insert(animation("Glass", {{m3}, {}, {t}}, {30}));
        populate();
        // Set when the world is complete, so that the walk starts as saved, in line with changes
        // being 0.
        history().SetSaveMarker();
        answer_boxes(vxp::box_yes);
    }

    Fill engine_fill(std::uint32_t p) {
        Fill f;
        // The polygon's own colour is read for every kind, although a texture may cover it.
        engine::polygon_color(p, f.r, f.g, f.b);
        if (std::uint32_t a = tex::polygon_animation_of(p)) {
            f.kind = 0, f.anim = a;
        } else if (std::uint32_t b = engine::polygon_bitmap(p)) {
            f.kind = 1, f.name = engine::entity_name(b, 255), f.index = tex::bitmap_transparent_index(b);
        } else {
            f.kind = 2;
        }
        return f;
    }
    // The polygons the engine walks for a group (its enabled parts), as the command takes them.
    std::vector<std::uint32_t> walked(std::uint32_t g) {
        std::vector<std::uint32_t> out;
        for (std::uint32_t p = engine::group_first_polygon(g); p; p = engine::group_next_polygon(g, p)) out.push_back(p);
        return out;
    }
    // Undo and redo may meet textures deleted since the record was made. A colour cannot be
    // deleted, so it is always there.
    bool alive(const Fill &f) {
        if (f.kind == 0) return animations.count(f.anim) != 0;
        if (f.kind == 1) return library.count({f.name, f.index}) != 0;
        return true;
    }
    void push(ModelRecord r) {
        records.resize(static_cast<std::size_t>(done));  // the redo part goes
        records.push_back(std::move(r));
        ++done;
        // A negative count means the saved state lay in the redo part just cut off, so no undo or
        // redo can reach it again. Saved, undone twice (-2), then a new command: the count becomes
        // kFar + 1 and not -1, from which one redo could seem to reach the saved state.
        if (changes < 0) changes = kFar;
        ++changes;
    }
    // For commands that change the world without an undo record: no number of undos leads back to
    // the saved state.
    void unrecorded() { changes = kFar; }

    // One step chosen by the generator.
    std::string step(std::mt19937 &rng) {
        // Gives 0 to n - 1; n must be above 0. A plain remainder gives the same steps with every
        // standard library, which the library's own distributions do not promise.
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        // Read anew at each step: updates change handles, and with them keys, and deletes remove
        // nodes.
        std::vector<std::string> maps = children(kMapRootKey), anims = children(kAnimationRootKey);
        // Of ten draws three apply. Update, bitmap delete, animation delete, edit, undo and pick
        // have one each, and the last is shared evenly by save and redo.
        switch (pick(10)) {
        case 0:
        case 1:
        case 2: {  // apply
            std::vector<std::string> keys = maps;
            keys.insert(keys.end(), anims.begin(), anims.end());
            if (keys.empty()) return "nothing to apply";
            std::string key = keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))];
            tree->nodes().select(key);
            Fill next;
            if (auto a = key_handle(key, kAnimationPrefix)) {
                next.kind = 0, next.anim = *a;
            } else {
                std::uint32_t b = *key_handle(key, kMapPrefix);
                next.kind = 1, next.name = engine::entity_name(b, 255), next.index = tex::bitmap_transparent_index(b);
            }
            int how = pick(3);
            std::vector<std::uint32_t> targets;
            std::set<std::uint32_t> seen;
            if (how == 0) {
                std::uint32_t g = std::vector<std::uint32_t>{r1, n1, h, o}[static_cast<std::size_t>(pick(4))];
                select_group(g);
                // Should the walk give no polygon, the record is still pushed, empty, and counts
                // as a change.
                targets = walked(g);
                commands->cmdTextureApplyToSel_Click(0);
            } else if (how == 1) {
                select_several({r1, n1, o}, {}, {});
                // Room's walk also gives the polygons of Nested, so seen keeps the first visit
                // only. A polygon listed twice would store its new fill as the previous one, and
                // undo would end on that.
                for (std::uint32_t g : {r1, n1, o})
                    for (std::uint32_t p : walked(g))
                        if (seen.insert(p).second) targets.push_back(p);
                commands->cmdTextureApplyToSel_Click(0);
            } else {
                std::vector<std::uint32_t> in_room = walked(r1);
                for (std::uint32_t p : in_room)
                    if (pick(2)) targets.push_back(p);
                // At least one polygon is selected, because the command answers an empty selection
                // with a box, and the walk allows no box but the delete question.
                if (targets.empty()) targets.push_back(in_room.front());
                select_polygons(r1, targets);
                commands->cmdTextureApplyToSel_Click(1);
            }
            ModelRecord r;
            r.next = next;
            for (std::uint32_t p : targets) {
                // The old fill is stored before it is replaced. The own colour is carried into the
                // new fill, as it shows again if the bitmap is deleted later.
                r.previous.emplace_back(p, model[p]);
                Fill f = next;
                f.r = model[p].r, f.g = model[p].g, f.b = model[p].b;
                model[p] = f;
            }
            push(std::move(r));
            return "apply " + key + " how " + std::to_string(how);
        }
        case 3: {  // update
            if (maps.empty()) return "nothing to update";
            std::string key = maps[static_cast<std::size_t>(pick(static_cast<int>(maps.size())))];
            tree->nodes().select(key);
            commands->mnuTextureUpdate_Click();
            // The reloaded bitmap has the same name and index, so the model's fills stay as they
            // are and only the need to save changes.
            unrecorded();
            return "update " + key;
        }
        case 4: {  // delete a bitmap
            // At least one bitmap is left in the tree, and half of the remaining draws are
            // dropped, so that the walk does not run out of textures early.
            if (maps.size() < 2 || pick(2)) return "no delete";
            std::string key = maps[static_cast<std::size_t>(pick(static_cast<int>(maps.size())))];
            std::uint32_t b = *key_handle(key, kMapPrefix);
            // Name and index are read before the delete, while the handle can still answer.
            std::pair<std::string, int> id{engine::entity_name(b, 255), tex::bitmap_transparent_index(b)};
            tree->nodes().select(key);
            commands->mnuTextureDelete_Click();
            library.erase(id);
            // The polygons fall back to their own colour, still kept in r, g and b. The records
            // are not touched; alive() sorts them out at undo or redo.
            for (auto &[p, f] : model)
                if (f.kind == 1 && f.name == id.first && f.index == id.second) f.kind = 2;
            unrecorded();
            return "delete " + key;
        }
        case 5: {  // delete an animation
            if (anims.empty() || pick(3)) return "no delete";
            std::string key = anims[static_cast<std::size_t>(pick(static_cast<int>(anims.size())))];
            std::uint32_t a = *key_handle(key, kAnimationPrefix);
            tree->nodes().select(key);
            commands->mnuTextureDelete_Click();
            animations.erase(a);
            // Unlike a deleted bitmap, a deleted animation sets a new colour, 100,100,255, which
            // also replaces the polygon's own.
            for (auto &[p, f] : model)
                if (f.kind == 0 && f.anim == a) f = Fill{2, 0, "", -1, 100, 100, 255};
            unrecorded();
            return "delete " + key;
        }
        case 6: {  // the animation editor's OK on an animation, unchanged
            if (anims.empty()) return "no animation";
            std::string key = anims[static_cast<std::size_t>(pick(static_cast<int>(anims.size())))];
            tree->nodes().select(key);
            // Set before the command, because the editor opens and is answered inside that call.
            // The fills must not change, and since they name the animation by handle, the handle
            // must survive the OK.
            scripted.on_editor = [](AnimationEditor &e) { e.cmdOk_Click(); };
            commands->mnuTextureEdit_Click();
            unrecorded();
            return "edit " + key;
        }
        case 8: {  // the picker's OK on a polygon showing a bitmap, in polygon mode
            std::vector<std::pair<std::uint32_t, std::uint32_t>> shown;  // polygon, group
            for (std::uint32_t g : {r1, n1, o})
                for (std::uint32_t p : walked(g))
                    if (engine::polygon_group(p) == g && model[p].kind == 1) shown.emplace_back(p, g);
            if (shown.empty()) return "no bitmap to pick on";
            auto [p, g] = shown[static_cast<std::size_t>(pick(static_cast<int>(shown.size())))];
            select_polygons(g, {p});
            ColourPicker picker(doc);
            if (!picker.Load(kPickPolygonMode)) return "picker refused";
            const int index = pick(4) - 1;  // -1: no transparent colour
            int red = 0, green = 0, blue = 0;
            if (index >= 0) engine::bitmap_index_to_rgb(picker.MapHandle, index, red, green, blue);
            // Red is the lowest byte: 255, 0, 255 gives 255 + 65536 * 255 = 16711935. No colour is
            // negative, so -1 can stand for none.
            picker.Color = index < 0 ? -1 : red + 256 * green + 65536 * blue;
            picker.Check1 = pick(2) != 0;
            // A copy, not a reference: the loop changes model[p] itself, and the polygons after it
            // must still be compared with the old fill.
            const Fill before = model[p];
            ModelRecord r;
            r.next = before;
            r.next.index = index;
            // With Check1 the whole walk of the group is taken, but only polygons with the same
            // name and index change; one with the same file at another index keeps its own.
            for (std::uint32_t q : picker.Check1 ? walked(g) : std::vector<std::uint32_t>{p})
                if (model[q] == before) {
                    r.previous.emplace_back(q, model[q]);
                    Fill f = r.next;
                    f.r = model[q].r, f.g = model[q].g, f.b = model[q].b;
                    model[q] = f;
                }
            // The pick brings the file's bitmap with that index into use, so later steps may find
            // it alive. Adding a pair already there changes nothing.
            library.insert({r.next.name, index});
            picker.SetTransColor();
            picker.Close();
            push(std::move(r));
            return "pick " + std::to_string(index) + " on " + std::to_string(p) + (picker.Check1 ? " all" : "");
        }
        case 7: {  // undo
            if (done == 0) return "nothing to undo";
            undo_last();
            // Lowered first, so that done is then the place of the record just undone.
            --done;
            --changes;
            for (const auto &[p, prev] : records[static_cast<std::size_t>(done)].previous) {
                // The two checks run in order, so a fill can fall twice. One made by applying an
                // animation has an empty name, which library does not hold, so with the animation
                // dead it ends at its colour.
                Fill f = prev;
                if (f.kind == 0 && !alive(f)) f.kind = 1;  // a dead animation: its bitmap, then its colour
                if (f.kind == 1 && !alive(f)) f.kind = 2;
                model[p] = f;
            }
            return "undo";
        }
        default: {
            if (pick(2) == 0) {  // save
                // Saving sets the count to 0 but leaves the records, so undo past the save goes on
                // and makes it negative.
                history().SetSaveMarker();
                changes = 0;
                EXPECT_EQ(engine::save(pictures.file("walk.wld"), 0, kWorldSaveFlags), 0);
                return "save";
            }
            if (done == static_cast<int>(records.size())) return "nothing to redo";
            redo_last();
            const ModelRecord &r = records[static_cast<std::size_t>(done)];
            ++done;
            ++changes;
            // If the texture is gone the fills stay, yet done and changes have moved on: the
            // record is used up all the same. Otherwise the polygon's present colour is kept, not
            // the recorded one.
            if (alive(r.next))
                for (const auto &[p, prev] : r.previous) {
                    Fill f = r.next;
                    f.r = model[p].r, f.g = model[p].g, f.b = model[p].b;
                    model[p] = f;
                }
            return "redo";
        }
        }
    }

    // Far more than the 300 steps of all walks together, so undos cannot bring the count down to 0
    // by chance.
    static constexpr int kFar = 1 << 20;
    std::uint32_t r1 = 0, n1 = 0, h = 0, o = 0;
    std::vector<std::uint32_t> polys;
    std::map<std::uint32_t, Fill> model;
    std::set<std::pair<std::string, int>> library;
    std::set<std::uint32_t> animations;
    std::vector<ModelRecord> records;
    // changes is the signed distance from the last save, below 0 after undoing past it. The world
    // needs saving whenever it is not 0.
    int done = 0, changes = 0;
};

TEST_F(RandomWalkTest, EveryPolygonKeepsTheModelsFill) {
    const std::string question =
        "This will remove textures from polygons using this bitmap. Also, any backgrounds using this bitmap will be "
        "deleted. Do you wish to continue?";
    int picks = 0;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        // Only the generator starts anew. World, model and records go on from the seed before, so
        // a failure at seed 3 depends on seeds 1 and 2 as well.
        std::mt19937 rng(seed);
        for (int i = 0; i < 60; ++i) {
            std::string what = step(rng);
            // The blank counts: "picker refused" does not start with "pick " and is not taken for
            // a pick.
            if (what.rfind("pick ", 0) == 0) ++picks;
            // All polygons are checked after every step, so a failure names the step that caused
            // it, also when the wrong polygon was changed.
            for (std::uint32_t p : polys) {
                Fill got = engine_fill(p);
                ASSERT_EQ(show(got), show(model[p])) << "seed " << seed << " step " << i << " " << what << " polygon " << p;
            }
            for (const std::string &text : box_texts()) ASSERT_EQ(text, question) << "seed " << seed << " step " << i << " " << what;
            ASSERT_EQ(history().SaveRequired(), changes != 0) << "seed " << seed << " step " << i << " " << what;
        }
        // A failed ASSERT in this body returns by itself; this stops the walks after one that
        // failed in a helper.
        if (HasFatalFailure()) return;
    }
    // Guards the walk itself: if a change to the draws made picks rare, the test would otherwise
    // pass without trying them.
    EXPECT_GT(picks, 5) << "the walks picked transparent colours";
}

}  // namespace
}  // namespace braxel::test
