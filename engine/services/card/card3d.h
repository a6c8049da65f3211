#pragma once
// The 3D card path as a whole: the device opened from the card library, its state pipeline and the
// life cycle (start, leave, the frame's start and end). The settings it reads are the world's card
// settings (render_settings.card); the card mode is engine_settings.card_3d.
#include <string>

#include "vxplatform/card.h"
#include "vxplatform/windows.h"

class card_pipeline;

struct card3d_record {
    vxcard::device *device = nullptr;
    card_pipeline *pipe = nullptr;
    vxcard::device_caps caps{};
    vxp::window_id window = 0;
    int window_x = 0, window_y = 0;
    int render_width = 0, render_height = 0;
    int device_zbuffer = 0;
    int present = 1;              // 0 while a frame is drawn for a device context, or a first eye
    int stereo = 0;               // 1 while a frame is drawn as two eyes
    float view[16] = {};          // the frame's view matrix
    int frames_since_start = 0;   // the banner shows in the first 30
    int in_scene = 0;
    int vertex_fog_on = 0;          // the fog factor of each vertex is in use
    int table_fog_on = 0;           // the card fogs by eye depth
    unsigned int last_fog_colour = 0xFFFFFFFFu;
};
extern card3d_record card3d;

// The text over the first frames after a start (while the frame rate is not shown).
constexpr const char *card3d_banner = "vornix 3D engine V=6.01";
constexpr int card3d_banner_frames = 30;
// Set to have the card switched back on after the frame (a leave forced by the display); the card's
// close clears it.
extern int card3d_switch_request;
// The colour filter of the stereoscopic mode (1 to 6), chosen when the mode is set.
extern int card3d_stereo_filter;

// Where the card library is looked for: $VORNIX_CARD_LIBRARY, else beside the engine.
std::string card_library_path();
// Tests draw with a device of their own: it is used by the next starts instead of the library's
// (NULL goes back to the library). The caller keeps it alive until the card is left.
void card3d_use_device_for_tests(vxcard::device *device);

// Switches the card path on for the window (0 for the engine's window): 0, or -1 with the reason
// reported and software rendering left in charge.
int card3d_init(vxp::window_id window);
// Switches it off (nothing when off).
void card3d_close();
// Close, then start again on the window with the driver dialog hidden.
int card3d_reinit(vxp::window_id window);
// At engine close: the card is left and its library unloaded.
void card3d_shutdown();

// The default filtering of both stages, at once when the card is on.
void card3d_set_texture_filtering(bool stage0, bool stage1);
void card3d_set_antialias_state(bool on);

// Follows the atmosphere: fog on while its intensity is not 0, in its colour; vertex fog where the
// card has it, else fog by eye depth up to the world's mean fade distance.
void card3d_update_fog();

// The card's picture size (0 x 0 while it is off).
int card3d_get_render_width();
int card3d_get_render_height();
