/*
 * Passes toolbar, mouse, key, resize and close events to a TextureMapEditor and carries its view
 * calls back to the Qt widgets. The logic is fetched through a function at each event and may be
 * null, in which case no call is made. The picture box pairs a Qt widget with a platform window of
 * the same size; each paint reads the pixels from that window, so a change to them shows only
 * after a repaint.
 */
#include "ui/textures/texture_map_editor_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

#include <vxplatform/gdi.h>
#include <vxplatform/keys.h>
#include <vxplatform/windows.h>

#include "textures/texture_map_editor.h"
#include "ui/selection/band_painter.h"
#include "ui/text/plain_text.h"
#include "ui/tools/tool_bands.h"
#include "ui/tools/tool_pictures.h"

namespace braxel {

namespace {

// Builds a bit mask: left 1, right 2, middle 4, so left and middle held together give 5. Other
// buttons add nothing.
int buttons_of(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

// One button goes through the same mapping; a button outside the three gives 0, which
// set_button_key skips.
int button_of(Qt::MouseButton b) { return buttons_of(Qt::MouseButtons(b)); }

// The left button in the key-state table, which the drags read.
void set_button_key(Qt::MouseButton button, bool down) {
    int key = button_of(button);
    if (key) vxp::set_key_down(key, down);
}

}  // namespace

// --- The picture box --------------------------------------------------------------------------------

TexturePictureBox::TexturePictureBox(QWidget *parent, std::function<TextureMapEditor *()> logic)
    : QWidget(parent), logic_(std::move(logic)) {
    setObjectName("PicMain");
    // With tracking on, moves arrive with no button held too, and reach the logic with a mask of
    // 0.
    setMouseTracking(true);
    // Qt does not clear the background for an opaque widget, so paintEvent must cover the whole
    // rectangle; both of its branches do.
    setAttribute(Qt::WA_OpaquePaintEvent);
    vxp::window_desc d;
    d.class_name = "PictureBox";
    d.title = "PicMain";
    // The platform window is created at least one pixel each way; resizeEvent gives it the real
    // size later, where 0 is allowed.
    d.width = std::max(width(), 1);
    d.height = std::max(height(), 1);
    d.visible = true;
    window_ = vxp::register_host_window(d);
}

TexturePictureBox::~TexturePictureBox() { vxp::destroy_window(window_); }

void TexturePictureBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    vxp::picture_view pv;
    // Only a 16-bit picture matches Format_RGB16 (5-6-5). The image wraps the platform's pixels
    // without a copy, so it must not outlive this call. The grey goes down first, for the part of
    // the widget that the picture does not reach.
    if (vxp::get_window_picture(window_, pv) && pv.bits == 16) {
        QImage image(static_cast<const uchar *>(pv.pixels), pv.width, pv.height, pv.stride_bytes, QImage::Format_RGB16);
        p.fillRect(rect(), QColor(0xC8, 0xC8, 0xC8));
        p.drawImage(0, 0, image);
    } else {
        p.fillRect(rect(), QColor(0xC8, 0xC8, 0xC8));
    }
}

void TexturePictureBox::resizeEvent(QResizeEvent *) {
    // The platform window takes its new size before Form_Resize runs, so logic that asks for the
    // size there gets the new one.
    vxp::set_client_size(window_, std::max(width(), 0), std::max(height(), 0));
    if (TextureMapEditor *e = logic_()) e->Form_Resize();
}

void TexturePictureBox::mousePressEvent(QMouseEvent *e) {
    // The key state is set before the logic hears of the press, so a drag begun inside MouseDown
    // already finds the button down.
    set_button_key(e->button(), true);
    if (TextureMapEditor *l = logic_())
        l->PicMain_MouseDown(button_of(e->button()), static_cast<float>(e->position().x()),
                             static_cast<float>(e->position().y()));
}

void TexturePictureBox::mouseMoveEvent(QMouseEvent *e) {
    if (TextureMapEditor *l = logic_())
        l->PicMain_MouseMove(buttons_of(e->buttons()), static_cast<float>(e->position().x()),
                             static_cast<float>(e->position().y()));
}

void TexturePictureBox::mouseReleaseEvent(QMouseEvent *e) {
    // Cleared before MouseUp, so the logic sees the button as up while it finishes the drag.
    set_button_key(e->button(), false);
    if (TextureMapEditor *l = logic_())
        l->PicMain_MouseUp(button_of(e->button()), static_cast<float>(e->position().x()),
                           static_cast<float>(e->position().y()));
}

// --- The window ---------------------------------------------------------------------------------------

TextureMapEditorWindow::TextureMapEditorWindow(QWidget *owner, std::function<TextureMapEditor *()> logic)
    : QWidget(owner, Qt::Tool), logic_(std::move(logic)) {
    setObjectName("frmTextureMapping");
    resize(kWidth, kHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    top_ = new QToolBar(this);
    top_->setObjectName("tbrTextureMapping");
    top_->setIconSize(QSize(16, 16));  // the buttons and the texture list fit the window's width
    top_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tools_ = new QActionGroup(this);
    tools_->setExclusive(true);
    const std::pair<const char *, int> tools[] = {{"Select", kTexSelect}, {"Move", kTexMove}, {"Rotate", kTexRotate},
                                                  {"Scale", kTexScale},   {"Zoom", kTexZoom}, {"Pan", kTexPan}};
    for (const auto &[key, mode] : tools) {
        QAction *a = add_button(top_, key, true);
        a->setData(mode);
        tools_->addAction(a);
        // Each action keeps its own copy of the key. The triggered signal comes from a user's
        // click and not from setChecked, so press_tool_button does not come back here as a click.
        connect(a, &QAction::triggered, this, [this, k = std::string(key)] {
            if (TextureMapEditor *l = logic_()) l->tbrTextureMapping_ButtonClick(k);
        });
    }
    // The key must be one added above: indexing the map with an unknown key would insert a null
    // action, which is then used.
    buttons_["Select"]->setChecked(true);
    top_->addSeparator();
    QAction *extent = add_button(top_, "Zoom Extent", false);
    connect(extent, &QAction::triggered, this, [this] {
        if (TextureMapEditor *l = logic_()) l->tbrTextureMapping_ButtonClick("Zoom Extent");
    });
    QAction *texture = add_button(top_, "Texture On/Off", true);
    texture->setChecked(true);
    connect(texture, &QAction::triggered, this, [this](bool checked) {
        if (TextureMapEditor *l = logic_()) l->tbrTextureMapping_ButtonClick("Texture On/Off", checked);
    });
    cmbTextures_ = new QComboBox(top_);
    cmbTextures_->setObjectName("cmbTextures");
    cmbTextures_->setEditable(false);
    cmbTextures_->setMinimumWidth(97);  // 1455 twips
    top_->addWidget(cmbTextures_);
    // The activated signal fires for the user's choice only. The item's data holds the bitmap's
    // name, which the logic needs; its text is just the file name shown.
    connect(cmbTextures_, &QComboBox::activated, this, [this](int index) {
        if (TextureMapEditor *l = logic_()) l->cmbTextures_Click(cmbTextures_->itemData(index).toString().toStdString());
    });
    layout->addWidget(top_);

    picture_ = new TexturePictureBox(this, logic_);
    picture_->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(picture_, 1);

    bottom_ = new QToolBar(this);
    bottom_->setObjectName("tbrBottom");
    bottom_->setIconSize(QSize(16, 16));
    bottom_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    QAction *only = add_button(bottom_, "Selected Only", true);
    connect(only, &QAction::triggered, this, [this](bool checked) {
        if (TextureMapEditor *l = logic_()) l->tbrBottom_ButtonClick("Selected Only", checked);
    });
    QAction *mirror = add_button(bottom_, "Mirror", false);
    connect(mirror, &QAction::triggered, this, [this] {
        if (TextureMapEditor *l = logic_()) l->tbrBottom_ButtonClick("Mirror");
    });
    layout->addWidget(bottom_);
    status_ = plain_label(new QLabel(this));
    status_->setObjectName("lblStatus");
    status_->setWordWrap(true);
    status_->hide();
    layout->addWidget(status_);
    // The window sees every key before its controls do.
    for (QWidget *w : std::initializer_list<QWidget *>{this, top_, cmbTextures_, picture_, bottom_}) w->installEventFilter(this);
}

TextureMapEditorWindow::~TextureMapEditorWindow() = default;

// The key serves as text, object name, picture name, first tip and map key at once, so it has to
// be unique across both toolbars; a repeated key would replace the earlier entry in buttons_.
QAction *TextureMapEditorWindow::add_button(QToolBar *bar, const std::string &key, bool checkable) {
    QAction *a = bar->addAction(QString::fromStdString(key));
    a->setObjectName(QString::fromStdString(key));
    a->setCheckable(checkable);
    a->setIcon(tool_picture(key));
    a->setToolTip(QString::fromStdString(key));
    buttons_[key] = a;
    return a;
}

QAction *TextureMapEditorWindow::button(const std::string &key) const {
    auto it = buttons_.find(key);
    return it == buttons_.end() ? nullptr : it->second;
}

std::uint32_t TextureMapEditorWindow::picture_window() { return picture_->window(); }

void TextureMapEditorWindow::set_caption(const std::string &caption) {
    setWindowTitle(QString::fromStdString(caption));
}

void TextureMapEditorWindow::set_button_tip(const std::string &key, const std::string &tip) {
    if (QAction *a = button(key)) a->setToolTip(QString::fromStdString(tip));
}

void TextureMapEditorWindow::set_texture_list(const std::vector<std::string> &names, int chosen) {
    // Clearing and refilling the list sends no signals. A chosen of -1 leaves no item selected and
    // the tip as it was; any other value must be a valid index into names.
    QSignalBlocker quiet(cmbTextures_);
    cmbTextures_->clear();
    // Each bitmap shown by its picture file's own name; the bitmap's name goes with it.
    for (const std::string &n : names) cmbTextures_->addItem(shown_name(n), QString::fromStdString(n));
    cmbTextures_->setCurrentIndex(chosen);
    if (chosen >= 0) set_texture_tip(names[static_cast<std::size_t>(chosen)]);
}

std::string TextureMapEditorWindow::picture_file(const std::string &bitmap) const {
    TextureMapEditor *l = logic_();
    // Without the logic the file is looked up by the free function, so names and tips still work.
    return l ? l->PictureFile(bitmap) : texture_picture_file(bitmap);
}

// The file's own name (without its folders), as it is spelt on the disk; the bitmap's name when
// no picture file of it exists.
QString TextureMapEditorWindow::shown_name(const std::string &bitmap) const {
    std::string file = picture_file(bitmap);
    const std::string &path = file.empty() ? bitmap : file;
    // Either kind of slash ends a folder: "walls/old\brick.bmp" is shown as "brick.bmp", and a
    // name without a slash is shown whole.
    std::size_t slash = path.find_last_of("/\\");
    return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
}

// The tip names the picture file in full.
void TextureMapEditorWindow::set_texture_tip(const std::string &tip) {
    std::string file = picture_file(tip);
    cmbTextures_->setToolTip(plain_tip(QString::fromStdString(file.empty() ? tip : file)));
}

void TextureMapEditorWindow::set_status(const std::string &text) {
    status_->setText(QString::fromStdString(text));
    status_->setVisible(!text.empty());
}

void TextureMapEditorWindow::press_tool_button(int mode) {
    // With its signals blocked an action does not tell the exclusive group that it changed, so the
    // old tool is unchecked by hand first. A mode that matches no tool leaves all of them
    // unchecked.
    for (QAction *a : tools_->actions()) {
        QSignalBlocker quiet(a);
        a->setChecked(false);
    }
    for (QAction *a : tools_->actions())
        if (a->data().toInt() == mode) {
            QSignalBlocker quiet(a);
            a->setChecked(true);
        }
}

void TextureMapEditorWindow::set_picture_cursor(const std::string &key) {
    picture_->setCursor(tool_cursor_picture(key));
}

// A repaint draws before it returns, where update() would wait for the event loop, so each step of
// a drag is seen at once.
void TextureMapEditorWindow::picture_drawn() { picture_->repaint(); }

void TextureMapEditorWindow::draw_band(int left, int top, int right, int bottom, int red, int green, int blue) {
    // Repaints only when paint_band reports true.
    if (paint_band(picture_->window(), left, top, right, bottom, red, green, blue)) picture_->repaint();
}

void TextureMapEditorWindow::show_window() {
    // Placed on the first showing only, so the place and size the user gives the window later are
    // kept.
    if (!placed_) place_beside_owner();
    show();
    raise();
    activateWindow();
}

// The first time it shows, the window lies over the owner's viewports, below its menus and
// toolbars, at its designed size (or the least its controls need).
void TextureMapEditorWindow::place_beside_owner() {
    placed_ = true;
    // The larger value wins in each direction: a least size of 400 x 200 gives 400 x 316.
    resize(QSize(kWidth, kHeight).expandedTo(minimumSizeHint()));
    QWidget *owner = parentWidget();
    if (!owner) return;
    QWidget *views = owner->findChild<QWidget *>("Picture2");
    QPoint at = views ? views->mapToGlobal(QPoint(24, 24)) : owner->mapToGlobal(QPoint(48, 96));
    move(at);
}

void TextureMapEditorWindow::restore_window() {
    // Clears the minimized bit alone, so a maximized window comes back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void TextureMapEditorWindow::close_window() {
    // While the flag is set, closeEvent does not call the logic's Close, which keeps a close begun
    // by the logic from starting another. The window is hidden and not destroyed, so show_window
    // can bring it back.
    closing_from_logic_ = true;
    hide();
    closing_from_logic_ = false;
}

// A minimized window counts as height 0; otherwise this is the whole inside of the window,
// toolbars included.
int TextureMapEditorWindow::client_height() { return isMinimized() ? 0 : height(); }

bool TextureMapEditorWindow::eventFilter(QObject *watched, QEvent *event) {
    // Seen where it arrives first (the focus), not again where a control passes it on.
    QWidget *first = focusWidget() ? focusWidget() : this;
    if (event->type() == QEvent::KeyPress && watched == first)
        if (TextureMapEditor *l = logic_()) l->Form_KeyDown();
    // The key is not swallowed: the base filter returns false, so the focused control still gets
    // it after Form_KeyDown.
    return QWidget::eventFilter(watched, event);
}

void TextureMapEditorWindow::closeEvent(QCloseEvent *e) {
    // The user closes the window: its unload runs.
    if (!closing_from_logic_)
        if (TextureMapEditor *l = logic_()) l->Close();
    e->accept();
}

void TextureMapEditorWindow::resizeEvent(QResizeEvent *e) { QWidget::resizeEvent(e); }

}  // namespace braxel
