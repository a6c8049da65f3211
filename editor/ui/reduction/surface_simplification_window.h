#pragma once
// The window of the polygon reduction dialog, "Surface Simplification.": 9585 x 6975 twips, a
// fixed border, centred on its owner, seeing every key before its controls. The preview on the
// left is a platform window the engine renders into; the right column holds the counts, the
// options, the mode choice and the help buttons; the progress label and bar run along the bottom.
// Each control forwards its event to the logic and the window shows the logic's fields again.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <cstdint>

#include "reduction/reduction_install.h"
#include "reduction/surface_simplification.h"
#include "spinner/up_down.h"

namespace braxel {

// The preview: shows its platform window's picture and the logic's rubber band; sends the mouse.
class SimplificationPreview : public QWidget {
public:
    SimplificationPreview(SurfaceSimplification &logic, QWidget *parent);
    ~SimplificationPreview() override;
    std::uint32_t window() const { return window_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    SurfaceSimplification &logic_;
    std::uint32_t window_ = 0;
};

class SurfaceSimplificationWindow : public QDialog, public SurfaceSimplificationView {
public:
    SurfaceSimplificationWindow(SurfaceSimplification &logic, QWidget *parent = nullptr);
    ~SurfaceSimplificationWindow() override;

    // The view.
    void Refresh() override;
    void DispatchEvents() override;
    void ShowHelp(const std::string &text) override;
    void ShowMessage(const std::string &text) override;
    void Close() override;

    // Boxes are answered at once instead of shown (the tests' and the pictures' windows).
    bool QuietBoxes = false;
    std::vector<std::string> BoxesShown;

    SimplificationPreview *picBox = nullptr;
    QLabel *Label3 = nullptr, *lblOriginal = nullptr, *Label4 = nullptr, *lblSimp = nullptr, *Label1 = nullptr,
           *lblProgress = nullptr;
    // The percentage, stepped by the arrows.
    QLabel *lblReduction = nullptr;
    twirlex::UpDown *UpDown1 = nullptr;
    QCheckBox *chkProsGeomOnly = nullptr, *chkPrtTxrSm = nullptr, *chkProtectPolClrBndr = nullptr,
              *chkLockSelVertices = nullptr, *chkZeroErrSimp = nullptr, *chkIgnoreBckFaced = nullptr;
    QPushButton *cmdSimplify = nullptr, *Command1 = nullptr, *cmdHlp = nullptr, *cmdAbout = nullptr;
    QGroupBox *Frame5 = nullptr;
    QRadioButton *opnSelectPts = nullptr, *opnMoveCam = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SurfaceSimplification &logic_;
    QString title_;
    bool filling_ = false, closing_ = false, shown_once_ = false;
};

// The main window's ReductionUi: the dialog shown modally over the owner.
class ReductionWindows : public ReductionUi {
public:
    explicit ReductionWindows(QWidget *owner) : owner_(owner) {}
    void show_surface_simplification(SurfaceSimplification &dialog) override;

private:
    QWidget *owner_;
};

}  // namespace braxel
