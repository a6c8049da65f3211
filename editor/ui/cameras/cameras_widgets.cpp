/*
 * Builds the controls of the cameras tab and carries values both ways between them and the logic
 * parts that MainForm hands out. User actions go out through signals or eventFilter, those for the
 * camera and background panels by way of with(), which does nothing until the form has a CamFrame.
 * The logic answers through the view overrides, such as set_value, set_text and show_scroll.
 * Geometry crosses that border in twips and is turned into pixels here. A panel is built only when
 * its frame is found in the page, so several overrides test for a missing control first.
 */
#include "ui/cameras/cameras_widgets.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QToolBar>
#include <QCursor>
#include <QEvent>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <spinner/spinner.h>

#include "cameras/cam_tree.h"
#include "cameras/track_point_edits.h"
#include "host/workspace_tabs.h"
#include "errors/runtime.h"
#include "errors/trail.h"
#include "shell/main_form.h"
#include "ui/cameras/cam_tree_widget.h"
#include "ui/cameras/chase_dialog.h"
#include "ui/cameras/track_dialog_widget.h"
#include "ui/files/file_dialogs.h"
#include "ui/text/plain_text.h"

namespace braxel {

namespace {
// Used where pixels are measured here and reported to the logic: a height of 200 pixels goes out
// as 3000 twips.
constexpr double kTwipsPerPixel = 15;
constexpr int kCamerasTab = 2;

int px(double twips) { return twips_to_pixels(twips); }
}  // namespace

// Runs f on both frames, or not at all while there is no form or no CamFrame. A form that has a
// CamFrame must have a BkgFrame too, since the second is dereferenced without a test.
template <class F>
void CamerasWidgets::with(F &&f) {
    if (MainForm *m = form_())
        if (CamFrame *frame = m->part<CamFrame>()) f(*frame, *m->part<BkgFrame>());
}

// The tab widget must already hold the page at index 2. The frames are looked up in it by object
// name; one that isn't found leaves its panel unbuilt and its pointers null.
CamerasWidgets::CamerasWidgets(QTabWidget *tabs, std::function<MainForm *()> form,
                               std::function<QMenu *(const std::string &)> menus,
                               std::function<QAction *(const std::string &)> actions, QWidget *owner)
    : tabs_(tabs), form_(std::move(form)), menus_(std::move(menus)), actions_(std::move(actions)), owner_(owner) {
    QWidget *page = tabs_->widget(kCamerasTab);
    auto *col = qobject_cast<QVBoxLayout *>(page->layout());
    if (!col) col = new QVBoxLayout(page);
    frmCamBKTrk_ = new QFrame(page);
    frmCamBKTrk_->setObjectName("frmCamBKTrk");
    auto *treeCol = new QVBoxLayout(frmCamBKTrk_);
    treeCol->setContentsMargins(0, 0, 0, 0);
    // The tree asks for its logic at each event, so it can be built before the form or its CamTree
    // exists.
    tree_ = new CamTreeWidget(frmCamBKTrk_, [this]() -> CamTree * {
        MainForm *m = form_();
        return m ? m->part<CamTree>() : nullptr;
    });
    treeCol->addWidget(tree_);
    // The tree gives up room to the panels below it in a short tab.
    frmCamBKTrk_->setMinimumHeight(px(1500));
    frmCamBKTrk_->setMaximumHeight(px(3000));
    // Index 0 puts the tree above the panels the page's layout already holds.
    col->insertWidget(0, frmCamBKTrk_);
    if (QWidget *cam = page->findChild<QWidget *>("frmCam")) build_cam_panel(cam);
    if (QWidget *bkg = page->findChild<QWidget *>("frmBackground")) build_bkg_panel(bkg);
    QWidget *track = page->findChild<QWidget *>("frmTrack");
    QWidget *track_points = page->findChild<QWidget *>("frmTrackPoint");
    // Both frames are needed, because the point tools are moved into the track panel.
    if (track && track_points) build_track_panel(track, track_points);
    // Resizing the workspace places the camera panel and its strip again.
    tabs_->installEventFilter(this);
}

// Nests a content widget of fixed size in a window that may be shorter than it. The window has no
// layout, so scrolling is simply show_scroll moving the content up and down inside it. The frame
// must come with a layout of its own.
void CamerasWidgets::build_cam_panel(QWidget *frame) {
    frmContainerDummy_ = new QWidget(frame);
    frmContainerDummy_->setObjectName("frmContainerDummy");
    frame->layout()->addWidget(frmContainerDummy_);
    // The scroll strip stands beside the window, not over it.
    frame->layout()->setContentsMargins(0, 0, px(75) + 2, 0);
    // The window never holds the tab up: it is at most as tall as the panel's place allows.
    frmContainerDummy_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    // Holds until place_frame sets a limit from the measured place.
    frmContainerDummy_->setMaximumHeight(120);
    frmScrollContainerCam_ = new QWidget(frmContainerDummy_);
    frmScrollContainerCam_->setObjectName("frmScrollContainerCam");
    auto *content = new QVBoxLayout(frmScrollContainerCam_);
    content->setContentsMargins(4, 4, 4, 4);
    // Makes a spin box, enters it in spinners_ under its field and routes its changes to the
    // matching CamFrame method. The range is set before a value is put in.
    auto spin = [this](CamField f, const char *name, double min, double max, double step) {
        auto *s = new twirlex::Spinner(frmScrollContainerCam_);
        s->setObjectName(name);
        s->setMin(min);
        s->setMax(max);
        s->setIncrement(step);
        s->setDecimalAccuracy(2);
        s->setMinimumWidth(px(1400));
        spinners_[f] = s;
        connect(s, &twirlex::Spinner::Changed, this, [this, f] {
            with([f](CamFrame &c, BkgFrame &) {
                // Leans on the order of CamField: once FOV and DistFromEye are ruled out, the
                // values up to LocZ must be the location and those after it the direction. LocY
                // passes the third test and calls LocationChanged; DirX fails it and calls
                // DirectionChanged. A new field needs a place that fits, or a test of its own.
                if (f == CamField::FOV) c.FOVChanged();
                else if (f == CamField::DistFromEye) c.DistFromEyeChanged();
                else if (f <= CamField::LocZ) c.LocationChanged();
                else c.DirectionChanged();
            });
        });
        return s;
    };
    // The boxes and their labels carry the names the main window's text pass captions them by.
    auto label = [](const char *text, int number, QWidget *box) {
        auto *l = new QLabel(text, box);
        l->setObjectName(QString("label23(%1)").arg(number));
        return l;
    };
    auto box = [this](const char *title, int number) {
        auto *g = new QGroupBox(title, frmScrollContainerCam_);
        g->setObjectName(QString("Frame(%1)").arg(number));
        return g;
    };
    QGroupBox *lens = box("Lens:", 8);
    auto *lensForm = new QFormLayout(lens);
    // The distance's caption is long: it sits above its box, across the panel.
    QLabel *distance = label("Minimum Viewing Distance", 15, lens);
    distance->setWordWrap(true);
    lensForm->addRow(distance);
    lensForm->addRow(spin(CamField::DistFromEye, "spnCamDistFrmEye", 0, 1e31, 1));
    auto *fovRow = new QHBoxLayout();
    fovRow->addWidget(spin(CamField::FOV, "spnFOV", 1, 179, 0.1), 1);
    fovRow->addWidget(label("deg.", 13, lens));
    lensForm->addRow(label("FOV:", 16, lens), fovRow);
    spinners_[CamField::FOV]->setValue(1);
    content->addWidget(lens);
    // X, Y and Z of the location are labels 17 to 19, of the direction 20 to 22.
    const char *axes[] = {"X", "Y", "Z"};
    QGroupBox *loc = box("Location:", 6);
    auto *locForm = new QFormLayout(loc);
    // The cast needs the three location fields to follow each other in CamField. With i = 1 the
    // row gets the second of them, the label label23(18) and the box spnCamLoc(1).
    for (int i = 0; i < 3; ++i)
        locForm->addRow(label(axes[i], 17 + i, loc),
                        spin(static_cast<CamField>(static_cast<int>(CamField::LocX) + i),
                             ("spnCamLoc(" + std::to_string(i) + ")").c_str(), -1e31, 1e31, 1));
    content->addWidget(loc);
    QGroupBox *dir = box("Direction:", 7);
    auto *dirForm = new QFormLayout(dir);
    // Same scheme from DirX on, with labels from 20 and a step of 0.01 in place of 1: i = 2 gives
    // label23(22) and spnCamDir(2).
    for (int i = 0; i < 3; ++i)
        dirForm->addRow(label(axes[i], 20 + i, dir),
                        spin(static_cast<CamField>(static_cast<int>(CamField::DirX) + i),
                             ("spnCamDir(" + std::to_string(i) + ")").c_str(), -1e31, 1e31, 0.01));
    content->addWidget(dir);
    cmdCamEditChase_ = new QPushButton("&Edit Chase", frmScrollContainerCam_);
    cmdCamEditChase_->setObjectName("cmdCamEditChase");
    connect(cmdCamEditChase_, &QPushButton::clicked, this, [this] { with([](CamFrame &c, BkgFrame &) { c.cmdCamEditChase_Click(); }); });
    content->addWidget(cmdCamEditChase_);
    content->addStretch(1);
    // No layout sizes the content within its window, so its width is fixed here and its height in
    // content_height.
    frmScrollContainerCam_->setFixedWidth(px(3000));
    // The designed height, or what the controls need when the font asks for more.
    content_height();
    // The scroll strip: a grey bar and a black handle, beside the panel.
    imgCamScrollBar_ = new QFrame(frame);
    imgCamScrollBar_->setObjectName("imgCamScrollBar");
    imgCamScrollBar_->setStyleSheet("background: rgb(192, 192, 192)");
    imgCamScrollHandle_ = new QFrame(frame);
    imgCamScrollHandle_->setObjectName("imgCamScrollHandle");
    imgCamScrollHandle_->setStyleSheet("background: black");
    // Bar and handle belong to no layout either; they stay hidden until show_scroll has given them
    // a place.
    imgCamScrollBar_->hide();
    imgCamScrollHandle_->hide();
    imgCamScrollHandle_->installEventFilter(this);
    // eventFilter knows this frame as the bar's parent, so the bar has to exist by the time the
    // filter is installed.
    frame->installEventFilter(this);
}

// The frame's layout must be a QVBoxLayout: the cast is not checked. The fields go into a form
// layout added at its end.
void CamerasWidgets::build_bkg_panel(QWidget *frame) {
    auto *form = new QFormLayout();
    static_cast<QVBoxLayout *>(frame->layout())->addLayout(form);
    auto field = [&](BkgField f, const char *name, const char *label, int number, const char *start) {
        // The start text goes in before textChanged is connected, so it isn't reported as a
        // change.
        auto *e = new QLineEdit(QString(start), frame);
        e->setObjectName(name);
        fields_[f] = e;
        if (label) {
            auto *l = new QLabel(label, frame);
            l->setObjectName(QString("label23(%1)").arg(number));
            form->addRow(l, e);
        }
        else form->addRow(e);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this, f] {
            // Typing reaches Change; text that set_text puts in does not, as filling_ is set
            // meanwhile.
            if (!filling_) with([f](CamFrame &, BkgFrame &b) { b.Change(f); });
        });
        return e;
    };
    field(BkgField::Name, "txtBkgName", nullptr, 0, "sky.bmp");
    QLineEdit *map = field(BkgField::Map, "txtBkgMap", nullptr, 0, "100");
    // The user can't type here, but set_text still works, since read-only bars only editing by
    // hand.
    map->setReadOnly(true);
    cmbBkgMap_ = new QPushButton("Bitmap", frame);
    cmbBkgMap_->setObjectName("cmbBkgMap");
    form->addRow(cmbBkgMap_);
    connect(cmbBkgMap_, &QPushButton::clicked, this, [this] { with([](CamFrame &, BkgFrame &b) { b.cmbBkgMap_Click(); }); });
    field(BkgField::Dist, "txtBkgDist", "Distance", 33, "100");
    field(BkgField::IntStp, "txtBkgIntStp", "Intensity Step", 36, "100");
    field(BkgField::Bottom, "txtBkgBottom", "Bottom", 34, "0");
    field(BkgField::BottomInt, "txtBkgBottomInt", "Intensity", 35, "0");
}

