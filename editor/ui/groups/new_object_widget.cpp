/*
 * Builds the panel for creating a new object: a type list, three dimension boxes, three segment
 * boxes and the Create button. User input goes to the NewObjectPanel that panel_ returns, and is
 * dropped while there is none. show_panel() goes the other way and copies a panel's state into the
 * controls, with showing_ set so that the boxes do not report those values back.
 */
#include "ui/groups/new_object_widget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "spinner/snap.h"
#include "spinner/spinner.h"

namespace braxel {

NewObjectWidget::NewObjectWidget(QWidget *parent, std::function<NewObjectPanel *()> panel)
    : QWidget(parent), panel_(std::move(panel)) {
    setObjectName("NewObjectWidget");
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    cmbNewObjType_ = new QComboBox(this);
    cmbNewObjType_->setObjectName("cmbNewObjType");
    cmbNewObjType_->setEditable(false);
    grid->addWidget(cmbNewObjType_, 0, 0, 1, 2);
    // The labels keep the window's names: label23(30) to (32) over the dimension boxes, label23(25)
    // to (27) over the segment boxes, so the window's text pass reaches them.
    auto make_box = [this, grid](const QString &name, int row, double min, double max, QLabel *&label, int label_no) {
        // Makes one row, label on the left and box on the right. The box is returned and the label
        // comes back through the reference.
        label = new QLabel(this);
        label->setObjectName(QString("label23(%1)").arg(label_no));
        auto *box = new twirlex::Spinner(this);
        box->setObjectName(name);
        box->setMin(min);
        box->setMax(max);
        box->setIncrement(1);
        box->setSnap(twirlex::SpnBtnSnp_None);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        return box;
    };
    for (int i = 0; i < 3; ++i) {
        std::size_t k = static_cast<std::size_t>(i);
        // Dimensions take rows 1 to 3 and labels 30 to 32, so i = 2 gives row 3 and label 32. The
        // minimum of 1e-31 keeps a dimension above zero.
        spnBoxDim_[k] = make_box(QString("spnBoxDim(%1)").arg(i), 1 + i, 1e-31, 1e31, lblBoxDim_[k], 30 + i);
        connect(spnBoxDim_[k], &twirlex::Spinner::Changed, this, [this, i] {
            if (NewObjectPanel *p = panel_(); p && !showing_) p->set_dim_value(i, dim_box(i)->Value());
        });
    }
    for (int i = 0; i < 3; ++i) {
        std::size_t k = static_cast<std::size_t>(i);
        // Segments follow in rows 4 to 6 with labels 25 to 27, from 1 to 1000 each.
        spnBoxSegments_[k] = make_box(QString("spnBoxSegments(%1)").arg(i), 4 + i, 1, 1000, lblBoxSegments_[k], 25 + i);
        connect(spnBoxSegments_[k], &twirlex::Spinner::Changed, this, [this, i] {
            if (NewObjectPanel *p = panel_(); p && !showing_) p->set_seg_value(i, seg_box(i)->Value());
        });
    }
    cmdCreate_ = new QPushButton("Create", this);
    cmdCreate_->setObjectName("cmdCreate");
    grid->addWidget(cmdCreate_, 7, 0, 1, 2);
    // The empty row 8 takes the spare height, which keeps the controls together at the top.
    grid->setRowStretch(8, 1);
    connect(cmbNewObjType_, &QComboBox::activated, this, [this](int index) {
        if (NewObjectPanel *p = panel_()) p->cmbNewObjType_Click(index);
    });
    connect(cmdCreate_, &QPushButton::clicked, this, [this] {
        if (NewObjectPanel *p = panel_()) p->cmdCreate_Click();
    });
}

// Rebuilds the type list from the panel's items and then chooses its type, so Type must be a place
// in Items.
void NewObjectWidget::show_panel(const NewObjectPanel &panel) {
    showing_ = true;
    {
        QSignalBlocker block(cmbNewObjType_);
        cmbNewObjType_->clear();
        for (const std::string &item : panel.Items) cmbNewObjType_->addItem(QString::fromStdString(item));
        cmbNewObjType_->setCurrentIndex(panel.Type);
    }
    auto show_box = [](twirlex::Spinner *box, QLabel *label, const NewObjBox &state) {
        label->setText(QString::fromStdString(state.caption));
        label->setVisible(state.visible);
        box->setVisible(state.visible);
        // The minimum is set before the value, so that the value meets its own lower limit and not
        // the one left by the state shown before. The maximum stays as it was built.
        box->setMin(state.min);
        box->setValue(state.value);
    };
    for (std::size_t i = 0; i < 3; ++i) {
        show_box(spnBoxDim_[i], lblBoxDim_[i], panel.Dim[i]);
        show_box(spnBoxSegments_[i], lblBoxSegments_[i], panel.Seg[i]);
    }
    showing_ = false;
}

}  // namespace braxel
