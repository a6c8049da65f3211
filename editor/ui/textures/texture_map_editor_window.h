#pragma once
// The texture-coordinate editor's window: a modeless tool window owned by the main window (no
// task-bar entry) with the top toolbar (tools, Zoom Extent, Texture On/Off, the texture list), the
// picture box PicMain (a registered platform window shown as a 5-6-5 picture) and the bottom
// toolbar (Selected Only, Mirror). It hands every event to the logic and shows what the logic drew.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "textures/texture_map_editor_view.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QToolBar;

namespace braxel {

class TextureMapEditor;

// The picture box: its client area is a platform window of the same size.
class TexturePictureBox : public QWidget {
    Q_OBJECT
public:
    TexturePictureBox(QWidget *parent, std::function<TextureMapEditor *()> logic);
    ~TexturePictureBox() override;
    std::uint32_t window() const { return window_; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    std::function<TextureMapEditor *()> logic_;
    std::uint32_t window_ = 0;
};

class TextureMapEditorWindow : public QWidget, public TextureMapEditorView {
    Q_OBJECT
public:
    TextureMapEditorWindow(QWidget *owner, std::function<TextureMapEditor *()> logic);
    ~TextureMapEditorWindow() override;

    // TextureMapEditorView
    std::uint32_t picture_window() override;
    void set_caption(const std::string &caption) override;
    void set_button_tip(const std::string &key, const std::string &tip) override;
    void set_texture_list(const std::vector<std::string> &names, int chosen) override;
    void set_texture_tip(const std::string &tip) override;
    void set_status(const std::string &text) override;
    void press_tool_button(int mode) override;
    void set_picture_cursor(const std::string &key) override;
    void picture_drawn() override;
    void draw_band(int left, int top, int right, int bottom, int red, int green, int blue) override;
    void show_window() override;
    void restore_window() override;
    void close_window() override;
    int client_height() override;

    TexturePictureBox *picture() const { return picture_; }
    QAction *button(const std::string &key) const;
    QComboBox *texture_list() const { return cmbTextures_; }
    QLabel *status_line() const { return status_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    // The designed size: 5430 x 4740 twips.
    static constexpr int kWidth = 362, kHeight = 316;

    QAction *add_button(QToolBar *bar, const std::string &key, bool checkable);
    QString shown_name(const std::string &bitmap) const;
    std::string picture_file(const std::string &bitmap) const;
    void place_beside_owner();

    std::function<TextureMapEditor *()> logic_;
    QToolBar *top_ = nullptr, *bottom_ = nullptr;
    QActionGroup *tools_ = nullptr;
    QComboBox *cmbTextures_ = nullptr;
    TexturePictureBox *picture_ = nullptr;
    QLabel *status_ = nullptr;
    std::map<std::string, QAction *> buttons_;
    bool closing_from_logic_ = false;
    bool placed_ = false;
};

}  // namespace braxel