// Events of the tab and the camera frame are watched and passed on. Presses and moves on the
// scroll handle, and Enter in a background field, are consumed by returning true. Losing the focus
// is reported and then goes on to the field, which needs it for its own state.
bool CamerasWidgets::eventFilter(QObject *watched, QEvent *event) {
    // The panel follows the tab, and its own place once the tab's layout has given it one.
    if (watched == tabs_ || (imgCamScrollBar_ && watched == imgCamScrollBar_->parentWidget())) {
        if (event->type() == QEvent::Resize)
            with([](CamFrame &c, BkgFrame &) {
                trap_report("Form1", "Form_Resize", [&c] {
                    c.CamWorkspaceFrame_Resize(WorkspaceFrame::Cam);
                    c.CamScrollBar_Resize();
                });
            });
        return false;
    }
    if (watched == imgCamScrollHandle_) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
            auto *m = static_cast<QMouseEvent *>(event);
            // Measured from the handle's own top edge, not the strip's: 4 pixels down gives 60
            // twips.
            double y = m->position().y() * kTwipsPerPixel;
            // Read from buttons(), since button() is empty in a move event. The left button wins
            // when both are down, and 0 means neither is.
            int button = (m->buttons() & Qt::LeftButton) ? 1 : (m->buttons() & Qt::RightButton) ? 2 : 0;
            with([&](CamFrame &c, BkgFrame &) {
                if (event->type() == QEvent::MouseButtonPress) c.ScrollHandleMouseDown(button, y);
                else c.ScrollHandleMouseMove(button, y);
            });
            return true;
        }
        return false;
    }
    for (const auto &[f, edit] : fields_) {
        if (watched != edit) continue;
        // A plain copy, because a C++17 lambda can't capture a structured binding.
        BkgField which = f;
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // 13 is the carriage return character, sent for the main Enter key and the
                // keypad's alike.
                with([which](CamFrame &, BkgFrame &b) { b.KeyPress(which, 13); });
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            with([which](CamFrame &, BkgFrame &b) { b.LostFocus(which); });
        }
    }
    return QObject::eventFilter(watched, event);
}

