#include "locale/main_window_texts.h"

namespace braxel {
namespace {

using P = TextProperty;
constexpr P C = P::Caption;
constexpr P T = P::ToolTip;

constexpr TextRow kRows[] = {
    // 1. Toolbar tool tips: Toolbar1(0), (2), (5) and (6) by every shown button, the others by position.
    {"Toolbar1(0)", P::ButtonToolTips, 100},
    {"Toolbar1(1)", P::ButtonToolTip, 117, 1},
    {"Toolbar1(2)", P::ButtonToolTips, 103},
    {"Toolbar1(3)", P::ButtonToolTip, 115, 1},
    {"Toolbar1(4)", P::ButtonToolTip, 113, 1},
    {"Toolbar1(4)", P::ButtonToolTip, 114, 2},
    {"Toolbar1(4)", P::ButtonToolTip, 116, 3},
    {"Toolbar1(4)", P::ButtonToolTip, 398, 4},
    {"Toolbar1(5)", P::ButtonToolTips, 395},
    {"Toolbar1(6)", P::ButtonToolTips, 118},
    {"Toolbar1(7)", P::ButtonToolTip, 122, 1},
    {"Toolbar1(7)", P::ButtonToolTip, 123, 2},
    {"Toolbar1(7)", P::ButtonToolTip, 397, 3},
    // 2. The help file (message 14).
    {"", P::HelpFile, 14},
    // 3. The status bar's first two panels.
    {"Panel1", T, 124},
    {"Panel2", T, 125},
    // 4. The viewports' labels, named after their views in the current language.
    {"", P::ViewLabels, 126},
    // 5. The workspace.
    {"tabWorkspace", T, 318},
    // Light panel.
    {"Frame(15)", C, 130}, {"chkLightRaytracing", C, 131}, {"chkLightOn", C, 132}, {"chkAutoUpdate", C, 133},
    {"label23(10)", C, 134}, {"label23(9)", C, 135}, {"label23(8)", C, 136}, {"label23(7)", C, 137},
    {"label23(6)", C, 138}, {"label23(11)", C, 139}, {"Frame(14)", C, 140}, {"label23(5)", C, 141},
    {"label23(4)", C, 142}, {"label23(3)", C, 143}, {"Frame(13)", C, 144}, {"label23(2)", C, 141},
    {"label23(1)", C, 142}, {"label23(0)", C, 143}, {"Frame(11)", C, 145}, {"Frame(12)", C, 146},
    {"opnDecayAsSquare", C, 147}, {"opnDecalLinearly", C, 148}, {"opnLightTypeCustom", C, 149},
    {"opnLightTypeDefault", C, 150}, {"label23(12)", C, 151},
    // Texture tab buttons.
    {"cmdTextureUpdate", C, 152}, {"cmdTextureApplyToSel(1)", C, 153}, {"cmdTextureApplyToSel(0)", C, 154},
    // Camera panel.
    {"cmdCamEditChase", C, 155}, {"Frame(7)", C, 156}, {"label23(22)", C, 141}, {"label23(21)", C, 142},
    {"label23(20)", C, 143}, {"Frame(8)", C, 157}, {"spnCamDistFrmEye", T, 158}, {"label23(16)", C, 159},
    {"label23(13)", C, 160}, {"label23(15)", C, 158}, {"Frame(6)", C, 162}, {"label23(19)", C, 141},
    {"label23(18)", C, 142}, {"label23(17)", C, 143},
    // Texture mapping of the edit-group panel.
    {"cmdEditTexture", C, 163}, {"Frame(4)", C, 164}, {"opnNormal(0)", C, 143}, {"opnNormal(1)", C, 142},
    {"opnNormal(2)", C, 141}, {"opnNormal(3)", C, 165}, {"cmdPlanarMap", C, 166},
    // Create panel. The six labels take the box type's captions here; the panel captions them by its
    // chosen type itself, after this pass, both at load and on a language change.
    {"label23(30)", C, 167}, {"label23(31)", C, 168}, {"label23(32)", C, 169}, {"label23(25)", C, 170},
    {"label23(26)", C, 171}, {"label23(27)", C, 172}, {"cmdCreate", C, 173},
    // Edit-geometry panel, group controls.
    {"cmdEditGeomChase", C, 174}, {"cmdReducePols", C, 175}, {"cmdTriangulate", C, 176}, {"chkGrpDyn", C, 177},
    {"txtSelectedGrpName", P::Content, 178}, {"txtSelectedGrpName", T, 179}, {"cmdGrpClr", T, 180},
    // Edit-geometry panel, point controls.
    {"cmdEditPtDelete", C, 181}, {"chkIgnoreBackFacedForPtSel", C, 183}, {"txtWeldTh", T, 184}, {"cmdWeld", C, 185},
    // Edit-geometry panel, polygon controls.
    {"cmdDeletePol", C, 186}, {"chkIgnoreBackFacedForPolSel", C, 187}, {"label23(14)", C, 188},
    {"label23(23)", C, 189}, {"chkPolRotated", C, 190}, {"chkEditPolTrans", C, 191},
    {"cmdPoltextureTransparentClr", T, 192}, {"label23(29)", C, 193}, {"cmdFlipPol", C, 194},
    {"cmdDetachPols", C, 195}, {"txtSelPolName", P::Content, 196}, {"txtSelPolName", T, 197},
    {"tlbrCut", P::ButtonCaption, 198, 1}, {"cmdSmoothLight", C, 199}, {"cmdSmoothClearAll", C, 200},
    {"updwnSmoothLight", T, 201}, {"lblSmoothAng", T, 202}, {"label23(24)", C, 203}, {"label23(28)", C, 204},
    // Background panel (cmbBkgMap is a command button).
    {"cmbBkgMap", C, 205}, {"label23(35)", C, 206}, {"label23(34)", C, 207}, {"label23(36)", C, 208},
    {"label23(33)", C, 209},
    // Track panel.
    {"tlbrBtnInsert", P::ButtonCaption, 210, 1}, {"cmdTrkPtDelete", C, 211},
    // The workspace's pictures are the tabs' own: Image1(2) the textures' tab 3, Image1(0) the model
    // gallery's tab 4, Image1(5) the groups' tab 0, Image1(4) the edit-group tab 1, Image1(3) the
    // cameras' tab 2, Image1(1) the lights' tab 5; each tab shows its text and has it as tool tip.
    {"tabWorkspace", P::TabCaption, 212, 3}, {"tabWorkspace", P::TabToolTip, 212, 3},
    {"tabWorkspace", P::TabCaption, 213, 4}, {"tabWorkspace", P::TabToolTip, 213, 4},
    {"tabWorkspace", P::TabCaption, 214, 0}, {"tabWorkspace", P::TabToolTip, 214, 0},
    {"tabWorkspace", P::TabCaption, 215, 1}, {"tabWorkspace", P::TabToolTip, 215, 1},
    {"tabWorkspace", P::TabCaption, 216, 2}, {"tabWorkspace", P::TabToolTip, 216, 2},
    {"tabWorkspace", P::TabCaption, 217, 5}, {"tabWorkspace", P::TabToolTip, 217, 5},
    // 6. Menus: captions only.
    {"mnuFile", C, 218}, {"mnuNew", C, 219}, {"mnuOpenFile", C, 220}, {"mnuAddWorld", C, 221},
    {"mnuCloseFile", C, 222}, {"mnuSave", C, 223}, {"mnuSaveAs", C, 224}, {"mnuImportFile", C, 399},
    {"mnuExportFile", C, 400}, {"mnuExit", C, 225},
    {"mnuEdit", C, 226}, {"mnuDelete", C, 401}, {"mnuUndo", C, 227}, {"mnuRedo", C, 228}, {"mnuSelectAll", C, 229},
    {"mnuSelectInvert", C, 230}, {"mnuHold", C, 231}, {"mnuFetch", C, 232}, {"mnuPreference", C, 233},
    {"mnuView", C, 234}, {"mnuToolbar", C, 235}, {"mnuStatusBar", C, 236}, {"mnuWorkspace", C, 237},
    {"mnuHideSelected", C, 238}, {"mnuHideUnSelected", C, 239}, {"mnuUnhideAll", C, 240},
    {"mnuRedrawAllViews", C, 241}, {"mnuResetViews", C, 242}, {"mnuToolbarBands_", C, 402},
    {"mnuViewerMode", C, 244}, {"mnuExpertMode", C, 245},
    {"mnuGrp", C, 246}, {"mnuGroup", C, 246}, {"mnuUngroup", C, 247}, {"mnuAttach", C, 248}, {"mnuDetach", C, 249},
    {"mnuUngroupAll", C, 250}, {"mnuGrpDelete", C, 251}, {"mnuProperties", C, 252},
    {"mnuCreate", C, 253}, {"mnuStdGroups", C, 254}, {"mnuStdGroup(0)", C, 255}, {"mnuStdGroup(1)", C, 256},
    {"mnuStdGroup(2)", C, 257}, {"mnuStdGroup(3)", C, 258}, {"mnuStdGroup(4)", C, 259}, {"mnuStdGroup(5)", C, 260},
    {"mnuCamera", C, 261}, {"mnuLight", C, 262}, {"mnuOmnidirectional", C, 263}, {"mnuDirectional", C, 264},
    {"mnuTrack", C, 265}, {"mnuCircular", C, 266}, {"mnuCustom", C, 267}, {"mnuLightMaps", C, 268},
    {"mnuHelp", C, 269}, {"mnuHelpSubMnu(0)", C, 270}, {"mnuHelpSubMnu(1)", C, 271}, {"mnuHelpSubMnu(3)", C, 272},
    {"mnuHelpSubMnu(5)", C, 273},
    {"mnuWinView", C, 274}, {"mnuWinViewTop", C, 275}, {"mnuWinViewsBottom", C, 276}, {"mnuWinViewLeft", C, 277},
    {"mnuWinViewRight", C, 278}, {"mnuWinViewFront", C, 279}, {"mnuWinViewBack", C, 280},
    {"mnuWinViewPerspective", C, 281}, {"mnuWinViewCam", C, 282}, {"mnuWinWiewMaxMin", C, 283},
    {"mnuGroupMenu", C, 284}, {"mnuGroupMenuRemoveFrmGrp", C, 285}, {"mnuGroupMenuUngroup", C, 286},
    {"mnuGroupMenuRemoveLight", C, 287}, {"mnuGroupMenuRemoveLightMaps", C, 288}, {"mnuGroupMenuDelete", C, 289},
    {"mnuGroupMenuHide", C, 290}, {"mnuGroupMenuUnhide", C, 291}, {"mnuGroupMenuProperties", C, 292},
    {"mnuLightMenu", C, 293}, {"mnuLightMenuNew", C, 294}, {"mnuLightMenuDelete", C, 295},
    {"mnuLightMenuHide", C, 296}, {"mnuLightMenuUnhide", C, 297}, {"mnuLightMenuHideAll", C, 298},
    {"mnuLightMenuShowAll", C, 299},
    {"mnuCamTrkBkMenu", C, 300}, {"mnuCamTrkBkMenuNew", C, 301}, {"mnuCamTrkBkMenuDelete", C, 302},
    {"mnuCamTrkBkMenuSaveCurrent", C, 303}, {"mnuCamTrkBkMenuHide", C, 304}, {"mnuCamTrkBkMenuUnhide", C, 305},
    {"mnuCamTrkBkMenuHideAll", C, 306}, {"mnuCamTrkBkMenuShowAll", C, 307},
    {"mnuTexture", C, 308}, {"mnuTextureNew", C, 309}, {"mnuTextureEdit", C, 310}, {"mnuTextureUpdate", C, 311},
    {"mnuTextureDelete", C, 312},
    {"mnuModelGallery", C, 313}, {"mnuModelGalleryAdd", C, 314}, {"mnuModelGalleryAddFolder", C, 315},
    {"mnuModelGalleryDeleteFolder", C, 316}, {"mnuModelGalleryRemove", C, 317},
    // 7. The combo boxes, cleared and refilled from the message table (cone before cylinder).
    {"cmbObj", P::ComboItem, 3}, {"cmbObj", P::ComboItem, 4}, {"cmbObj", P::ComboItem, 5},
    {"cmbObjEditGeom", P::ComboItem, 6}, {"cmbObjEditGeom", P::ComboItem, 10},
    {"cmbNewObjType", P::ComboItem, 32}, {"cmbNewObjType", P::ComboItem, 84}, {"cmbNewObjType", P::ComboItem, 33},
    {"cmbNewObjType", P::ComboItem, 85}, {"cmbNewObjType", P::ComboItem, 34}, {"cmbNewObjType", P::ComboItem, 35},
    // 8. The Toolbar Bands menu: the built-in bands' items.
    {"mnuToolbarBands(0)", C, 631}, {"mnuToolbarBands(1)", C, 117}, {"mnuToolbarBands(2)", C, 632},
    {"mnuToolbarBands(3)", C, 115}, {"mnuToolbarBands(4)", C, 633}, {"mnuToolbarBands(5)", C, 395},
    {"mnuToolbarBands(6)", C, 634}, {"mnuToolbarBands(7)", C, 635},
};

}  // namespace

std::span<const TextRow> main_window_texts() { return kRows; }

}  // namespace braxel
