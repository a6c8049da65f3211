#pragma once
// The preferences dialog's widgets: they show a PreferencesDialog and forward every event to it.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <array>
#include <map>

#include "prefs/preferences_dialog.h"
#include "spinner/spinner.h"
#include "spinner/up_down.h"

namespace braxel {

class PreferencesWidget : public QDialog {
    Q_OBJECT
public:
    PreferencesWidget(SettingsStore &store, PreferencesHost &host, QWidget *parent = nullptr);

    PreferencesDialog &model() { return model_; }
    // Named controls, for the tests.
    QWidget *control(const std::string &name) const;

    void apply();   // the Apply button
    void ok();      // the OK button
    void defaults();  // a Default button

private:
    void show_model();
    void read_controls();
    QLabel *label(const char *name, QWidget *parent);

    PreferencesDialog model_;
    QTabWidget *tabs_ = nullptr;
    std::array<twirlex::UpDown *, 3> upDown_{};
    twirlex::Spinner *significant_ = nullptr, *move_ = nullptr, *rotate_ = nullptr, *scale_ = nullptr, *grid_ = nullptr;
    QCheckBox *splash_ = nullptr, *gridOn_ = nullptr, *snapOn_ = nullptr, *expert_ = nullptr;
    QComboBox *lang_ = nullptr;
    QListWidget *beeps_ = nullptr;
    std::map<std::string, QWidget *> named_;
    bool filling_ = false;
};

}  // namespace braxel
