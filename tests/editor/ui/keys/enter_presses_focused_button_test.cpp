// A dialog that gives Enter to its focused control: a line box, a spin box, a list, a plain button
// and a button box whose Ok would be the default, shown offscreen. Return and the keypad's Enter, in
// each control that holds the focus: a box commits what it shows and no button is pressed; a
// focused button is pressed, and only it.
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
#include "ui/keys/enter_presses_focused_button.h"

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

void show_with_enter_to_the_focus(QDialog &dialog) {
    enter_presses_focused_button(dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
}

TEST(EnterPressesFocusedButton, EnterCommitsTheFocusedBoxAndPressesNoButton) {
    test::qt_app();
    for (const EnterKey &k : kEnterKeys) {
        SCOPED_TRACE(k.name);
        BoxesDialog dialog;
        show_with_enter_to_the_focus(dialog);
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

        // A control that takes no Enter: still nothing pressed.
        dialog.list->setFocus();
        QTest::keyClick(dialog.list, k.key, k.modifiers);
        EXPECT_EQ(dialog.pressed, "");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // Space still presses the focused button.
        dialog.step->setFocus();
        QTest::keyClick(dialog.step, Qt::Key_Space);
        EXPECT_EQ(dialog.pressed, "Step ");
    }
}

// A push button that holds the focus (reached with Tab, as the designer reaches it) takes Enter as
// it takes Space: it is pressed once, no other with it. The button box's Ok closes the dialog as
// its click does.
TEST(EnterPressesFocusedButton, EnterOnAFocusedButtonPressesThatButtonAlone) {
    test::qt_app();
    for (const EnterKey &k : kEnterKeys) {
        SCOPED_TRACE(k.name);
        BoxesDialog dialog;
        show_with_enter_to_the_focus(dialog);
        QPushButton *ok = dialog.buttons->button(QDialogButtonBox::Ok);
        // From the spin box, Tab reaches Step.
        dialog.spin->text_box()->setFocus();
        QTest::keyClick(dialog.spin->text_box(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), dialog.step);
        QTest::keyClick(dialog.step, k.key, k.modifiers);
        EXPECT_EQ(dialog.pressed, "Step ");
        dialog.pressed.clear();
        ok->setFocus();
        QTest::keyClick(ok, k.key, k.modifiers);
        EXPECT_EQ(dialog.pressed, ok->text().toStdString() + " ");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

}  // namespace
}  // namespace braxel
