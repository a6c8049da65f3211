// The OBJ plug-in's reader fed any text: it either refuses the text with a line number inside it or
// gives a model whose every kept face has at least three corners naming positions and coordinates
// it holds, all of them finite, and which reads back to the same text from its own written text;
// read with a limit of corners it keeps the same faces but those over the limit. A face without
// its repeated places keeps its first corner and no two neighbours at one place; its triangles are
// made of its own corners, and a face whose outline crosses itself or covers nothing has none.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "obj_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char *>(data), size);
    objio::Model m;
    try {
        m = objio::read_obj(text);
    } catch (const objio::ObjError &e) {
        if (e.line < 1) std::abort();
        return 0;
    }
    for (const auto &face : m.faces) {
        if (face.size() < 3) std::abort();
        for (const objio::Corner &c : face)
            if (c.v < 0 || static_cast<std::size_t>(c.v) >= m.v.size() || c.vt < -1 ||
                (c.vt >= 0 && static_cast<std::size_t>(c.vt) >= m.vt.size()))
                std::abort();
    }
    // Without its repeated places a face keeps its first corner and the order of the rest, and no
    // two neighbours (the last and the first among them) lie at one place.
    for (const auto &face : m.faces) {
        const std::vector<objio::Corner> mended = objio::without_repeated_places(m, face);
        if (mended.empty() || !(mended.front() == face.front())) std::abort();
        std::size_t at = 0;
        for (const objio::Corner &c : mended) {
            while (at < face.size() && !(face[at] == c)) ++at;
            if (at++ == face.size()) std::abort();
        }
        auto place = [&m](const objio::Corner &c) { return m.v[static_cast<std::size_t>(c.v)]; };
        for (std::size_t i = 0; mended.size() > 1 && i < mended.size(); ++i)
            if (place(mended[i]) == place(mended[(i + 1) % mended.size()])) std::abort();
    }
    for (const auto &face : m.faces)
        for (const objio::Corner &c : face) {
            for (double d : m.v[static_cast<std::size_t>(c.v)])
                if (!std::isfinite(d)) std::abort();
            if (c.vt >= 0)
                for (double d : m.vt[static_cast<std::size_t>(c.vt)])
                    if (!std::isfinite(d)) std::abort();
        }
    // With the plug-in's limit of corners the same faces are kept but those over it, which are
    // counted as refused.
    const objio::Model limited = objio::read_obj(text, 100);
    std::size_t over = 0;
    std::size_t k = 0;
    for (const auto &face : m.faces) {
        if (face.size() > 100) {
            ++over;
            continue;
        }
        if (k >= limited.faces.size() || !(limited.faces[k++] == face)) std::abort();
    }
    if (k != limited.faces.size() || limited.refused.size() != m.refused.size() + over) std::abort();
    // The triangles of a face the plug-in takes (of at most 100 corners) are made of its corners,
    // at most two fewer than it has.
    for (const auto &face : limited.faces) {
        const auto triangles = objio::triangles_of(limited, face);
        if (triangles.size() + 2 > face.size() && !triangles.empty()) std::abort();
        if (objio::outline_fault(limited, face) && !triangles.empty()) std::abort();
        for (const auto &t : triangles)
            for (const objio::Corner &c : t)
                if (std::find(face.begin(), face.end(), c) == face.end()) std::abort();
    }
    // Positions no face uses may be "nan", which equals nothing: the texts are compared.
    const std::string written = objio::write_obj(m);
    if (objio::write_obj(objio::read_obj(written)) != written) std::abort();
    return 0;
}