// Fills the track panel: the combo first, then the point tools with the Insert toggle and the
// Delete button. Both widgets must already have layouts. The handlers look up their logic part at
// each use and do nothing without it.
void CamerasWidgets::build_track_panel(QWidget *frame, QWidget *points) {
    cmbTrackPoint_ = new QComboBox(frame);
    cmbTrackPoint_->setObjectName("cmbTrackPoint");
    frame->layout()->addWidget(cmbTrackPoint_);
    // The point tools lie inside the track panel, below its combo.
    points->setParent(frame);
    frame->layout()->addWidget(points);
    tlbrBtnInsert_ = new QToolBar(points);
    tlbrBtnInsert_->setObjectName("tlbrBtnInsert");
    tlbrBtnInsert_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    insertButton_ = tlbrBtnInsert_->addAction(" Insert ");
    insertButton_->setCheckable(true);
    points->layout()->addWidget(tlbrBtnInsert_);
    cmdTrkPtDelete_ = new QPushButton("Delete", points);
    cmdTrkPtDelete_->setObjectName("cmdTrkPtDelete");
    points->layout()->addWidget(cmdTrkPtDelete_);
    // activated comes only from the user's choice, not from a change made in code.
    connect(cmbTrackPoint_, &QComboBox::activated, this, [this](int) {
        if (MainForm *m = form_(); m && m->part<WorkspaceTabs>())
            m->part<WorkspaceTabs>()->ChooseTrackPoint(cmbTrackPoint_->currentText().toStdString());
    });
    // toggled reports the new state both when the button goes down and when it comes up again, so
    // the logic hears of the end of inserting too.
    connect(insertButton_, &QAction::toggled, this, [this](bool pressed) {
        if (MainForm *m = form_(); m && m->part<TrackPointEdits>()) m->part<TrackPointEdits>()->tlbrBtnInsert_ButtonClick(pressed);
    });
    connect(cmdTrkPtDelete_, &QPushButton::clicked, this, [this] {
        if (MainForm *m = form_(); m && m->part<TrackPointEdits>()) m->part<TrackPointEdits>()->cmdTrkPtDelete_Click();
    });
}

