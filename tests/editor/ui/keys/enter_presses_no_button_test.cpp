// A dialog that keeps Enter to its boxes: a line box, a spin box, a list, a plain button and a button
// box whose Ok would be the default, shown offscreen. Return and the keypad's Enter, in each control
// that holds the focus: the box commits what it shows, and no button is pressed.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <string>

#include <spinner/spinner.h>

#include "editor/support/qt_app.h"
#include "ui/keys/enter_presses_no_button.h"

namespace braxel {
namespace {

struct EnterKey {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
constexpr EnterKey kEnterKeys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                                   {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};

// The first button in the focus order and the button box's Ok are the ones Qt makes the default.
class BoxesDialog : public QDialog {
public:
    BoxesDialog() {
        auto *layout = new QVBoxLayout(this);
        box = new QLineEdit(this);
        spin = new twirlex::Spinner(this);
        step = new QPushButton("Step", this);
        list = new QListWidget(this);
        list->addItems({"one", "two"});
        buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        for (QWidget *w : {static_cast<QWidget *>(box), static_cast<QWidget *>(spin), static_cast<QWidget *>(step),
                           static_cast<QWidget *>(list), static_cast<QWidget *>(buttons)})
            layout->addWidget(w);
        connect(box, &QLineEdit::returnPressed, this, [this] { committed = box->text().toStdString(); });
        connect(spin, &twirlex::Spinner::ChangedStatic, this, [this] { spin_commits++; });
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        for (QPushButton *b : findChildren<QPushButton *>())
            connect(b, &QPushButton::clicked, this, [this, b] { pressed += b->text().toStdString() + " "; });
    }
    QLineEdit *box;
    twirlex::Spinner *spin;
    QPushButton *step;
    QListWidget *list;
    QDialogButtonBox *buttons;
    std::string committed, pressed;
    int spin_commits = 0;
};

TEST(EnterPressesNoButton, EnterCommitsTheFocusedBoxAndPressesNoButton) {
    test::qt_app();
    for (const EnterKey &k : kEnterKeys) {
        SCOPED_TRACE(k.name);
        BoxesDialog dialog;
        enter_presses_no_button(dialog);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        for (QPushButton *b : dialog.findChildren<QPushButton *>()) EXPECT_FALSE(b->isDefault()) << b->text().toStdString();

        dialog.box->setFocus();
        QTest::keyClicks(dialog.box, "300");
        QTest::keyClick(dialog.box, k.key, k.modifiers);
        EXPECT_EQ(dialog.committed, "300");

        dialog.spin->text_box()->setFocus();
        dialog.spin->text_box()->selectAll();
        QTest::keyClicks(dialog.spin->text_box(), "12.5");
        QTest::keyClick(dialog.spin->text_box(), k.key, k.modifiers);
        EXPECT_EQ(dialog.spin->Value(), 12.5);
        EXPECT_EQ(dialog.spin_commits, 1);

        // A control that takes no Enter, and buttons holding the focus: still nothing pressed.
        dialog.list->setFocus();
        QTest::keyClick(dialog.list, k.key, k.modifiers);
        for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
            b->setFocus();
            QTest::keyClick(b, k.key, k.modifiers);
        }
        EXPECT_EQ(dialog.pressed, "");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // Space still presses the focused button.
        dialog.step->setFocus();
        QTest::keyClick(dialog.step, Qt::Key_Space);
        EXPECT_EQ(dialog.pressed, "Step ");
    }
}

}  // namespace
}  // namespace braxel
