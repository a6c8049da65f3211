// The model gallery's refresh over 10 000 models in 1 000 folders three deep (ten folders of ten
// folders of ten, each last folder with ten models, their previews and a bitmaps folder), against
// the anchor in the same run: a plain recursive listing of the same tree through the same file
// steps, collecting every path. Goal: the refresh within 3 times the listing.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench_folder.h"
#include <vxplatform/file_steps.h>
#include "files/model_gallery.h"

namespace {

using namespace braxel;

class NoView : public ModelGalleryView {
public:
    std::string input_box(const std::string &) override { return ""; }
    bool show_preview_file(const std::string &) override { return false; }
    void show_no_preview() override {}
    void clear_preview() override {}
    void popup_menu(const GalleryMenu &) override {}
};

struct Gallery {
    Gallery() {
        root = gallery_root(folder.path());
        vxp::make_folder(root);
        for (int a = 0; a < 10; ++a) {
            std::string pa = root + "/Set " + std::to_string(a);
            vxp::make_folder(pa);
            for (int b = 0; b < 10; ++b) {
                std::string pb = pa + "/Kind " + std::to_string(b);
                vxp::make_folder(pb);
                for (int c = 0; c < 10; ++c) {
                    std::string pc = pb + "/Style " + std::to_string(c);
                    vxp::make_folder(pc);
                    vxp::make_folder(pc + "/bitmaps");
                    std::ofstream(pc + "/bitmaps/wood.jpg") << "x";
                    for (int m = 0; m < 10; ++m) {
                        std::string name = pc + "/Model " + std::to_string(m);
                        std::ofstream(name + ".kelmar") << "x";
                        std::ofstream(name + ".jpg") << "x";
                    }
                }
            }
        }
    }
    bench_folder folder;
    std::string root;
};

Gallery &gallery() {
    static Gallery g;
    return g;
}

void walk(const std::string &folder, std::vector<std::string> &paths) {
    std::vector<vxp::folder_entry> entries;
    if (!vxp::list_folder(folder, entries)) return;
    for (const vxp::folder_entry &e : entries) {
        std::string path = folder + "/" + e.name;
        paths.push_back(path);
        if (e.is_folder) walk(path, paths);
    }
}

void BM_RecursiveListing(benchmark::State &state) {
    Gallery &g = gallery();
    for (auto _ : state) {
        std::vector<std::string> paths;
        walk(g.root, paths);
        benchmark::DoNotOptimize(paths.data());
        if (paths.size() != 1110 + 2000 + 20000) state.SkipWithError("the tree is not whole");
    }
}
BENCHMARK(BM_RecursiveListing)->Unit(benchmark::kMillisecond);

void BM_GalleryRefresh(benchmark::State &state) {
    Gallery &g = gallery();
    NoView view;
    ModelGallery gallery(g.root, view);
    for (auto _ : state) {
        gallery.RefreshGalleryTree();
        if (gallery.nodes().size() != 1 + 1110 + 10000) state.SkipWithError("the gallery is not whole");
    }
}
BENCHMARK(BM_GalleryRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
