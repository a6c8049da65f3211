/*
 * Shows the model gallery as a tree with a preview box on a tab page, and carries a model dragged
 * from the box to the viewports. User actions in the tree go to the gallery logic by node key, and
 * the logic's changes come back through the tree's view methods, which look the item up in a map
 * of keys. The logic objects are fetched through callbacks at the moment of use, and a null result
 * drops the action. Dragging works once connect_drops has installed its handlers on the preview
 * box and the viewports.
 */
#include "ui/files/model_gallery_widget.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "files/gallery_drops.h"
#include "locale/locale_resources.h"
#include "ui/groups/workspace_images.h"
#include "vxplatform/windows.h"

namespace braxel {

namespace {
// Items carry their node's key under this role, so an item handed over by a Qt signal leads back
// to its node without a search through items_.
constexpr int kKeyRole = Qt::UserRole + 1;
// The order matters: popup_menu pairs entry i with flag i of the GalleryMenu, so flag 2 shows or
// hides mnuModelGalleryDeleteFolder. The menu may not have more flags than there are names here.
constexpr const char *kMenuItems[] = {"mnuModelGalleryAdd", "mnuModelGalleryAddFolder", "mnuModelGalleryDeleteFolder",
                                      "mnuModelGalleryRemove"};
}  // namespace

// The tree.

ModelTreeWidget::ModelTreeWidget(QWidget *parent, std::function<ModelGallery *()> logic)
    : QTreeWidget(parent), logic_(std::move(logic)) {
    setObjectName("trwModel");
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
        if (quiet_) return;
        if (ModelGallery *g = logic_()) g->trwModel_NodeClick(key_of(item));
    });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (ModelGallery *g = logic_(); g && !quiet_) g->trwModel_Expand(key_of(item));
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (ModelGallery *g = logic_(); g && !quiet_) g->trwModel_Collapse(key_of(item));
    });
}

// Gives null for an unknown key; the update methods below rely on that to ignore nodes the widget
// does not hold.
QTreeWidgetItem *ModelTreeWidget::item(const std::string &key) const {
    auto found = items_.find(key);
    return found == items_.end() ? nullptr : found->second;
}

// A null item, such as the result of itemAt over empty space, gives an empty key.
std::string ModelTreeWidget::key_of(const QTreeWidgetItem *item) const {
    return item ? item->data(0, kKeyRole).toString().toStdString() : std::string();
}

// A parent has to be added before its children: a node whose parent key is empty or not in items_
// becomes a top-level item.
void ModelTreeWidget::node_added(const TreeNode &node) {
    QTreeWidgetItem *parent = node.parent.empty() ? nullptr : item(node.parent);
    auto *made = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    made->setData(0, kKeyRole, QString::fromStdString(node.key));
    made->setText(0, QString::fromStdString(node.text));
    made->setIcon(0, workspace_image(node.image));
    items_[node.key] = made;
}

// Drops the map entries of an item and its whole subtree, reading the keys from the items
// themselves. It therefore has to run before node_removed deletes the item, which takes the
// children with it; otherwise items_ would keep dangling pointers to them.
void ModelTreeWidget::forget(QTreeWidgetItem *item) {
    for (int i = 0; i < item->childCount(); ++i) forget(item->child(i));
    items_.erase(key_of(item));
}

void ModelTreeWidget::node_removed(const std::string &key) {
    if (QTreeWidgetItem *i = item(key)) {
        forget(i);
        delete i;
    }
}

void ModelTreeWidget::cleared() {
    items_.clear();
    clear();
}

void ModelTreeWidget::text_changed(const std::string &key, const std::string &text) {
    if (QTreeWidgetItem *i = item(key)) i->setText(0, QString::fromStdString(text));
}

void ModelTreeWidget::image_changed(const std::string &key, const std::string &image) {
    if (QTreeWidgetItem *i = item(key)) i->setIcon(0, workspace_image(image));
}

// Mirrors a selection made by the logic. scrollToItem can expand collapsed ancestors, and quiet_
// keeps the resulting itemExpanded signals from returning to the logic as user actions. The
// earlier value is restored rather than false, so a nested call does not end the outer one's
// silence. An unknown key leaves no current item.
void ModelTreeWidget::selection_changed(const std::string &key, bool show) {
    bool was = quiet_;
    quiet_ = true;
    QTreeWidgetItem *i = item(key);
    setCurrentItem(i);
    if (i && show) scrollToItem(i);
    quiet_ = was;
}

// quiet_ is not raised here, so closing an open item also reaches trwModel_Collapse through
// itemCollapsed.
void ModelTreeWidget::collapsed(const std::string &key) {
    if (QTreeWidgetItem *i = item(key)) i->setExpanded(false);
}

