// Light blocks of text world files: their items, their failures and a save round trip.
#include <gtest/gtest.h>

#include "life/world_dispatch.h"
#include "core/lights/light.h"
#include "engine/formats/wld/wld_test_world.h"

namespace {

using namespace wldtest;
using WldLight = wld_world;

// Builds one LIGHT: block as text. The arguments replace the items the tests vary, and the other
// items stay fixed so that their values can be checked. An empty closing repeats the name after
// END_LIGHT:, so a block closes properly unless a test asks for another word.
std::string light_block(const std::string &name, const std::string &target = "POLYGON a",
                        const std::string &type = "LIGHT_AMBIENT LIGHT_SPECULAR", const std::string &closing = "",
                        const std::string &autos = "YES LIGHT_ADD") {
    // The words after the name are there to be passed over: the light must still be called by the
    // name alone. The fourth number of AMBIENT: is the specular shining.
    return "LIGHT: " + name + "  rest of line\n\tLOCATION: 1 2 3\n\tDIRECTION: 0 0 -2\n\tCOLOR: 10.9 20 300\n"
           "\tAMBIENT: 0.5 0.25 0.125 7\n\tRAYTRACING: YES\n\tDISTANCE: -1\n\tTARGET: " + target +
           "\n\tAUTO: " + autos + "\n\tTYPE: " + type + "\nEND_LIGHT: " + (closing.empty() ? name : closing) + "\n";
}

// Collects the engine's light list from its head. The pointers lead into that list and are no
// copies, so a test fetches them again after another load.
std::vector<const light *> lights() {
    std::vector<const light *> all;
    for (const light *l = world_lists.lights; l; l = l->next) all.push_back(l);
    return all;
}

// Two blocks of one name are loaded together: the first shows how the items are converted, the
// second that the name is made unique and that GROUP, NO and the default type are understood.
TEST_F(WldLight, ALightBlockGivesItsLight) {
    ASSERT_EQ(load(design(light_block("lamp", "POLYGON a", "LIGHT_AMBIENT LIGHT_SPECULAR", "LAMP") +
                          light_block("lamp", "GROUP NULL", "LIGHT_DEFAULT_POINTED_LIGHT", "", "NO LIGHT_SET") +
                          main_module(square("a")))),
              0)
        << errors();
    const std::vector<const light *> all = lights();
    ASSERT_EQ(all.size(), 2u);
    // A light read later stands nearer the head of the list, so the first block of the text is the
    // last entry here.
    const light *l = all[1];
    EXPECT_STREQ(l->name, "lamp");
    EXPECT_EQ(l->location[2], 3);
    // The direction is brought to unit length: 0 0 -2 has length 2, and -2 / 2 gives -1.
    EXPECT_EQ(l->direction[2], -1);
    // The fraction is cut off, not rounded: 10.9 gives 10.
    EXPECT_EQ(l->red, 10);
    EXPECT_EQ(l->ambient, 0.5);
    EXPECT_EQ(l->specular_shining, 7);
    EXPECT_EQ(l->ray_tracing, 1);
    EXPECT_EQ(l->distance_reach, -1);
    EXPECT_EQ(l->entity_kind, VORNIX_KIND_POLYGON);
    EXPECT_STREQ(l->entity_name, "a");
    EXPECT_EQ(l->activate_before_each_render, 1);
    EXPECT_EQ(l->operation, LIGHT_ADD);
    EXPECT_EQ(l->type_of_light, LIGHT_AMBIENT | LIGHT_SPECULAR);
    EXPECT_EQ(l->part_of_last_world, 1);
    EXPECT_STRNE(all[0]->name, "lamp");  // made unique
    EXPECT_EQ(all[0]->type_of_light, LIGHT_DEFAULT_POINTED_LIGHT);
    EXPECT_EQ(all[0]->activate_before_each_render, 0);
    EXPECT_EQ(all[0]->entity_kind, VORNIX_KIND_GROUP);
}

// A name the file quotes with a tab in it is stored world-safe, and so is the name a light aims at:
// the light still finds the polygon it was aimed at.
TEST_F(WldLight, ALightAimedAtAQuotedNameFindsItsPolygon) {
    ASSERT_EQ(load(design(light_block("lamp", "POLYGON \"a\tb\"") + main_module(square("\"a\tb\"")))), 0) << errors();
    const std::vector<const light *> all = lights();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_STREQ(all[0]->entity_name, "a_b");
    const polygon *p = polygon_get_first_polygon();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->name, "a_b");
    // The aim is kept as a name and as a handle. The handle can match only if the target's name
    // and the polygon's name were changed in the same way, here from a tab to an underscore.
    EXPECT_EQ(all[0]->entity_to_light, p->handle);
}

