#pragma once
// Fitting a bitmap's size to the texture limits of the 3D card's device.

// What a device accepts as texture sizes (0 = no aspect limit).
struct card_texture_limits {
    int min_width, min_height;
    int max_width, max_height;
    int max_aspect_ratio;
    bool square_only;
};

struct card_texture_size {
    int width, height;
    // NULL on success, else the line to report (the bitmap then gets no card texture).
    const char *error;
};

// The power-of-two size a width x height bitmap takes on the card: each side to the nearest power
// of two (a tie rounds down), the aspect ratio limited, raised to the smallest and lowered to the
// largest size the card takes, square when the card needs it.
card_texture_size card3d_fit_texture_size(int width, int height, const card_texture_limits &limits);
