/*
 * Builds the animation dialog and ties it to the AnimationEditor in both directions: widget
 * signals call the editor's handlers, and the editor changes the widgets through the view's
 * setters. Both sides name a tree row by its position, an AnimNode whose side counts from 1 and
 * whose frame counts from 0, with -1 for the side's own row. Positions are kept instead of item
 * pointers because tree_changed throws away all items and builds new ones. quiet_ marks changes
 * made by the code, so that the spinner's handler does not send them back to the editor.
 */
#include "ui/textures/animation_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <limits>

#include <spinner/up_down.h>

#include "errors/runtime.h"
#include "errors/trail.h"
#include "locale/locale_resources.h"
#include "textures/texture_texts.h"
#include "ui/keys/enter_presses_focused_button.h"
#include "ui/locale/form_texts.h"
#include "ui/textures/picture_label.h"

namespace braxel {

namespace {
int px(double twips) { return twips_to_pixels(twips); }
}  // namespace

// The low byte is red, the next green, the third blue: 255 gives pure red and 16711680 (0xFF0000)
// pure blue. A negative value takes the widget's button colour, or a light grey when there is no
// widget.
QColor colour_of(std::int32_t colour, const QWidget *w) {
    if (colour < 0) return w ? w->palette().color(QPalette::Button) : QColor(240, 240, 240);
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

AnimationDialog::AnimationDialog(AnimationEditor &editor, QWidget *parent) : QDialog(parent), editor_(editor) {
    setObjectName("formAnimation");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(5145), px(6780));
    auto *Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->move(px(270), px(180));
    txtAnimName_ = new QLineEdit(QStringLiteral("Text1"), this);
    txtAnimName_->setObjectName("txtAnimName");
    trwAnim_ = new QTreeWidget(this);
    trwAnim_->setObjectName("trwAnim");
    trwAnim_->setHeaderHidden(true);
    trwAnim_->setGeometry(px(210), px(630), px(2625), px(5475));
    trwAnim_->setDragEnabled(true);
    trwAnim_->setAcceptDrops(true);
    trwAnim_->setDragDropMode(QAbstractItemView::InternalMove);
    // Mouse and drag events of a scrolling view arrive at its viewport, so the filter has to sit
    // there and not on the tree itself.
    trwAnim_->viewport()->installEventFilter(this);
    frmImgOwner_ = new QFrame(this);
    frmImgOwner_->setObjectName("frmImgOwner");
    frmImgOwner_->setFrameShape(QFrame::StyledPanel);
    frmImgOwner_->setGeometry(px(3030), px(540), px(1935), px(2025));
    Image1_ = new QLabel(frmImgOwner_);
    Image1_->setObjectName("Image1");
    // The picture is stretched to the label's size, so place_image sets the size at which it
    // appears.
    Image1_->setScaledContents(true);
    Image1_->setGeometry(px(90), px(180), px(1755), px(1755));
    lblDim_ = new QLabel(QStringLiteral("Label3"), this);
    lblDim_->setObjectName("lblDim");
    lblDim_->setAlignment(Qt::AlignCenter);
    lblDim_->setGeometry(px(3030), px(2610), px(1935), px(255));
    auto *cmdInsert = new QPushButton(this);
    cmdInsert->setObjectName("cmdInsert");
    cmdInsert->setGeometry(px(3030), px(2910), px(855), px(375));
    auto *cmdRemove = new QPushButton(QStringLiteral("Remove"), this);
    cmdRemove->setObjectName("cmdRemove");
    cmdRemove->setGeometry(px(4080), px(2910), px(855), px(375));

    Frame1_ = new QGroupBox(this);
    Frame1_->setObjectName("Frame1");
    Frame1_->setGeometry(px(3030), px(3330), px(1905), px(1455));
    Label2_ = new QLabel(Frame1_);
    Label2_->setObjectName("Label2");
    Label2_->move(px(510), px(240));
    txtFrmTime_ = new QLineEdit(QStringLiteral("10"), Frame1_);
    txtFrmTime_->setObjectName("txtFrmTime");
    txtFrmTime_->setGeometry(px(240), px(540), px(1125), px(285));
    // The filter catches the moment the time box loses the focus.
    txtFrmTime_->installEventFilter(this);
    updwnFrmTime_ = new twirlex::UpDown(Frame1_);
    updwnFrmTime_->setObjectName("updwnFrmTime");
    // The lowest time is 1. The start value matches the box's text, and since Change is connected
    // only further down, setting it here does not reach the editor.
    updwnFrmTime_->setMin(1);
    updwnFrmTime_->setMax(std::numeric_limits<int>::max());
    updwnFrmTime_->setValue(10);
    updwnFrmTime_->setGeometry(px(1440), px(540), px(240), px(285));
    cmdApplyFrmTimeAll_ = new QPushButton(Frame1_);
    cmdApplyFrmTimeAll_->setObjectName("cmdApplyFrmTimeAll");
    cmdApplyFrmTimeAll_->setGeometry(px(240), px(960), px(1455), px(345));

    Frame2_ = new QGroupBox(this);
    Frame2_->setObjectName("Frame2");
    Frame2_->setGeometry(px(3030), px(4800), px(1905), px(1335));
    chkTransparent_ = new QCheckBox(Frame2_);
    chkTransparent_->setObjectName("chkTransparent");
    chkTransparent_->setGeometry(px(360), px(210), px(1400), px(225));
    cmdColor_ = new QPushButton(Frame2_);
    cmdColor_->setObjectName("cmdColor");
    cmdColor_->setGeometry(px(360), px(510), px(1155), px(315));
    cmdApplyTransClrToAll_ = new QPushButton(Frame2_);
    cmdApplyTransClrToAll_->setObjectName("cmdApplyTransClrToAll");
    cmdApplyTransClrToAll_->setGeometry(px(360), px(900), px(1155), px(285));

    auto *cmdOk = new QPushButton(this);
    cmdOk->setObjectName("cmdOk");
    cmdOk->setGeometry(px(210), px(6270), px(2145), px(345));
    auto *cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(px(2790), px(6270), px(2145), px(345));

    // The editor has already had the press as MouseDown through the event filter when this click
    // arrives.
    connect(trwAnim_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
        if (auto n = node_of(item)) editor_.NodeClick(*n);
    });
    connect(cmdInsert, &QPushButton::clicked, this, [this] { editor_.cmdInsert_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { editor_.cmdRemove_Click(); });
    // textEdited is raised by typing only, so a text put in by set_time_text does not come back as
    // a change.
    connect(txtFrmTime_, &QLineEdit::textEdited, this, [this] { editor_.txtFrmTime_Change(); });
    connect(updwnFrmTime_, &twirlex::UpDown::Change, this, [this] {
        if (!quiet_) editor_.updwnFrmTime_Change();
    });
    connect(cmdApplyFrmTimeAll_, &QPushButton::clicked, this, [this] { editor_.cmdApplyFrmTimeAll_Click(); });
    connect(chkTransparent_, &QCheckBox::clicked, this, [this](bool on) { editor_.chkTransparent_Click(on); });
    connect(cmdColor_, &QPushButton::clicked, this, [this] { editor_.cmdColor_Click(); });
    connect(cmdApplyTransClrToAll_, &QPushButton::clicked, this, [this] { editor_.cmdApplyTransClrToAll_Click(); });
    // The dialog closes only if the editor agrees; otherwise it stays open for the user to go on.
    // Cancel closes without asking the editor.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        if (editor_.cmdOk_Click()) accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the name or the time box neither inserts a frame nor ends the dialog.
    enter_presses_focused_button(*this);

    // The texts of the language; the name box starts where the design puts it, or after a longer
    // caption.
    trap_report("formAnimation", "Form_Load", [this] { apply_texts(this, LocalizeFormAnimation()); });
    // The label can be measured only after the texts are in, and its width decides where the name
    // box starts.
    Label1->adjustSize();
    // The box's right edge stays at 4905 twips, so a long caption narrows it. At 15 twips a pixel
    // the design's left is 106; a caption whose last pixel is 117 moves it to 123, and the width
    // becomes 327 - 123 = 204.
    int name_left = std::max(px(1590), Label1->geometry().right() + 6);
    txtAnimName_->setGeometry(name_left, px(150), px(1590 + 3315) - name_left, px(285));
    // Captions longer than their places in this face: Remove widens to its left, keeping the
    // right edge it shares with the frames below, up to a small gap after Insert (the style's wish
    // for 80 pixels yields to it); the transparency controls widen into their frame's room.
    if (int more = cmdRemove->sizeHint().width() - cmdRemove->width(); more > 0) {
        // right() is the last pixel inside, hence the + 1 in the width below. At 15 twips a pixel
        // Remove starts at 272 and is 57 wide; a wish for 80 asks for 272 - 23 = 249, but Insert
        // ends at 258, so the left becomes 263 and the width 66.
        int left = std::max(cmdRemove->x() - more, cmdInsert->geometry().right() + 5);
        cmdRemove->setGeometry(left, cmdRemove->y(), cmdRemove->geometry().right() + 1 - left, cmdRemove->height());
    }
    // A control never gets narrower than designed, and its growth stops at the frame's right edge.
    for (QWidget *w : {static_cast<QWidget *>(chkTransparent_), static_cast<QWidget *>(cmdApplyTransClrToAll_)})
        w->resize(std::min(std::max(w->width(), w->sizeHint().width()), Frame2_->width() - w->x()), w->height());

    // This comes last because loading may call the view's setters, and the widgets they touch must
    // exist by then.
    editor_.set_view(*this);
    editor_.Form_Load(editor_.CurrMode, editor_.Anim);
}

// A top-level row is a side, a row below it a frame: the third frame under the second side gives
// side 2, frame 2. No item, as for a press on empty space, gives no node.
std::optional<AnimNode> AnimationDialog::node_of(QTreeWidgetItem *item) const {
    if (!item) return std::nullopt;
    if (!item->parent()) return AnimNode{trwAnim_->indexOfTopLevelItem(item) + 1, -1};
    return AnimNode{trwAnim_->indexOfTopLevelItem(item->parent()) + 1, item->parent()->indexOfChild(item)};
}

// The reverse of node_of. A position the tree does not have gives null, so callers must check the
// result.
QTreeWidgetItem *AnimationDialog::item_of(std::optional<AnimNode> node) const {
    if (!node) return nullptr;
    QTreeWidgetItem *root = trwAnim_->topLevelItem(node->side - 1);
    if (!root || node->root()) return root;
    return root->child(node->frame);
}

// Setting no current item need not clear the selection, so that is done separately. quiet_ is off
// on return, so a call within another quiet stretch would end that stretch early.
void AnimationDialog::select_quietly(std::optional<AnimNode> node) {
    quiet_ = true;
    trwAnim_->setCurrentItem(item_of(node));
    if (!node) trwAnim_->clearSelection();
    quiet_ = false;
}

// Rebuilds the whole tree from the editor. The five side rows are made even when a side has no
// frames, since item_of finds a side by its row number.
void AnimationDialog::tree_changed() {
    quiet_ = true;
    trwAnim_->clear();
    // The message numbers of the side names, in the order of sides 1 to 5.
    const int names[5] = {95, 96, 97, 98, 99};
    for (int s = 1; s <= 5; ++s) {
        auto *root = new QTreeWidgetItem(trwAnim_, {QString::fromStdString(message(names[s - 1]))});
        // A side can take drops but not be dragged; a frame can be dragged but takes no row into
        // itself, which keeps the tree at two levels.
        root->setFlags(root->flags() & ~Qt::ItemIsDragEnabled);
        for (const AnimFrame &f : editor_.side(s)) {
            auto *item = new QTreeWidgetItem(root, {QString::fromStdString(f.text)});
            item->setFlags((item->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
        }
        root->setExpanded(true);
    }
    quiet_ = false;
    // clear() deleted the items that carried the selection and the colours, so both are put on the
    // new ones.
    select_quietly(editor_.Selected);
    highlight(editor_.CurrNode);
}

// The old row loses its colours before the new one gets them, so repeating the same node works,
// and no node just removes the highlight. After a rebuild the old position may name another row or
// none; resetting a fresh row does no harm, as the new highlight follows.
void AnimationDialog::highlight(std::optional<AnimNode> node) {
    if (QTreeWidgetItem *old = item_of(highlighted_)) {
        old->setBackground(0, QBrush());
        old->setForeground(0, QBrush(Qt::black));
    }
    highlighted_ = node;
    if (QTreeWidgetItem *item = item_of(node)) {
        item->setBackground(0, QColor(0, 0, 100));
        item->setForeground(0, QColor(255, 255, 255));
    }
}

// Presses and drag moves are reported to the editor and still go on to the tree, which needs them
// for its own selecting and dragging. Only the drop is consumed.
bool AnimationDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == trwAnim_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *m = static_cast<QMouseEvent *>(event);
            editor_.MouseDown(node_of(trwAnim_->itemAt(m->position().toPoint())));
        } else if (event->type() == QEvent::DragMove) {
            auto *d = static_cast<QDragMoveEvent *>(event);
            if (d->buttons() & Qt::LeftButton) editor_.DragOver(node_of(trwAnim_->itemAt(d->position().toPoint())));
        } else if (event->type() == QEvent::Drop) {
            // The frames move by the editor's rule, not the tree's own.
            auto *d = static_cast<QDropEvent *>(event);
            editor_.DragDrop(node_of(trwAnim_->itemAt(d->position().toPoint())));
            // Were the drop to end as a move, the view that started the drag would afterwards
            // remove the dragged rows itself, on top of what the editor did.
            d->setDropAction(Qt::IgnoreAction);
            d->accept();
            // The rows are rebuilt from the editor's frames, whatever it made of the drop.
            tree_changed();
            return true;
        }
    } else if (watched == txtFrmTime_ && event->type() == QEvent::FocusOut) {
        // The event is not consumed, so the line edit still does its own focus handling.
        editor_.txtFrmTime_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

// The editor is given twips while the widgets are laid out in pixels, so the sizes are converted
// back.
double AnimationDialog::frame_width() { return pixels_to_twips(frmImgOwner_->width()); }
double AnimationDialog::frame_height() { return pixels_to_twips(frmImgOwner_->height()); }
void AnimationDialog::place_image(int left, int top, double width, double height) {
    place_picture_label(Image1_, left, top, width, height);
}
void AnimationDialog::set_image_enabled(bool enabled) { Image1_->setEnabled(enabled); }
void AnimationDialog::set_picture(const RgbPicture &picture) { show_picture_label(Image1_, picture); }
void AnimationDialog::set_label(const std::string &text) { lblDim_->setText(QString::fromStdString(text)); }
void AnimationDialog::set_name(const std::string &text) { txtAnimName_->setText(QString::fromStdString(text)); }
std::string AnimationDialog::name() { return txtAnimName_->text().toStdString(); }
void AnimationDialog::set_time_text(const std::string &text) { txtFrmTime_->setText(QString::fromStdString(text)); }
std::string AnimationDialog::time_text() { return txtFrmTime_->text().toStdString(); }
// Setting the value can raise Change, which would hand the editor its own value as if the user had
// stepped the spinner.
void AnimationDialog::set_updown(std::int32_t value) {
    quiet_ = true;
    updwnFrmTime_->setValue(value);
    quiet_ = false;
}
std::int32_t AnimationDialog::updown() { return updwnFrmTime_->Value(); }
// The controls are switched one by one as well as the frame, because a child disabled by itself
// stays disabled when its frame is enabled again.
void AnimationDialog::set_time_controls_enabled(bool enabled) {
    for (QWidget *w : {static_cast<QWidget *>(Frame1_), static_cast<QWidget *>(Label2_), static_cast<QWidget *>(txtFrmTime_),
                       static_cast<QWidget *>(updwnFrmTime_), static_cast<QWidget *>(cmdApplyFrmTimeAll_)})
        w->setEnabled(enabled);
}
void AnimationDialog::set_trans_controls_enabled(bool enabled) {
    for (QWidget *w : {static_cast<QWidget *>(Frame2_), static_cast<QWidget *>(chkTransparent_), static_cast<QWidget *>(cmdColor_),
                       static_cast<QWidget *>(cmdApplyTransClrToAll_)})
        w->setEnabled(enabled);
}
void AnimationDialog::set_transparent_checked(bool checked) { chkTransparent_->setChecked(checked); }
// The value is kept beside the style sheet because the sheet holds only the resolved colour: a
// negative value would be lost there, and colour_button must return it unchanged.
void AnimationDialog::set_colour_button(std::int32_t colour) {
    colour_ = colour;
    cmdColor_->setStyleSheet(QString("background-color: %1").arg(colour_of(colour, cmdColor_).name()));
}
std::int32_t AnimationDialog::colour_button() { return colour_; }
// Leaves the check box alone, so it can stay usable while the colour cannot be chosen.
// set_trans_controls_enabled also switches these two buttons, so whichever call comes last decides
// their state.
void AnimationDialog::set_colour_buttons_enabled(bool enabled) {
    cmdColor_->setEnabled(enabled);
    cmdApplyTransClrToAll_->setEnabled(enabled);
}

}  // namespace braxel
