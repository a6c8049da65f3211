/*
 * Lets a test describe a small MD2 model as an md2_spec and load it through the engine's file
 * loader. load() builds the model's bytes, write() stores them under the fixture's home folder,
 * and the resulting path goes to the loader. The two static helpers build numbered names and find
 * a loaded sequence by its exact name.
 */
#pragma once
// A viewer-mode world with a fake clock into which tests load small hand-made models.
#include <fstream>
#include <string>
#include <vector>

#include "core/polygons/polygon.h"
#include "core/world/world_state.h"
#include "formats/anim3d/anim3d.h"
#include "support/md2_maker.h"
#include "support/object_world.h"

namespace vxtest {

class anim3d_world : public object_world {
protected:
    std::string write(const std::string &name, const std::vector<unsigned char> &bytes) {
        const std::string path = home.file(name);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    animation3d *load(const std::string &name, const md2_spec &spec, polygon **list = nullptr) {
        polygon *own = nullptr;
        // Without a list from the caller the model's polygons are freed here and just the
        // animation is returned; with one, freeing them is the caller's task.
        animation3d *a = anim3d_load_md2_file(write(name, make_md2(spec)).c_str(), list ? list : &own);
        polygon_list_free(own);
        return a;
    }
    static std::vector<std::string> names(const std::string &base, int first, int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) out.push_back(base + std::to_string(first + i));
        return out;
    }
    static sequence3d *sequence_named(animation3d *a, const char *name) {
        for (sequence3d *s = a->sequences; s; s = s->next)
            if (std::string(s->name) == name) return s;
        return nullptr;
    }
};

}  // namespace vxtest
