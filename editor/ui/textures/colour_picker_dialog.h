#pragma once
// The transparent-colour picker's dialog (formTrnsClrPcr): the bitmap's picture in Picture1,
// drawn by the engine into the picker's 24-bit picture; a press or a move with the left button
// picks the pixel's colour; the label shows it; OK (polygon mode: applies it) and Cancel close.
#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;

namespace braxel {

class ColourPicker;

class PickerPicture;

class ColourPickerDialog : public QDialog {
    Q_OBJECT
public:
    ColourPickerDialog(ColourPicker &picker, QWidget *parent);
    void show_label();
    ColourPicker &picker() { return picker_; }
    QWidget *picture() const;

private:
    ColourPicker &picker_;
    QFrame *Frame1_ = nullptr;
    PickerPicture *Picture1_ = nullptr;
    QCheckBox *Check1_ = nullptr;
    QLabel *lblCLR_ = nullptr;
};

}  // namespace braxel