// Replaces the whole list and selects the given text. The combo isn't editable, so a text missing
// from the list changes nothing and the first item, which became current when it was added, stays
// shown.
void CamerasWidgets::show_track_point_items(const std::vector<std::string> &items, const std::string &text) {
    if (!cmbTrackPoint_) return;
    QSignalBlocker quiet(cmbTrackPoint_);
    cmbTrackPoint_->clear();
    for (const std::string &item : items) cmbTrackPoint_->addItem(QString::fromStdString(item));
    cmbTrackPoint_->setCurrentText(QString::fromStdString(text));
}

void CamerasWidgets::open_track_dialog(TrackDialog &dialog) { show_track_dialog(dialog, owner_); }

void CamerasWidgets::open_chase_dialog(const SelectionState &selection, std::function<void()> make_dynamic) {
    // When a modal dialog is already open it becomes the parent, so that the chase dialog stands
    // above it and can be used; otherwise the owner is the parent.
    show_chase_dialog(selection, std::move(make_dynamic), QApplication::activeModalWidget() ? QApplication::activeModalWidget() : owner_);
}

KeyedTreeView *CamerasWidgets::cam_tree_view() { return tree_; }

// Runs the menu at the mouse pointer and returns once it has closed; without such a menu nothing
// happens.
void CamerasWidgets::popup_cam_menu() {
    if (QMenu *m = menus_("mnuCamTrkBkMenu")) m->exec(QCursor::pos());
}

