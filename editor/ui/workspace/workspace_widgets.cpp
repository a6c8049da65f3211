/*
 * Builds the controls on pages 1, 2 and 5 of the workspace's tab widget and carries calls both
 * ways between them and the logic. A user's choice arrives as a Qt signal, whose handler asks the
 * `form_` callback for the main form and passes the choice to one of its parts, or does nothing if
 * form or part is absent. The logic answers through the view methods, which block signals where a
 * change would otherwise be reported back as a choice. The create-and-edit page is laid out by
 * hand from `scroll_`, a model in twips: sizes are measured into it, it computes, and
 * place_edit_group_widgets turns the result into pixels. The tab's measures must be read before
 * the scroll bar is computed from them.
 */
#include "ui/workspace/workspace_widgets.h"

#include <QCheckBox>
#include <QFrame>
#include <QMouseEvent>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "cameras/cam_frame.h"
#include "cameras/cam_menu.h"
#include "lights/light_menu.h"
#include "groups/group_commands.h"
#include "groups/group_tree.h"
#include "groups/group_colour.h"
#include "groups/group_replace.h"
#include <algorithm>

#include "errors/runtime.h"
#include "errors/trail.h"
#include "host/chase_opener.h"
#include "host/entity_kind.h"
#include "locale/locale_resources.h"
#include "shell/main_form.h"
#include "ui/selection/band_painter.h"
#include "viewports/viewports.h"
#include "viewports/viewports_view.h"
#include "host/workspace_tabs.h"

