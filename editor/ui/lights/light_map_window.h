#pragma once
// The light map dialog's window (frmLightMapParameterInput): the parameters' frame, the Compute
// button, and the progress frame shown over it while computing, with its Cancel button; the logic
// is LightMapDialog's.
#include <QDialog>

#include <array>
#include <cstdint>

#include "lights/light_maps.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace twirlex {
class UpDown;
}

namespace braxel {

class LightMapWindow : public QDialog, public LightMapView {
    Q_OBJECT
public:
    explicit LightMapWindow(QWidget *owner);

    // LightMapView
    void run(LightMapDialog &dialog) override;
    void show_message(int message) override;
    bool ask_abort() override;
    void set_text(LightMapField field, const std::string &text) override;
    void set_updown(LightMapField field, int value) override;
    void show_progress(bool shown, int total) override;
    void set_progress(double bar, int done) override;
    void dispatch_events() override;
    void close() override;

    // The logic the controls reach while shown (run sets it for its modal run).
    void attach(LightMapDialog *dialog);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    // The newest progress on the bar and the count, when it is due or asked for.
    bool progress_due() const;
    void show_pending_progress();

    LightMapDialog *dialog_ = nullptr;
    QGroupBox *frmParam_ = nullptr;
    QWidget *frmcmdCompute_ = nullptr, *frmProgress_ = nullptr;
    std::array<QLineEdit *, 3> fields_{};
    std::array<twirlex::UpDown *, 3> updowns_{};
    QRadioButton *option1_ = nullptr, *option2_ = nullptr;
    QCheckBox *chkRaytracing_ = nullptr;
    QProgressBar *bar_ = nullptr;
    QLabel *lblTotalPols_ = nullptr, *lblPolsProcessed_ = nullptr;
    bool filling_ = false;
    // The progress told last, and when (the platform's clock) the bar and the count last showed it.
    double pending_bar_ = 0;
    int pending_done_ = 0;
    bool progress_pending_ = false, progress_shown_ = false;
    std::uint32_t progress_shown_at_ = 0;
};

}  // namespace braxel
