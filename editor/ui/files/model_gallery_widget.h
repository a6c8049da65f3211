#pragma once
// The model gallery on the workspace's fifth tab: the tree trwModel, and the frame frmModelPreview
// with the preview box picModelPreview (128 by 128 pixels with a 2-pixel sunken border) centred
// in it. The preview box starts the drag of the chosen model; the viewports take its drop.
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/model_gallery.h"

class QMenu;
class QAction;
class QTabWidget;
class QEvent;

namespace braxel {

class GalleryDrops;

// The tree's widget: a QTreeWidget showing the gallery's KeyedTree.
class ModelTreeWidget : public QTreeWidget, public KeyedTreeView {
    Q_OBJECT
public:
    ModelTreeWidget(QWidget *parent, std::function<ModelGallery *()> logic);
    void node_added(const TreeNode &node) override;
    void node_removed(const std::string &key) override;
    void cleared() override;
    void text_changed(const std::string &key, const std::string &text) override;
    void image_changed(const std::string &key, const std::string &image) override;
    void bold_changed(const std::string &, bool) override {}
    void selection_changed(const std::string &key, bool show) override;
    void collapsed(const std::string &key) override;
    void enabled_changed(bool enabled) override { setEnabled(enabled); }
    void edit_started(const std::string &) override {}
    QTreeWidgetItem *item(const std::string &key) const;
    std::string key_of(const QTreeWidgetItem *item) const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void forget(QTreeWidgetItem *item);
    std::function<ModelGallery *()> logic_;
    std::unordered_map<std::string, QTreeWidgetItem *> items_;
    bool quiet_ = false;
};

// The preview box: the picture from its top-left corner inside the border; a drag from it carries
// the chosen model's file.
class ModelPreviewBox : public QLabel {
    Q_OBJECT
public:
    explicit ModelPreviewBox(QWidget *parent);
    ~ModelPreviewBox() override;
    // The platform window of the inner area, where the engine draws a model's preview.
    std::uint32_t window() const { return window_; }
    // Starts a drag; returns the drop's action (none when no drag started).
    std::function<Qt::DropAction()> start_drag;
    std::function<void()> painted;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::uint32_t window_ = 0;
    QPoint press_;
    bool pressed_ = false;
};

// The no-preview picture: NO PREVIEW in red bold italic capitals on two lines on white.
QImage draw_no_preview(int size = kNoPreviewPixels);

class ModelGalleryWidget : public QObject, public ModelGalleryView {
    Q_OBJECT
public:
    ModelGalleryWidget(QTabWidget *tabs, std::function<ModelGallery *()> logic,
                       std::function<QAction *(const std::string &)> actions,
                       std::function<QMenu *(const std::string &)> menus, QWidget *owner);

    KeyedTreeView *tree_view() override { return tree_; }
    std::string input_box(const std::string &prompt) override;
    bool show_preview_file(const std::string &path) override;
    void show_no_preview() override;
    void clear_preview() override;
    void popup_menu(const GalleryMenu &shown) override;
    std::uint32_t preview_window() override { return preview_->window(); }

    // The drags from the preview box and the drops on the viewports' widgets (by index) go to the
    // drops' logic.
    void connect_drops(std::function<GalleryDrops *()> drops, const std::vector<QWidget *> &viewports);
    bool eventFilter(QObject *watched, QEvent *event) override;

    // trwModel_InitialSetup's sizes: the box 128 pixels square, centred in its frame.
    void place_preview();

    ModelTreeWidget *tree() const { return tree_; }
    ModelPreviewBox *preview() const { return preview_; }
    QFrame *frame() const { return frame_; }

private:
    std::function<ModelGallery *()> logic_;
    std::function<QAction *(const std::string &)> actions_;
    std::function<QMenu *(const std::string &)> menus_;
    QWidget *owner_;
    ModelTreeWidget *tree_;
    QFrame *frame_;
    ModelPreviewBox *preview_;
    std::function<GalleryDrops *()> drops_;
    std::vector<QWidget *> viewports_;
};

}  // namespace braxel
