#pragma once
// The group properties dialog: fixed size, its controls placed at their twips, showing the state of
// its logic (GroupProperties) and handing every user action to the logic's handler of that control.
// Also the group edits' dialogs as the main window offers them: the colour dialog and this one.
#include <QDialog>

#include <array>

#include "groups/group_edits_ui.h"
#include "groups/group_properties.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;

namespace twirlex {
class UpDown;
}

namespace braxel {

class GroupPropertiesDialog : public QDialog, public GroupPropertiesView {
    Q_OBJECT
public:
    GroupPropertiesDialog(GroupProperties &logic, QWidget *parent = nullptr);
    ~GroupPropertiesDialog() override;

    // GroupPropertiesView
    void info_box(const std::string &text) override;
    void focus(PropertiesBox box) override;
    void close_dialog() override;
    void refresh() override;
    // Esc and the close box: the logic's Cancel.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void localize();
    void fit_captions();

    GroupProperties &logic_;
    bool filling_ = false;
    QLineEdit *txtGrpName_ = nullptr, *txtPolLightDimu_ = nullptr;
    std::array<QLineEdit *, 3> txtGrpDim_{};
    QPushButton *cmdColor_ = nullptr, *cmdEditChase_ = nullptr, *cmdOk_ = nullptr, *cmdApply_ = nullptr,
                *cmdCancel_ = nullptr;
    QCheckBox *chkGrpDyn_ = nullptr;
    QComboBox *cmbPolFilter_ = nullptr;
    twirlex::UpDown *updwnPolLightDimu_ = nullptr;
    QLabel *lblName_ = nullptr, *lblLight_ = nullptr, *lblFilter_ = nullptr;
    std::array<QLabel *, 3> lblDim_{};
};

// The colour dialog and the properties dialog, modal over `owner`.
class GroupEditsDialogs : public GroupEditsUi {
public:
    explicit GroupEditsDialogs(QWidget *owner) : owner_(owner) {}
    int choose_colour(int current) override;
    void show_group_properties(GroupProperties &logic) override;

private:
    QWidget *owner_;
};

}  // namespace braxel
