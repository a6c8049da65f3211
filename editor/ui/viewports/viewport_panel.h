#pragma once
// The viewport panel: four viewport widgets, each showing its platform window's picture as it is
// (16-bit 5-6-5), their label plates, the splitter handles and drag bars, and the focus frame,
// placed in pixels from the twips layout of the viewports' logic.
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

#include "viewports/viewports_view.h"

class QMenu;

namespace braxel {

class Viewports;

class ViewportWidget : public QWidget {
public:
    ViewportWidget(int index, QWidget *parent, std::function<Viewports *()> logic);
    ~ViewportWidget() override;
    std::uint32_t window() const { return window_; }
    QLabel *label() const { return label_; }
    void clear();
    // The window's picture was drawn anew: show it.
    void picture_changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    int index_;
    std::function<Viewports *()> logic_;
    std::uint32_t window_ = 0;
    QFrame *plate_ = nullptr;
    QLabel *label_ = nullptr;
    bool cleared_ = true;
};

class ViewportPanel : public ViewportsView {
public:
    ViewportPanel(QWidget *panel, QMenu *win_views, std::function<Viewports *()> logic);
    ~ViewportPanel() override;

    ViewportWidget *viewport(int index) const { return viewports_[static_cast<std::size_t>(index)]; }
    QWidget *panel() const { return panel_; }
    // The panel was resized: the layout follows.
    void panel_resized();

    // ViewportsView
    std::uint32_t viewport_window(int index) override;
    void set_label(int index, const std::string &caption) override;
    void set_label_tip(int index, const std::string &tip) override;
    std::string label_tip(int index) override;
    void set_focus_frame(int index, bool has_focus) override;
    void give_keyboard_focus(int index) override;
    void show_picture(int index) override;
    void clear_picture(int index) override;
    void popup_win_views(int index, bool camera_item) override;
    void place_viewports() override;
    void lock_updates(bool locked) override;
    void set_spin_timer(bool running) override;
    std::array<std::int32_t, 2> window_origin(int index) override;

private:
    QWidget *panel_;
    QMenu *winViews_;
    std::function<Viewports *()> logic_;
    std::array<ViewportWidget *, 4> viewports_{};
    std::array<QWidget *, 2> vertHandles_{}, horizHandles_{};
    QWidget *centreHandle_ = nullptr;
    QWidget *barV_ = nullptr, *barH_ = nullptr;
    QFrame *focusFrame_ = nullptr;
    QTimer spin_;
};

}  // namespace braxel
