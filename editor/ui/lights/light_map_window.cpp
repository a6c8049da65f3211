#include "ui/lights/light_map_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <vxplatform/clock.h>

#include "locale/app_box.h"
#include "locale/locale_resources.h"
#include "spinner/up_down.h"
#include "ui/keys/enter_presses_focused_button.h"
#include "ui/locale/form_texts.h"

namespace braxel {

namespace {
constexpr int kProgressSteps = 1000;  // the bar's steps per polygon
// The bar and the count show the newest progress at most this often: told for each polygon and
// repainted at the next dispatch, they cost some 0.13 ms a polygon however fast the maps are made
// (1.8 s of a 13 536-polygon run). 25 pictures a second move as smoothly.
constexpr std::uint32_t kProgressShownMs = 40;

// Qt's drawing of the bar and the counts leaves the upper halves of the AVX registers in use, and
// the engine's SSE code that makes the next maps then runs some 15 % slower until something
// clears them (a 13 536-polygon Compute took 1.15 times the engine's own loop, 1.02 with the
// clear). So the window clears them after every repaint it lets happen during a run.
[[gnu::noinline]] void clear_avx_upper_halves() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) asm volatile("vzeroupper" ::: "memory");
#endif
}
}  // namespace

LightMapWindow::LightMapWindow(QWidget *owner) : QDialog(owner) {
    setObjectName("frmLightMapParameterInput");
    setWindowTitle("Light Map Parameters");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    auto *outer = new QVBoxLayout(this);
    frmParam_ = new QGroupBox(this);
    frmParam_->setObjectName("frmParam");
    auto *grid = new QGridLayout(frmParam_);
    const char *labels[3][2] = {{"lblMaxSize", "Sampling Rate:"}, {"Label2", "Max Map Size:"}, {"Label3", "Min Map Size:"}};
    const char *fields[3] = {"txtSamplingRate", "txtMaxSize", "txtMinSize"};
    const char *updowns[3] = {"updwnSamplingRate", "updwnMaxSize", "updwnMinSize"};
    const char *starts[3] = {"4", "256", "1"};
    const int minimum[3] = {0, 1, 1};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(labels[i][1], frmParam_);
        label->setObjectName(labels[i][0]);
        fields_[i] = new QLineEdit(starts[i], frmParam_);
        fields_[i]->setObjectName(fields[i]);
        // Arrows only: the box beside them shows the number.
        updowns_[i] = new twirlex::UpDown(frmParam_);
        updowns_[i]->setObjectName(updowns[i]);
        updowns_[i]->setMin(minimum[i]);
        updowns_[i]->setMax(2147483647);
        grid->addWidget(label, i, 0);
        grid->addWidget(fields_[i], i, 1);
        grid->addWidget(updowns_[i], i, 2);
        const auto field = static_cast<LightMapField>(i);
        connect(fields_[i], &QLineEdit::textEdited, this, [this, field](const QString &text) {
            if (dialog_ && !filling_) dialog_->TextChanged(field, text.toStdString());
        });
        twirlex::UpDown *updown = updowns_[i];
        connect(updown, &twirlex::UpDown::Change, this, [this, field, updown] {
            if (dialog_ && !filling_) dialog_->UpDownChanged(field, updown->Value());
        });
    }
    auto *number = new QGroupBox("Light Map Number:", frmParam_);
    number->setObjectName("Frame1");
    auto *numberRow = new QHBoxLayout(number);
    option1_ = new QRadioButton("1", number);
    option1_->setObjectName("Option1");
    option2_ = new QRadioButton("2", number);
    option2_->setObjectName("Option2");
    option2_->setChecked(true);
    numberRow->addWidget(option1_);
    numberRow->addWidget(option2_);
    grid->addWidget(number, 3, 0, 1, 3);
    chkRaytracing_ = new QCheckBox("Raytracing", frmParam_);
    chkRaytracing_->setObjectName("chkRaytracing");
    chkRaytracing_->setChecked(true);
    grid->addWidget(chkRaytracing_, 4, 0, 1, 3);
    outer->addWidget(frmParam_);

    // The Compute button, and the progress that takes its place while computing.
    auto *stackHost = new QWidget(this);
    auto *stack = new QStackedLayout(stackHost);
    frmcmdCompute_ = new QWidget(stackHost);
    frmcmdCompute_->setObjectName("frmcmdCompute");
    auto *computeRow = new QHBoxLayout(frmcmdCompute_);
    auto *compute = new QPushButton("Compute Light Maps", frmcmdCompute_);
    compute->setObjectName("cmdCompute");
    compute->setToolTip("Start Processing");
    computeRow->addWidget(compute);
    stack->addWidget(frmcmdCompute_);
    frmProgress_ = new QWidget(stackHost);
    frmProgress_->setObjectName("frmProgress");
    auto *progress = new QGridLayout(frmProgress_);
    bar_ = new QProgressBar(frmProgress_);
    bar_->setObjectName("ProgressBar1");
    progress->addWidget(bar_, 0, 0, 1, 2);
    auto *label6 = new QLabel("Total polygons to be processed:", frmProgress_);
    label6->setObjectName("Label6");
    lblTotalPols_ = new QLabel("0", frmProgress_);
    lblTotalPols_->setObjectName("lblTotalPols");
    auto *label8 = new QLabel("Polygons already processed:", frmProgress_);
    label8->setObjectName("Label8");
    lblPolsProcessed_ = new QLabel("0", frmProgress_);
    lblPolsProcessed_->setObjectName("lblPolsProcessed");
    progress->addWidget(label6, 1, 0);
    progress->addWidget(lblTotalPols_, 1, 1);
    progress->addWidget(label8, 2, 0);
    progress->addWidget(lblPolsProcessed_, 2, 1);
    auto *cancel = new QPushButton("Cancel", frmProgress_);
    cancel->setObjectName("cmdCancel");
    progress->addWidget(cancel, 3, 1);
    stack->addWidget(frmProgress_);
    outer->addWidget(stackHost);
    connect(compute, &QPushButton::clicked, this, [this] {
        if (!dialog_) return;
        dialog_->MapNumber = option1_->isChecked() ? 1 : 2;
        dialog_->RayTracing = chkRaytracing_->isChecked();
        dialog_->Compute();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (dialog_) dialog_->Cancel();
    });
    // Enter in a field starts no computing: the button is pressed by a click (or Space) alone.
    enter_presses_focused_button(*this);
    apply_dialog_texts(this, "frmLightMapParameterInput");
}

