/*
 * Builds the preferences dialog as four tabs above a row of OK, Cancel and Apply buttons, and
 * keeps its controls in step with model_, which holds the settings and does the work. show_model
 * copies the model into the controls and read_controls copies them back; Apply, OK and Default
 * each read the controls before they call the model, and Default shows the result again. The
 * language box is the exception: its handler writes the choice to the model at once. The
 * constructor connects the controls before it loads the model, and the button handlers that call
 * the model run inside trap_report.
 */
#include "ui/prefs/preferences_widget.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <optional>

#include "errors/runtime.h"
#include "errors/trail.h"
#include "ui/keys/enter_presses_focused_button.h"
#include "ui/locale/form_texts.h"

namespace braxel {

// Makes an empty label and registers it under its name, so that control() can find it. The name is
// copied into both the object name and the map key, which lets callers pass the c_str() of a
// temporary string.
QLabel *PreferencesWidget::label(const char *name, QWidget *parent) {
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    named_[name] = l;
    return l;
}

PreferencesWidget::PreferencesWidget(SettingsStore &store, PreferencesHost &host, QWidget *parent)
    : QDialog(parent), model_(store, host) {
    setObjectName("frmPrefrences");
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    resize(twips_to_pixels(5970), twips_to_pixels(4005));
    auto *outer = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tabOptions");
    outer->addWidget(tabs_);

    // The spin boxes get their design settings (limits; no wrap) before anything listens to them.
    auto spin = [&](const char *name, QWidget *parent, std::optional<std::pair<double, double>> limits) {
        auto *s = new twirlex::Spinner(parent);
        s->setObjectName(name);
        twirlex::MemoryPropertyBag design;
        // Without limits the bag stays empty, so the spinner finds no MinVal or MaxVal in it; the
        // move step is the one made this way.
        if (limits) {
            design.store("MinVal", limits->first);
            design.store("MaxVal", limits->second);
        }
        s->ReadProperties(design);
        named_[name] = s;
        return s;
    };
    const auto none = std::nullopt;
    using limits = std::pair<double, double>;
    // An up-down with the label Label4(i) beside it that shows its value, set or stepped.
    auto updown = [&](int i, QWidget *parent) {
        auto *row = new QWidget(parent);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *shown = label(("Label4(" + std::to_string(i) + ")").c_str(), row);
        shown->setMinimumWidth(twips_to_pixels(495));
        auto *u = new twirlex::UpDown(row);
        u->setObjectName(QString("UpDown1(%1)").arg(i));
        // The index picks the range here and the slot in upDown_ below, so it has to stay within 0
        // to 2.
        u->setMin(PreferencesDialog::kUpDownRange[static_cast<std::size_t>(i)].first);
        u->setMax(PreferencesDialog::kUpDownRange[static_cast<std::size_t>(i)].second);
        u->setIncrement(1);
        u->setFixedHeight(twips_to_pixels(315));
        connect(u, &twirlex::UpDown::Change, this, [this, u, shown] {
            trap_report("frmPrefrences", "UpDown1_Change", [&] { shown->setText(QString::number(u->Value())); });
        });
        shown->setText(QString::number(u->Value()));
        h->addWidget(shown);
        h->addWidget(u);
        h->addStretch(1);
        upDown_[static_cast<std::size_t>(i)] = u;
        named_[u->objectName().toStdString()] = u;
        return row;
    };
    auto check = [&](const char *name, QWidget *parent) {
        auto *c = new QCheckBox(parent);
        c->setObjectName(name);
        named_[name] = c;
        return c;
    };
    auto button = [&](const char *name, QWidget *parent) {
        auto *b = new QPushButton(parent);
        b->setObjectName(name);
        named_[name] = b;
        return b;
    };
    // The index only goes into the button's name: a click runs defaults(), which takes the tab
    // that is showing. For the two to agree, the tabs have to be added in the order of these
    // numbers, from 0 for General to 3 for Misc.
    auto default_button = [&](int index, QWidget *parent) {
        auto *b = button(("cmdDefault(" + std::to_string(index) + ")").c_str(), parent);
        connect(b, &QPushButton::clicked, this, [this] { defaults(); });
        return b;
    };

    // General.
    auto *general = new QWidget(tabs_);
    auto *g = new QFormLayout(general);
    g->addRow(label("Label2", general), updown(0, general));
    g->addRow(label("Label6", general), significant_ = spin("spnSignificantDecs", general, limits{0, 6}));
    g->addRow(label("Label7", general), move_ = spin("spnMoveStep", general, none));
    g->addRow(label("Label8", general), rotate_ = spin("spnRotateStep", general, limits{0, 360}));
    g->addRow(label("Label9", general), scale_ = spin("spnScaleStep", general, limits{1, 1000}));
    g->addRow(splash_ = check("chkShowSplash", general));
    auto *frame4 = new QGroupBox(general);
    frame4->setObjectName("Frame4");
    named_["Frame4"] = frame4;
    auto *toolbar_row = new QHBoxLayout(frame4);
    QPushButton *save = button("cmdSaveToolbar", frame4);
    QPushButton *restore = button("cmdRestoreToolbar", frame4);
    QPushButton *reset = button("Command1", frame4);
    toolbar_row->addWidget(save);
    toolbar_row->addWidget(restore);
    toolbar_row->addWidget(reset);
    connect(save, &QPushButton::clicked, this,
            [this] { trap_report("frmPrefrences", "cmdSaveToolbar_Click", [&] { model_.cmdSaveToolbar_Click(); }); });
    connect(restore, &QPushButton::clicked, this, [this] {
        trap_report("frmPrefrences", "cmdRestoreToolbar_Click", [&] { model_.cmdRestoreToolbar_Click(); });
    });
    connect(reset, &QPushButton::clicked, this,
            [this] { trap_report("frmPrefrences", "Command1_Click", [&] { model_.Command1_Click(); }); });
    g->addRow(frame4);
    lang_ = new QComboBox(general);
    lang_->setObjectName("cmbLang");
    named_["cmbLang"] = lang_;
    g->addRow(label("Label10", general), lang_);
    g->addRow(default_button(0, general));
    tabs_->addTab(general, QString());

    // Viewports.
    auto *viewports = new QWidget(tabs_);
    auto *v = new QFormLayout(viewports);
    v->addRow(label("Label1", viewports), updown(1, viewports));
    v->addRow(label("Label3", viewports), updown(2, viewports));
    v->addRow(label("Label5", viewports), grid_ = spin("spnGridDensity", viewports, limits{20, 80}));
    v->addRow(default_button(1, viewports));
    tabs_->addTab(viewports, QString());

    // Start up.
    auto *startup = new QWidget(tabs_);
    auto *st = new QVBoxLayout(startup);
    st->addWidget(gridOn_ = check("chkGrid", startup));
    st->addWidget(snapOn_ = check("chkGridSnap", startup));
    st->addWidget(expert_ = check("chkExpertMode", startup));
    expert_->setText("Expert Mode");
    st->addWidget(default_button(2, startup));
    st->addStretch(1);
    tabs_->addTab(startup, QString());

    // Misc.
    auto *misc = new QWidget(tabs_);
    auto *m = new QVBoxLayout(misc);
    auto *frame6 = new QGroupBox("Error Log Beep for:", misc);
    frame6->setObjectName("Frame6");
    auto *f6 = new QVBoxLayout(frame6);
    beeps_ = new QListWidget(frame6);
    beeps_->setObjectName("lstErrLogBeep");
    beeps_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The order is the index into lstErrLogBeep, so selecting Error and Warning sets entries 1 and
    // 2. show_model and read_controls both walk four rows, and item(i) is null for a row that does
    // not exist.
    beeps_->addItems({"No Beep", "Error", "Warning", "Message"});
    named_["lstErrLogBeep"] = beeps_;
    f6->addWidget(beeps_);
    m->addWidget(frame6);
    auto *d3 = default_button(3, misc);
    d3->setText("Default");
    m->addWidget(d3);
    tabs_->addTab(misc, "Misc");

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    QPushButton *okb = button("cmdOk", this);
    QPushButton *cancel = button("cmdCancel", this);
    QPushButton *applyb = button("cmdApply", this);
    buttons->addWidget(okb);
    buttons->addWidget(cancel);
    buttons->addWidget(applyb);
    outer->addLayout(buttons);
    connect(okb, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(applyb, &QPushButton::clicked, this, [this] { apply(); });
    // Enter commits the spin box it is typed in; it saves no toolbar and ends nothing.
    enter_presses_focused_button(*this);
    connect(lang_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // show_model empties and refills the box, and each change of index raises this signal.
        // Unguarded, a refill would overwrite a stored index of 2 with -1 at clear() and with 0 at
        // the first addItem, before setCurrentIndex reads it.
        if (filling_) return;
        model_.cmbLangIndex = index;
        model_.cmbLang_Click();
    });

    // Set before Form_Load, so that it is already there if the load calls it.
    model_.apply_texts = [this] { apply_dialog_texts(this, "frmPrefrences"); };
    trap_report("frmPrefrences", "Form_Load", [&] {
        model_.Form_Load();
        show_model();
    });
}

// Looks a control up by its exact registered name, index included, as in "cmdDefault(0)" or
// "UpDown1(2)", and gives null for a name that was not registered. The tab widget is not in the
// map. The pointers belong to their Qt parents.
QWidget *PreferencesWidget::control(const std::string &name) const {
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : it->second;
}

// Copies the model into the controls. filling_ only silences the language box; the up-downs still
// raise Change, which is how the labels beside them get the new numbers.
void PreferencesWidget::show_model() {
    filling_ = true;
    for (std::size_t i = 0; i < 3; ++i) upDown_[i]->setValue(model_.UpDown1[i]);
    // Value lets show the values and raise nothing.
    significant_->setValue(model_.spnSignificantDecs);
    move_->setValue(model_.spnMoveStep);
    rotate_->setValue(model_.spnRotateStep);
    scale_->setValue(model_.spnScaleStep);
    grid_->setValue(model_.spnGridDensity);
    splash_->setChecked(model_.chkShowSplash);
    gridOn_->setChecked(model_.chkGrid);
    snapOn_->setChecked(model_.chkGridSnap);
    expert_->setChecked(model_.chkExpertMode);
    lang_->clear();
    for (const std::string &item : model_.cmbLangItems) lang_->addItem(QString::fromStdString(item));
    lang_->setCurrentIndex(model_.cmbLangIndex);
    for (int i = 0; i < 4; ++i) beeps_->item(i)->setSelected(model_.lstErrLogBeep[static_cast<std::size_t>(i)]);
    tabs_->setCurrentIndex(model_.Tab);
    filling_ = false;
}

// Copies the controls of all tabs back into the model, along with the tab that is showing. The
// language is left out because the box's handler has stored it already.
void PreferencesWidget::read_controls() {
    for (std::size_t i = 0; i < 3; ++i) model_.UpDown1[i] = upDown_[i]->Value();
    model_.spnSignificantDecs = significant_->Value();
    model_.spnMoveStep = move_->Value();
    model_.spnRotateStep = rotate_->Value();
    model_.spnScaleStep = scale_->Value();
    model_.spnGridDensity = grid_->Value();
    model_.chkShowSplash = splash_->isChecked();
    model_.chkGrid = gridOn_->isChecked();
    model_.chkGridSnap = snapOn_->isChecked();
    model_.chkExpertMode = expert_->isChecked();
    for (int i = 0; i < 4; ++i) model_.lstErrLogBeep[static_cast<std::size_t>(i)] = beeps_->item(i)->isSelected();
    model_.Tab = tabs_->currentIndex();
}

// cmdApply_Click takes no arguments, so the controls have to be in the model before it is called.
// The dialog stays open afterwards.
void PreferencesWidget::apply() {
    trap_report("frmPrefrences", "cmdApply_Click", [&] {
        read_controls();
        model_.cmdApply_Click();
    });
}

// accept() waits outside the trap for done, which is set only when both calls return normally. If
// one of them throws, the dialog is not accepted and the user's entries stay in the controls.
void PreferencesWidget::ok() {
    bool done = false;
    trap_report("frmPrefrences", "cmdOk_Click", [&] {
        read_controls();
        model_.cmdOk_Click();
        done = true;
    });
    if (done) accept();
}

// Reading the controls first does two things: it sets model_.Tab to the tab whose button was
// pressed, and it keeps entries made on other tabs. show_model rewrites the controls afterwards,
// so a move step typed but not yet read would otherwise jump back to the model's old value.
void PreferencesWidget::defaults() {
    trap_report("frmPrefrences", "cmdDefault_Click", [&] {
        read_controls();
        model_.cmdDefault_Click(model_.Tab);
        show_model();
    });
}

}  // namespace braxel