namespace braxel {

namespace {
// The panel gets its own column layout, which callers fetch again through layout() to add
// controls.
QWidget *panel(QWidget *parent, const char *name, QVBoxLayout *into) {
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    new QVBoxLayout(w);
    w->layout()->setContentsMargins(0, 0, 0, 0);
    // Hidden explicitly before it joins the column: a layout shows a newly added child unless it
    // was hidden on purpose, so each panel waits for set_frame_visible or the cameras' calls.
    w->hide();
    into->addWidget(w);
    return w;
}
}  // namespace

// Pages 1, 2 and 5 must already exist in `tabs` and have no layout yet, because one is installed
// on each here. The viewports, form and menus are kept as callbacks and asked at each use, so they
// may come into being after this object. The widgets belong to their Qt parents; the members only
// point at them.
WorkspaceWidgets::WorkspaceWidgets(QTabWidget *tabs, std::function<ViewportsView *()> viewports,
                                   std::function<MainForm *()> form, std::function<QMenu *(const std::string &)> menus)
    : tabs_(tabs), viewports_(std::move(viewports)), form_(std::move(form)), menus_(std::move(menus)) {
    QWidget *page1 = tabs_->widget(1);
    auto *col = new QVBoxLayout(page1);
    frmObj_ = new QWidget(page1);
    frmObj_->setObjectName("frmObj");
    auto *objRow = new QVBoxLayout(frmObj_);
    cmbObj_ = new QComboBox(frmObj_);
    cmbObj_->setObjectName("cmbObj");
    objRow->addWidget(cmbObj_);
    col->addWidget(frmObj_);
    // The stretch keeps the selector at the top of the page. The widgets created on this page from
    // here on are not added to the column, as it would overrule the geometry that
    // place_edit_group_widgets sets.
    col->addStretch(1);
    // The mode panels lie in a clipping panel inside frmEditGrps, placed by the scroll bar's model
    // (edit_group_scroll.h); the track and its handle stand right of frmEditGrps.
    frmEditGrps_ = new QFrame(page1);
    frmEditGrps_->setObjectName("frmEditGrps");
    frmEditGrpsDummy_ = new QWidget(frmEditGrps_);
    frmEditGrpsDummy_->setObjectName("frmEditGrpsDummy");
    // Unlike panel(), this adds the widget to no outer layout, since its position slides with the
    // scroll bar. Its own layout still matters: GrpScrollBar_Resize takes the panel's height from
    // that layout's size hint.
    auto placed_panel = [&](const char *name) {
        auto *w = new QWidget(frmEditGrpsDummy_);
        w->setObjectName(name);
        new QVBoxLayout(w);
        w->layout()->setContentsMargins(0, 0, 0, 0);
        w->hide();
        return w;
    };
    // frame() looks panels up with at(), which throws for a key that was never stored, so a frame
    // has to be entered here before any method is called with it.
    frames_[WorkspaceFrame::NewObj] = placed_panel("frmNewObj");
    QWidget *geom = placed_panel("frmEditGeom");
    frames_[WorkspaceFrame::EditGeom] = geom;
    frames_[WorkspaceFrame::EditTexture] = placed_panel("frmEditTexture");
    auto *track = new QFrame(page1);
    track->setFrameShape(QFrame::Panel);
    track->setFrameShadow(QFrame::Sunken);
    imgGrpScrollBar_ = track;
    imgGrpScrollBar_->setObjectName("imgGrpScrollBar");
    imgGrpScrollBar_->hide();
    auto *handle = new QFrame(page1);
    handle->setFrameShape(QFrame::Panel);
    handle->setFrameShadow(QFrame::Raised);
    imgGrpScrollBarHandle_ = handle;
    imgGrpScrollBarHandle_->setObjectName("imgGrpScrollBarHandle");
    imgGrpScrollBarHandle_->setAutoFillBackground(true);
    // The selector names the object, so this must match the object name set above or the handle
    // loses its colour.
    imgGrpScrollBarHandle_->setStyleSheet("QFrame#imgGrpScrollBarHandle { background-color: rgb(150, 150, 150); }");
    imgGrpScrollBarHandle_->installEventFilter(this);
    imgGrpScrollBarHandle_->hide();
    // The wheel over the panels or the strip slides the panel as the handle does.
    for (QWidget *w : {static_cast<QWidget *>(frmEditGrps_), static_cast<QWidget *>(imgGrpScrollBar_)})
        w->installEventFilter(this);
    // A resize of the tab widget is what makes eventFilter lay out the panels and the scroll bar
    // again.
    tabs_->installEventFilter(this);
    auto *geomCol = static_cast<QVBoxLayout *>(geom->layout());
    txtSelectedGrpName_ = new QLineEdit(geom);
    txtSelectedGrpName_->setObjectName("txtSelectedGrpName");
    txtSelectedGrpName_->setEnabled(false);
    geomCol->addWidget(txtSelectedGrpName_);
    cmdGrpClr_ = new QPushButton(geom);
    cmdGrpClr_->setObjectName("cmdGrpClr");
    geomCol->addWidget(cmdGrpClr_);
    chkGrpDyn_ = new QCheckBox("Dynamic", geom);
    chkGrpDyn_->setObjectName("chkGrpDyn");
    geomCol->addWidget(chkGrpDyn_);
    auto *editChase = new QPushButton("Edit Chase", geom);
    editChase->setObjectName("cmdEditGeomChase");
    geomCol->addWidget(editChase);
    connect(editChase, &QPushButton::clicked, this, [this] {
        // EditChase is itself tested before the call, so the button does nothing while no handler
        // is set.
        if (MainForm *f = form_(); f && f->part<ChaseOpener>() && f->part<ChaseOpener>()->EditChase) f->part<ChaseOpener>()->EditChase();
    });
    cmdReducePols_ = new QPushButton("Reduce Polys", geom);
    cmdReducePols_->setObjectName("cmdReducePols");
    geomCol->addWidget(cmdReducePols_);
    cmdTriangulate_ = new QPushButton("Triangulate", geom);
    cmdTriangulate_->setObjectName("cmdTriangulate");
    geomCol->addWidget(cmdTriangulate_);
    cmbObjEditGeom_ = new QComboBox(geom);
    cmbObjEditGeom_->setObjectName("cmbObjEditGeom");
    // The captions also identify the items: show_edit_geom_text finds a row by its text, and
    // ChooseEditGeom is handed the chosen text. Both sides therefore have to use the same
    // localized strings.
    cmbObjEditGeom_->addItem(QString::fromStdString(message(6)));
    cmbObjEditGeom_->addItem(QString::fromStdString(message(10)));
    geomCol->addWidget(cmbObjEditGeom_);
    // These two frames lie inside the geometry panel's column, so showing or hiding one changes
    // the height that panel asks for.
    QWidget *pt = panel(geom, "frmEditGeomPt", geomCol);
    QWidget *pol = panel(geom, "frmEditGeomPol", geomCol);
    frames_[WorkspaceFrame::EditGeomPt] = pt;
    frames_[WorkspaceFrame::EditGeomPol] = pol;
    ignorePts_ = new QCheckBox("Ignore Backfaced", pt);
    ignorePts_->setObjectName("chkIgnoreBackFacedForPtSel");
    pt->layout()->addWidget(ignorePts_);
    ignorePols_ = new QCheckBox("Ignore Backfaced", pol);
    ignorePols_->setObjectName("chkIgnoreBackFacedForPolSel");
    pol->layout()->addWidget(ignorePols_);

    auto *camCol = new QVBoxLayout(tabs_->widget(2));
    camCol->setContentsMargins(camCol->contentsMargins().left(), camCol->contentsMargins().top(),
                               camCol->contentsMargins().right(), 0);
    frames_[WorkspaceFrame::Cam] = panel(tabs_->widget(2), "frmCam", camCol);
    frames_[WorkspaceFrame::Track] = panel(tabs_->widget(2), "frmTrack", camCol);
    frames_[WorkspaceFrame::Background] = panel(tabs_->widget(2), "frmBackground", camCol);
    frames_[WorkspaceFrame::TrackPoint] = panel(tabs_->widget(2), "frmTrackPoint", camCol);
    // This spacer pushes a shown panel to the top. Against the camera panel's factor of 1000 it
    // gets only about one part in a thousand of the room shared out.
    camCol->addStretch(1);
    // The camera panel takes the tab's rest; the cameras part sizes its window within it.
    camCol->setStretchFactor(frames_[WorkspaceFrame::Cam], 1000);
    // The light panel takes the rest of its tab: its own height follows from the tab's (the
    // light part sizes its window), so it must not hold the tab up.
    auto *lightCol = new QVBoxLayout(tabs_->widget(5));
    lightCol->setContentsMargins(lightCol->contentsMargins().left(), lightCol->contentsMargins().top(),
                                 lightCol->contentsMargins().right(), 0);
    frames_[WorkspaceFrame::Light] = panel(tabs_->widget(5), "frmLight", lightCol);
    frames_[WorkspaceFrame::Light]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    lightCol->setStretchFactor(frames_[WorkspaceFrame::Light], 1);

    // The user's choices run the logic; the logic's own settings are shown with signals blocked.
    connect(cmbObj_, &QComboBox::activated, this, [this](int) {
        // The activated signal comes only from the user, and also when the item already current is
        // picked again, so ChooseObj can be called with an unchanged text.
        if (MainForm *f = form_(); f && f->part<WorkspaceTabs>()) f->part<WorkspaceTabs>()->ChooseObj(cmbObj_->currentText().toStdString());
    });
    connect(cmbObjEditGeom_, &QComboBox::activated, this, [this](int) {
        if (MainForm *f = form_(); f && f->part<WorkspaceTabs>()) f->part<WorkspaceTabs>()->ChooseEditGeom(cmbObjEditGeom_->currentText().toStdString());
    });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        // currentChanged is also emitted when code switches the tab, which is why show_tab blocks
        // signals.
        if (MainForm *f = form_(); f && f->part<WorkspaceTabs>()) f->part<WorkspaceTabs>()->SelectTab(tab);
    });
    // The group's colour button and Dynamic box run the group edits' handlers.
    connect(cmdGrpClr_, &QPushButton::clicked, this, [this] {
        if (MainForm *f = form_(); f && f->part<GroupColour>()) f->part<GroupColour>()->cmdGrpClr_Click();
    });
    // clicked is sent for the user's action only, not for setChecked, so showing a group's state
    // cannot run the edit.
    connect(chkGrpDyn_, &QCheckBox::clicked, this, [this](bool checked) {
        if (MainForm *f = form_(); f && f->part<GroupColour>()) f->part<GroupColour>()->chkGrpDyn_Click(checked);
    });
    connect(cmdReducePols_, &QPushButton::clicked, this, [this] {
        if (MainForm *f = form_(); f && f->part<GroupReplace>()) f->part<GroupReplace>()->cmdReducePols_Click();
    });
    connect(cmdTriangulate_, &QPushButton::clicked, this, [this] {
        if (MainForm *f = form_(); f && f->part<GroupReplace>()) f->part<GroupReplace>()->cmdTriangulate_Click();
    });
    for (QCheckBox *box : {ignorePts_, ignorePols_})
        connect(box, &QCheckBox::toggled, this, [this] {
            // toggled, unlike clicked, also fires when code changes the box, so the viewports are
            // updated either way.
            if (MainForm *f = form_(); f && f->part<Viewports>()) f->part<Viewports>()->UpdateCameras();
        });
}

