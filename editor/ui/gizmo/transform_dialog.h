#pragma once
// The numeric transform dialog's widgets: nine frames at the designed twips, three shown for the
// mode, with boxes, up-downs and step buttons that forward every event to TransformParameters and
// show its fields again afterwards. Closing runs the closing record.
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <array>

#include "gizmo/transform_parameters.h"
#include "spinner/up_down.h"

namespace braxel {

class TransformDialog : public QDialog {
public:
    // `type`: 0 move, 1 rotate, 2 scale; the caption is message 19, 20 or 21.
    TransformDialog(TransformParameters &model, int type, QWidget *parent = nullptr);

    TransformParameters &model() { return model_; }
    QLineEdit *box(int mode, int column, int axis) const { return boxes_[mode][column][axis]; }
    twirlex::UpDown *up_down(int mode, int column, int axis) const { return updowns_[mode][column][axis]; }
    QPushButton *step_button(int mode, int axis) const { return steps_[mode][axis]; }
    QGroupBox *frame(int mode, int place) const { return frames_[mode][place]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void build();
    void show_model();

    TransformParameters &model_;
    std::array<std::array<QGroupBox *, 3>, 3> frames_{};
    std::array<std::array<std::array<QLineEdit *, 3>, 2>, 3> boxes_{};
    std::array<std::array<std::array<twirlex::UpDown *, 3>, 2>, 3> updowns_{};
    std::array<std::array<QPushButton *, 3>, 3> steps_{};  // the scale mode has its one button at [2][0]
    bool closed_ = false;
    bool filling_ = false;
};

// Opens the dialog modal over `owner` for the tool's mode and returns when it has closed.
void ShowTransformDialog(TransformWorld &world, int type, QWidget *owner);

}  // namespace braxel
