#pragma once
// The windows of the align, mirror, duplicate, bend and displace dialogs at their designed twips.
// Each forwards its controls' events to its logic class and shows the logic's fields again; the
// logic's close hook ends the window, and the window's close box and Esc go through the logic
// (Cancel, or the deformers' close).
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>

#include "deform/align_dialog.h"
#include "deform/bend_dialog.h"
#include "deform/deform_ui.h"
#include "deform/displace_dialog.h"
#include "deform/duplicate_dialog.h"
#include "deform/mirror_dialog.h"
#include "spinner/spinner.h"
#include "spinner/up_down.h"

namespace braxel {

class FixedDialog : public QDialog {
public:
    FixedDialog(QWidget *parent, double width_twips, double height_twips, const char *caption);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override { on_cancel(); }
    // The close box and Esc.
    virtual void on_close_box() = 0;
    virtual void on_cancel() = 0;
    void finish();  // the logic asked to close
    bool finished_ = false;
};

class AlignWindow : public FixedDialog {
public:
    AlignWindow(AlignDialog &logic, QWidget *parent = nullptr);
    std::array<QCheckBox *, 3> coordinate{};
    std::array<QRadioButton *, 4> current{}, target{};
    QPushButton *ok = nullptr, *cancel = nullptr;

protected:
    void on_close_box() override { logic_.Form_Unload(); }
    void on_cancel() override { logic_.cmdCancel_Click(); }

private:
    AlignDialog &logic_;
};

class MirrorWindow : public FixedDialog {
public:
    MirrorWindow(MirrorDialog &logic, QWidget *parent = nullptr);
    std::array<QRadioButton *, 7> axis{};
    QCheckBox *copy = nullptr;
    QPushButton *ok = nullptr, *cancel = nullptr;

protected:
    void on_close_box() override { logic_.Form_Unload(); }
    void on_cancel() override { logic_.cmdCancel_Click(); }

private:
    void show_logic();
    MirrorDialog &logic_;
};

class DuplicateWindow : public FixedDialog {
public:
    DuplicateWindow(DuplicateDialog &logic, QWidget *parent = nullptr);
    std::array<QLineEdit *, 3> offset{};
    std::array<twirlex::UpDown *, 3> offset_arrows{};
    QLabel *copies = nullptr;
    twirlex::UpDown *copies_arrows = nullptr;
    QPushButton *ok = nullptr, *cancel = nullptr;

protected:
    void on_close_box() override { logic_.cmdCancel_Click(); }
    void on_cancel() override { logic_.cmdCancel_Click(); }

private:
    void show_logic();
    DuplicateDialog &logic_;
    bool filling_ = false;
};

class BendWindow : public FixedDialog {
public:
    BendWindow(BendDialog &logic, QWidget *parent = nullptr);
    std::array<QRadioButton *, 3> axis{};
    twirlex::Spinner *angle = nullptr, *direction = nullptr;
    QCheckBox *interactive = nullptr;
    QPushButton *ok = nullptr, *cancel = nullptr;

protected:
    void on_close_box() override { logic_.cmdCancel_Click(); }
    void on_cancel() override { logic_.cmdCancel_Click(); }

private:
    BendDialog &logic_;
};

class DisplaceWindow : public FixedDialog {
public:
    DisplaceWindow(DisplaceDialog &logic, QWidget *parent = nullptr);
    QLineEdit *strength = nullptr;
    twirlex::UpDown *strength_arrows = nullptr;
    QPushButton *bitmap = nullptr;
    std::array<QRadioButton *, 3> axis{};

protected:
    void on_close_box() override {
        logic_.Form_Unload();
        finish();
    }
    void on_cancel() override { close(); }

private:
    void show_logic();
    DisplaceDialog &logic_;
    bool filling_ = false;
};

// The main window's DeformUi: each dialog shown modal over `owner`.
class DeformDialogs : public DeformUi {
public:
    explicit DeformDialogs(QWidget *owner = nullptr) : owner_(owner) {}
    void set_owner(QWidget *owner) { owner_ = owner; }
    void show_align(AlignDialog &dialog) override;
    void show_mirror(MirrorDialog &dialog) override;
    void show_duplicate(DuplicateDialog &dialog) override;
    void show_bend(BendDialog &dialog) override;
    void show_displace(DisplaceDialog &dialog) override;

private:
    QWidget *owner_;
};

}  // namespace braxel
