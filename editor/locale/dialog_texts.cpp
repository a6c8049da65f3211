/*
 * Maps the controls of each dialog to the numbers of their texts. A row pairs a control name and a
 * property with a string number; tab and keyed rows also carry a position or a key. No displayed
 * text is held here, so the same tables serve every language that keeps the numbering. The
 * per-dialog arrays feed kDialogs, the one list both lookups read: one returns it whole, the other
 * finds a dialog's rows by name. Everything is constant data with static storage, so returned
 * spans stay valid for the whole run.
 */
#include "locale/dialog_texts.h"

namespace braxel {
namespace {

using P = TextProperty;
// Short names for the two commonest properties keep the rows narrow; tab captions and keyed tool
// tips are spelled out through P.
constexpr P C = P::Caption;
constexpr P T = P::ToolTip;

// 424 "&Ok", 425 "&Cancel", 456 "&Apply" serve every dialog; 143 "X", 142 "Y", 141 "Z" every axis.
constexpr TextRow kAbout[] = {
    {"", C, 405}, {"Label1", C, 406}, {"Label2", C, 407}, {"Label3", C, 408}, {"Label4", C, 409}, {"Label5", C, 410},
};
// The current and target option arrays share their texts index by index: number 420 + i serves
// both opnCurrObj(i) and opnTargetObj(i), so index 2 gives 422 on both sides. Changing one of
// these strings changes both columns.
constexpr TextRow kAlign[] = {
    {"", C, 112},          {"chkCoordinate(0)", C, 415}, {"chkCoordinate(1)", C, 416}, {"chkCoordinate(2)", C, 417},
    {"Frame2", C, 418},    {"Frame3", C, 419},           {"opnCurrObj(0)", C, 420},    {"opnTargetObj(0)", C, 420},
    {"opnCurrObj(1)", C, 421}, {"opnTargetObj(1)", C, 421}, {"opnCurrObj(2)", C, 422}, {"opnTargetObj(2)", C, 422},
    {"opnCurrObj(3)", C, 423}, {"opnTargetObj(3)", C, 423}, {"cmdOk", C, 424},         {"cmdCancel", C, 425},
};
// Both apply-to-all buttons take 430, so its wording has to suit frame time and transparent colour
// alike. Image1 and txtFrmTime get a tool tip only.
constexpr TextRow kAnimation[] = {
    {"", C, 426},          {"Label1", C, 427},         {"Image1", T, 428},        {"cmdInsert", C, 429},
    {"cmdApplyFrmTimeAll", C, 430}, {"cmdApplyTransClrToAll", C, 430}, {"chkTransparent", C, 431},
    {"txtFrmTime", T, 432}, {"Label2", C, 433},        {"cmdOk", C, 424},         {"cmdCancel", C, 425},
};
// Label3 has two rows because a row sets one property: tool tip 438, shared with updwnIntensity,
// and caption 440. They are not duplicates, and dropping either leaves that property without its
// text.
constexpr TextRow kAtmsEffect[] = {
    {"", C, 437}, {"Label3", T, 438}, {"updwnIntensity", T, 438}, {"Label1", C, 439}, {"Label3", C, 440},
};
// The axis numbers run downwards as the index rises, 143 - i: index 0 gives 143 (X) and index 2
// gives 141 (Z).
constexpr TextRow kBend[] = {
    {"", C, 319},          {"Frame1", C, 556},          {"Frame2", C, 557},         {"chkInteractive", C, 558},
    {"Label1", C, 559},    {"opnAlongAxis(0)", C, 143}, {"opnAlongAxis(1)", C, 142}, {"opnAlongAxis(2)", C, 141},
    {"Label2", C, 566},    {"cmdOk", C, 424},           {"cmdCancel", C, 425},
};
// Several labels repeat a number (442 to 445 and 447 each appear twice), so one string feeds two
// places in the dialog. To word such a pair differently, give one of them a number of its own.
constexpr TextRow kCamChaseParams[] = {
    {"", C, 441},         {"lblSoftness", C, 442}, {"Label6", C, 442},      {"Label28", C, 443}, {"Label17", C, 444},
    {"Label19", C, 445},  {"Label3", C, 443},      {"Label2", C, 444},      {"Label5", C, 445},  {"lblDistance", C, 446},
    {"Label1", C, 447},   {"Label16", C, 447},     {"chkTrkFall", C, 448},  {"Label4", C, 449},  {"Frame3", C, 450},
    {"Label10", C, 143},  {"Label11", C, 142},     {"Label8", C, 141},      {"Label15", C, 451}, {"Label14", C, 452},
    {"Label13", C, 453},  {"Label9", C, 454},      {"Label18", C, 455},     {"cmdApply", C, 456}, {"cmdOk", C, 424},
    {"cmdCancel", C, 425},
};
// cmdOk shows 461 here, not the shared 424, so a change to 424 does not reach this button.
constexpr TextRow kCreateTrack[] = {
    {"", C, 457}, {"cmdCircular", C, 458}, {"cmdCustom", C, 459}, {"Frame1", C, 460}, {"cmdOk", C, 461}, {"Label2", C, 462},
};
// cmdBitmap takes 196, from outside the dialog's own run of 463 to 466; renumbering that run must
// leave it alone.
constexpr TextRow kDisplace[] = {
    {"", C, 463},       {"Frame2", C, 464},   {"Label2", C, 465},   {"Label1", C, 466},
    {"opnDir(0)", C, 143}, {"opnDir(1)", C, 142}, {"opnDir(2)", C, 141}, {"cmdBitmap", C, 196},
};
constexpr TextRow kDuplicate[] = {
    {"", C, 467},          {"Label2", C, 468},    {"Frame1", C, 469},  {"Label1(0)", C, 143},
    {"Label1(1)", C, 142}, {"Label1(2)", C, 141}, {"cmdOk", C, 424},   {"cmdCancel", C, 425},
};
constexpr TextRow kError[] = {
    {"", C, 470}, {"cmdQuit", C, 471}, {"cmdEmailReport", C, 472}, {"Label3", C, 473}, {"Label2", C, 474}, {"Label1", C, 475},
};
// The index picks the text in two descending runs: 143 - i for opnAxis(0) to (2), and 487 - i for
// (3) to (5), so index 3 gives 484 and index 5 gives 482. Index 6 stands apart with 480.
constexpr TextRow kMirror[] = {
    {"", C, 478},         {"Frame1", C, 479},    {"opnAxis(6)", C, 480}, {"chkCopy", C, 481},   {"opnAxis(3)", C, 484},
    {"opnAxis(4)", C, 483}, {"opnAxis(5)", C, 482}, {"opnAxis(0)", C, 143}, {"opnAxis(1)", C, 142}, {"opnAxis(2)", C, 141},
    {"cmdOk", C, 424},    {"cmdCancel", C, 425},
};
// chkGroups borrows 214, while the dialog's other own texts run from 493 to 497.
constexpr TextRow kSelectionWindow[] = {
    {"", C, 493},       {"cmdAll", C, 494}, {"cmdNone", C, 495},  {"chkLights", C, 496},
    {"chkCams", C, 497}, {"chkGroups", C, 214}, {"cmdOk", C, 424}, {"cmdCancel", C, 425},
};
constexpr TextRow kSurfaceSimplification[] = {
    {"", C, 498},              {"Label3", C, 499},           {"Label4", C, 500},       {"chkProtectPolClrBndr", C, 501},
    {"chkLockSelVertices", C, 502}, {"chkProsGeomOnly", C, 503}, {"Command1", C, 504}, {"chkPrtTxrSm", C, 505},
    {"UpDown1", T, 506},       {"cmdSimplify", C, 507},      {"Label1", C, 508},       {"opnSelectPts", C, 509},
    {"opnMoveCam", C, 510},    {"chkIgnoreBckFaced", C, 511}, {"cmdHlp", C, 512},      {"cmdAbout", C, 513},
    {"chkZeroErrSimp", C, 514},
};
constexpr TextRow kTemplate[] = {{"", C, 515}, {"cmdOk", C, 424}, {"cmdCancel", C, 425}};
constexpr TextRow kTip[] = {
    {"", C, 516}, {"chkLoadTipsAtStartup", C, 517}, {"cmdNextTip", C, 518}, {"Label1", C, 519}, {"cmdOk", C, 424},
};
constexpr TextRow kTrnsClrPcr[] = {{"", C, 520}, {"Check1", C, 521}, {"cmdOk", C, 424}, {"cmdCancel", C, 425}};
// cmdCompute is listed twice, once for its caption (530) and once for its tool tip (531).
constexpr TextRow kLightMapParameterInput[] = {
    {"", C, 522},       {"Label8", C, 523},     {"Label6", C, 524},     {"Frame1", C, 525},   {"chkRaytracing", C, 526},
    {"Label3", C, 527}, {"Label2", C, 528},     {"lblMaxSize", C, 529}, {"cmdCompute", C, 530}, {"cmdCompute", T, 531},
};
// The tab captions: tab 0, 1, 2 in turn, the current tab kept (the applier never changes it).
constexpr TextRow kPrefrences[] = {
    {"", C, 532},             {"cmdDefault(0)", C, 533}, {"cmdDefault(1)", C, 533}, {"cmdDefault(2)", C, 533},
    {"chkShowSplash", C, 534}, {"Label2", C, 535},       {"Label1", C, 536},        {"Label3", C, 537},
    {"Label6", C, 538},       {"Label7", C, 539},        {"Label8", C, 540},        {"Label9", C, 541},
    {"Frame4", C, 542},       {"cmdSaveToolbar", C, 543}, {"cmdRestoreToolbar", C, 544}, {"Command1", C, 545},
    {"Label5", C, 546},       {"chkGrid", C, 395},       {"chkGridSnap", C, 396},   {"cmdOk", C, 424},
    {"cmdApply", C, 456},     {"cmdCancel", C, 425},     {"Label10", C, 601},
    {"tabOptions", P::TabCaption, 628, 0}, {"tabOptions", P::TabCaption, 629, 1}, {"tabOptions", P::TabCaption, 630, 2},
};
// A toolbar name alone does not single out a button, so each of these rows adds the button's key
// as its last field, with the position before it left at 0. The keys are identifiers, not shown
// texts: they stay as they are in every language.
constexpr TextRow kTextureMapping[] = {
    {"", C, 547},
    {"tbrBottom", P::KeyToolTip, 548, 0, "Selected Only"},
    {"tbrBottom", P::KeyToolTip, 549, 0, "Mirror"},
    {"tbrTextureMapping", P::KeyToolTip, 550, 0, "Texture On/Off"},
    {"tbrTextureMapping", P::KeyToolTip, 103, 0, "Select"},
    {"tbrTextureMapping", P::KeyToolTip, 104, 0, "Move"},
    {"tbrTextureMapping", P::KeyToolTip, 105, 0, "Rotate"},
    {"tbrTextureMapping", P::KeyToolTip, 106, 0, "Scale"},
    {"tbrTextureMapping", P::KeyToolTip, 598, 0, "Zoom"},
    {"tbrTextureMapping", P::KeyToolTip, 107, 0, "Pan"},
    {"tbrTextureMapping", P::KeyToolTip, 118, 0, "Zoom Extent"},
};
// The axis labels of the six boxes' rows: Label1(i) "X", Label2(i) "Y", Label3(i) "Z", i = 1 to 6.
constexpr TextRow kTransformParameters[] = {
    {"", C, 551},          {"frmRotate2", C, 552}, {"frmScale2", C, 552}, {"frmMove2", C, 553}, {"frmMove1", C, 554},
    {"frmRotate1", C, 555}, {"frmScale1", C, 555}, {"frmMove3", C, 600},  {"frmRotate3", C, 600}, {"frmScale3", C, 600},
    {"Label1(1)", C, 143}, {"Label2(1)", C, 142}, {"Label3(1)", C, 141},
    {"Label1(2)", C, 143}, {"Label2(2)", C, 142}, {"Label3(2)", C, 141},
    {"Label1(3)", C, 143}, {"Label2(3)", C, 142}, {"Label3(3)", C, 141},
    {"Label1(4)", C, 143}, {"Label2(4)", C, 142}, {"Label3(4)", C, 141},
    {"Label1(5)", C, 143}, {"Label2(5)", C, 142}, {"Label3(5)", C, 141},
    {"Label1(6)", C, 143}, {"Label2(6)", C, 142}, {"Label3(6)", C, 141},
};

// A table takes effect only once it is listed here; otherwise a lookup of its dialog finds
// nothing. The row count comes from the array itself, so adding a row needs no change here. Some
// names begin with "form" and others with "frm", and the lookup needs the exact spelling.
constexpr DialogTexts kDialogs[] = {
    {"formAbout", kAbout},
    {"formAlign", kAlign},
    {"formAnimation", kAnimation},
    {"formAtmsEffect", kAtmsEffect},
    {"formBend", kBend},
    {"formCamChaseParams", kCamChaseParams},
    {"formCreateTrack", kCreateTrack},
    {"formDisplace", kDisplace},
    {"formDuplicate", kDuplicate},
    {"formError", kError},
    {"formMirror", kMirror},
    {"formSelectionWindow", kSelectionWindow},
    {"formSurfaceSimplification", kSurfaceSimplification},
    {"formTemplate", kTemplate},
    {"formTip", kTip},
    {"formTrnsClrPcr", kTrnsClrPcr},
    {"frmLightMapParameterInput", kLightMapParameterInput},
    {"frmPrefrences", kPrefrences},
    {"frmTextureMapping", kTextureMapping},
    {"frmTransformParameters", kTransformParameters},
};

}  // namespace

// A view of the table itself, in the order listed above; nothing is copied.
std::span<const DialogTexts> dialog_texts() { return kDialogs; }

// Compares names in turn, exactly and with regard to case: "formAlign" matches the second entry
// and gives its 16 rows, while "FormAlign" matches none. If a name were listed twice, the first
// entry would win.
std::span<const TextRow> dialog_texts(const std::string &dialog) {
    for (const DialogTexts &d : kDialogs)
        if (dialog == d.dialog) return d.rows;
    // An unknown dialog gives an empty span, not an error, so a loop over the rows simply does
    // nothing. Since no table above is empty, an empty result means the name was not found.
    return {};
}

}  // namespace braxel