// The base class goes first because it emits itemClicked, so the logic gets trwModel_NodeClick
// before trwModel_MouseUp. Buttons are passed as 1 for left, 2 for right and 4 for any other; a
// release over empty space passes an empty key.
void ModelTreeWidget::mouseReleaseEvent(QMouseEvent *event) {
    QTreeWidget::mouseReleaseEvent(event);
    int button = event->button() == Qt::RightButton ? 2 : event->button() == Qt::LeftButton ? 1 : 4;
    std::string key = key_of(itemAt(event->position().toPoint()));
    if (ModelGallery *g = logic_()) g->trwModel_MouseUp(button, key);
}

// The preview box.

ModelPreviewBox::ModelPreviewBox(QWidget *parent) : QLabel(parent) {
    setObjectName("picModelPreview");
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kPreviewBorderPixels);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    // The size given here is a starting value; resizeEvent replaces it with the box's real inner
    // area. The window belongs to this object, and the destructor destroys it.
    vxp::window_desc desc;
    desc.class_name = "picModelPreview";
    desc.title = "picModelPreview";
    desc.width = kNoPreviewPixels;
    desc.height = kNoPreviewPixels;
    desc.visible = true;
    window_ = vxp::register_host_window(desc);
}

ModelPreviewBox::~ModelPreviewBox() { vxp::destroy_window(window_); }

// Keeps the platform window as large as the area inside the border: with a border of 2, a box 128
// wide gives 124. The clamp stops a box narrower than its borders from producing a negative size.
void ModelPreviewBox::resizeEvent(QResizeEvent *event) {
    int inner = 2 * kPreviewBorderPixels;
    vxp::set_client_size(window_, std::max(0, width() - inner), std::max(0, height() - inner));
    QLabel::resizeEvent(event);
}

// A press of another button clears pressed_, so a drag can begin only from a left press.
void ModelPreviewBox::mousePressEvent(QMouseEvent *event) {
    pressed_ = event->button() == Qt::LeftButton;
    press_ = event->position().toPoint();
    QLabel::mousePressEvent(event);
}

void ModelPreviewBox::mouseMoveEvent(QMouseEvent *event) {
    if (pressed_ && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - press_).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared before the callback, because the drag runs its own event loop; one press thus
        // starts at most one drag.
        pressed_ = false;
        if (start_drag) start_drag();
        return;
    }
    QLabel::mouseMoveEvent(event);
}

void ModelPreviewBox::paintEvent(QPaintEvent *event) {
    // Runs before QLabel draws, so the callback must not count on this paint's picture being on
    // the screen yet.
    if (painted) painted();
    QLabel::paintEvent(event);
}

QImage draw_no_preview(int size) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont f = p.font();
    f.setBold(true);
    f.setItalic(true);
    // The letters scale with the picture: a size of 120 gives 24-pixel type. Below 5 the division
    // yields 0, which QFont does not accept as a pixel size.
    f.setPixelSize(size / 5);
    p.setFont(f);
    p.setPen(QColor(255, 0, 0));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, "NO\nPREVIEW");
    return image;
}

// The tab.

ModelGalleryWidget::ModelGalleryWidget(QTabWidget *tabs, std::function<ModelGallery *()> logic,
                                       std::function<QAction *(const std::string &)> actions,
                                       std::function<QMenu *(const std::string &)> menus, QWidget *owner)
    : logic_(std::move(logic)), actions_(std::move(actions)), menus_(std::move(menus)), owner_(owner) {
    // The tab widget must already have its fifth page, index 4, when this object is made. A
    // vertical layout already on the page is reused.
    QWidget *page = tabs->widget(4);
    auto *col = qobject_cast<QVBoxLayout *>(page->layout());
    if (!col) col = new QVBoxLayout(page);
    col->setContentsMargins(2, 2, 2, 2);
    tree_ = new ModelTreeWidget(page, logic_);
    col->addWidget(tree_, 1);
    frame_ = new QFrame(page);
    frame_->setObjectName("frmModelPreview");
    frame_->setFrameShape(QFrame::StyledPanel);
    // The extra 16 pixels leave 8 above and 8 below the centred box at the frame's minimum height.
    frame_->setMinimumHeight(kPreviewBoxPixels + 16);
    col->addWidget(frame_);
    preview_ = new ModelPreviewBox(frame_);
    frame_->installEventFilter(this);
    place_preview();
}

namespace {
// Keeps the local files in their order and skips other URLs, so a drag of web links alone gives an
// empty list, as does null data.
std::vector<std::string> dropped_files(const QMimeData *data) {
    std::vector<std::string> files;
    if (!data) return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    return files;
}
}  // namespace

