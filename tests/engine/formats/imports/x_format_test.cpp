// The .x text mesh: the writer's layout, reading back the writer's own files, and files of other
// tools (templates, comments, named and referenced objects); damaged files are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/bsp/bsp_node.h"
#include "core/bsp/static_object.h"
#include "core/bsp/world_module.h"
#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "core/colour/brightness.h"
#include "core/math/plane.h"
#include "core/settings/engine_settings.h"
#include "formats/imports/imports.h"
#include "support/report_capture.h"
#include "support/scene_fixture.h"
#include "support/scratch_dir.h"

namespace vxtest {
namespace {

class x_format : public scene_test {
protected:
    std::string write(const std::string &name, const std::string &text) {
        const std::string path = home.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // A triangle centred on the origin whose box is 4 x 2 x 1.
    polygon *triangle() { return add({{-2, -1, -0.5}, {2, -1, 0.5}, {0, 1, 0}}); }
};

TEST_F(x_format, the_writer_scales_into_the_cube_and_turns_the_axes) {
    polygon *p = triangle();
    p->rgb[0] = 255;
    p->rgb[1] = 0;
    p->rgb[2] = 51;
    const std::string path = home.file("tri.x");
    ASSERT_EQ(engine_save_directX_format(path.c_str(), nullptr), 0);
    const std::string text = read_file(path);
    EXPECT_EQ(text.rfind("xof 0303txt 0032\n#", 0), 0u);
    EXPECT_NE(text.find("\nMaterial Material0 {\n\t1.000000;\t0.000000;\t0.200000;\t1.000000;;\n\t0.000000;\n"),
              std::string::npos);
    // f = 8 / 2: the engine's (x, y, z) is written as (4 y, 4 z, -4 x).
    EXPECT_NE(text.find("Mesh {\n\t3;\n\t-4.0000000000000000;\t-2.0000000000000000;\t 8.0000000000000000;,\n"
                        "\t-4.0000000000000000;\t 2.0000000000000000;\t-8.0000000000000000;,\n"
                        "\t 4.0000000000000000;\t 0.0000000000000000;\t-0.0000000000000000;;\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n\t1;\n\t3;\t0,1,2;;\n\n\tMeshMaterialList {\n\n\t\t1;\n\t\t1;\n\t\t0;;\n\t\t{Material0}\n\t}\n"),
              std::string::npos);
    EXPECT_NE(text.find("} #closing the mesh\n"), std::string::npos);
}

// Texture coordinates are written in full (sixteen decimals): one far out makes a line of hundreds
// of characters, written whole.
TEST_F(x_format, long_lines_are_written_whole_and_read_back) {
    polygon *p = triangle();
    p->points->u = 1e300;
    p->points->v = -1e300;
    const std::string path = home.file("far.x");
    ASSERT_EQ(engine_save_directX_format(path.c_str(), nullptr), 0);
    x_model model;
    ASSERT_EQ(engine_load_x_file(path.c_str(), model), 0);
    ASSERT_EQ(model.vertices.size(), 15u);
    EXPECT_EQ(model.vertices[3], 1e300);
    EXPECT_EQ(model.vertices[4], -1e300);
}

TEST_F(x_format, the_writers_file_reads_back) {
    add({{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}});
    triangle();
    const std::string path = home.file("pair.x");
    ASSERT_EQ(engine_save_directX_format(path.c_str(), nullptr), 0);
    x_model model;
    ASSERT_EQ(engine_load_x_file(path.c_str(), model), 0);
    // The world walk gives the triangle (added last, so first in the list) and then the square.
    ASSERT_EQ(model.faces.size(), 2u);
    EXPECT_EQ(model.faces[0], (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(model.faces[1], (std::vector<int>{3, 4, 5, 6}));
    ASSERT_EQ(model.materials.size(), 2u);
    EXPECT_EQ(model.face_materials, (std::vector<int>{0, 1}));
    polygon *list = nullptr;
    ASSERT_EQ(engine_convert_x_world_to_polygons(model, &list), 0);
    ASSERT_EQ(polygon_list_count(list), 2);
    // Each face is pushed on the list, so the triangle comes second; its points are the face's
    // reversed. Box centre (0, 0.5, 0), f = 8 / 2: the engine's (0, 1, 0) was written as (2, 0, 0),
    // read times 100.
    const polygon *tri = list->next;
    ASSERT_EQ(tri->num_points, 3);
    const point *first = tri->points;
    EXPECT_NEAR(first->x, 200, 1e-9);
    EXPECT_NEAR(first->y, 0, 1e-9);
    EXPECT_NEAR(first->z, 0, 1e-9);
    polygon_list_free(list);
}

TEST_F(x_format, a_file_of_another_tool_with_templates_named_lists_and_references_loads) {
    x_model model;
    const std::string path = fixture("meshes/templated.x");
    ASSERT_EQ(engine_load_x_file(path.c_str(), model), 0);
    ASSERT_EQ(model.vertices.size(), 4u * 5);
    ASSERT_EQ(model.materials.size(), 2u);
    EXPECT_EQ(model.materials[0].texture, "Bricks.bmp");
    EXPECT_TRUE(model.materials[1].texture.empty());
    polygon *list = nullptr;
    ASSERT_EQ(engine_convert_x_world_to_polygons(model, &list), 0);
    ASSERT_EQ(polygon_list_count(list), 2);
    const polygon *green = list, *red = list->next;
    EXPECT_EQ(red->rgb[0], 127);  // 0.5 x 255, truncated
    EXPECT_STREQ(red->bitmap_name, "Bricks.bmp");
    EXPECT_EQ(green->rgb[1], 255);
    EXPECT_EQ(green->bitmap_name, nullptr);
    EXPECT_DOUBLE_EQ(red->points->brightness, convert_light_intensity_to_palette_index(108, 8));
    polygon_list_free(list);
}

TEST_F(x_format, damaged_or_incomplete_files_are_refused) {
    const std::string mesh_head = "xof 0303txt 0032\nMesh {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n";
    const std::string materials = " MeshMaterialList {\n 1;\n 1;\n 0;;\n Material {\n 1;1;1;1;;\n 0;\n 0;0;0;;\n 0;0;0;;\n }\n }\n";
    const std::string coords = " MeshTextureCoords {\n 3;\n 0;0;,\n 1;0;,\n 0;1;;\n }\n}\n";
    struct case_ {
        const char *what;
        std::string text;
        const char *reported;
    };
    const case_ cases[] = {
        {"without texture coordinates", mesh_head + " 1;\n 3;0,1,2;;\n" + materials + "}\n",
         "cant find: \"MeshTextureCoords\""},
        {"without material list", mesh_head + " 1;\n 3;0,1,2;;\n" + coords, "cant find: \"MeshMaterialList {\""},
        {"a vertex index beyond the vertices", mesh_head + " 1;\n 3;0,1,7;;\n" + materials + coords,
         "x_read_mesh_faces: cant read a point"},
        {"a face of two points", mesh_head + " 1;\n 2;0,1;;\n" + materials + coords, "fewer than three points"},
        {"a vertex count beyond the file", "xof 0303txt 0032\nMesh {\n 2000000000;\n 0;0;0;;\n}\n",
         "cant read number of points"},
        {"a vertex count beyond any integer", "Mesh {\n 1e30;\n}\n", "cant read number of points"},
        {"a vertex count that is no number", "Mesh {\n nan;\n}\n", "cant read number of points"},
        {"a face count beyond the file", mesh_head + " 900000000;\n 3;0,1,2;;\n" + materials + coords,
         "cant read number of faces"},
        {"a material index beyond the materials",
         mesh_head + " 1;\n 3;0,1,2;;\n MeshMaterialList {\n 1;\n 1;\n 3;;\n Material {\n 1;1;1;1;;\n 0;\n 0;0;0;;\n 0;0;0;;\n }\n }\n" + coords,
         "cant read a material index"},
        {"an unknown referenced material", mesh_head + " 1;\n 3;0,1,2;;\n MeshMaterialList {\n 1;\n 1;\n 0;;\n {Nowhere}\n }\n" + coords,
         "cant find: \"Material \""},
        {"a binary file", "xof 0303bin 0032\x01\x02\x03", "only text .x files"},
        {"unbalanced braces", mesh_head + " 1;\n 3;0,1,2;;\n" + materials + " MeshTextureCoords {\n", "unbalanced"},
        {"no mesh", "xof 0303txt 0032\nHeader { 1; 0; 1; }\n", "cant find: \"Mesh {\""},
    };
    for (const case_ &c : cases) {
        report_capture reports;
        x_model model;
        EXPECT_EQ(engine_load_x_file(write("bad.x", c.text).c_str(), model), -1) << c.what;
        EXPECT_NE(reports.text().find(c.reported), std::string::npos) << c.what << "\n" << reports.text();
        EXPECT_TRUE(model.faces.empty()) << c.what;
    }
    x_model model;
    EXPECT_EQ(engine_load_x_file(write("good.x", mesh_head + " 1;\n 3;0,1,2;;\n" + materials + coords).c_str(), model), 0);
}

// A corner welded onto its neighbour, as the writer writes it: two vertices at one place, each with
// its own texture coordinates. The face it still draws is kept, with or without the correction of
// the coordinates; a face of two distinct places draws nothing and is treated as before.
TEST_F(x_format, a_quad_with_a_repeated_corner_keeps_the_face_it_draws) {
    auto mesh = [](const char *vertices, const char *coords) {
        return std::string("xof 0303txt 0032\nMesh {\n 4;\n") + vertices + " 1;\n 4;0,1,2,3;;\n"
               " MeshMaterialList {\n 1;\n 1;\n 0;;\n Material {\n 1;1;1;1;;\n 0;\n 0;0;0;;\n 0;0;0;;\n }\n }\n"
               " MeshTextureCoords {\n 4;\n" + coords + " }\n}\n";
    };
    const char *const coords = " 0;0;,\n 0;1;,\n 1;1;,\n 1;0;;\n";
    const std::string welded = mesh(" 0;0;0;,\n 0;1;0;,\n 0;1;0;,\n 1;0;0;;\n", coords);
    const std::string flat = mesh(" 0;0;2;,\n 0;0;2;,\n 1;1;2;,\n 1;1;2;;\n", coords);
    const struct {
        const char *what;
        const std::string &text;
        int correction;
        int result;
        int disabled;  // the one polygon's state; -1: no polygon
        const char *reported;
    } cases[] = {
        {"welded, correction off", welded, 0, 0, 0, "set_derived_values: Warning, polygon has redandent points"},
        {"welded, correction on", welded, 1, 0, 0, "set_derived_values: Warning, polygon has redandent points"},
        {"two places, correction off", flat, 0, 0, 1, "set_derived_values: Warning, polygon has redandent points"},
        {"two places, correction on", flat, 1, -1, -1,
         "engine_convert_x_world_to_polygons: bad bitmaps cord OR bad light cords"},
    };
    const int mode = engine_settings.coordinates_auto_correct_mode;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        x_model model;
        ASSERT_EQ(engine_load_x_text(c.text.data(), c.text.size(), model, "welded.x"), 0);
        polygon *list = nullptr;
        report_capture reports;
        engine_settings.coordinates_auto_correct_mode = c.correction;
        const int result = engine_convert_x_world_to_polygons(model, &list);
        engine_settings.coordinates_auto_correct_mode = mode;
        EXPECT_EQ(result, c.result) << reports.text();
        EXPECT_NE(reports.text().find(c.reported), std::string::npos) << reports.text();
        if (c.disabled < 0) {
            EXPECT_EQ(list, nullptr);
            continue;
        }
        ASSERT_EQ(polygon_list_count(list), 1) << reports.text();
        EXPECT_EQ(list->disabled, c.disabled);
        if (c.disabled) {
            polygon_list_free(list);
            continue;
        }
        // The face's corners run the other way in the polygon: c, b', b, a; the first of the pair
        // went, and the rest keep the coordinates they were written with.
        ASSERT_EQ(list->num_points, 3);
        const double expected[3][5] = {{100, 0, 0, 1, 0}, {0, 100, 0, 0, 1}, {0, 0, 0, 0, 0}};
        int k = 0;
        for (const point *q = list->points; q; q = q->next, ++k) {
            const double got[5] = {q->x, q->y, q->z, q->u, q->v};
            for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], expected[k][i]) << "corner " << k << " value " << i;
        }
        double plane[4];
        ASSERT_EQ(points_to_plane(plane, expected[0], expected[1], expected[2]), 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(list->plane[i], plane[i]) << i;
        polygon_list_free(list);
    }
}

TEST_F(x_format, the_module_step_places_the_mesh_by_an_object_in_a_module_named_after_the_file) {
    const std::string path = home.file("chair.x");
    triangle();
    ASSERT_EQ(engine_save_directX_format(path.c_str(), nullptr), 0);
    ASSERT_EQ(engine_read_world_design_directx_format(path.c_str()), 0);
    world_module *main = module_find_using_name(world_lists.modules, "MAIN_2");
    world_module *mesh = module_find_using_name(world_lists.modules, "chair");
    ASSERT_NE(main, nullptr);
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(world_lists.last_main_module_name, "MAIN_2");
    ASSERT_NE(main->bsp_root->objects, nullptr);
    EXPECT_EQ(main->bsp_root->objects->module, mesh);
    EXPECT_STREQ(main->bsp_root->objects->module_name, "chair");
    EXPECT_EQ(polygon_list_count(mesh->bsp_root->polygons), 1);
}

TEST_F(x_format, a_save_that_cannot_write_reports_failure) {
    triangle();
    report_capture reports;
    EXPECT_EQ(engine_save_directX_format(home.file("missing/folder/a.x").c_str(), nullptr), -1);
    EXPECT_NE(reports.text().find("engine_save_directX_format: coudnt open file"), std::string::npos);
}

// The reader takes a texture name up to the next quote: a bitmap name with one fails the save and
// leaves the old file, rather than write a file that reads back another name.
TEST_F(x_format, a_bitmap_name_with_a_quote_fails_the_save) {
    polygon_set_bitmap_name(triangle(), "say\"hi.bmp");
    const std::string path = write("a.x", "the old mesh");
    report_capture reports;
    EXPECT_EQ(engine_save_directX_format(path.c_str(), nullptr), -1);
    EXPECT_NE(reports.text().find("the bitmap name say\"hi.bmp holds a quote"), std::string::npos) << reports.text();
    EXPECT_EQ(read_file(path), "the old mesh");
}

}  // namespace
}  // namespace vxtest
