// The texture-coordinate editor's moves survive the world files: points moved, turned and scaled
// by drags, then the world saved through the editor's save in each form, closed and opened again.
#include <gtest/gtest.h>

#include "editor/support/world_records.h"
#include "engine/engine_facade.h"
#include "files/files_ui.h"
#include "files/world_files.h"
#include "texture_map_fixture.h"

namespace braxel::test {
namespace {

class SavedMovesTest : public TextureMapTest {
protected:
    SavedMovesTest() { engine::set_coordinates_auto_correct_mode(0); }
    NoFilesUi files_ui;
    WorldFiles files{world, status, view, doc.undo(), *worlds, files_ui};
};

TEST_F(SavedMovesTest, MovedTurnedAndScaledCoordinatesComeBackInEveryForm) {
    struct Form {
        const char *name;
        int flags;
        Precision precision;
    } forms[] = {{"moved.wld", kWorldSaveFlags, kTextPrecision},
                 {"moved_per_group.wld", kWorldSaveFlags | 0x20, kTextPrecision},
                 {"moved.VORNIX", kWorldSaveFlags, kBinaryPrecision},
                 {"moved.vornix3d", kWorldSaveFlags, kBinaryPrecision}};
    open_on_T();
    // The first square's corners by a band, then a move, a turn and a scale of them.
    editor->SetToolMode(kTexSelect);
    drag(-5, -5, 105, 55);
    ASSERT_EQ(editor->TexSelPts.points(), points_of(q0));
    const std::array<double, 2> start = uv(points_of(q0)[0]);
    editor->SetToolMode(kTexMove);
    drag(100, 50, 113, 57);
    editor->SetToolMode(kTexRotate);
    drag(100, 50, 100, 120);
    editor->SetToolMode(kTexScale);
    drag(100, 50, 100, 90);
    ASSERT_NE(uv(points_of(q0)[0]), start);
    // The hidden group is saved shown (hiding is the editor's view of the world, not kept in it).
    engine::group_disable(C, 0);
    const WorldRecords saved = read_world_records(world.RootGroup);
    for (const Form &form : forms)
        ASSERT_TRUE(files.VornixEngineSave(pictures.file(form.name), world.RootGroup, form.flags)) << form.name;
    for (const Form &form : forms) {
        SCOPED_TRACE(form.name);
        worlds->CloseWorld();
        ASSERT_TRUE(worlds->LoadWorld(pictures.file(form.name))) << engine::last_error();
        EXPECT_EQ(compare_world_records(saved, read_world_records(world.RootGroup), form.precision), "");
    }
    EXPECT_EQ(engine_boxes(), 0);
}

}  // namespace
}  // namespace braxel::test
