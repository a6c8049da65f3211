#include "render/renderer_state.h"

renderer_record renderer = [] {
    renderer_record r;
    r.picture.bytes_per_cell = 2;
    r.coverage.bytes_per_cell = 1;
    r.zbuffer.bytes_per_cell = 4;
    return r;
}();

void init_renderer_buffers() {
    init_draw_buffer(&renderer.coverage, 1);
    init_draw_buffer(&renderer.zbuffer, 4);
}

void free_renderer_buffers() {
    free_draw_buffer(&renderer.coverage);
    free_draw_buffer(&renderer.zbuffer);
}

int size_renderer_buffers(int stride, int height) {
    // One bit per pixel in whole 32-bit words, plus one word: the span code reads the word of the
    // last pixel of a row.
    long long pixels = static_cast<long long>(stride) * height;
    long long bytes = (pixels + 31) / 32 * 4 + 4;
    if (bytes > 0x7fffffffLL) return -1;
    if (set_buffer_dimentions(&renderer.coverage, static_cast<int>(bytes), 1) != 0) return -1;
    return set_buffer_dimentions(&renderer.zbuffer, stride, height);
}