// Without the block, currentChanged would call SelectTab and lead back into the logic that asked
// for the tab. The page still changes, because the inner tab bar's signals are not blocked.
void WorkspaceWidgets::show_tab(int tab) {
    QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(tab);
}

// On tab 1 only the selector and the panels' frame are switched, so the page itself and the scroll
// bar beside the frame stay enabled. Any other tab is switched as a whole page, and an index
// without a page is ignored.
void WorkspaceWidgets::set_tab_controls_enabled(int tab, bool enabled) {
    if (tab == 1) {
        frmObj_->setEnabled(enabled);
        frmEditGrps_->setEnabled(enabled);
    } else if (QWidget *page = tabs_->widget(tab)) {
        page->setEnabled(enabled);
    }
}

void WorkspaceWidgets::set_obj_items(const std::vector<std::string> &items) {
    QSignalBlocker block(cmbObj_);
    cmbObj_->clear();
    for (const std::string &item : items) cmbObj_->addItem(QString::fromStdString(item));
    // Adding the first item to an empty combo box makes it current; this puts the box back to
    // showing no choice until show_obj_text names one.
    cmbObj_->setCurrentIndex(-1);
}

void WorkspaceWidgets::show_obj_text(const std::string &text) {
    QSignalBlocker block(cmbObj_);
    // findText gives -1 for a text that is not in the list, which leaves the box without a
    // selection. The match is exact and case-sensitive.
    cmbObj_->setCurrentIndex(cmbObj_->findText(QString::fromStdString(text)));
}

