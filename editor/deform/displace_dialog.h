#pragma once
// The displace deformer as plain logic: a bitmap laid over the group's box across an axis pushes
// every vertex of a triangulated working copy along that axis by the brightness under it times
// the strength. Closing keeps the copy, recorded as a replacement (code 22), or brings the source
// back when no copy was made. A recomputation that fails part way leaves no copy behind.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "deform/deform_world.h"
#include "deform/working_copy.h"
#include "geometry/maths.h"

namespace braxel {

// The pixels of a bitmap as the sampling reads them: W x H palette indices, top row first, and
// the brightness of each palette index (0 to 1).
struct DisplaceSampler {
    int W = 0, H = 0;
    const unsigned char *M = nullptr;
    std::vector<double> brightness;  // by palette index; indexes past it read 0

    // The bitmap's pixels and palette as the engine holds them.
    static DisplaceSampler of(std::uint32_t bitmap);
    bool usable() const { return W > 0 && H > 0 && M; }
    // The brightness at the place (u, v) of the picture, each 0 at the box's minimum and 1 at its
    // maximum; the pixel nearest, clamped into the picture on both sides.
    double sample(double u, double v) const;
};

// Where a coordinate lies between the box's bounds: 0 on a zero extent.
double displace_fraction(double value, double min, double extent);

// Moves every vertex of the group (its welded sets) along the axis by the strength times the
// brightness under it, in place (no revalidation). A sampler without pixels is an error.
void DisplacePass(std::uint32_t group, const DisplaceSampler &sampler, int axis, double strength);

class DisplaceDialog {
public:
    explicit DisplaceDialog(DeformWorld &world) : w_(world), copy_(world) {}

    // The controls (design state at every load).
    std::string txtStrength = "0.0";
    bool StrengthEnabled = false;
    std::string cmdBitmapCaption;
    int opnDir = 2;
    int updwnStrength = 0;

    // Form state.
    std::uint32_t DisplaceBitmap = 0;
    std::string Strength = "0";  // the accepted strength (the up-down's Tag)
    double StrengthStep = 0.000001;
    std::string LastValidStrength = "0.0";
    int Recomputations = 0;

    // The bitmap file chosen, "" when cancelled (GetOpenedBitmapFile).
    std::function<std::string()> choose_bitmap;

    const WorkingCopy &copy() const { return copy_; }

    void DisplaceGrp(const std::function<void()> &show);
    void Form_Load();
    void Form_Unload();
    void cmdBitmap_Click();
    void opnDir_Click(int index);
    // The box's text typed; Enter or focus loss commits it.
    void txtStrength_Change(const std::string &text) { txtStrength = text; }
    void txtStrength_KeyPress(int key);
    void txtStrength_LostFocus();
    // An arrow of the up-down (+1 or -1); its release ends the acceleration.
    void updwnStrength_Change(int value);
    void updwnStrength_MouseUp();

    void Displace();

private:
    double strength() const;
    void displace_copy(std::uint32_t work);
    DeformWorld &w_;
    WorkingCopy copy_;
    bool open_ = false;
};

}  // namespace braxel
