/*
 * Lets the user pick a template for a new world from a list filled from a folder. The rows are
 * added in the order of entries_, so the current row serves directly as the index of the chosen
 * entry. OK, Enter and a double click meet in choose(), which hands that row to ChooseTemplate and
 * then closes the dialog as accepted.
 */
#include "ui/files/template_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "errors/runtime.h"
#include "errors/trail.h"
#include "ui/locale/form_texts.h"

namespace braxel {

TemplateDialog::TemplateDialog(const std::string &folder, WorldLifeCycle &life, QWidget *parent)
    : QDialog(parent), life_(life) {
    setObjectName("formTemplate");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);
    setFixedSize(twips_to_pixels(3900), twips_to_pixels(4305));
    auto *layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName("List1");
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(list_, 1);
    auto *buttons = new QHBoxLayout();
    auto *ok = new QPushButton(this);
    ok->setObjectName("cmdOk");
    auto *cancel = new QPushButton(this);
    cancel->setObjectName("cmdCancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    trap_report("formTemplate", "Form_Load", [&] { apply_dialog_texts(this, "formTemplate"); });
    entries_ = FillTemplateList(folder);
    for (const TemplateEntry &e : entries_) list_->addItem(QString::fromStdString(e.text));
    // With no templates there is no row 0 to select, and the current row stays -1.
    list_->setCurrentRow(0);
    connect(ok, &QPushButton::clicked, this, [this] { choose(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { choose(); });
}

// ZoomAll is read here, not in the constructor, so the owner can set it at any time before the
// choice.
void TemplateDialog::choose() {
    trap_report("formTemplate", "cmdOk_Click", [&] { ChooseTemplate(entries_, list_->currentRow(), life_, ZoomAll); });
    accept();
}

void TemplateDialog::keyPressEvent(QKeyEvent *event) {
    // Handled here and not passed on, since QDialog would answer Enter by clicking its default
    // button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace braxel