void WorkspaceWidgets::show_edit_geom_text(const std::string &text) {
    QSignalBlocker block(cmbObjEditGeom_);
    cmbObjEditGeom_->setCurrentIndex(cmbObjEditGeom_->findText(QString::fromStdString(text)));
}

void WorkspaceWidgets::set_frame_visible(WorkspaceFrame f, bool visible) {
    // isHidden() equal to `visible` means the state is about to change: hidden and asked to show
    // is true == true, shown and asked to hide is false == false. isVisible() would not do, as it
    // is false for every panel on a tab that is not in front.
    bool changed = frame(f)->isHidden() == visible;
    frame(f)->setVisible(visible);
    // The point and polygon frames make the edit-geometry panel shorter or taller: its slide is
    // measured again.
    if (changed && (f == WorkspaceFrame::EditGeomPt || f == WorkspaceFrame::EditGeomPol)) {
        try {
            // An error while measuring is dropped, so the caller still gets the frame shown or
            // hidden as asked.
            GrpScrollBar_Resize();
        } catch (...) {
        }
    }
}
// This reads the panel's own flag, so a panel on a tab behind another one still counts as visible.
bool WorkspaceWidgets::frame_visible(WorkspaceFrame f) { return !frame(f)->isHidden(); }

void WorkspaceWidgets::set_group_name_box(bool enabled, const std::string &text) {
    txtSelectedGrpName_->setEnabled(enabled);
    txtSelectedGrpName_->setText(QString::fromStdString(text));
}

void WorkspaceWidgets::set_group_colour(int red, int green, int blue) {
    cmdGrpClr_->setStyleSheet(QString("background-color: rgb(%1, %2, %3)").arg(red).arg(green).arg(blue));
}

