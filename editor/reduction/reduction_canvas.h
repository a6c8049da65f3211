#pragma once
// The reducer's inspection display in the editor: positions projected through the engine's current
// camera and window, shapes drawn into the device context of the last preview render with the
// display's five pens (red 2, green 2, blue 1, blue 2, yellow 2, which the dialog makes).
#include <array>
#include <cstdint>
#include <functional>

#include "reduction/reducer_view.h"

namespace braxel {

class ReductionCanvas : public reduction::SimpCanvas {
public:
    // The pens in the order of SimpPen; `world_loaded` answers whether the main window holds a world.
    ReductionCanvas(const std::array<std::uint32_t, 5> &pens, std::function<bool()> world_loaded)
        : world_loaded_(std::move(world_loaded)), pens_(pens) {}

    // The DC the preview was rendered into; the shapes go there.
    std::uint32_t RenderDC = 0;
    // The drawing surface's colour (red + 256 · green + 65536 · blue) and line width, as the
    // shapes last set them.
    std::int32_t ForeColor = 0;
    std::int32_t DrawWidth = 1;

    std::uint32_t pen(reduction::SimpPen which) const { return pens_[static_cast<std::size_t>(which)]; }

    std::int32_t Project(const reduction::Pos3 &pos, std::int32_t &x, std::int32_t &y) override;
    std::uint32_t SelectPen(reduction::SimpPen pen) override;
    void SelectBack(std::uint32_t kept) override;
    void SetForeColor(std::int32_t rgb) override { ForeColor = rgb; }
    void SetDrawWidth(std::int32_t width) override { DrawWidth = width; }
    void Ellipse(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
    void MoveTo(std::int32_t x, std::int32_t y) override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void Polygon(const std::array<std::int32_t, 6> &xy) override;
    bool WorldLoaded() override { return world_loaded_ && world_loaded_(); }
    reduction::Pos3 EyePosition() override;

private:
    std::function<bool()> world_loaded_;
    std::array<std::uint32_t, 5> pens_{};
};

}  // namespace braxel
