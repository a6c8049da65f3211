// The plug-ins' undo records: pushed through the host object, undone and redone by the plug-in that
// made them in one order with the editor's records, their errors reported by the Undo and Redo
// commands, and the history emptied by a plug-in.
#include <gtest/gtest.h>

#include "editor/plugins/plugins_fixture.h"
#include "plugins/plugin_action.h"
#include "undo/undo_commands.h"

namespace braxel {
namespace {

namespace a = vxp::automation;
using test::PluginSpec;
using Texts = std::vector<std::string>;

// An editor record that writes what it does into the shared call list.
class EditorMove : public UndoAction {
public:
    explicit EditorMove(std::shared_ptr<Texts> calls) : calls_(std::move(calls)) {}
    void Undo() override { calls_->push_back("editor undo"); }
    void Redo() override { calls_->push_back("editor redo"); }

private:
    std::shared_ptr<Texts> calls_;
};

class CommandHost : public UndoCommandHost {
public:
    void SetMousePtrToHourGlass(bool reset) override { busy = !reset; }
    void UpdateCameras() override { ++repaints; }
    void SetCaption() override {}
    bool busy = false;
    int repaints = 0;
};

class PluginUndoTest : public test::PluginsPartTest {
protected:
    PluginUndoTest() { use_english(); }
    ActionUndoRedo_Stack &stack() { return doc.undo(); }
    a::object &host_object() { return *ctx.part<PluginHostObject>()->object.get(); }
    // A late-bound call of a host member, as a plug-in makes it.
    a::status service(const char *member, std::vector<a::value> arguments = {}) {
        a::value result;
        return host_object().call(member, arguments, result);
    }
    void load_into_editor(std::vector<PluginSpec> list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string title = "P" + std::to_string(i + 1);
            std::ofstream(folder + "/" + title + ".so") << "x";
            specs[title + ".clsPlugin"] = list[i];
        }
        ctx.part<PluginHost>()->LoadPlugins(folder);
        calls->clear();
    }
    void push_editor_move() {
        auto record = std::make_shared<ActionUndoRedo>();
        record->ActionType = kActionMove;
        record->set_object(std::make_unique<EditorMove>(calls));
        stack().Push(record);
    }
    void undo() { mnuUndo_Click(stack(), commands); }
    void redo() { mnuRedo_Click(stack(), commands); }
    CommandHost commands;
};

TEST_F(PluginUndoTest, PluginAndEditorRecordsAreWalkedInOneOrder) {
    load_into_editor({{"A"}, {"B"}});
    push_editor_move();
    ASSERT_EQ(service("AddPluginAction", {a::value(std::int32_t{2})}), a::ok);
    EXPECT_EQ(stack().at(1)->ActionType, kActionPlugin);
    undo();
    undo();
    redo();
    redo();
    EXPECT_EQ(*calls, (Texts{"undo", "editor undo", "editor redo", "redo"}));
    EXPECT_EQ(commands.repaints, 4);
    EXPECT_FALSE(commands.busy);
}

// An index that names no plug-in is refused with the error its undo would meet, and no record
// that could only fail is kept.
TEST_F(PluginUndoTest, AnIndexThatNamesNoPluginIsRefusedAndNothingIsStored) {
    struct Case {
        std::int32_t index;
        int number;
    };
    load_into_editor({{"A"}, {"B"}});
    for (const Case &c : {Case{3, 9}, Case{-1, 9}, Case{0, 91}}) {
        SCOPED_TRACE(c.index);
        EXPECT_NE(service("AddPluginAction", {a::value(c.index)}), a::ok);
        EXPECT_EQ(a::get_error_info().number, c.number);
        a::clear_error_info();
        EXPECT_EQ(stack().count(), 0);
        undo();
        EXPECT_TRUE(calls->empty());
        EXPECT_EQ(log_text(), "");
    }
}

TEST_F(PluginUndoTest, APluginsOwnUndoErrorReachesTheUndoCommandUnchanged) {
    PluginSpec broken{"A"};
    broken.failing = {"undo"};
    load_into_editor({broken});
    service("AddPluginAction", {a::value(std::int32_t{1})});
    undo();
    EXPECT_NE(log_text().find("broken undo"), std::string::npos) << log_text();
}

TEST_F(PluginUndoTest, ClearingForgetsEveryRecordAndPushingCountsAChange) {
    load_into_editor({{"A"}});
    push_editor_move();
    stack().SetSaveMarker();
    ASSERT_EQ(service("AddPluginAction", {a::value(std::int32_t{1})}), a::ok);
    EXPECT_TRUE(stack().SaveRequired());  // a plug-in change asks to be saved
    ASSERT_EQ(service("ClearUndoRedoObject"), a::ok);
    EXPECT_EQ(stack().count(), 0);
    undo();
    redo();
    EXPECT_TRUE(calls->empty());  // the editor's own move went too; no plug-in was told
}

TEST_F(PluginUndoTest, ARecordOutlivesAPushOrClearInsideItsOwnUndo) {
    // The plug-in's Undo records a new change (dropping the records that could be redone, its own
    // among them) or empties the history while the editor is still inside that record.
    for (const char *inside : {"AddPluginAction", "ClearUndoRedoObject"}) {
        SCOPED_TRACE(inside);
        PluginSpec spec{"A"};
        std::string member = inside;
        spec.bodies["undo"] = [this, member](std::vector<a::value> &, a::value &) {
            std::vector<a::value> args;
            if (member == "AddPluginAction") args.push_back(a::value(std::int32_t{1}));
            return service(member.c_str(), args);
        };
        load_into_editor({spec});
        stack().Reset();
        service("AddPluginAction", {a::value(std::int32_t{1})});
        undo();
        EXPECT_EQ(log_text(), "");
        EXPECT_EQ(stack().count(), member == "AddPluginAction" ? 1 : 0);
    }
}

}  // namespace
}  // namespace braxel