// A widget's position in `viewports` is the index later passed to picWindow_OLEDragDrop, so the
// order must match the logic's numbering.
void ModelGalleryWidget::connect_drops(std::function<GalleryDrops *()> drops, const std::vector<QWidget *> &viewports) {
    drops_ = std::move(drops);
    viewports_ = viewports;
    for (QWidget *w : viewports_) {
        w->setAcceptDrops(true);
        w->installEventFilter(this);
    }
    preview_->start_drag = [this]() -> Qt::DropAction {
        GalleryDrops *d = drops_ ? drops_() : nullptr;
        if (!d) return Qt::IgnoreAction;
        std::vector<std::string> files;
        if (d->picModelPreview_OLEStartDrag(files) == kDropNone) return Qt::IgnoreAction;
        auto *data = new QMimeData;
        QList<QUrl> urls;
        for (const std::string &f : files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f)));
        data->setUrls(urls);
        auto *drag = new QDrag(preview_);
        drag->setMimeData(data);
        // exec() blocks until the drop or the cancel, so DragEnded always follows whatever
        // picWindow_OLEDragDrop did with a drop inside this program.
        Qt::DropAction done = drag->exec(Qt::MoveAction);
        d->DragEnded();
        return done;
    };
    preview_->painted = [this] {
        if (GalleryDrops *d = drops_ ? drops_() : nullptr) d->picModelPreview_Paint();
    };
}

bool ModelGalleryWidget::eventFilter(QObject *watched, QEvent *event) {
    // Does not return: the frame is normally not among the viewports, so its resize goes on to the
    // base class below.
    if (watched == frame_ && event->type() == QEvent::Resize) place_preview();
    auto at = std::find(viewports_.begin(), viewports_.end(), watched);
    GalleryDrops *d = drops_ ? drops_() : nullptr;
    if (at == viewports_.end() || !d) return QObject::eventFilter(watched, event);
    int index = static_cast<int>(at - viewports_.begin());
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // Drag enter and drag move events both derive from QDropEvent, so one cast serves for the
        // two.
        auto *e = static_cast<QDropEvent *>(event);
        int effect = d->picWindow_OLEDragOver(dropped_files(e->mimeData()), kDropMove);
        if (effect == kDropNone) {
            e->ignore();
        } else {
            e->setDropAction(Qt::MoveAction);
            e->accept();
        }
        // Returning true keeps the event from the viewport widget, whose own handler could change
        // the answer just given.
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto *e = static_cast<QDropEvent *>(event);
        QPointF p = e->position();
        d->picWindow_OLEDragDrop(index, dropped_files(e->mimeData()), p.x(), p.y());
        e->setDropAction(Qt::MoveAction);
        e->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// A frame 200 wide puts the box at x = 36. In one narrower than the box the offset turns negative
// and both sides are cut equally.
void ModelGalleryWidget::place_preview() {
    preview_->setFixedSize(kPreviewBoxPixels, kPreviewBoxPixels);
    preview_->move((frame_->width() - kPreviewBoxPixels) / 2, (frame_->height() - kPreviewBoxPixels) / 2);
}

// Cancel and an empty entry both come back as an empty string, so the caller cannot tell them
// apart.
std::string ModelGalleryWidget::input_box(const std::string &prompt) {
    bool ok = false;
    QString text = QInputDialog::getText(owner_, QString::fromStdString(app_locale().AppTitle),
                                         QString::fromStdString(prompt), QLineEdit::Normal, QString(), &ok);
    return ok ? text.toStdString() : std::string();
}

// On a file that cannot be opened or decoded it returns false and leaves the previous picture
// standing; the caller decides what to show instead.
bool ModelGalleryWidget::show_preview_file(const std::string &path) {
    // By content, whatever the name says.
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QImage image;
    if (!image.loadFromData(file.readAll())) return false;
    preview_->setPixmap(QPixmap::fromImage(image));
    return true;
}

void ModelGalleryWidget::show_no_preview() { preview_->setPixmap(QPixmap::fromImage(draw_no_preview())); }

void ModelGalleryWidget::clear_preview() { preview_->clear(); }

// Visibility is set anew at each opening, before the menu is shown, and an action that cannot be
// found is skipped.
void ModelGalleryWidget::popup_menu(const GalleryMenu &shown) {
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (QAction *a = actions_(kMenuItems[i])) a->setVisible(shown[i]);
    if (QMenu *m = menus_("mnuModelGallery")) m->exec(QCursor::pos());
}

}  // namespace braxel