void LightMapWindow::attach(LightMapDialog *dialog) {
    dialog_ = dialog;
    if (!dialog) return;
    filling_ = true;
    for (int i = 0; i < 3; ++i) {
        fields_[i]->setText(QString::fromStdString(dialog->Texts[static_cast<std::size_t>(i)]));
        updowns_[i]->setValue(dialog->UpDowns[static_cast<std::size_t>(i)]);
    }
    filling_ = false;
    show_progress(false, 0);
}

void LightMapWindow::run(LightMapDialog &dialog) {
    attach(&dialog);
    exec();
    attach(nullptr);
}

void LightMapWindow::show_message(int message) {
    app_box(braxel::message(message), vxp::box_icon::information);
}

bool LightMapWindow::ask_abort() {
    show_pending_progress();  // the count the question is about
    return app_box(LightMapDialog::kAbortQuestion, vxp::box_icon::question, vxp::box_buttons::yes_no) == vxp::box_yes;
}

void LightMapWindow::set_text(LightMapField field, const std::string &text) {
    filling_ = true;
    fields_[static_cast<std::size_t>(field)]->setText(QString::fromStdString(text));
    filling_ = false;
}

void LightMapWindow::set_updown(LightMapField field, int value) {
    filling_ = true;
    updowns_[static_cast<std::size_t>(field)]->setValue(value);
    filling_ = false;
}

void LightMapWindow::show_progress(bool shown, int total) {
    auto *stack = static_cast<QStackedLayout *>(frmProgress_->parentWidget()->layout());
    stack->setCurrentWidget(shown ? frmProgress_ : frmcmdCompute_);
    frmParam_->setEnabled(!shown);
    progress_pending_ = false;
    progress_shown_ = false;  // a run's first progress shows at once
    if (!shown) return;
    bar_->setRange(0, std::max(1, total) * kProgressSteps);
    bar_->setValue(0);
    lblTotalPols_->setText(QString::number(total));
    lblPolsProcessed_->setText("0");
}

void LightMapWindow::set_progress(double value, int done) {
    pending_bar_ = value;
    pending_done_ = done;
    progress_pending_ = true;
    if (progress_due()) show_pending_progress();
}

bool LightMapWindow::progress_due() const {
    return progress_pending_ && (!progress_shown_ || vxp::tick_count() - progress_shown_at_ >= kProgressShownMs);
}

void LightMapWindow::show_pending_progress() {
    if (!progress_pending_) return;
    progress_pending_ = false;
    progress_shown_ = true;
    progress_shown_at_ = vxp::tick_count();
    bar_->setValue(static_cast<int>(pending_bar_ * kProgressSteps));  // repaints when its text changes
    lblPolsProcessed_->setText(QString::number(pending_done_));
    clear_avx_upper_halves();
}

void LightMapWindow::dispatch_events() {
    if (progress_due()) show_pending_progress();
    QCoreApplication::processEvents();
    clear_avx_upper_halves();
}

void LightMapWindow::close() { done(QDialog::Accepted); }

void LightMapWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        if (dialog_) dialog_->KeyPress(27);
        else QDialog::reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LightMapWindow::closeEvent(QCloseEvent *event) {
    if (dialog_ && !dialog_->QueryClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void LightMapWindow::reject() {
    if (dialog_ && dialog_->busy()) {
        dialog_->Cancel();
        return;
    }
    QDialog::reject();
}

}  // namespace braxel