// Shows one of the three camera-tab panels and hides the other two. If the panel is already shown,
// nothing happens and CamWorkspaceFrame_Resize is not run again; after ResetCamWorkSpaceFrame all
// three are hidden, so the next call goes through in full.
void WorkspaceWidgets::SetCamWorkspaceFrame(WorkspaceFrame f) {
    if (!frame(f)->isHidden()) return;
    for (WorkspaceFrame k : {WorkspaceFrame::Cam, WorkspaceFrame::Track, WorkspaceFrame::Background})
        frame(k)->setVisible(k == f);
    // The cameras part places and fits the panel it shows.
    if (MainForm *m = form_(); m && m->part<CamFrame>()) m->part<CamFrame>()->CamWorkspaceFrame_Resize(f);
}

void WorkspaceWidgets::SetCamScrollBar() {
    if (MainForm *m = form_(); m && m->part<CamFrame>()) m->part<CamFrame>()->SetCamScrollBar();
}

void WorkspaceWidgets::HideWorkSpCamScorllBar() {
    if (MainForm *m = form_(); m && m->part<CamFrame>()) m->part<CamFrame>()->HideWorkSpCamScorllBar();
}

// The track point panel is not among these, so it keeps its state and has to be hidden through
// set_frame_visible.
void WorkspaceWidgets::ResetCamWorkSpaceFrame() {
    for (WorkspaceFrame k : {WorkspaceFrame::Cam, WorkspaceFrame::Track, WorkspaceFrame::Background}) frame(k)->hide();
}

void WorkspaceWidgets::draw_band(int viewport, int left, int top, int right, int bottom, int red, int green, int blue) {
    ViewportsView *v = viewports_();
    if (!v) return;
    // The band is painted into the window's picture first, and the viewport shows that picture
    // again only if paint_band reports success.
    if (paint_band(v->viewport_window(viewport), left, top, right, bottom, red, green, blue)) v->show_picture(viewport);
}

// Lets the part concerned prepare its menu, then opens it at the cursor. The camera and light
// parts can refuse by returning false, and then no menu appears; the group part only adjusts its
// items. A missing form or part does not stop the menu.
void WorkspaceWidgets::popup_context_menu(int entity_type) {
    if (entity_type == kEntityGroup)
        if (MainForm *f = form_(); f && f->part<GroupCommands>()) f->part<GroupCommands>()->mnuGroupMenu_HideObsoleteItems();
    if (entity_type == kEntityCamera)
        if (MainForm *f = form_(); f && f->part<CamMenu>() && !f->part<CamMenu>()->PrepareViewportPopup()) return;
    if (entity_type == kEntityLight)
        if (MainForm *f = form_(); f && f->part<LightMenu>() && !f->part<LightMenu>()->PrepareViewportPopup()) return;
    const char *name = entity_type == kEntityGroup    ? "mnuGroupMenu"
                       : entity_type == kEntityCamera ? "mnuCamTrkBkMenu"
                       : entity_type == kEntityLight  ? "mnuLightMenu"
                                                      : nullptr;
    // An entity type other than the three has no menu name and ends here, as does an empty menu
    // callback.
    if (!name || !menus_) return;
    // popup() returns at once, without waiting for the user's choice, so callers must not expect
    // the command to have run.
    if (QMenu *menu = menus_(name)) menu->popup(QCursor::pos());
}

void WorkspaceWidgets::focus_group_node(std::uint32_t group) {
    MainForm *f = form_();
    GroupTree *tree = f ? f->part<GroupTree>() : nullptr;
    // Without a node for the group, both the tree's selection and the keyboard focus stay as they
    // were.
    if (!tree || !tree->HasGroupNode(group)) return;
    tree->nodes().select(group_key(group), true);
    if (auto *widget = tabs_->widget(0)->findChild<QWidget *>("trwGroupView")) widget->setFocus();
}

void WorkspaceWidgets::set_dynamic_check(bool checked) {
    QSignalBlocker block(chkGrpDyn_);
    chkGrpDyn_->setChecked(checked);
}

