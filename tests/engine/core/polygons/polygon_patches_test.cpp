// Patches: the chain order, the blending marks, deleting by type, the square patch, shadow patches
// and dynamic shadows, on polygons of an empty editor world.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/groups/group.h"
#include "core/groups/group_patches.h"
#include "core/memory/alloc.h"
#include "core/records/new_record.h"
#include "core/polygons/polygon_patches.h"
#include "support/captured_reports.h"
#include "support/scene_fixture.h"

namespace {

// These tests build patch chains on world polygons and check their order, links, blending marks,
// deletion and shadow geometry. A chain starts at a father polygon and runs through
// rare().next_patch, while rare().patch_father points back one element. Most patches start as
// loose polygons that belong to no list until they are attached; the square patches and shadows
// are made by the engine calls under test. The static helpers only read a chain or the points of
// one polygon, so a test can compare the state before and after each call.
class Patches : public vxtest::scene_test {
protected:
    // A loose polygon of the given patch type (a square at z = 0).
    static polygon *loose(int type) {
        // The corners run clockwise seen from above, the order that gives a normal towards +z. The
        // polygon is in no world list, so it can be handed to a chain, which then frees it when
        // its patches are deleted.
        polygon *p = init_poly();
        for (const auto &c : {std::vector<double>{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}) {
            const double values[8] = {c[0], c[1], c[2], 0, 0, 8.5, 0, 0};
            polygon_add_point(p, values);
        }
        polygon_calculate_values(p);
        // The type is narrowed to eight bits, so callers must stay within 0 to 255.
        p->patch_type = static_cast<std::uint8_t>(type);
        return p;
    }
    static std::vector<int> chain_types(const polygon *father) {
        std::vector<int> types;
        // Starts behind the father, so the result is empty for a polygon without patches and the
        // father's own type is never in it.
        for (const polygon *p = father->rare().next_patch; p; p = p->rare().next_patch) types.push_back(p->patch_type);
        return types;
    }
    static std::vector<int> marks(const polygon *father) {
        std::vector<int> m;
        // Unlike chain_types, this starts at the father itself: a chain of three patches gives
        // four marks, the father's first.
        for (const polygon *p = father; p; p = p->rare().next_patch) m.push_back(p->blend_pass);
        return m;
    }
    // Each element's father link names the element before it.
    static void expect_linked(const polygon *father) {
        // The link checked is to the direct predecessor, not to the head of the chain. The loop
        // stops at the last element, so a father without patches passes with nothing compared; the
        // father must not be null.
        for (const polygon *p = father; p->rare().next_patch; p = p->rare().next_patch) EXPECT_EQ(p->rare().next_patch->rare().patch_father, p);
    }
    static std::vector<std::vector<double>> corners(const polygon *p) {
        std::vector<std::vector<double>> out;
        for (const point *q = p->points; q; q = q->next) out.push_back({q->x, q->y, q->z});
        return out;
    }
    // A caster square of side 2 at height z, its u, v the x, y of its corners.
    polygon *caster_at(double z) {
        // With u, v equal to x, y, a shadow point's u, v directly name the spot on the caster it
        // was projected from, which makes the texture mapping checkable without a bitmap.
        polygon *p = add({{-1, -1, z}, {-1, 1, z}, {1, 1, z}, {1, -1, z}});
        for (point *q = p->points; q; q = q->next) {
            q->u = q->x;
            q->v = q->y;
        }
        return p;
    }
};

TEST_F(Patches, AttachingKeepsEasyPatchesFirst) {
    polygon *father = add_floor(0, 10);
    polygon_attach_patch(father, loose(2));
    polygon_attach_patch(father, loose(5));
    polygon_attach_patch(father, loose(2));
    EXPECT_EQ(chain_types(father), (std::vector<int>{2, 2, 5})) << "a type-2 patch goes after the run of type 2";
    polygon_attach_patch(father, loose(5));
    // The chain is 2, 2, 5, 5 at this point. Type 0 is stored as 2 and joins the end of the run of
    // 2s, ahead of both 5s, rather than going to the tail.
    polygon_attach_patch(father, loose(0));
    EXPECT_EQ(chain_types(father), (std::vector<int>{2, 2, 2, 5, 5})) << "type 0 becomes 2";
    expect_linked(father);
    // A null father or a null patch is ignored; the chain must still have its five patches
    // afterwards.
    polygon_attach_patch(nullptr, father);
    polygon_attach_patch(father, nullptr);
    EXPECT_EQ(chain_types(father).size(), 5u);
}

TEST_F(Patches, BlendingMarksFollowTranslucencyAlongTheChain) {
    polygon *father = add_floor(0, 10);
    polygon *p1 = loose(2), *p2 = loose(2), *p3 = loose(2);
    for (polygon *p : {p1, p2, p3}) polygon_attach_patch(father, p);
    polygon_set_translucent_code(p1, 3);
    polygon_set_translucent_code(p3, 3);
    // The marks read father, p1, p2, p3. p2 is opaque and gets its mark only because the
    // translucent p1 lies below it.
    EXPECT_EQ(marks(father), (std::vector<int>{0, 0, 1, 1}));
    // With p1 opaque again nothing below p2 is translucent, so p2 drops back to 0, while p3 is
    // translucent itself and stays at 1.
    polygon_set_translucent_code(p1, 0);
    EXPECT_EQ(marks(father), (std::vector<int>{0, 0, 0, 1})) << "a translucent element keeps its mark";
    // Freeing a patch closes the chain over it and marks it anew.
    polygon_set_translucent_code(p1, 3);
    free_polygon(p2);
    // p3 must now name p1 as its father; a link left on the freed p2 would dangle.
    expect_linked(father);
    EXPECT_EQ(chain_types(father).size(), 2u);
}

TEST_F(Patches, DeletingByType) {
    struct Case {
        int type;
        // The chain is 2, 3, 5, 7 each time. Type 4 acts as a range and takes 5 and 7, type 1
        // takes everything, and 5 takes just its own type. Type 9 matches no patch, so all four
        // stay.
        std::vector<int> left;
    } cases[] = {{4, {2, 3}}, {1, {}}, {5, {2, 3, 7}}, {9, {2, 3, 5, 7}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // Each case gets a fresh father, since the deletion before it has changed the old chain.
        polygon *father = add_floor(0, 10);
        for (int t : {2, 3, 5, 7}) polygon_attach_patch(father, loose(t));
        ASSERT_EQ(chain_types(father), (std::vector<int>{2, 3, 5, 7}));
        Polygon_delete_patches(father, c.type);
        EXPECT_EQ(chain_types(father), c.left);
        expect_linked(father);
        // A patch given as the father changes nothing.
        if (father->rare().next_patch) { EXPECT_EQ(Polygon_delete_patches(father->rare().next_patch, 1), 0); }
    }
}

TEST_F(Patches, TheSquarePatchLiesAboveItsFatherAlongTheDirection) {
    polygon *floor = add_floor(0, 10);
    const double origin[3] = {0, 0, 0};
    const int colour[3] = {10, 20, 30}, black[3] = {0, 0, 0};
    // The size 1 is half the side: the corners lie at plus or minus 1 around the origin. With no
    // direction given the square lines up with the axes here.
    const vornix_handle h = VORNIX_polygon_add_patch_easy(floor->handle, origin, 1, nullptr, 0, colour);
    ASSERT_NE(h, 0u);
    polygon *patch = floor->rare().next_patch;
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->handle, h);
    EXPECT_EQ(patch->patch_type, 2);
    EXPECT_STREQ(patch->name, "patch");
    EXPECT_EQ(patch->draw_type, DRAW_TYPE_COLOUR_FILL);
    EXPECT_EQ((std::vector<int>{patch->rgb[0], patch->rgb[1], patch->rgb[2]}), (std::vector<int>{10, 20, 30}));
    // Only absolute values are compared, so the test does not depend on which corner comes first.
    for (const auto &c : corners(patch)) {
        EXPECT_NEAR(std::fabs(c[0]), 1, 1e-12);
        EXPECT_NEAR(std::fabs(c[1]), 1, 1e-12);
        EXPECT_NEAR(c[2], 2, 1e-12) << "lifted by the default offset";
    }
    // Along a direction of 45 degrees the corners lie on the axes at sqrt 2; a patch of a patch
    // is not lifted again.
    const double diagonal[3] = {1, 1, 0};
    // The origin is null here, and the square is still centred on the patch below it. The
    // direction has length sqrt 2 but only turns the square: half a side of 1 puts each corner at
    // sqrt 2 from the centre, such as (sqrt 2, 0). The height stays 2 instead of growing to 4.
    const vornix_handle on_patch = VORNIX_polygon_add_patch_easy(h, nullptr, 1, diagonal, 0, black);
    ASSERT_NE(on_patch, 0u);
    for (const auto &c : corners(lookup<polygon>(on_patch))) {
        EXPECT_NEAR(std::hypot(c[0], c[1]), std::sqrt(2.0), 1e-12);
        EXPECT_NEAR(std::fabs(c[0] * c[1]), 0, 1e-12);
        EXPECT_NEAR(c[2], 2, 1e-12);
    }
    // A direction along the normal still gives a square.
    const double up[3] = {0, 0, 5};
    // This direction has no part lying in the floor's plane, so it cannot orient the square by
    // itself.
    EXPECT_NE(VORNIX_polygon_add_patch_easy(floor->handle, origin, 1, up, 0, black), 0u);
    EXPECT_EQ(VORNIX_polygon_add_patch_easy(0, origin, 1, nullptr, 0, black), 0u);
}

TEST_F(Patches, TheSquarePatchReadsItsColourOnlyWithoutABitmap) {
    polygon *floor = add_floor(0, 10);
    const double origin[3] = {0, 0, 0};
    // Without a bitmap the colour is needed: a NULL colour makes no patch.
    vxtest::captured_reports reports;
    EXPECT_EQ(VORNIX_polygon_add_patch_easy(floor->handle, origin, 1, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(reports.text(), "VORNIX_polygon_add_patch_easy: NULL argument\n");
    // The refusal comes before anything is attached, so no half-made patch is left in the chain.
    EXPECT_EQ(floor->rare().next_patch, nullptr);
}

TEST_F(Patches, AddingAPatchRefusesPolygonsOfTheWorldOrOfAChain) {
    polygon *floor = add_floor(0, 10);
    polygon *other = add_floor(5, 1);
    vxtest::captured_reports reports;
    // The other floor already belongs to the world's polygon list; a chain would be a second
    // owner.
    EXPECT_EQ(VORNIX_polygon_add_patch(floor->handle, other->handle), -1) << "it would be freed twice";
    EXPECT_EQ(VORNIX_polygon_add_patch(floor->handle, floor->handle), -1);
    // A loose polygon is in no list and no chain, so this is the one the call accepts. Once
    // attached it has an owner, and the next attempt, with another father, is refused without
    // moving it.
    polygon *patch = loose(7);
    EXPECT_EQ(VORNIX_polygon_add_patch(floor->handle, patch->handle), 0);
    EXPECT_EQ(VORNIX_polygon_get_first_patch(floor->handle), patch->handle);
    EXPECT_EQ(VORNIX_polygon_add_patch(other->handle, patch->handle), -1) << "already in a chain";
    EXPECT_EQ(floor->rare().next_patch, patch);
    EXPECT_EQ(VORNIX_polygon_delete_patches(floor->handle, 7), 0);
    EXPECT_EQ(floor->rare().next_patch, nullptr);
}

TEST_F(Patches, AShadowIsTheReceiverInsideTheLightsPyramid) {
    polygon *floor = add_floor(0, 10);
    polygon *caster = caster_at(5);
    const double light[3] = {0, 0, 10};
    // The light is 10 above the floor and 5 above the caster, so the outline grows by 10 / 5 = 2,
    // from corners at 1 to corners at 2. The projection is made on the floor's plane and the
    // result then lifted: cut at height 2 instead, the corners would lie at 8 / 5 = 1.6.
    polygon *shadow = polygon_create_shadow_patch(floor, caster, light, 7);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(floor->rare().next_patch, shadow);
    EXPECT_EQ(shadow->patch_type, 7);
    EXPECT_STREQ(shadow->name, "shadow_patch");
    // A fixed shadow comes from the ordinary allocator; dynamic shadows carry 1 here.
    EXPECT_EQ(shadow->fast_allocated, 0);
    ASSERT_EQ(shadow->num_points, 4);
    for (const point *q = shadow->points; q; q = q->next) {
        EXPECT_NEAR(std::fabs(q->x), 2, 1e-9) << "the caster's outline doubled at twice its distance";
        EXPECT_NEAR(std::fabs(q->y), 2, 1e-9);
        EXPECT_NEAR(q->z, 2, 1e-9) << "lifted off the receiver";
        // The caster's u, v where the light's ray through the point meets it.
        EXPECT_NEAR(q->u, q->x / 2, 1e-9);
        EXPECT_NEAR(q->v, q->y / 2, 1e-9);
    }
    EXPECT_EQ(shadow->uv_linear, 1);

    struct Case {
        const char *name;
        double light_z;
        double caster_z;
    } none[] = {{"light behind the receiver", -3, 5}, {"caster in the receiver's plane", 10, 0},
                {"light behind the caster", 4, 5}};
    for (const Case &c : none) {
        SCOPED_TRACE(c.name);
        // The light stands off the centre axis, so the refusals do not hang on a symmetric
        // position. In the last case it is at height 4, between the floor and the caster at 5.
        const double l[3] = {0.5, 0.25, c.light_z};
        EXPECT_EQ(polygon_create_shadow_patch(floor, caster_at(c.caster_z), l, 7), nullptr);
    }
    // A polygon casts no shadow on itself.
    EXPECT_EQ(polygon_create_shadow_patch(floor, floor, light, 7), nullptr);
}

TEST_F(Patches, ShadowsHaveAsManyPointsAsTheReceiverGives) {
    // A receiver of 150 points under a large caster: the shadow keeps all of them.
    polygon *disc = init_poly();
    constexpr int n = 150;
    for (int i = 0; i < n; ++i) {
        // The angle runs backwards so that the points go clockwise seen from above and the disc
        // faces the light; the check of plane[2] below guards this.
        const double a = -2 * M_PI * i / n;
        const double values[8] = {3 * std::cos(a), 3 * std::sin(a), 0, 0, 0, 8.5, 0, 0};
        polygon_add_point(disc, values);
    }
    polygon_calculate_values(disc);
    ASSERT_GT(disc->plane[2], 0);
    polygon_add_to_list(&world_lists.main_module->bsp_root->polygons, disc);
    // The outline reaches 4 * 10 / 5 = 8 on the floor's plane, well past the disc's radius of 3,
    // so clipping removes no point and the shadow must have all 150.
    polygon *caster = add({{-4, -4, 5}, {-4, 4, 5}, {4, 4, 5}, {4, -4, 5}});
    const double light[3] = {0, 0, 10};
    polygon *shadow = polygon_create_shadow_patch(disc, caster, light, 7);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->num_points, n);
}

TEST_F(Patches, GroupOperationsWorkOnTheGroupsPolygonsOnly) {
    group *inside = group_create(&world_lists.groups, "inside");
    polygon *a = add_floor(0, 10), *b = add_floor(1, 10);
    // Only a is put in the group; b gets the same chain and serves as the control.
    a->group = inside;
    for (polygon *father : {a, b})
        for (int t : {2, 3, 5}) polygon_attach_patch(father, loose(t));
    int coloured = 0;
    group_for_each_selected_patch(inside, 3, [&](polygon *p) {
        EXPECT_EQ(p->patch_type, 3);
        ++coloured;
    });
    EXPECT_EQ(coloured, 1) << "exactly the type, and only in the group";
    EXPECT_EQ(VORNIX_group_set_patches_color(inside->handle, 9, 8, 7, 3), 0);
    // The second patch in the chain is the one of type 3, the type the colour was set for.
    EXPECT_EQ(a->rare().next_patch->rare().next_patch->rgb[0], 9);
    EXPECT_NE(b->rare().next_patch->rare().next_patch->rgb[0], 9);
    // Type 4 acts as a range here too: it takes the 5 and leaves 2 and 3.
    EXPECT_EQ(VORNIX_group_delete_patches(inside->handle, 4), 0);
    EXPECT_EQ(chain_types(a), (std::vector<int>{2, 3}));
    EXPECT_EQ(chain_types(b), (std::vector<int>{2, 3, 5}));
    // Group handle 0 does not mean an empty group: the deletion reaches b, which is in no group.
    EXPECT_EQ(VORNIX_group_delete_patches(0, 1), 0);
    EXPECT_EQ(chain_types(b), (std::vector<int>{}));
}

TEST_F(Patches, GroupGlassGoesOnTheChosenPatchesAndMarksTheChain) {
    group *inside = group_create(&world_lists.groups, "inside");
    polygon *a = add_floor(0, 10), *b = add_floor(1, 10);
    a->group = inside;
    for (polygon *father : {a, b})
        for (int t : {2, 3}) polygon_attach_patch(father, loose(t));
    EXPECT_EQ(VORNIX_group_set_patches_translucent(inside->handle, 82, 2), 0);
    polygon *glass = a->rare().next_patch, *over = glass->rare().next_patch;
    EXPECT_EQ(VORNIX_polygon_get_translucent(glass->handle), 82);
    EXPECT_EQ(VORNIX_polygon_get_translucent(over->handle), 0);
    EXPECT_EQ(marks(a), (std::vector<int>{0, 1, 1})) << "the opaque patch over the glass is drawn after it";
    EXPECT_EQ(marks(b), (std::vector<int>{0, 0, 0})) << "outside the group";
    EXPECT_EQ(VORNIX_polygon_get_translucent(b->rare().next_patch->handle), 0);

    // An unknown glass changes nothing; glass 0 makes the chain opaque again.
    vxtest::captured_reports reports;
    // The selection 1 covers patches of every type, so the glass would be overwritten if the type
    // were not checked before the first patch is touched.
    EXPECT_EQ(VORNIX_group_set_patches_translucent(inside->handle, 77, 1), -1);
    EXPECT_EQ(VORNIX_polygon_get_translucent(glass->handle), 82);
    EXPECT_NE(reports.text().find("77 is not a glass type"), std::string::npos) << reports.text();
    EXPECT_EQ(VORNIX_group_set_patches_translucent(inside->handle, 0, 1), 0);
    EXPECT_EQ(marks(a), (std::vector<int>{0, 0, 0}));
}

TEST_F(Patches, GroupShadowsAndEntitiesThatCastNothing) {
    polygon *floor = add_floor(0, 10);
    group *casters = group_create(&world_lists.groups, "casters");
    polygon *caster = caster_at(5);
    caster->group = casters;
    floor->group = group_create(&world_lists.groups, "ground");
    const double light[3] = {0, 0, 10};
    vxtest::captured_reports reports;
    const vornix_handle camera = VORNIX_camera_create("eye");
    // A camera is neither a polygon nor a group. Given as caster, and then as receiver, it makes
    // no patch and logs nothing.
    VORNIX_engine_create_shadow(floor->group->handle, camera, light, 7);
    VORNIX_engine_create_shadow(camera, casters->handle, light, 7);
    EXPECT_EQ(floor->rare().next_patch, nullptr);
    EXPECT_EQ(reports.text(), "");
    VORNIX_engine_create_shadow(floor->group->handle, casters->handle, light, 7);
    ASSERT_NE(floor->rare().next_patch, nullptr);
    EXPECT_EQ(floor->rare().next_patch->patch_type, 7);
    EXPECT_EQ(caster->rare().next_patch, nullptr) << "the caster lies in another group";
    // Polygon onto polygon.
    VORNIX_engine_create_shadow(floor->handle, caster->handle, light, 8);
    // The second shadow is added behind the first; creating one does not replace the shadows
    // already there.
    EXPECT_EQ(chain_types(floor), (std::vector<int>{7, 8}));
}

TEST_F(Patches, DynamicShadowsReuseOneBlockAndLeaveFixedShadows) {
    polygon *floor = add_floor(0, 10);
    polygon *caster = caster_at(5);
    const double light[3] = {0, 0, 10};
    VORNIX_engine_create_shadow(floor->handle, caster->handle, light, 5);
    ASSERT_NE(floor->rare().next_patch, nullptr);
    polygon *fixed = floor->rare().next_patch;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_GE(VORNIX_engine_create_dynamic_shadow(floor->handle, caster->handle, light, 6), 0.0);
        EXPECT_EQ(chain_types(floor), (std::vector<int>{5, 6}));
        EXPECT_EQ(floor->rare().next_patch->rare().next_patch->fast_allocated, 1);
        // Still 1 in the later rounds, because each delete sets the count back to 0.
        EXPECT_EQ(render_settings.fast_patch_count, 1);
        EXPECT_EQ(is_fast_alloc_mode(), 0) << "the fast allocator is switched off again";
        // The handle is saved before the delete, since the shadow's record must not be read after
        // it.
        const vornix_handle shadow = floor->rare().next_patch->rare().next_patch->handle;
        EXPECT_EQ(VORNIX_engine_delete_dynamic_shadows(), 1);
        EXPECT_EQ(lookup<polygon>(shadow), nullptr) << "its handle was given back";
        EXPECT_EQ(floor->rare().next_patch, fixed);
        EXPECT_EQ(fixed->rare().next_patch, nullptr);
        EXPECT_EQ(render_settings.fast_patch_count, 0);
        int blocks = 0;
        // One block after every round shows that the memory is kept and used again, not added to
        // with each frame.
        for (big_block *b = get_big_blocks(); b; b = b->next) ++blocks;
        EXPECT_EQ(blocks, 1);
    }
    // A dynamic shadow whose receiver went first is dropped with it; the delete finds nothing.
    polygon *second = add_floor(-1, 10);
    VORNIX_engine_create_dynamic_shadow(second->handle, caster->handle, light, 6);
    ASSERT_NE(second->rare().next_patch, nullptr);
    // The receiver leaves the world list before it is freed, otherwise the list would keep a
    // dangling pointer.
    polygon_remove_from_list(&world_lists.main_module->bsp_root->polygons, second);
    free_polygon(second);
    // The result is not a count of shadows: it is 1 although the only shadow went with its
    // receiver, and becomes 0 once the blocks themselves are freed.
    EXPECT_EQ(VORNIX_engine_delete_dynamic_shadows(), 1);
    free_all_big_blocks();
    EXPECT_EQ(VORNIX_engine_delete_dynamic_shadows(), 0) << "no block at all";
}

}  // namespace
