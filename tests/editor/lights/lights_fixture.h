#pragma once
// The lights part installed after the cameras, as the main window installs it, against the real
// engine on an empty loaded world; the widgets are the recording stand-ins.
#include <string>
#include <vector>

#include "editor/cameras/cameras_fixture.h"
#include "engine/world_calls.h"
#include "host/visibility_services.h"
#include "lights/light_menu.h"
#include "lights/light_tree.h"
#include "lights/lights_install.h"
#include "lights/visibility.h"
#include "markers/light_markers.h"

namespace braxel::test {

class LightsTest : public CamerasTest {
protected:
    explicit LightsTest(int history = 20) : CamerasTest(history) {
        install_lights(ctx);
        lights = ctx.part<LightTree>();
        lmenu = ctx.part<LightMenu>();
        vis = ctx.part<Visibility>();
        lmenu_view = ctx.part<RecordingLightMenuView>();
    }

    // A light made in the engine as a loaded world holds it (the tree is filled afterwards).
    std::uint32_t light(const std::string &name, int save_flag = 1) {
        const double at[3] = {0, 0, 0};
        std::uint32_t l = engine::light_create(name, at);
        engine::light_set_save_flag(l, save_flag);
        return l;
    }
    std::vector<std::string> light_children() { return lights->nodes().children(kLightRootKey); }
    std::string light_label(std::uint32_t l) {
        const TreeNode *n = lights->nodes().find(light_key(l));
        return n ? n->text : "<no node>";
    }
    void click_light(const std::string &key) {
        lights->nodes().select(key);
        lights->NodeClick(key);
    }
    bool light_marker_enabled(std::uint32_t l) {
        std::uint32_t m = markers.LightGrps.GetLightGrp(l);
        return m && engine::group_is_disabled(m) == 0;
    }
    bool group_enabled(std::uint32_t g) { return engine::group_is_disabled(g) == 0; }
    bool run(const std::string &command) { return ctx.commands().run(command); }

    LightTree *lights = nullptr;
    LightMenu *lmenu = nullptr;
    Visibility *vis = nullptr;
    RecordingLightMenuView *lmenu_view = nullptr;
};

}  // namespace braxel::test
