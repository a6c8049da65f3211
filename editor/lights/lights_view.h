#pragma once
// What the lights part needs of the main window's widgets: the tree's widget, the light panel,
// the menu's items and the menu's pop-up. A window without them gets recording stand-ins from the install.
namespace braxel {

class KeyedTreeView;
class LightMenuView;
class LightFrameView;
class AtmosphereView;
class LightMapView;

class LightsView {
public:
    virtual ~LightsView() = default;
    virtual KeyedTreeView *light_tree_view() = 0;
    virtual LightMenuView *light_menu_view() = 0;
    virtual LightFrameView *light_frame_view() = 0;
    virtual AtmosphereView *atmosphere_view() = 0;
    virtual LightMapView *light_map_view() = 0;
    // The context menu at the pointer, modal: a chosen item's command has run on return.
    virtual void popup_light_menu() = 0;
};

}  // namespace braxel
