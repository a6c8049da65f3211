#pragma once
// The mesh editing against the real engine, installed as the main window installs it (the
// selection, the group tree and its edits, then the mesh), on the group edits' small world. The
// polygon frame is a recording view and the detach's input box answers from a list.
#include "support/scratch_dir.h"
#include <deque>
#include <string>
#include <vector>

#include "editor/groups/edits_fixture.h"
#include "engine/mesh_calls.h"
#include "mesh/mesh_commands.h"
#include "mesh/mesh_install.h"
#include "mesh/polygon_panel.h"
#include "mesh/surface_records.h"

namespace braxel::test {

struct RecordingPanelView : PolygonPanelView {
    void set_name_box(bool e, const std::string &t) override { enabled = e, text = t; }
    void set_name_box_bold(bool b) override { bold = b; }
    void set_transparent_colour(std::int64_t c) override { colour = c; }
    void set_transparent_button_enabled(bool e) override { button_enabled = e; }
    void set_transparency_check(bool c) override { trans = c; }
    void set_rotated_check(bool c) override { rotated = c; }
    void set_light_diminution(double v) override { dimu = v; }
    void set_filter_items(const std::vector<std::string> &i) override { items = i; }
    void set_filter_entry(int e) override { entry = e; }
    bool enabled = false, bold = false, button_enabled = false, trans = false, rotated = false;
    std::string text;
    std::int64_t colour = 0;
    double dimu = 0;
    std::vector<std::string> items;
    int entry = -1;
};

struct ListAsker : DetachNameAsker {
    std::string ask_name(const std::string &prompt, const std::string &title) override {
        asked.push_back(title + "|" + prompt);
        if (answers.empty()) return {};
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<std::string> answers;
    std::vector<std::string> asked;
};

class MeshTest : public GroupEditsTest {
protected:
    explicit MeshTest(int history = 20) : GroupEditsTest(history) {
        install_mesh(ctx);
        panel = ctx.part<PolygonPanel>();
        commands = ctx.part<MeshCommands>();
        panel->set_view(&shown);
        commands->Asker = &asker;
    }

    // A fixture picture copied where the engine may write its cache beside it.
    std::string fixture_picture(const std::string &name) const { return pictures.copy_in(std::string(VX_FIXTURES_DIR) + "/pictures/" + name); }
    vxtest::scratch_dir pictures;

    // The polygons become the selection of their group in the polygon sub-mode, and the panel
    // follows.
    void select_polygons(std::uint32_t group, const std::vector<std::uint32_t> &pols) {
        if (doc.selection().CurrSelEntityType != kEntityGroup || doc.selection().CurrSelEntityHandle != group)
            select_group(group);
        edit_mode(message(10));
        select->BuildWeldedPointsList(group);
        sel().SelPolsArray.assign(pols);
        select->UpdateSelPolsRelatedPtsArray();
        select->ComputeSelPolsAvgCenter();
        panel->FollowSelection();
    }
    std::uint32_t triangle(std::uint32_t g, double x, double y) {
        return polygon(g, {{x, y, 0}, {x + 10, y, 0}, {x, y + 10, 0}});
    }
    int boxes_shown() const { return static_cast<int>(boxes->boxes().size()); }

    RecordingPanelView shown;
    ListAsker asker;
    PolygonPanel *panel = nullptr;
    MeshCommands *commands = nullptr;
};

}  // namespace braxel::test