// A field without a spin box, as when the camera panel wasn't built, is ignored.
void CamerasWidgets::set_value(CamField field, double value) {
    twirlex::Spinner *s = spinners_.count(field) ? spinners_[field] : nullptr;
    if (s) s->setValue(value);
}

void CamerasWidgets::commit_focused_box() {
    // At most one box has the focus, so at most one gets the key. sendEvent delivers at once, so
    // the box has handled it by the time this method returns and value() can be read.
    for (auto &[field, s] : spinners_) {
        if (!s->text_box()->hasFocus()) continue;
        // Enter commits as the focus leaving does, and the box keeps the focus.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(s->text_box(), &enter);
    }
}

// Reads 0 for a field that has no spin box, which can't be told from a real 0.
double CamerasWidgets::value(CamField field) {
    twirlex::Spinner *s = spinners_.count(field) ? spinners_[field] : nullptr;
    return s ? s->Value() : 0;
}

// Places are measured from the top left corner of the whole tab widget, so the tab bar's height is
// part of tree_top. A tree starting 30 pixels down is reported at 450 twips.
CamTabGeometry CamerasWidgets::tab_geometry() {
    CamTabGeometry g;
    QPoint at = frmCamBKTrk_->mapTo(tabs_, QPoint(0, 0));
    g.tree_top = at.y() * kTwipsPerPixel;
    g.tree_left = at.x() * kTwipsPerPixel;
    g.tree_height = frmCamBKTrk_->height() * kTwipsPerPixel;
    g.tab_height = tabs_->height() * kTwipsPerPixel;
    return g;
}

// Any frame other than Cam and Track falls to the background's name. The result is null when the
// page has no such widget.
QWidget *CamerasWidgets::frame_widget(WorkspaceFrame frame) const {
    const char *name = frame == WorkspaceFrame::Cam ? "frmCam" : frame == WorkspaceFrame::Track ? "frmTrack" : "frmBackground";
    return tabs_->widget(kCamerasTab)->findChild<QWidget *>(name);
}

void CamerasWidgets::place_frame(WorkspaceFrame frame, const FramePlace &place) {
    QWidget *w = frame_widget(frame);
    // The tab's own layout places the panel below the tree; the camera panel's window is at most
    // the place's (a place not yet measured, as before the tab was first shown, limits nothing).
    if (!w || frame != WorkspaceFrame::Cam) return;
    // Kept for show_scroll, which gets the strip's places measured from the same origin as this
    // top and has to make them relative to the frame.
    frame_top_twips_ = place.top;
    // The window holds no layout: it takes the place's height (less the tab layout's own spacing,
    // so that the tab never grows), or a default one until the tab was measured.
    constexpr int kLayoutSpacing = 20, kUnmeasured = 120;
    // If the place comes to 200 pixels, 180 are left for the window. If it comes to 10, the result
    // is -10 and the limit below is raised to 1, as Qt takes no negative maximum.
    int height = place.window_height > 0 ? px(place.window_height) - kLayoutSpacing : kUnmeasured;
    frmContainerDummy_->setMaximumHeight(std::max(1, height));
}

