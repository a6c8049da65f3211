#include "ui/workspace/workspace_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "cameras/cam_frame.h"
#include "cameras/cam_menu.h"
#include "groups/group_commands.h"
#include "groups/group_tree.h"
#include "groups/group_colour.h"
#include "host/entity_kind.h"
#include "locale/locale_resources.h"
#include "shell/main_form.h"
#include "ui/selection/band_painter.h"
#include "viewports/viewports.h"
#include "viewports/viewports_view.h"
#include "host/workspace_tabs.h"

namespace braxel {

namespace {
QWidget *panel(QWidget *parent, const char *name, QVBoxLayout *into) {
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    new QVBoxLayout(w);
    w->layout()->setContentsMargins(0, 0, 0, 0);
    w->hide();
    into->addWidget(w);
    return w;
}
}  // namespace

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
    frmEditGrps_ = new QWidget(page1);
    frmEditGrps_->setObjectName("frmEditGrps");
    auto *grps = new QVBoxLayout(frmEditGrps_);
    col->addWidget(frmEditGrps_);
    col->addStretch(1);
    frames_[WorkspaceFrame::NewObj] = panel(frmEditGrps_, "frmNewObj", grps);
    QWidget *geom = panel(frmEditGrps_, "frmEditGeom", grps);
    frames_[WorkspaceFrame::EditGeom] = geom;
    frames_[WorkspaceFrame::EditTexture] = panel(frmEditGrps_, "frmEditTexture", grps);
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
    cmbObjEditGeom_ = new QComboBox(geom);
    cmbObjEditGeom_->setObjectName("cmbObjEditGeom");
    cmbObjEditGeom_->addItem(QString::fromStdString(message(6)));
    cmbObjEditGeom_->addItem(QString::fromStdString(message(10)));
    geomCol->addWidget(cmbObjEditGeom_);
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
    frames_[WorkspaceFrame::Cam] = panel(tabs_->widget(2), "frmCam", camCol);
    frames_[WorkspaceFrame::Track] = panel(tabs_->widget(2), "frmTrack", camCol);
    frames_[WorkspaceFrame::Background] = panel(tabs_->widget(2), "frmBackground", camCol);
    frames_[WorkspaceFrame::TrackPoint] = panel(tabs_->widget(2), "frmTrackPoint", camCol);
    camCol->addStretch(1);
    auto *lightCol = new QVBoxLayout(tabs_->widget(5));
    frames_[WorkspaceFrame::Light] = panel(tabs_->widget(5), "frmLight", lightCol);
    lightCol->addStretch(1);

    // The user's choices run the logic; the logic's own settings are shown with signals blocked.
    connect(cmbObj_, &QComboBox::activated, this, [this](int) {
        if (MainForm *f = form_(); f && f->part<WorkspaceTabs>()) f->part<WorkspaceTabs>()->ChooseObj(cmbObj_->currentText().toStdString());
    });
    connect(cmbObjEditGeom_, &QComboBox::activated, this, [this](int) {
        if (MainForm *f = form_(); f && f->part<WorkspaceTabs>()) f->part<WorkspaceTabs>()->ChooseEditGeom(cmbObjEditGeom_->currentText().toStdString());
    });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (MainForm *f = form_(); f && f->part<WorkspaceTabs>()) f->part<WorkspaceTabs>()->SelectTab(tab);
    });
    // The group's colour button and Dynamic box run the group edits' handlers.
    connect(cmdGrpClr_, &QPushButton::clicked, this, [this] {
        if (MainForm *f = form_(); f && f->part<GroupColour>()) f->part<GroupColour>()->cmdGrpClr_Click();
    });
    connect(chkGrpDyn_, &QCheckBox::clicked, this, [this](bool checked) {
        if (MainForm *f = form_(); f && f->part<GroupColour>()) f->part<GroupColour>()->chkGrpDyn_Click(checked);
    });
    for (QCheckBox *box : {ignorePts_, ignorePols_})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (MainForm *f = form_(); f && f->part<Viewports>()) f->part<Viewports>()->UpdateCameras();
        });
}

void WorkspaceWidgets::show_tab(int tab) {
    QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(tab);
}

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
    cmbObj_->setCurrentIndex(-1);
}

void WorkspaceWidgets::show_obj_text(const std::string &text) {
    QSignalBlocker block(cmbObj_);
    cmbObj_->setCurrentIndex(cmbObj_->findText(QString::fromStdString(text)));
}

void WorkspaceWidgets::show_edit_geom_text(const std::string &text) {
    QSignalBlocker block(cmbObjEditGeom_);
    cmbObjEditGeom_->setCurrentIndex(cmbObjEditGeom_->findText(QString::fromStdString(text)));
}

void WorkspaceWidgets::set_frame_visible(WorkspaceFrame f, bool visible) { frame(f)->setVisible(visible); }
bool WorkspaceWidgets::frame_visible(WorkspaceFrame f) { return !frame(f)->isHidden(); }

void WorkspaceWidgets::set_group_name_box(bool enabled, const std::string &text) {
    txtSelectedGrpName_->setEnabled(enabled);
    txtSelectedGrpName_->setText(QString::fromStdString(text));
}

void WorkspaceWidgets::set_group_colour(int red, int green, int blue) {
    cmdGrpClr_->setStyleSheet(QString("background-color: rgb(%1, %2, %3)").arg(red).arg(green).arg(blue));
}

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

void WorkspaceWidgets::ResetCamWorkSpaceFrame() {
    for (WorkspaceFrame k : {WorkspaceFrame::Cam, WorkspaceFrame::Track, WorkspaceFrame::Background}) frame(k)->hide();
}

void WorkspaceWidgets::draw_band(int viewport, int left, int top, int right, int bottom, int red, int green, int blue) {
    ViewportsView *v = viewports_();
    if (!v) return;
    if (paint_band(v->viewport_window(viewport), left, top, right, bottom, red, green, blue)) v->show_picture(viewport);
}

void WorkspaceWidgets::popup_context_menu(int entity_type) {
    // LATER(lights): hide the items of the light menu that do not apply to the selection
    if (entity_type == kEntityGroup)
        if (MainForm *f = form_(); f && f->part<GroupCommands>()) f->part<GroupCommands>()->mnuGroupMenu_HideObsoleteItems();
    if (entity_type == kEntityCamera)
        if (MainForm *f = form_(); f && f->part<CamMenu>() && !f->part<CamMenu>()->PrepareViewportPopup()) return;
    const char *name = entity_type == kEntityGroup    ? "mnuGroupMenu"
                       : entity_type == kEntityCamera ? "mnuCamTrkBkMenu"
                       : entity_type == kEntityLight  ? "mnuLightMenu"
                                                      : nullptr;
    if (!name || !menus_) return;
    if (QMenu *menu = menus_(name)) menu->popup(QCursor::pos());
}

void WorkspaceWidgets::focus_group_node(std::uint32_t group) {
    MainForm *f = form_();
    GroupTree *tree = f ? f->part<GroupTree>() : nullptr;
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
