#pragma once
// The New Object panel's widgets, laid into the workspace's frmNewObj: the type list, three
// dimension and three segment spin boxes with their labels, and the Create button. They show the
// panel's state and hand the user's choices to it.
#include <QWidget>

#include <array>
#include <functional>

#include "groups/new_object_panel.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace twirlex {
class Spinner;
}

namespace braxel {

class NewObjectWidget : public QWidget, public NewObjectView {
public:
    // `panel` finds the panel's logic (none before the load step or after the unload).
    NewObjectWidget(QWidget *parent, std::function<NewObjectPanel *()> panel);

    void show_panel(const NewObjectPanel &panel) override;

    QComboBox *type_list() const { return cmbNewObjType_; }
    twirlex::Spinner *dim_box(int index) const { return spnBoxDim_.at(static_cast<std::size_t>(index)); }
    twirlex::Spinner *seg_box(int index) const { return spnBoxSegments_.at(static_cast<std::size_t>(index)); }
    QLabel *dim_label(int index) const { return lblBoxDim_.at(static_cast<std::size_t>(index)); }
    QLabel *seg_label(int index) const { return lblBoxSegments_.at(static_cast<std::size_t>(index)); }
    QPushButton *create_button() const { return cmdCreate_; }

private:
    std::function<NewObjectPanel *()> panel_;
    QComboBox *cmbNewObjType_ = nullptr;
    std::array<twirlex::Spinner *, 3> spnBoxDim_{}, spnBoxSegments_{};
    std::array<QLabel *, 3> lblBoxDim_{}, lblBoxSegments_{};
    QPushButton *cmdCreate_ = nullptr;
    bool showing_ = false;
};

}  // namespace braxel