// The content as tall as its controls need (never shorter than designed), the room it takes.
double CamerasWidgets::content_height() {
    // Without a camera panel there is nothing to measure.
    if (!frmScrollContainerCam_) return 0;
    int needed = frmScrollContainerCam_->layout()->sizeHint().height();
    // This sets the height as well as reporting it, so the content has its new size before the
    // logic works out the strip from the returned twips.
    frmScrollContainerCam_->setFixedHeight(std::max(px(CamFrame::kContentTwips), needed));
    return pixels_to_twips(frmScrollContainerCam_->height());
}

// Places the bar, the handle and the content from the logic's figures, then shows or hides the
// strip. The content is moved even when the strip is to be hidden, so it can return to its home
// place.
void CamerasWidgets::show_scroll(const ScrollStrip &strip, bool visible) {
    if (!imgCamScrollBar_) return;
    QWidget *frame = imgCamScrollBar_->parentWidget();
    int x = frame->width() - px(75);
    // Within the panel: its place in twips can reach a pixel past the panel's layout.
    const QRect inside = frame->rect();
    // Taking off the frame's top turns the place into one within the frame: a BarTop of 4500 under
    // a frame top of 3000 lies 1500 twips down. The height is at least one pixel before it is cut
    // to the panel.
    imgCamScrollBar_->setGeometry(
        QRect(x, px(strip.BarTop - frame_top_twips_), px(75), std::max(1, px(strip.BarHeight))).intersected(inside));
    imgCamScrollHandle_->setGeometry(
        QRect(x, px(strip.HandleTop - frame_top_twips_), px(75), std::max(1, px(strip.HandleHeight))).intersected(inside));
    // At ContentTop equal to content_home the content sits at 0. A ContentTop 600 twips less moves
    // it up by that much, and the window cuts off what passes its edge.
    frmScrollContainerCam_->move(0, px(strip.ContentTop - strip.constants().content_home));
    imgCamScrollBar_->setVisible(visible);
    imgCamScrollHandle_->setVisible(visible);
    if (visible) {
        // The handle is raised last so that it lies on the bar; the other way round the bar would
        // cover it.
        imgCamScrollBar_->raise();
        imgCamScrollHandle_->raise();
    }
}

void CamerasWidgets::set_text(BkgField field, const std::string &text) {
    QLineEdit *e = fields_.count(field) ? fields_[field] : nullptr;
    if (!e) return;
    // setText emits textChanged before it returns, so the flag has to span just this call. Without
    // it the logic's own text would come back to it as a user's change.
    filling_ = true;
    e->setText(QString::fromStdString(text));
    filling_ = false;
    // The tip shows the whole text where the box is too narrow for it.
    if (field == BkgField::Map) e->setToolTip(plain_tip(QString::fromStdString(text)));
}

// A field that wasn't built reads as empty text.
std::string CamerasWidgets::text(BkgField field) {
    QLineEdit *e = fields_.count(field) ? fields_[field] : nullptr;
    return e ? e->text().toStdString() : std::string();
}

void CamerasWidgets::set_bold(BkgField field, bool bold) {
    QLineEdit *e = fields_.count(field) ? fields_[field] : nullptr;
    if (!e) return;
    // font() gives a copy, so the new weight takes effect only through setFont.
    QFont f = e->font();
    f.setBold(bold);
    e->setFont(f);
}

// A name that has no action is ignored here, and item_visible reads it as hidden.
void CamerasWidgets::set_item_visible(const std::string &name, bool visible) {
    if (QAction *a = actions_(name)) a->setVisible(visible);
}

bool CamerasWidgets::item_visible(const std::string &name) {
    QAction *a = actions_(name);
    return a && a->isVisible();
}

// The flag is unused: one path comes back either way. When the hook is set its answer is final, so
// an empty one doesn't open the second dialog.
std::string CamerasWidgets::GetOpenedBitmapFile(bool) {
    if (OpenBitmapFile) return OpenBitmapFile();
    return open_file_dialog(owner_, QDir::homePath(), "Bitmaps (*.bmp *.jpg)").toStdString();
}

}  // namespace braxel