bool WorkspaceWidgets::ignore_backfaced_points() { return ignorePts_->isChecked(); }
bool WorkspaceWidgets::ignore_backfaced_polygons() { return ignorePols_->isChecked(); }

}  // namespace braxel

namespace braxel {

namespace {

// The keyboard order of the viewports and the workspace's controls, by object name.
constexpr const char *kWorkspaceTabOrder[] = {
    "picWindow(0)", "picWindow(1)", "picWindow(2)", "picWindow(3)", "cmbNewObjType", "cmbObj", "spnBoxDim(0)",
    "spnBoxDim(1)", "spnBoxDim(2)", "spnBoxSegments(0)", "spnBoxSegments(1)", "spnBoxSegments(2)", "cmdCreate",
    "txtSelectedGrpName", "cmdEditGeomChase", "cmdReducePols", "cmdTriangulate", "chkGrpDyn", "cmbObjEditGeom",
    "chkIgnoreBackFacedForPtSel", "cmdEditPtDelete", "cmdWeld", "txtWeldTh", "txtSelPolName",
    "chkIgnoreBackFacedForPolSel", "cmdDeletePol", "cmdFlipPol", "tlbrCut", "cmdDetachPols", "spnExtBvl(0)",
    "spnExtBvl(1)", "chkPolRotated", "spnLightDimu", "cmbPolFilter", "chkEditPolTrans", "cmdPoltextureTransparentClr",
    "cmdSmoothLight", "updwnSmoothLight", "cmdSmoothClearAll", "cmdEditTexture", "opnNormal(0)", "cmdPlanarMap",
    "trwCamTrackBK", "spnFOV", "spnCamDistFrmEye", "spnCamLoc(0)", "spnCamLoc(1)", "spnCamLoc(2)", "spnCamDir(0)",
    "spnCamDir(1)", "spnCamDir(2)", "cmdCamEditChase", "txtBkgName", "cmbBkgMap", "txtBkgMap", "txtBkgDist",
    "txtBkgIntStp", "txtBkgBottom", "txtBkgBottomInt", "trwTextures", "cmdTextureApplyToSel(0)", "cmdTextureUpdate",
    "cmdTextureApplyToSel(1)", "trwModel", "trwLight", "cmbLightTraget", "opnLightTypeDefault", "opnLightTypeCustom",
    "lstLightType", "opnDecalLinearly", "spnLightLoc(0)", "spnLightLoc(1)", "spnLightLoc(2)", "spnLightDir(0)",
    "spnLightDir(1)", "spnLightDir(2)", "cmdLightColor", "chkAutoUpdate", "spnAmbient", "spnDiffuse", "spnSpecular",
    "spnShine", "spnDistanceReach", "chkLightOn", "chkLightRaytracing",
};

// For sizes and for positions that may not go above zero: a negative result becomes 0. Offsets
// that may rightly be negative, such as the top of a panel slid upwards, go through
// twips_to_pixels directly.
int px(double twips) { return std::max(0, twips_to_pixels(twips)); }

}  // namespace

// The span refers to a constant array that lives as long as the program, so callers may keep it.
std::span<const char *const> workspace_tab_order() { return kWorkspaceTabOrder; }

void WorkspaceWidgets::SetWorkspaceTabOrder() {
    // The controls of the list that the window holds, each after the one before it.
    QWidget *window = tabs_->window();
    // Links the controls in pairs. If B of A, B, C is not found, `previous` stays at A and C
    // follows A, so a gap does not break the chain. A control created after this call has no place
    // in the order until the method runs again.
    QWidget *previous = nullptr;
    for (const char *name : kWorkspaceTabOrder) {
        QWidget *w = window->findChild<QWidget *>(QString::fromUtf8(name));
        if (!w) continue;
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// The modes are asked in turn and the first that holds wins. Without a form or its tabs part the
// answer is None.
EditGroupPanel WorkspaceWidgets::current_panel() const {
    MainForm *f = form_ ? form_() : nullptr;
    WorkspaceTabs *tabs = f ? f->part<WorkspaceTabs>() : nullptr;
    if (!tabs) return EditGroupPanel::None;
    if (tabs->is_new_object()) return EditGroupPanel::NewObj;
    if (tabs->is_edit_geometry()) return EditGroupPanel::EditGeom;
    if (tabs->is_edit_texture()) return EditGroupPanel::EditTexture;
    return EditGroupPanel::None;
}

// Both values are measured from the tab widget's top, not the page's, and stored in twips;
// place_edit_group_widgets takes the page's offset off again.
void WorkspaceWidgets::read_tab_geometry() {
    scroll_.TabHeight = pixels_to_twips(tabs_->height());
    QWidget *page1 = tabs_->widget(1);
    // Qt's bottom() is the last row inside the widget, hence the + 1. A selector at y 9 and 24
    // high has its bottom at 32, so 33 is the first free row; with the page 30 below the tab
    // widget's top the result is 63.
    int below_selector = page1->mapTo(tabs_, QPoint(0, frmObj_->geometry().bottom() + 1)).y();
    scroll_.FrameTop = pixels_to_twips(below_selector);
}

void WorkspaceWidgets::place_edit_group_widgets() {
    QWidget *page1 = tabs_->widget(1);
    // The model counts from the tab widget's top, while these widgets are children of the page.
    // With an offset of 30, a frame top of 63 pixels becomes 33 on the page.
    int offset = page1->mapTo(tabs_, QPoint(0, 0)).y();
    int track = px(EditGroupScrollBar::kTrackWidth);
    // The 6 pixels are three gaps of 2: left of the frame, between frame and track, and right of
    // the track. On a page 200 wide with a track of 14, the frame is 180 wide, the track starts at
    // 184 and ends 2 short of the edge. A page too narrow gives width 0.
    int width = std::max(0, page1->width() - track - 6);
    frmEditGrps_->setGeometry(2, px(scroll_.FrameTop) - offset, width, px(scroll_.FrameHeight));
    // No page offset here: this widget is placed relative to frmEditGrps_, and the mode panels
    // relative to this one.
    frmEditGrpsDummy_->setGeometry(0, px(150), width, px(scroll_.DummyHeight));
    const WorkspaceFrame panels[3] = {WorkspaceFrame::NewObj, WorkspaceFrame::EditGeom, WorkspaceFrame::EditTexture};
    // The top is not clamped through px(), because a panel slid upwards has a negative top; held
    // at 0 it could not scroll.
    for (int i = 0; i < 3; ++i)
        frame(panels[i])->setGeometry(0, twips_to_pixels(scroll_.PanelTop[static_cast<std::size_t>(i)]), width,
                                      px(scroll_.PanelHeight[static_cast<std::size_t>(i)]));
    int x = 2 + width + 2;
    imgGrpScrollBar_->setGeometry(x, px(scroll_.TrackTop) - offset, track, px(scroll_.TrackHeight));
    imgGrpScrollBarHandle_->setGeometry(x, px(scroll_.HandleTop) - offset, track, px(scroll_.HandleHeight));
    imgGrpScrollBar_->setVisible(scroll_.Visible);
    imgGrpScrollBarHandle_->setVisible(scroll_.Visible);
    // Handle and track are siblings with the same x and width, so the handle has to be raised to
    // stay in front.
    imgGrpScrollBarHandle_->raise();
}

// The order is measure, compute, place; placing any earlier would put the widgets where the model
// had them before the resize.
void WorkspaceWidgets::frmEditgrp_Resize() {
    trap("Form1", "frmEditgrp_Resize", [&] {
        read_tab_geometry();
        scroll_.frmEditgrp_Resize();
        place_edit_group_widgets();
    });
}

// Fits the model to the current mode and the panels' contents, then places the widgets. It does
// not measure the tab, so it works with the height and frame top left by the last
// frmEditgrp_Resize.
void WorkspaceWidgets::GrpScrollBar_Resize() {
    trap("Form1", "GrpScrollBar_Resize", [&] {
        scroll_.Content = current_panel();
        // Each mode panel as tall as its controls need at this width, so that none is squeezed.
        const WorkspaceFrame panels[3] = {WorkspaceFrame::NewObj, WorkspaceFrame::EditGeom, WorkspaceFrame::EditTexture};
        // The index serves both as the position in `panels` and as the EditGroupPanel value, and
        // place_edit_group_widgets reads PanelTop and PanelHeight in the same order, so the lists
        // must be changed together. All three panels are measured, not just the current one.
        for (int i = 0; i < 3; ++i)
            if (QLayout *l = frame(panels[i])->layout())
                scroll_.FitContent(static_cast<EditGroupPanel>(i), pixels_to_twips(l->sizeHint().height()));
        scroll_.GrpScrollBar_Resize();
        place_edit_group_widgets();
    });
}

void WorkspaceWidgets::SetGrpScrollBar() {
    trap("Form1", "SetGrpScrollBar", [&] {
        // Resizing comes first because placing the widgets sets their visibility from the model;
        // the call after it then has the last word and shows the bar.
        GrpScrollBar_Resize();
        EditgrpScrollBarVisibility(true);
    });
}

void WorkspaceWidgets::EditgrpScrollBarVisibility(bool visible) {
    trap("Form1", "EditgrpScrollBarVisibility", [&] {
        // The model is told as well as the widgets, since the next place_edit_group_widgets takes
        // the visibility from the model.
        scroll_.EditgrpScrollBarVisibility(visible);
        imgGrpScrollBar_->setVisible(visible);
        imgGrpScrollBarHandle_->setVisible(visible);
    });
}

// Returning true keeps an event from the watched widget. A resize of the tabs is only observed and
// goes on to the tab widget, while presses and moves on the handle are used up here.
bool WorkspaceWidgets::eventFilter(QObject *watched, QEvent *event) {
    if (watched == tabs_ && event->type() == QEvent::Resize) {
        // The workspace's resize ignores errors of this step.
        try {
            // This must precede GrpScrollBar_Resize, which relies on the height and frame top it
            // stores. If it throws, the second step is skipped.
            frmEditgrp_Resize();
            GrpScrollBar_Resize();
        } catch (...) {
        }
    } else if (watched == imgGrpScrollBarHandle_ &&
               (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A press names the button that caused it, while a move has no such button and reports all
        // that are held. Pressing right while left is down thus gives 2 for the press and 3 for
        // the moves after it.
        Qt::MouseButtons held = event->type() == QEvent::MouseButtonPress ? Qt::MouseButtons(mouse->button()) : mouse->buttons();
        int button = (held & Qt::LeftButton ? 1 : 0) | (held & Qt::RightButton ? 2 : 0) | (held & Qt::MiddleButton ? 4 : 0);
        // The position is relative to the handle's own top edge, which itself moves as the panel
        // slides, so the model is given the pointer's place within the handle and not along the
        // track.
        double y = pixels_to_twips(static_cast<int>(mouse->position().y()));
        if (event->type() == QEvent::MouseButtonPress) {
            // A press only informs the model; the widgets are placed again on the moves that
            // follow.
            trap_report("Form1", "imgGrpScrollBarHandle_MouseDown", [&] { scroll_.MouseDown(button, y); });
        } else {
            trap_report("Form1", "imgGrpScrollBarHandle_MouseMove", [&] {
                scroll_.MouseMove(button, y);
                place_edit_group_widgets();
            });
        }
        return true;
    } else if (event->type() == QEvent::Wheel &&
               (watched == frmEditGrps_ || watched == imgGrpScrollBar_ || watched == imgGrpScrollBarHandle_)) {
        // While the bar is hidden the wheel event is passed on to the widget, as there is nothing
        // to slide.
        if (!scroll_.Visible) return false;
        // Qt counts 120 for one notch of a common wheel: -240 gives -2.0, and a fine-stepped
        // device sending 30 gives 0.25, so the model has to accept fractions.
        double notches = static_cast<QWheelEvent *>(event)->angleDelta().y() / 120.0;
        trap_report("Form1", "frmEditGrps_MouseWheel", [&] {
            // The widgets are placed only if the model's answer is true, but the event is used up
            // either way.
            if (scroll_.Wheel(notches)) place_edit_group_widgets();
        });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace braxel
