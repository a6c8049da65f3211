// The group tree and the group menus in the main window against the real engine, offscreen: a
// nested world with a hidden group, the tree's widget following clicks and the menus showing the
// items of the selection. The tree and both menus are kept as pictures in the test output.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTreeWidget>

#include <filesystem>

#include "app/main_window.h"
#include "editor/support/editor_fixture.h"
#include "editor/support/main_window_fixture.h"
#include "editor/support/qt_app.h"
#include "engine/binding_control.h"
#include "engine/world_calls.h"
#include "groups/group_commands.h"
#include "groups/group_tree.h"
#include "prefs/preferences.h"
#include "ui/groups/group_tree_widget.h"
#include "ui/groups/workspace_images.h"

namespace braxel {
namespace {

// Drives the group tree and the menus as a user would, then checks what reaches the document, the
// engine and the menus. The constructor builds six engine groups and announces them once through
// entities_changed, so each test starts from a filled tree. The tests find an item by its group's
// handle through group_key, and act by emitting itemClicked or setting a label. Results are read
// back from the selection, the engine's names or the visible menu actions.
class GroupTreeWindow : public test::MainWindowTest {
protected:
    GroupTreeWindow() {
        window.form().Initialize();
        EXPECT_TRUE(window.form().Load());
        window.resize(1000, 700);
        window.show();
        QCoreApplication::processEvents();
        std::uint32_t root = window.form().Doc.root_group();
        // A father of 0 stands for the root group, so "House" and "Garden" end up at the top
        // level. A father must be made before its children, because its handle is passed in.
        auto make = [&](const char *name, std::uint32_t father) {
            std::uint32_t g = engine::group_create(name);
            engine::group_set_father(g, father ? father : root);
            return g;
        };
        house = make("House", 0);
        floor = make("Ground Floor", house);
        kitchen = make("Kitchen", floor);
        pantry = make("Pantry", kitchen);
        attic = make("Attic", house);
        garden = make("Garden", 0);
        // Done before entities_changed, so the refill already finds the kitchen disabled when it
        // picks the icons.
        engine::group_disable(kitchen, 1);
        tree = window.form().part<GroupTree>();
        widget = window.findChild<GroupTreeWidget *>("trwGroupView");
        // The add's refill fills the tree.
        window.form().Doc.entities_changed();
        QCoreApplication::processEvents();
    }
    // The window belongs to the base fixture, so it is still alive while this body runs.
    ~GroupTreeWindow() override { window.close(); }
    static void save(QWidget *w, const char *file) {
        std::filesystem::create_directories(TEST_OUTPUT_DIR);
        EXPECT_TRUE(w->grab().save(QString(TEST_OUTPUT_DIR) + "/" + file));
    }
    // Lists object names in menu order, not captions. An action's own visibility is read, so the
    // menu need not be open.
    static std::vector<std::string> shown_items(QMenu *menu) {
        std::vector<std::string> out;
        for (QAction *a : menu->actions())
            if (a->isVisible() && !a->isSeparator()) out.push_back(a->objectName().toStdString());
        return out;
    }