TEST_F(WldLight, LightBlocksThatFailOrWarn) {
    struct row {
        const char *what;
        std::string block;
        int result;
        const char *message;
    };
    std::string no_ambient = light_block("l");
    // Cuts from the tab before AMBIENT: up to the tab before RAYTRACING:, which is exactly one
    // line. The block of light m behind it still has its own AMBIENT:, so a search running past
    // END_LIGHT: would find that one and the load would succeed.
    no_ambient.erase(no_ambient.find("\tAMBIENT:"), no_ambient.find("\tRAYTRACING:") - no_ambient.find("\tAMBIENT:"));
    const row rows[] = {
        {"an item is never taken from the next light", no_ambient + light_block("m"), -1,
         "read_light: cant find AMBIENT:"},
        {"AUTO: neither YES nor NO", light_block("l", "POLYGON a", "LIGHT_AMBIENT", "", "MAYBE LIGHT_ADD"), -1,
         "cant find YES or NO (AUTO:)"},
        {"no end word", light_block("l").substr(0, light_block("l").find("END_LIGHT:")), -1,
         "cant find END_LIGHT:"},
        {"another closing name", light_block("l", "POLYGON a", "LIGHT_AMBIENT", "k"), 0,
         "name is different than the light begin name"},
        {"another target kind", light_block("l", "a"), 0, "invalid target type"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        const std::string now = errors();
        // Without a log, errors() gives a placeholder text. Its length must not count as an
        // offset, or the search below would skip the start of the log the load then writes.
        const std::size_t before = now == "<no error.log>" ? 0 : now.size();
        EXPECT_EQ(load(design(r.block + main_module(square("a")))), r.result);
        EXPECT_NE(errors().find(r.message, before), std::string::npos) << errors().substr(before);
        // A failed load leaves no light behind, not even one whose block was read in full before
        // the failure.
        if (r.result != 0) { EXPECT_EQ(world_lists.lights, nullptr); }
    }
}

TEST_F(WldLight, ASaveKeepsLightsAndTheirOrder) {
    // The offset is taken from a sun block with default arguments. It fits the block being changed
    // because the text before DIRECTION: depends on the name alone. The new direction has no short
    // unit form (1 / 1.4457 is about 0.6917), so the round trip also covers rounded numbers.
    ASSERT_EQ(load(design(light_block("\"desk lamp\"", "POLYGON a", "BLACK_LIGHT") +
                          light_block("sun", "GROUP NULL", "LIGHT_DIRECTIONAL LIGHT_DIFFUSE").replace(
                              light_block("sun").find("0 0 -2"), 6, "1 1 0.3") +
                          main_module(square("a")))),
              0)
        << errors();
    ASSERT_EQ(engine_save(home.file("c.wld").c_str(), nullptr, 0x1000), 0) << errors();
    const std::string text = vxtest::read_file(home.file("c.wld"));
    // The name holds a space, so the save has to quote it again, and its lines end in CR LF
    // although the loaded text had plain line feeds.
    EXPECT_NE(text.find("LIGHT: \"desk lamp\"\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tTARGET: POLYGON a\r\n\tAUTO: YES LIGHT_ADD\r\n\tTYPE: BLACK_LIGHT\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\tTYPE: LIGHT_DIRECTIONAL LIGHT_DIFFUSE\r\n"), std::string::npos) << text;
    ASSERT_EQ(VORNIX_engine_load_world("c.wld", folder().c_str(), "bitmaps", editor_no_bitmaps), 0) << errors();
    const std::vector<const light *> all = lights();
    ASSERT_EQ(all.size(), 2u);
    // The last block read comes first in the list, as after the first load. A save that wrote the
    // blocks in list order would swap the two lights here.
    EXPECT_STREQ(all[0]->name, "sun");
    EXPECT_STREQ(all[1]->name, "desk lamp");
    // BLACK_LIGHT is the word for a light without type flags, which is why it comes back as 0 and
    // is still written as a word.
    EXPECT_EQ(all[1]->type_of_light, 0);
    ASSERT_EQ(engine_save(home.file("d.wld").c_str(), nullptr, 0x1000), 0);
    EXPECT_EQ(vxtest::read_file(home.file("d.wld")), text);
}

}  // namespace
