#pragma once
// The align and mirror dialogs and their records against the real engine on the four-cube world
// of the transforms' tests (a red cube of 200 at the origin, two cubes of 60 beside it, a scene
// camera at (500, 0, 0) and a light at (0, 400, 0) with their markers). The group services a kept
// copy needs are stand-ins that detach and re-attach the group and count the refreshes.
#include "../gizmo/gizmo_fixture.h"
#include "deform/align_dialog.h"
#include "deform/deform_records.h"
#include "deform/mirror_dialog.h"
#include "engine/selection_calls.h"

namespace braxel::test {

class DeformTest : public GizmoTest {
protected:
    DeformTest() {
        register_deform_records(undo.Records, dw);
        dw.RootGroup = [this] { return world.RootGroup; };
        dw.FakeDeleteGroup = [this](std::uint32_t g) {
            engine::group_set_father(g, 0);
            fake_deleted.push_back(g);
        };
        dw.UnDeleteGroup = [this](std::uint32_t g, std::uint32_t f) { engine::group_set_father(g, f); };
        dw.AddGroupNode = [this](std::uint32_t g) { nodes.push_back(g); };
        dw.RefreshSelectedGroup = [this] { ++refreshes; };
        dw.SelectionFollowUp = [this] { ++follow_ups; };
        dw.Inform = [this](const std::string &text, const std::string &caption) { informed.push_back(caption + ": " + text); };
    }
    // Every point of a group in polygon order, as positions.
    std::vector<Vec3> positions(std::uint32_t group) {
        std::vector<Vec3> out;
        for (std::uint32_t p : points_of(group)) out.push_back(xyz(p));
        return out;
    }
    void expect_positions(const std::vector<Vec3> &a, const std::vector<Vec3> &b, double tol = 1e-6) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) expect_near(a[i], b[i], tol);
    }

    DeformWorld dw{tw, selection, world.WorldLoaded};
    std::vector<std::uint32_t> fake_deleted, nodes;
    std::vector<std::string> informed;
    int refreshes = 0, follow_ups = 0;
};

}  // namespace braxel::test
