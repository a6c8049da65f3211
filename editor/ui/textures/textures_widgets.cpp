/*
 * Builds the textures tab and links it to the program's logic in both directions. Clicks and timer
 * ticks look up the wanted part of the main form at that moment and are dropped if the form or
 * part is absent; the logic's view calls act directly on the widgets made in the constructor.
 * Positions and sizes come in twips and are turned into pixels here. The free picture functions at
 * the top do the same work for any label.
 */
#include "ui/textures/textures_widgets.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "errors/runtime.h"
#include "errors/trail.h"
#include "host/texture_map_editor_link.h"
#include "shell/main_form.h"
#include "textures/animation_editor.h"
#include "textures/colour_picker.h"
#include "textures/texture_commands.h"
#include "ui/textures/animation_dialog.h"
#include "ui/textures/colour_picker_dialog.h"
#include "ui/textures/picture_label.h"
#include "ui/textures/texture_tree_widget.h"

namespace braxel {

namespace {
int px(double twips) { return twips_to_pixels(twips); }
}  // namespace

QImage picture_image(const RgbPicture &picture) {
    if (picture.empty()) return {};
    // The row length is given because these rows are packed: 5 pixels take 15 bytes, where QImage
    // would by default expect rows padded to 16.
    QImage image(picture.rgb.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888);
    // The wrapped image only points into picture.rgb; the deep copy lets the result outlive the
    // picture.
    return image.copy();
}

void place_picture_label(QLabel *label, int left, int top, double width, double height) {
    // A size that rounds to 0 or less becomes one pixel, so the label never collapses.
    label->setGeometry(px(left), px(top), std::max(1, px(width)), std::max(1, px(height)));
}

void show_picture_label(QLabel *label, const RgbPicture &picture) {
    if (picture.empty()) label->clear();
    else label->setPixmap(QPixmap::fromImage(picture_image(picture)));
}

// Runs f on the form's part of type T, or does nothing when the form or that part is absent. The
// lookup is repeated on each call, so no pointer to a part is kept.
template <class T, class F>
void TexturesWidgets::with(F &&f) {
    if (MainForm *m = form_())
        if (T *t = m->part<T>()) f(*t);
}

TexturesWidgets::TexturesWidgets(QTabWidget *tabs, std::function<MainForm *()> form,
                                 std::function<QMenu *(const std::string &)> menus,
                                 std::function<QAction *(const std::string &)> actions, QWidget *owner)
    : tabs_(tabs), form_(std::move(form)), menus_(std::move(menus)), actions_(std::move(actions)), owner_(owner) {
    QWidget *page = tabs_->widget(kTexturesTab);
    auto *col = qobject_cast<QVBoxLayout *>(page->layout());
    // The page's vertical layout is reused if it has one; the frame is later inserted at its top,
    // above what is already there.
    if (!col) col = new QVBoxLayout(page);
    frmTextures_ = new QFrame(page);
    frmTextures_->setObjectName("frmTextures");
    auto *inner = new QVBoxLayout(frmTextures_);
    inner->setContentsMargins(0, 0, 0, 0);
    tree_ = new TextureTreeWidget(frmTextures_, [this]() -> TextureTree * {
        MainForm *m = form_();
        return m ? m->part<TextureTree>() : nullptr;
    });
    inner->addWidget(tree_, 1);

    frmTexturePreview_ = new QFrame(frmTextures_);
    frmTexturePreview_->setObjectName("frmTexturePreview");
    frmTexturePreview_->setFrameShape(QFrame::StyledPanel);
    frmTexturePreview_->setFixedSize(px(3000), px(2400));
    imgTexture_ = new QLabel(frmTexturePreview_);
    imgTexture_->setObjectName("imgTexture");
    imgTexture_->setScaledContents(true);
    lblTextureDim_ = new QLabel(QStringLiteral("0 x 000"), frmTexturePreview_);
    lblTextureDim_->setObjectName("lblTextureDim");
    lblTextureDim_->move(px(90), px(60));
    auto *previewRow = new QHBoxLayout;
    previewRow->addStretch();
    previewRow->addWidget(frmTexturePreview_);
    previewRow->addStretch();
    inner->addLayout(previewRow);

    for (int i = 0; i < 2; ++i) {
        apply_[i] = new QPushButton(frmTextures_);
        apply_[i]->setObjectName(QString("cmdTextureApplyToSel(%1)").arg(i));
        // The buttons start disabled and wait for set_button_enabled.
        apply_[i]->setEnabled(false);
        // The index is captured by value, so each button reports its own number after the loop has
        // ended.
        connect(apply_[i], &QPushButton::clicked, this,
                [this, i] { with<TextureCommands>([i](TextureCommands &c) { c.cmdTextureApplyToSel_Click(i); }); });
    }
    update_ = new QPushButton(frmTextures_);
    update_->setObjectName("cmdTextureUpdate");
    update_->setEnabled(false);
    connect(update_, &QPushButton::clicked, this, [this] { with<TextureCommands>([](TextureCommands &c) { c.cmdTextureUpdate_Click(); }); });
    auto *row = new QHBoxLayout;
    // Button 0 shares a row with the update button; button 1 has the line below to itself.
    row->addWidget(apply_[0]);
    row->addWidget(update_);
    inner->addLayout(row);
    inner->addWidget(apply_[1]);
    col->insertWidget(0, frmTextures_, 1);

    tmrAnimPreview_ = new QTimer(this);
    tmrAnimPreview_->setObjectName("tmrAnimPreview");
    // Ten ticks a second until start() gives another interval. The timer is not started here.
    tmrAnimPreview_->setInterval(100);
    connect(tmrAnimPreview_, &QTimer::timeout, this, [this] {
        with<TextureTree>([](TextureTree &t) { trap_report("Form1", "tmrAnimPreview_Timer", [&] { t.Tick(); }); });
    });

    // The Edit Texture panel's button that brings up the texture-coordinate editor.
    if (QWidget *frame = tabs_->findChild<QWidget *>("frmEditTexture")) {
        cmdEditTexture_ = new QPushButton(frame);
        cmdEditTexture_->setObjectName("cmdEditTexture");
        if (auto *layout = qobject_cast<QBoxLayout *>(frame->layout())) layout->insertWidget(0, cmdEditTexture_);
        connect(cmdEditTexture_, &QPushButton::clicked, this,
                [this] { with<TextureCommands>([](TextureCommands &c) { c.cmdEditTexture_Click(); }); });
    }
}

KeyedTreeView *TexturesWidgets::texture_tree_view() { return tree_; }

// Given in twips, the unit that place_image takes, so the logic can centre or scale an image
// without knowing about pixels.
double TexturesWidgets::frame_width() { return pixels_to_twips(frmTexturePreview_->width()); }
double TexturesWidgets::frame_height() { return pixels_to_twips(frmTexturePreview_->height()); }

void TexturesWidgets::place_image(int left, int top, double width, double height) {
    place_picture_label(imgTexture_, left, top, width, height);
}

void TexturesWidgets::set_image_enabled(bool enabled) { imgTexture_->setEnabled(enabled); }

void TexturesWidgets::set_picture(const RgbPicture &picture) { show_picture_label(imgTexture_, picture); }

void TexturesWidgets::set_label(const std::string &text) {
    lblTextureDim_->setText(QString::fromStdString(text));
    // Placed by hand in the preview frame: it takes the size of each new text, not of its first.
    lblTextureDim_->adjustSize();
}

void TexturesWidgets::set_button_enabled(const std::string &name, bool enabled) {
    // The names map to fixed buttons, and an unknown name is ignored.
    if (name == kApplyToGroupButton) apply_[0]->setEnabled(enabled);
    else if (name == kApplyToPolygonsButton) apply_[1]->setEnabled(enabled);
    else if (name == kUpdateButton) update_->setEnabled(enabled);
}

void TexturesWidgets::set_menu_item_visible(const std::string &name, bool visible) {
    if (QAction *a = actions_(name)) a->setVisible(visible);
}

void TexturesWidgets::popup_menu() {
    // popup() returns at once, without waiting for a choice as exec() would.
    if (QMenu *m = menus_("mnuTexture")) m->popup(QCursor::pos());
}

int TexturesWidgets::workspace_tab() { return tabs_->currentIndex(); }

// Starting a timer that already runs restarts it with the new interval.
void TexturesWidgets::start(int interval_ms) { tmrAnimPreview_->start(interval_ms); }
void TexturesWidgets::stop() { tmrAnimPreview_->stop(); }
bool TexturesWidgets::running() const { return tmrAnimPreview_->isActive(); }

void TexturesWidgets::run_animation_editor(AnimationEditor &editor) {
    // The dialog lives on the stack and exec() returns once it is closed, so the editor is needed
    // only for the length of this call.
    AnimationDialog dialog(editor, owner_);
    dialog.exec();
}

void TexturesWidgets::run_colour_picker(ColourPicker &picker) {
    // When another modal dialog is open, the picker becomes its child and so stays above it;
    // otherwise the tab's owner is the parent.
    QWidget *parent = QApplication::activeModalWidget();
    ColourPickerDialog dialog(picker, parent ? parent : owner_);
    dialog.exec();
}

}  // namespace braxel
