/*
 * Declares one object that plays three roles for the textures tab: the entry view, the tab's own
 * view and the preview timer. The logic starts from the entry view, which hands out the tree and
 * returns this same object for the other two roles. Events go the other way through the functions
 * given to the constructor.
 */
#pragma once
// The textures tab's widgets on the workspace's fourth tab: the tree trwTextures, the preview
// imgTexture in frmTexturePreview with its size label, the three buttons, the menu mnuTexture,
// the preview timer; the Edit Texture panel's "Edit" button; and the two modal dialogs.
#include <QObject>

#include <functional>
#include <string>

#include "textures/texture_tree.h"
#include "textures/textures_view.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;

namespace braxel {

class MainForm;
class TextureTreeWidget;

class TexturesWidgets : public QObject, public TexturesView, public TextureTabView, public PreviewTimer {
    Q_OBJECT
public:
    TexturesWidgets(QTabWidget *tabs, std::function<MainForm *()> form, std::function<QMenu *(const std::string &)> menus,
                    std::function<QAction *(const std::string &)> actions, QWidget *owner);

    // TexturesView
    KeyedTreeView *texture_tree_view() override;
    // This and preview_timer() return the object itself, so the pointers are good only as long as
    // it lives.
    TextureTabView *texture_tab_view() override { return this; }
    PreviewTimer *preview_timer() override { return this; }
    // Both run calls block until their dialog is closed.
    void run_animation_editor(AnimationEditor &editor) override;
    void run_colour_picker(ColourPicker &picker) override;

    // TextureTabView
    double frame_width() override;
    double frame_height() override;
    // All four values are in twips, relative to the preview frame.
    void place_image(int left, int top, double width, double height) override;
    void set_image_enabled(bool enabled) override;
    void set_picture(const RgbPicture &picture) override;
    void set_label(const std::string &text) override;
    void set_button_enabled(const std::string &name, bool enabled) override;
    void set_menu_item_visible(const std::string &name, bool visible) override;
    void popup_menu() override;
    int workspace_tab() override;

    // PreviewTimer
    void start(int interval_ms) override;
    void stop() override;
    bool running() const override;

    TextureTreeWidget *tree_widget() const { return tree_; }
    QFrame *tab_frame() const { return frmTextures_; }

private:
    // Defined in the .cpp, so it can be used only there.
    template <class T, class F>
    void with(F &&f);

    QTabWidget *tabs_;
    // These three are asked anew at each use and may return null.
    std::function<MainForm *()> form_;
    std::function<QMenu *(const std::string &)> menus_;
    std::function<QAction *(const std::string &)> actions_;
    QWidget *owner_;
    QFrame *frmTextures_ = nullptr, *frmTexturePreview_ = nullptr;
    TextureTreeWidget *tree_ = nullptr;
    QLabel *imgTexture_ = nullptr, *lblTextureDim_ = nullptr;
    // apply_[0] applies to the group, apply_[1] to polygons.
    QPushButton *apply_[2] = {}, *update_ = nullptr, *cmdEditTexture_ = nullptr;
    QTimer *tmrAnimPreview_ = nullptr;
};

}  // namespace braxel
