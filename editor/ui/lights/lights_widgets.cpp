/*
 * Builds the lights tab, a tree of lights above a scrolling panel of controls, and carries events
 * between those widgets and the LightTree and LightFrame logic. User actions go in through Qt
 * signals and event overrides, which ask a callback for the logic at the moment of the event and
 * do nothing when it returns null. State comes back through the view methods: show fills the
 * controls, while place, show_scroll and the measuring methods fit the panel. The logic measures
 * in twips and Qt in pixels, so sizes are converted at this border. The flags quiet_, pressing_
 * and filling_ keep the program's own changes apart from the user's, and build_panel must have run
 * before the panel's methods have any effect.
 */
#include "ui/lights/lights_widgets.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <spinner/spinner.h>

#include "errors/runtime.h"
#include "errors/trail.h"

#include "lights/light_frame.h"
#include "ui/lights/atmosphere_dialog.h"
#include "ui/lights/light_map_window.h"
#include "ui/text/plain_text.h"
#include "lights/light_tree.h"

namespace braxel {

namespace {
// Zero-based, so this is the sixth page; the constructor uses that page without a null check, and
// the tabs must exist before it runs.
constexpr int kLightsTab = 5;
// The key number KeyDown receives for F2. Qt::Key_F2 has another value, so the event's own key
// cannot be passed on in its place.
constexpr int kF2 = 113;

// Used for the way back from pixels to twips, while px goes from twips to pixels. At this scale
// 1500 twips are 100 pixels.
constexpr double kTwipsPerPixel = 15;
int px(double twips) { return twips_to_pixels(twips); }

// A caption the window's texts find by its name.
QLabel *named_label(const char *name, const char *text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// One button as the logic numbers it; a button outside these three gives 0. It suits
// event->button(), which names a single button, and not the set of held buttons that eventFilter
// reads.
int button_code(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0; }
}  // namespace

// Connects the tree's signals to the logic. The handlers test quiet_ first, so changes made under
// a Quiet guard are not reported back as the user's.
LightTreeWidget::LightTreeWidget(QWidget *parent, std::function<LightTree *()> logic)
    : KeyedTreeWidget(parent, false), logic_(std::move(logic)) {
    setObjectName("trwLight");
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { clicked(item); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item, QTreeWidgetItem *) {
        // A mouse press moves the current item before itemClicked comes, so without the pressing_
        // test one click would reach NodeClick twice. What passes here is a move made without the
        // mouse, such as by the arrow keys. The item is null when the tree loses its current item.
        if (!quiet_ && !pressing_ && item) clicked(item);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (LightTree *t = quiet_ ? nullptr : logic_()) t->Collapse(key_of(item));
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (LightTree *t = quiet_ ? nullptr : logic_()) t->Expand(key_of(item));
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) { edited(item); });
}

// Shared by the mouse and the keyboard paths. The node is selected first, so that NodeClick finds
// the selection already in place.
void LightTreeWidget::clicked(QTreeWidgetItem *item) {
    LightTree *t = quiet_ ? nullptr : logic_();
    std::string key = key_of(item);
    if (!t || key.empty()) return;
    {
        // Selecting can change the current item, which would call clicked again from inside
        // itself. The guard covers the selection alone and ends before NodeClick.
        Quiet q(quiet_);
        t->nodes().select(key);
    }
    t->NodeClick(key);
}

// itemChanged fires for a change of an item's data from code as well as for a finished edit, so
// the quiet_ test is what limits this to the user's edits. The key is read before the logic runs,
// and the later steps use it instead of the item.
void LightTreeWidget::edited(QTreeWidgetItem *changed) {
    LightTree *t = quiet_ ? nullptr : logic_();
    if (!t) return;
    std::string key = key_of(changed);
    {
        Quiet q(quiet_);
        t->nodes().select(key);
    }
    t->AfterLabelEdit(changed->text(0).toStdString());
    // Must follow AfterLabelEdit, so that it works from the nodes as the logic left them after
    // taking or refusing the new text.
    show_kept_text(t->nodes(), key);
}

// A press that right_press takes goes no further: neither the base class nor pressing_ sees it.
// For other presses pressing_ must be set before the base call, because the current item changes
// inside that call.
void LightTreeWidget::mousePressEvent(QMouseEvent *event) {
    if (LightTree *t = logic_(); t && right_press(event, t->nodes())) return;
    pressing_ = true;
    QTreeWidget::mousePressEvent(event);
}

// The base class runs first because it emits itemClicked from here: NodeClick thus comes before
// MouseUp, and pressing_ is still set meanwhile. The logic is fetched only after that.
void LightTreeWidget::mouseReleaseEvent(QMouseEvent *event) {
    QTreeWidget::mouseReleaseEvent(event);
    pressing_ = false;
    if (LightTree *t = logic_()) t->MouseUp(button_code(event->button()));
}

// F2 goes to the logic and never to Qt's own handling, even when there is no logic to take it.
void LightTreeWidget::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F2) {
        if (LightTree *t = logic_()) t->KeyDown(kF2);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

LightsWidgets::LightsWidgets(QTabWidget *tabs, std::function<LightTree *()> logic, std::function<LightFrame *()> frame,
                             std::function<QMenu *(const std::string &)> menus,
                             std::function<QAction *(const std::string &)> actions, QWidget *owner)
    : menus_(std::move(menus)), actions_(std::move(actions)), frame_(std::move(frame)), tabs_(tabs), owner_(owner) {
    QWidget *page = tabs->widget(kLightsTab);
    auto *col = qobject_cast<QVBoxLayout *>(page->layout());
    if (!col) col = new QVBoxLayout(page);
    tree_ = new LightTreeWidget(page, std::move(logic));
    tree_->setMinimumHeight(px(1500));
    tree_->setMaximumHeight(px(3000));
    // At the top of the tab whether or not the light panel below it shows: held to its greatest
    // height, a tree alone in the tab would stand in the middle of it, the tab's upper half blank.
    col->insertWidget(0, tree_, 0, Qt::AlignTop);
    // The panel is optional. Without a frmLight in the page none is built, and methods such as
    // show, frame_top and show_scroll return early on their null pointers.
    if (QWidget *f = page->findChild<QWidget *>("frmLight")) build_panel(f);
    tabs_->installEventFilter(this);
}

// Nests three widgets: the frame, a window inside it (frmLightDummy_) and the taller content
// inside that window. The window clips the content, and scrolling moves the content behind it. The
// frame must already have a layout, since it is used here unchecked.
void LightsWidgets::build_panel(QWidget *frame) {
    frmLight_ = frame;
    frmLightDummy_ = new QWidget(frame);
    frmLightDummy_->setObjectName("frmLightDummy");
    frame->layout()->addWidget(frmLightDummy_);
    // The scroll strip stands beside the window, not over it.
    frame->layout()->setContentsMargins(0, 0, px(75) + 2, 0);
    // The window never holds the panel up: it is at most as tall as the panel's place allows.
    frmLightDummy_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    // Deliberately given a parent but no place in a layout: a layout would reset the position that
    // show_scroll sets and squeeze the content to the window's height.
    frmLightContainer_ = new QWidget(frmLightDummy_);
    frmLightContainer_->setObjectName("frmLightContainer");
    auto *content = new QVBoxLayout(frmLightContainer_);
    content->setContentsMargins(4, 4, 4, 4);
    auto *targetRow = new QFormLayout();
    cmbLightTraget_ = new QComboBox(frmLightContainer_);
    cmbLightTraget_->setObjectName("cmbLightTraget");
    cmbLightTraget_->setEditable(false);
    targetRow->addRow(named_label("label23(12)", "Target:", frmLightContainer_), cmbLightTraget_);
    content->addLayout(targetRow);
    // textActivated comes only from the user's choice, so refilling the box in show does not raise
    // it.
    connect(cmbLightTraget_, &QComboBox::textActivated, this,
            [this](const QString &text) { with([&](LightFrame &f) { f.TargetChanged(text.toStdString()); }); });

    auto *type = new QGroupBox("Type", frmLightContainer_);
    type->setObjectName("Frame(11)");
    auto *typeCol = new QVBoxLayout(type);
    auto *typeRow = new QHBoxLayout();
    opnLightTypeDefault_ = new QRadioButton("Default", type);
    opnLightTypeDefault_->setObjectName("opnLightTypeDefault");
    opnLightTypeCustom_ = new QRadioButton("Custom", type);
    opnLightTypeCustom_->setObjectName("opnLightTypeCustom");
    typeRow->addWidget(opnLightTypeDefault_);
    typeRow->addWidget(opnLightTypeCustom_);
    typeCol->addLayout(typeRow);
    lstLightType_ = new QListWidget(type);
    lstLightType_->setObjectName("lstLightType");
    lstLightType_->setSelectionMode(QAbstractItemView::MultiSelection);
    // The order is a contract: the selection handler below and show both address these rows by
    // index 0 to 3.
    for (const char *item : {"Ambient", "Diffuse", "Specular", "Directional"}) lstLightType_->addItem(item);
    lstLightType_->setFixedHeight(px(1150));
    typeCol->addWidget(lstLightType_);
    content->addWidget(type);
    // clicked, unlike toggled, is not raised by setChecked, and it comes once for the button
    // pressed and not also for the one that loses its mark.
    connect(opnLightTypeDefault_, &QRadioButton::clicked, this, [this] { with([](LightFrame &f) { f.TypeDefaultClicked(); }); });
    connect(opnLightTypeCustom_, &QRadioButton::clicked, this, [this] { with([](LightFrame &f) { f.TypeCustomClicked(); }); });
    // This signal does come from setSelected too, so show raises it while filling. The whole
    // selection is sent each time: with Ambient and Specular selected the array is true, false,
    // true, false.
    connect(lstLightType_, &QListWidget::itemSelectionChanged, this, [this] {
        std::array<bool, 4> items{};
        for (int i = 0; i < 4; ++i) items[i] = lstLightType_->item(i)->isSelected();
        with([&](LightFrame &f) { f.TypeItemsChanged(items); });
    });

    auto *decay = new QGroupBox("Decay", frmLightContainer_);
    decay->setObjectName("Frame(12)");
    auto *decayRow = new QHBoxLayout(decay);
    opnDecalLinearly_ = new QRadioButton("Linearly", decay);
    opnDecalLinearly_->setObjectName("opnDecalLinearly");
    opnDecayAsSquare_ = new QRadioButton("As Square", decay);
    opnDecayAsSquare_->setObjectName("opnDecayAsSquare");
    decayRow->addWidget(opnDecalLinearly_);
    decayRow->addWidget(opnDecayAsSquare_);
    content->addWidget(decay);
    connect(opnDecalLinearly_, &QRadioButton::clicked, this, [this] { with([](LightFrame &f) { f.DecayClicked(true); }); });
    connect(opnDecayAsSquare_, &QRadioButton::clicked, this, [this] { with([](LightFrame &f) { f.DecayClicked(false); }); });

    // Makes the spinner of one field from its row in kLightSpinSettings and stores it under the
    // field's index. show writes to each index below kLightFieldCount, so a new field needs a
    // spinner made here as well. The connection captures field and s by value because it outlives
    // this call.
    auto spin = [this](LightField field, QWidget *parent) {
        const LightSpinSetting &set = kLightSpinSettings[static_cast<int>(field)];
        auto *s = new twirlex::Spinner(parent);
        s->setObjectName(set.name);
        s->setMin(set.minimum);
        s->setMax(1e31);
        s->setIncrement(set.step);
        s->setDecimalAccuracy(2);
        spinners_[static_cast<int>(field)] = s;
        connect(s, &twirlex::Spinner::Changed, this, [this, field, s] {
            double v = s->Value();
            with([&](LightFrame &f) { f.SpinChanged(field, v); });
        });
        return s;
    };
    const char *axes[] = {"X", "Y", "Z"};
    auto *loc = new QGroupBox("Location:", frmLightContainer_);
    loc->setObjectName("Frame(13)");
    auto *locForm = new QFormLayout(loc);
    // The casts need LightField to begin with the three location axes, followed by the three
    // direction axes: i = 1 in the second loop gives field 4 and the name label23(4).
    for (int i = 0; i < 3; ++i)
        locForm->addRow(named_label(("label23(" + std::to_string(i) + ")").c_str(), axes[i], loc), spin(static_cast<LightField>(i), loc));
    content->addWidget(loc);
    auto *dir = new QGroupBox("Direction:", frmLightContainer_);
    dir->setObjectName("Frame(14)");
    auto *dirForm = new QFormLayout(dir);
    for (int i = 0; i < 3; ++i)
        dirForm->addRow(named_label(("label23(" + std::to_string(3 + i) + ")").c_str(), axes[i], dir),
                        spin(static_cast<LightField>(3 + i), dir));
    content->addWidget(dir);

    auto *colourRow = new QFormLayout();
    cmdLightColor_ = new QPushButton(frmLightContainer_);
    cmdLightColor_->setObjectName("cmdLightColor");
    cmdLightColor_->setFixedSize(px(600), px(300));
    colourRow->addRow(named_label("label23(11)", "Color:", frmLightContainer_), cmdLightColor_);
    content->addLayout(colourRow);
    connect(cmdLightColor_, &QPushButton::clicked, this, [this] { with([](LightFrame &f) { f.ColourClicked(); }); });
    chkAutoUpdate_ = new QCheckBox("Auto Update", frmLightContainer_);
    chkAutoUpdate_->setObjectName("chkAutoUpdate");
    content->addWidget(chkAutoUpdate_);
    connect(chkAutoUpdate_, &QCheckBox::clicked, this, [this](bool on) { with([&](LightFrame &f) { f.AutoUpdateClicked(on); }); });

    auto *params = new QGroupBox("Parameters:", frmLightContainer_);
    params->setObjectName("Frame(15)");
    auto *paramForm = new QFormLayout(params);
    // The numbers in the label names are lookup keys, not positions; 11 and 12 belong to the
    // colour and target rows above, so a new label needs a number of its own.
    paramForm->addRow(named_label("label23(6)", "Ambient", params), spin(LightField::Ambient, params));
    paramForm->addRow(named_label("label23(7)", "Diffuse", params), spin(LightField::Diffuse, params));
    paramForm->addRow(named_label("label23(8)", "Specular", params), spin(LightField::Specular, params));
    paramForm->addRow(named_label("label23(9)", "Shine", params), spin(LightField::Shine, params));
    paramForm->addRow(named_label("label23(10)", "Distance Reach", params), spin(LightField::Reach, params));
    content->addWidget(params);
    chkLightOn_ = new QCheckBox("On", frmLightContainer_);
    chkLightOn_->setObjectName("chkLightOn");
    chkLightRaytracing_ = new QCheckBox("Ray tracing", frmLightContainer_);
    chkLightRaytracing_->setObjectName("chkLightRaytracing");
    content->addWidget(chkLightOn_);
    content->addWidget(chkLightRaytracing_);
    content->addStretch(1);
    connect(chkLightOn_, &QCheckBox::clicked, this, [this](bool on) { with([&](LightFrame &f) { f.OnClicked(on); }); });
    connect(chkLightRaytracing_, &QCheckBox::clicked, this,
            [this](bool on) { with([&](LightFrame &f) { f.RayTracingClicked(on); }); });
    frmLightContainer_->setFixedWidth(px(3000));
    // Called for its effect, not its result: no layout sizes the container, so its height has to
    // be fixed here.
    content_height();

    // The strip and its handle are children of the frame, not of the clipping window, and stand
    // outside its layout. They stay hidden until show_scroll gives them a place.
    imgLightScrollBar_ = new QFrame(frame);
    imgLightScrollBar_->setObjectName("imgLightScrollBar");
    imgLightScrollBar_->setStyleSheet("background: rgb(192, 192, 192)");
    imgLightScrollBarHandle_ = new QFrame(frame);
    imgLightScrollBarHandle_->setObjectName("imgLightScrollBarHandle");
    imgLightScrollBarHandle_->setStyleSheet("background: black");
    imgLightScrollBar_->hide();
    imgLightScrollBarHandle_->hide();
    imgLightScrollBarHandle_->installEventFilter(this);
    // The wheel over the panel or its strip slides the content as the handle does.
    frmLightDummy_->installEventFilter(this);
    imgLightScrollBar_->installEventFilter(this);
    frmLight_->installEventFilter(this);
}

// Writes the logic's whole state into the controls. filling_ is raised throughout, to mark the
// signals these writes cause as not the user's.
void LightsWidgets::show(const LightFrameControls &c) {
    if (!frmLightContainer_) return;
    filling_ = true;
    cmbLightTraget_->clear();
    for (const std::string &t : c.targets) cmbLightTraget_->addItem(QString::fromStdString(t));
    // The box is not editable, so this only picks an entry that matches; a target missing from the
    // list leaves the first entry chosen.
    cmbLightTraget_->setCurrentText(QString::fromStdString(c.target));
    cmbLightTraget_->setToolTip(plain_tip(QString::fromStdString(c.target_tip)));
    // Qt refuses to uncheck the marked button of an exclusive pair, so it is the setChecked(true)
    // of the two calls that moves the mark. Both calls are needed to cover both cases.
    opnLightTypeDefault_->setChecked(c.type_default);
    opnLightTypeCustom_->setChecked(!c.type_default);
    for (int i = 0; i < 4; ++i) lstLightType_->item(i)->setSelected(c.items[static_cast<std::size_t>(i)]);
    lstLightType_->setEnabled(c.list_enabled);
    opnDecalLinearly_->setChecked(c.linear);
    opnDecayAsSquare_->setChecked(!c.linear);
    for (int i = 0; i < kLightFieldCount; ++i) spinners_[static_cast<std::size_t>(i)]->setValue(c.values[static_cast<std::size_t>(i)]);
    // Red is in the lowest byte: 0xFF8040 gives rgb(64, 128, 255).
    cmdLightColor_->setStyleSheet(QString("background-color: rgb(%1, %2, %3)")
                                      .arg(c.colour & 0xff)
                                      .arg((c.colour >> 8) & 0xff)
                                      .arg((c.colour >> 16) & 0xff));
    chkAutoUpdate_->setChecked(c.auto_update);
    chkLightOn_->setChecked(c.on);
    chkLightRaytracing_->setChecked(c.ray_tracing);
    filling_ = false;
}

double LightsWidgets::tab_height() { return tabs_->height() * kTwipsPerPixel; }

// Measured from the top of the tab widget, the same origin as the strip's positions, which is why
// show_scroll can subtract it.
double LightsWidgets::frame_top() {
    if (!frmLight_) return 0;
    return frmLight_->mapTo(tabs_, QPoint(0, 0)).y() * kTwipsPerPixel;
}

// Only limits the window's height; its position is left to the frame's layout, so the first
// argument is ignored. A height of 4500 twips is 300 pixels and gives a limit of 270, while 900
// twips would give 30 and is held at 40.
void LightsWidgets::place(double, double window_height) {
    // Less the page's margins, so that the panel never asks the window to grow.
    constexpr int kPageMargins = 30;
    if (frmLightDummy_) frmLightDummy_->setMaximumHeight(std::max(40, px(window_height) - kPageMargins));
}

// The content as tall as its controls need (never shorter than designed), the room it takes.
double LightsWidgets::content_height() {
    if (!frmLightContainer_) return 0;
    int needed = frmLightContainer_->layout()->sizeHint().height();
    // Sets the height as well as reporting it, so a call after the controls' needs have changed
    // also resizes the content.
    frmLightContainer_->setFixedHeight(std::max(px(LightFrame::kContentTwips), needed));
    return frmLightContainer_->height() * kTwipsPerPixel;
}

// The window as its layout left it (less its margins than placed), once laid out.
double LightsWidgets::shown_window_height(double placed) {
    // A height of 1 or less is taken as not laid out yet, and the placed height stands. Otherwise
    // the smaller one wins: placed at 4500 twips but laid out at 270 pixels, the window counts as
    // 4050.
    if (!frmLightDummy_ || frmLightDummy_->height() <= 1) return placed;
    return std::min(placed, frmLightDummy_->height() * kTwipsPerPixel);
}

// Turns the strip's twips, counted from the tab's top, into pixels within the panel: with the
// frame at 3000, a BarTop of 3300 lands 20 pixels down. The heights are kept to at least one pixel
// before the clipping.
void LightsWidgets::show_scroll(const ScrollStrip &strip, bool visible) {
    if (!frmLight_) return;
    imgLightScrollBar_->setVisible(visible);
    imgLightScrollBarHandle_->setVisible(visible);
    double top = frame_top();
    // The strip takes the rightmost 75 twips, 5 pixels, inside the right margin that build_panel
    // reserved for it.
    int x = frmLight_->width() - px(75);
    // Within the panel: its place in twips can reach a pixel past the panel's layout.
    const QRect inside = frmLight_->rect();
    imgLightScrollBar_->setGeometry(QRect(x, px(strip.BarTop - top), px(75), std::max(1, px(strip.BarHeight))).intersected(inside));
    imgLightScrollBarHandle_->setGeometry(
        QRect(x, px(strip.HandleTop - top), px(75), std::max(1, px(strip.HandleHeight))).intersected(inside));
    // The order matters: the handle is raised last so that it lies on top of the bar.
    imgLightScrollBar_->raise();
    imgLightScrollBarHandle_->raise();
    // The content sits at 0 when ContentTop equals its home value; 600 twips above that moves it
    // to -40 pixels, hiding its top behind the window's edge.
    frmLightContainer_->move(0, px(strip.ContentTop - strip.constants().content_home));
}

// Resizes are only observed, and returning false lets the widget handle them too. Wheel turns over
// the panel and drags of the handle are consumed by returning true.
bool LightsWidgets::eventFilter(QObject *watched, QEvent *event) {
    // The strip stands at the panel's right edge, wherever that is now.
    if (watched == frmLight_ && event->type() == QEvent::Resize) {
        if (LightFrame *f = frame_(); f && imgLightScrollBar_)
            trap_report("Form1", "Form_Resize", [f] {
                f->Resize();
                f->ScrollBarResize();
            });
        return false;
    }
    if (watched == tabs_) {
        // A resize of the tabs changes the room that tab_height reports, so the logic places the
        // panel again before it recomputes the strip.
        if (event->type() == QEvent::Resize)
            if (LightFrame *f = frame_())
                trap_report("Form1", "Form_Resize", [f] {
                    f->Resize();
                    f->ScrollBarResize();
                });
        return false;
    }
    if (event->type() == QEvent::Wheel &&
        (watched == frmLightDummy_ || watched == imgLightScrollBar_ || watched == imgLightScrollBarHandle_)) {
        // Qt counts 120 for one notch of a common wheel, so a notch is 1.0 and a finer step of 30
        // is 0.25; turning away from the user is positive. With the strip hidden there is no
        // scrolling, yet the event is still consumed.
        if (LightFrame *f = frame_(); f && imgLightScrollBarHandle_->isVisible())
            f->ScrollWheel(static_cast<QWheelEvent *>(event)->angleDelta().y() / 120.0);
        return true;
    }
    if (watched == imgLightScrollBarHandle_ &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
        auto *m = static_cast<QMouseEvent *>(event);
        // The position is relative to the handle, which itself moves during a drag, and not to the
        // strip: 12 pixels below the handle's top is 180 twips.
        double y = m->position().y() * kTwipsPerPixel;
        // Reads the held buttons because a move event names no single button of its own. Left wins
        // when both are down, and 0 means neither is held.
        int button = (m->buttons() & Qt::LeftButton) ? 1 : (m->buttons() & Qt::RightButton) ? 2 : 0;
        if (LightFrame *f = frame_()) {
            if (event->type() == QEvent::MouseButtonPress) f->ScrollHandleMouseDown(button, y);
            else f->ScrollHandleMouseMove(button, y);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

LightsWidgets::~LightsWidgets() = default;

KeyedTreeView *LightsWidgets::light_tree_view() { return tree_; }

// The window is made on the first request and reused afterwards, so its fields keep their state
// between runs; owner_ is its Qt parent and deletes it.
LightMapView *LightsWidgets::light_map_view() {
    if (!light_maps_) light_maps_ = new LightMapWindow(owner_);
    return light_maps_;
}

AtmosphereView *LightsWidgets::atmosphere_view() {
    if (!atmosphere_) atmosphere_ = new AtmosphereWindow(owner_);
    return atmosphere_;
}

void LightsWidgets::popup_light_menu() {
    // exec returns only once the menu has closed, so the caller waits here and a chosen action has
    // already run.
    if (QMenu *m = menus_("mnuLightMenu")) m->exec(QCursor::pos());
}

void LightsWidgets::set_item_visible(const std::string &name, bool visible) {
    if (QAction *a = actions_(name)) a->setVisible(visible);
}

// A name without an action reads as hidden, in step with set_item_visible, which passes over such
// a name silently.
bool LightsWidgets::item_visible(const std::string &name) {
    QAction *a = actions_(name);
    return a && a->isVisible();
}

}  // namespace braxel