    GroupTree *tree = nullptr;
    GroupTreeWidget *widget = nullptr;
    std::uint32_t house = 0, floor = 0, kitchen = 0, pantry = 0, attic = 0, garden = 0;
};

TEST_F(GroupTreeWindow, TheTreeShowsTheNestingAndTheHiddenGroup) {
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(tree, nullptr);
    // House and Garden only: the root group gets no item of its own.
    EXPECT_EQ(widget->topLevelItemCount(), 2);
    QTreeWidgetItem *k = widget->item(group_key(kitchen));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->text(0), "Kitchen");
    EXPECT_EQ(k->parent(), widget->item(group_key(floor)));
    EXPECT_EQ(k->child(0), widget->item(group_key(pantry)));
    // QIcon has no comparison, so both icons are rendered at 16 pixels and compared as images. The
    // check against the plain group image proves that the two pictures differ at all.
    EXPECT_EQ(k->icon(0).pixmap(16).toImage(), workspace_image(kGroupHiddenImage).pixmap(16).toImage());
    EXPECT_NE(k->icon(0).pixmap(16).toImage(), workspace_image(kGroupImage).pixmap(16).toImage());
    widget->expandAll();
    // A click selects the group; its label turns bold.
    QTreeWidgetItem *f = widget->item(group_key(floor));
    widget->setCurrentItem(f);
    // setCurrentItem does not emit itemClicked, which Qt sends only for a real mouse click, so the
    // test emits it by hand.
    emit widget->itemClicked(f, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.form().Doc.selection().CurrSelEntityHandle, floor);
    EXPECT_TRUE(f->font(0).bold());
    save(widget, "group_tree.png");
}

TEST_F(GroupTreeWindow, TheMenusShowTheItemsOfTheSelection) {
    QTreeWidgetItem *h = widget->item(group_key(house));
    widget->setCurrentItem(h);
    emit widget->itemClicked(h, 0);
    QCoreApplication::processEvents();
    QMenu *grp = window.menu("mnuGrp");
    ASSERT_NE(grp, nullptr);
    EXPECT_TRUE(grp->menuAction()->isEnabled());
    EXPECT_EQ(shown_items(grp), (std::vector<std::string>{"mnuUngroup", "mnuAttach", "mnuUngroupAll", "mnuGrpDelete",
                                                          "mnuProperties"}));
    grp->adjustSize();
    save(grp, "group_menu.png");
    // The context menu of a nested group below the hidden one.
    QTreeWidgetItem *p = widget->item(group_key(pantry));
    widget->setCurrentItem(p);
    emit widget->itemClicked(p, 0);
    // Called directly because the test never opens the menu; it comes after the click so that the
    // pantry is the selection.
    window.form().part<GroupCommands>()->mnuGroupMenu_HideObsoleteItems();
    QMenu *context = window.menu("mnuGroupMenu");
    EXPECT_EQ(shown_items(context),
              (std::vector<std::string>{"mnuGroupMenuRemoveFrmGrp", "mnuGroupMenuRemoveLight", "mnuGroupMenuRemoveLightMaps",
                                        "mnuGroupMenuDelete", "mnuGroupMenuHide", "mnuGroupMenuProperties"}));
    context->adjustSize();
    save(context, "group_context_menu.png");
    // Two groups: only Group.
    SelectionState &s = window.form().Doc.edit_selection();
    // Clears what the click on the pantry left, so that the list holds just the two groups added
    // next.
    s.CurrentSelection.Reset();
    s.CurrentSelection.AddGrpHandles(house);
    s.CurrentSelection.AddGrpHandles(garden);
    s.CurrSelEntityType = kEntityMultiple;
    // The state was written directly, so the change has to be announced before the menu is read.
    // No events are processed in between: the menu must be up to date when this call returns.
    window.form().Doc.selection_changed();
    EXPECT_EQ(shown_items(grp), (std::vector<std::string>{"mnuGroup"}));
}

TEST_F(GroupTreeWindow, ALabelEditedInTheWidgetRenamesTheGroup) {
    QTreeWidgetItem *g = widget->item(group_key(garden));
    widget->setCurrentItem(g);
    // The spaces around the name are trimmed, in the engine's name and in the label alike.
    g->setText(0, "  Orchard ");
    QCoreApplication::processEvents();
    EXPECT_EQ(engine::entity_name(garden), "Orchard");
    EXPECT_EQ(g->text(0), "Orchard");
    // A blank label is refused: the old one comes back.
    g->setText(0, "   ");
    // Read without processing events, so the old label must be back by the time setText returns.
    EXPECT_EQ(g->text(0), "Orchard");
    EXPECT_EQ(engine::entity_name(garden), "Orchard");
}

}  // namespace
}  // namespace braxel
