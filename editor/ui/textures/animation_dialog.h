#pragma once
// The bitmap animation editor's dialog (formAnimation): the name box, the frame tree of the five
// sides, the preview, Insert and Remove, the time controls, the transparency controls, OK and
// Cancel, all showing the AnimationEditor and handing it the user's actions.
#include <QDialog>

#include <optional>

#include "textures/animation_editor.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace twirlex {
class UpDown;
}

namespace braxel {

class AnimationDialog : public QDialog, public AnimationEditorView {
    Q_OBJECT
public:
    // Sets itself as the editor's view and loads it.
    AnimationDialog(AnimationEditor &editor, QWidget *parent);

    // AnimationEditorView
    double frame_width() override;
    double frame_height() override;
    void place_image(int left, int top, double width, double height) override;
    void set_image_enabled(bool enabled) override;
    void set_picture(const RgbPicture &picture) override;
    void set_label(const std::string &text) override;
    void tree_changed() override;
    void highlight(std::optional<AnimNode> node) override;
    void set_name(const std::string &text) override;
    std::string name() override;
    void set_time_text(const std::string &text) override;
    std::string time_text() override;
    void set_updown(std::int32_t value) override;
    std::int32_t updown() override;
    void set_time_controls_enabled(bool enabled) override;
    void set_trans_controls_enabled(bool enabled) override;
    void set_transparent_checked(bool checked) override;
    void set_colour_button(std::int32_t colour) override;
    std::int32_t colour_button() override;
    void set_colour_buttons_enabled(bool enabled) override;

    QTreeWidget *tree() const { return trwAnim_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<AnimNode> node_of(QTreeWidgetItem *item) const;
    QTreeWidgetItem *item_of(std::optional<AnimNode> node) const;
    void select_quietly(std::optional<AnimNode> node);

    AnimationEditor &editor_;
    QLineEdit *txtAnimName_ = nullptr, *txtFrmTime_ = nullptr;
    QTreeWidget *trwAnim_ = nullptr;
    QFrame *frmImgOwner_ = nullptr;
    QLabel *Image1_ = nullptr, *lblDim_ = nullptr;
    QGroupBox *Frame1_ = nullptr, *Frame2_ = nullptr;
    twirlex::UpDown *updwnFrmTime_ = nullptr;
    QPushButton *cmdApplyFrmTimeAll_ = nullptr, *cmdColor_ = nullptr, *cmdApplyTransClrToAll_ = nullptr;
    QCheckBox *chkTransparent_ = nullptr;
    QLabel *Label2_ = nullptr;
    std::int32_t colour_ = kButtonFaceColour;
    bool quiet_ = false;
    std::optional<AnimNode> highlighted_;
};

// A colour value (red in the low byte; negative or the button face: the button face) as Qt's.
QColor colour_of(std::int32_t colour, const QWidget *for_widget);

}  // namespace braxel
