#pragma once
// Tiny MD2 models made byte by byte for the 3D animation tests: a header, texture coordinates,
// triangles and frames (scale, translate, name, one byte per axis and vertex).
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vxtest {

struct md2_frame_spec {
    std::string name;
    std::array<float, 3> scale{1, 1, 1};
    std::array<float, 3> translate{0, 0, 0};
    std::vector<std::array<std::uint8_t, 3>> vertices;
};

struct md2_spec {
    int skin_width = 64, skin_height = 32;
    std::vector<std::array<std::int16_t, 2>> st;  // texture coordinates
    std::vector<std::array<std::uint16_t, 6>> triangles;  // three vertex indexes, three st indexes
    std::vector<md2_frame_spec> frames;
};

inline void put32(std::vector<unsigned char> &b, std::size_t at, std::int32_t v) { std::memcpy(&b[at], &v, 4); }

inline std::vector<unsigned char> make_md2(const md2_spec &s) {
    const int vertices = s.frames.empty() ? 0 : static_cast<int>(s.frames[0].vertices.size());
    const int frame_size = 40 + 4 * vertices;
    const int ofs_st = 68;
    const int ofs_tris = ofs_st + 4 * static_cast<int>(s.st.size());
    const int ofs_frames = ofs_tris + 12 * static_cast<int>(s.triangles.size());
    const int end = ofs_frames + frame_size * static_cast<int>(s.frames.size());
    std::vector<unsigned char> b(static_cast<std::size_t>(end), 0);
    std::memcpy(b.data(), "IDP2", 4);
    put32(b, 4, 8);
    put32(b, 8, s.skin_width);
    put32(b, 12, s.skin_height);
    put32(b, 16, frame_size);
    put32(b, 24, vertices);
    put32(b, 28, static_cast<int>(s.st.size()));
    put32(b, 32, static_cast<int>(s.triangles.size()));
    put32(b, 40, static_cast<int>(s.frames.size()));
    put32(b, 48, ofs_st);
    put32(b, 52, ofs_tris);
    put32(b, 56, ofs_frames);
    put32(b, 64, end);
    for (std::size_t i = 0; i < s.st.size(); ++i) std::memcpy(&b[ofs_st + 4 * i], s.st[i].data(), 4);
    for (std::size_t i = 0; i < s.triangles.size(); ++i) std::memcpy(&b[ofs_tris + 12 * i], s.triangles[i].data(), 12);
    for (std::size_t f = 0; f < s.frames.size(); ++f) {
        const std::size_t at = ofs_frames + frame_size * f;
        std::memcpy(&b[at], s.frames[f].scale.data(), 12);
        std::memcpy(&b[at + 12], s.frames[f].translate.data(), 12);
        std::memcpy(&b[at + 24], s.frames[f].name.data(), s.frames[f].name.size() < 16 ? s.frames[f].name.size() : 16);
        for (std::size_t v = 0; v < s.frames[f].vertices.size(); ++v)
            std::memcpy(&b[at + 40 + 4 * v], s.frames[f].vertices[v].data(), 3);
    }
    return b;
}

// One triangle (vertices 0, 1, 2) whose frames are named by `names`; in frame f vertex 0 lies at
// byte (f, 0, 0), vertex 1 at (f, 10, 0), vertex 2 at (f, 0, 10), scale 1, no translation, so that
// the decoded x of every corner is -f.
inline md2_spec one_triangle_model(const std::vector<std::string> &names) {
    md2_spec s;
    s.st = {{0, 0}, {64, 0}, {0, 32}};
    s.triangles = {{0, 1, 2, 0, 1, 2}};
    for (std::size_t f = 0; f < names.size(); ++f) {
        md2_frame_spec frame;
        frame.name = names[f];
        const auto x = static_cast<std::uint8_t>(f);
        frame.vertices = {{x, 0, 0}, {x, 10, 0}, {x, 0, 10}};
        s.frames.push_back(frame);
    }
    return s;
}

}  // namespace vxtest
