// The history: scripts of pushes, undos, redos, saves and resets against the count, the cursor,
// the menu items and the records released; the Undo and Redo commands and their failure.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/support/editor_fixture.h"
#include "errors/run_error.h"
#include "prefs/preferences.h"
#include "undo/undo_commands.h"
#include "undo/undo_stack.h"

namespace braxel {
namespace {

// Records what happens to every action, by name.
struct Journal {
    std::string text;
};

class NamedAction : public UndoAction {
public:
    NamedAction(std::string name, Journal &journal) : name_(std::move(name)), journal_(journal) {}
    ~NamedAction() override { journal_.text += (abandoned() ? "abandon " : "release ") + name_ + ";"; }
    void Undo() override {
        journal_.text += "undo " + name_ + ";";
        if (fail_) raise_error(5, "cannot undo " + name_);
    }
    void Redo() override { journal_.text += "redo " + name_ + ";"; }
    bool fail_ = false;

private:
    std::string name_;
    Journal &journal_;
};

struct FakeStackView : UndoStackView, UndoCommandHost {
    bool undo_visible = false, redo_visible = false;
    int captions = 0, repaints = 0;
    std::string pointer_steps;
    void set_undo_visible(bool v) override { undo_visible = v; }
    void set_redo_visible(bool v) override { redo_visible = v; }
    void SetCaption() override { ++captions; }
    void SetMousePtrToHourGlass(bool reset) override { pointer_steps += reset ? "off;" : "on;"; }
    void UpdateCameras() override { ++repaints; }
};

class UndoStackTest : public test::EditorTest {
protected:
    UndoRecord record(const std::string &name) {
        UndoRecordFactory factory;
        factory.add(kActionMove, [this, name] { return std::make_unique<NamedAction>(name, journal); });
        return factory.make(kActionMove);
    }
    std::string names(const ActionUndoRedo_Stack &s) {
        std::string out;
        for (int p = 1; p <= s.count(); ++p) out += s.at(p) ? "x" : "?";
        return out;
    }
    Journal journal;
    FakeStackView view;
};

// One script step: P<name> push, U undo, R redo, S save marker, X reset, M unrecorded change.
struct Script {
    const char *steps;
    std::int32_t size;
    std::int32_t count, cursor, records;
    bool undo_visible, redo_visible, save_required;
    const char *journal;  // what happened to the actions
};

TEST_F(UndoStackTest, ScriptsGiveCountCursorMenusAndReleases) {
    const Script cases[] = {
        // A new history: both items hidden, nothing to undo or redo, nothing to save.
        {"", 20, 0, 1, 0, false, false, false, ""},
        {"U", 20, 0, 1, 0, false, false, false, ""},
        {"R", 20, 0, 0, 0, false, false, false, ""},
        // Two pushes walked back and forth: the count goes 2, 1, 0, 1, 2.
        {"PA PB", 20, 2, 1, 2, true, false, true, ""},
        {"PA PB U", 20, 1, 2, 2, true, true, true, "undo B;"},
        {"PA PB U U", 20, 0, 3, 2, false, true, false, "undo B;undo A;"},
        {"PA PB U U R", 20, 1, 2, 2, true, true, true, "undo B;undo A;redo A;"},
        {"PA PB U U R R", 20, 2, 1, 2, true, false, true, "undo B;undo A;redo A;redo B;"},
        // A push after two undos drops both undone records at once.
        {"PA PB PC U U PD", 20, 2, 1, 2, true, false, true, "undo C;undo B;release C;release B;"},
        // The bound pushes the oldest out.
        {"PA PB PC PD", 3, 1000000000, 1, 3, true, false, true, "release A;"},
        // Saved with A done: Undo is one step away, Redo is back at the saved state.
        {"PA S U", 20, -1, 2, 1, false, true, true, "undo A;"},
        {"PA S U R", 20, 0, 1, 1, true, false, false, "undo A;redo A;"},
        // Undoing past the saved state and pushing drops the saved state: far, not back at 0.
        {"PA S U PB", 20, 1000000000, 1, 1, true, false, true, "undo A;release A;"},
        {"PA S U X PB", 20, 1000000000, 1, 1, true, false, true, "undo A;release A;"},
        // Reset alone marks nothing.
        {"S X", 20, 0, 1, 0, false, false, false, ""},
        {"S PA PB PC X", 20, 3, 1, 0, true, false, true, "release C;release B;release A;"},
        // A redo with nothing to redo lowers the cursor; the next undo still takes the newest.
        {"PA PB R", 20, 2, 0, 2, true, false, true, ""},
        {"PA PB R U", 20, 1, 2, 2, true, true, true, "undo B;"},
        {"R U", 20, 0, 1, 0, false, false, false, ""},
        // An unrecorded change is far from the saved state until the next save.
        {"M", 20, 1000000000, 1, 0, false, false, true, ""},
        {"PA M U", 20, 999999999, 2, 1, false, true, true, "undo A;"},
        {"PA M S", 20, 0, 1, 1, true, false, false, ""},
    };
    for (const Script &c : cases) {
        journal.text.clear();
        view = FakeStackView{};
        {
            ActionUndoRedo_Stack stack(c.size, view);
            std::string steps = c.steps;
            for (std::size_t i = 0; i < steps.size(); ++i) {
                switch (steps[i]) {
                case 'P': stack.Push(record(std::string(1, steps[++i]))); break;
                case 'U': mnuUndo_Click(stack, view); break;
                case 'R': mnuRedo_Click(stack, view); break;
                case 'S': stack.SetSaveMarker(); break;
                case 'X': stack.Reset(); break;
                case 'M': stack.MarkUnrecordedChange(); break;
                default: break;
                }
            }
            EXPECT_EQ(stack.ChangeCount, c.count) << c.steps;
            EXPECT_EQ(stack.CurrIndex, c.cursor) << c.steps;
            EXPECT_EQ(stack.count(), c.records) << c.steps;
            EXPECT_EQ(view.undo_visible, c.undo_visible) << c.steps;
            EXPECT_EQ(view.redo_visible, c.redo_visible) << c.steps;
            EXPECT_EQ(stack.SaveRequired(), c.save_required) << c.steps;
            EXPECT_EQ(journal.text, c.journal) << c.steps;
        }
    }
}

TEST_F(UndoStackTest, TwentyPushesAfterASaveAreFarFromItEvenAfterTwentyUndos) {
    ActionUndoRedo_Stack stack(20, view);
    stack.SetSaveMarker();
    for (int i = 0; i < 19; ++i) stack.Push(record("a"));
    EXPECT_EQ(stack.ChangeCount, 19);
    stack.Push(record("b"));
    EXPECT_EQ(stack.ChangeCount, kFarChangeCount);
    for (int i = 0; i < 20; ++i) mnuUndo_Click(stack, view);
    EXPECT_EQ(stack.ChangeCount, kFarChangeCount - 20);
    EXPECT_TRUE(stack.SaveRequired());
}

TEST_F(UndoStackTest, RetriveGivesTheRecordAtTheCursorOnly) {
    ActionUndoRedo_Stack stack(20, view);
    EXPECT_EQ(stack.Retrive(), nullptr);
    UndoRecord a = record("A"), b = record("B");
    stack.Push(a);
    stack.Push(b);
    EXPECT_EQ(stack.Retrive(), b);
    mnuRedo_Click(stack, view);  // nothing to redo: the cursor drops below the records
    EXPECT_EQ(stack.Retrive(), nullptr);
    mnuUndo_Click(stack, view);
    EXPECT_EQ(stack.Retrive(), a);
    mnuUndo_Click(stack, view);
    EXPECT_EQ(stack.Retrive(), nullptr);
}

TEST_F(UndoStackTest, CommandsShowBusyRepaintAndCaptionOnlyWhenARecordIsTaken) {
    ActionUndoRedo_Stack stack(20, view);
    mnuUndo_Click(stack, view);
    mnuRedo_Click(stack, view);
    EXPECT_EQ(view.pointer_steps, "");
    EXPECT_EQ(view.repaints, 0);
    stack.Push(record("A"));
    int captions = view.captions;
    mnuUndo_Click(stack, view);
    EXPECT_EQ(view.pointer_steps, "on;off;");
    EXPECT_EQ(view.repaints, 1);
    EXPECT_EQ(view.captions, captions + 1);
}

TEST_F(UndoStackTest, AFailedUndoIsReportedEmptiesTheHistoryAndLeavesTheWorldChanged) {
    ActionUndoRedo_Stack stack(20, view);
    stack.Push(record("A"));
    UndoRecord b = record("B");
    b->object_as<NamedAction>()->fail_ = true;
    stack.Push(std::move(b));
    stack.SetSaveMarker();
    mnuUndo_Click(stack, view);
    EXPECT_EQ(journal.text, "undo B;abandon B;release A;");
    EXPECT_EQ(stack.count(), 0);
    EXPECT_TRUE(stack.SaveRequired());
    EXPECT_EQ(view.pointer_steps, "on;off;");
    EXPECT_NE(log_text().find("cannot undo B"), std::string::npos);
    EXPECT_NE(log_text().find("mnuUndo_Click"), std::string::npos);
}

TEST_F(UndoStackTest, ReleasingTheHistoryReleasesNewestFirst) {
    {
        ActionUndoRedo_Stack stack(20, view);
        stack.Push(record("A"));
        stack.Push(record("B"));
    }
    EXPECT_EQ(journal.text, "release B;release A;");
}

TEST(UndoRecord, OnlyCodesWithAClassMakeAnObject) {
    struct Plain : UndoAction {
        void Undo() override {}
        void Redo() override {}
    };
    UndoRecordFactory factory;
    auto code = [](std::int32_t number) { return static_cast<ActionCode>(number); };
    EXPECT_FALSE(factory.add(code(9), [] { return std::make_unique<Plain>(); }));
    EXPECT_FALSE(factory.add(code(47), [] { return std::make_unique<Plain>(); }));
    ASSERT_TRUE(factory.add(code(46), [] { return std::make_unique<Plain>(); }));
    for (std::int32_t number : {0, 9, 25, 45, -1, 47}) EXPECT_EQ(factory.make(code(number))->object(), nullptr) << number;
    EXPECT_NE(factory.make(code(46))->object(), nullptr);
    EXPECT_EQ(factory.make(code(20))->object(), nullptr);  // no class registered yet
    factory.add(code(46), nullptr);
    EXPECT_EQ(factory.make(code(46))->object(), nullptr);
    EXPECT_STREQ(action_code_info(46)->holder, "PluginAction");
    EXPECT_EQ(action_code_info(25), nullptr);
}

TEST_F(UndoStackTest, MaxUndoRedoGivesTheSize) {
    const std::pair<const char *, std::int32_t> cases[] = {
        {"0", 20}, {"", 20}, {"x", 20}, {"5", 5}, {"7.6", 8}, {"2.5", 2}, {"-3", 20}, {"99999999999", 20},
    };
    for (auto [text, size] : cases) {
        store.set(kPrefsSection, "MaxUndoRedo", text);
        ActionUndoRedo_Stack stack(undo_stack_size(store), view);
        EXPECT_EQ(stack.GetStackSize(), size) << text;
    }
}

}  // namespace
}  // namespace braxel
