/*
 * Pairs control names and text properties with string numbers in two constant tables, handed out
 * as spans over static storage, so the rows outlive every caller.
 */
#include "textures/texture_texts.h"

namespace braxel {

namespace {

constexpr TextProperty C = TextProperty::Caption, T = TextProperty::ToolTip;

constexpr TextRow kFormAnimation[] = {
    {"", C, 426},       {"Label1", C, 427},  {"Image1", T, 428},
    {"cmdInsert", C, 429}, {"cmdApplyFrmTimeAll", C, 430}, {"cmdApplyTransClrToAll", C, 430},
    {"chkTransparent", C, 431}, {"txtFrmTime", T, 432}, {"Label2", C, 433},
    {"cmdOk", C, 424},  {"cmdCancel", C, 425},
};

// Strings 424 and 425 also serve the animation editor's OK and Cancel.
constexpr TextRow kFormTrnsClrPcr[] = {
    {"", C, 520}, {"Check1", C, 521}, {"cmdOK", C, 424}, {"cmdCancel", C, 425},
};

}  // namespace

std::span<const TextRow> LocalizeFormAnimation() { return kFormAnimation; }
std::span<const TextRow> LocalizeFormTrnsClrPcr() { return kFormTrnsClrPcr; }

}  // namespace braxel
