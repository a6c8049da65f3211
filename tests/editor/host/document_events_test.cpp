// The document's events and the context's parts: the order handlers run in, subscriptions that end
// with their part (also in the middle of a publish), and the reverse order of the unload.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/command_registry.h"
#include "host/editor_context.h"
#include "host/editor_document.h"
#include "prefs/settings_store.h"
#include "editor/support/fake_view.h"

namespace braxel {
namespace {

TEST(DocumentEvents, HandlersRunInSubscriptionOrderAndStopWhenTheirSubscriptionGoes) {
    Event<int> event;
    std::vector<std::string> heard;
    Subscription a = event.subscribe([&](int v) { heard.push_back("a" + std::to_string(v)); });
    {
        // Ends with this block, so only the first publish reaches it.
        Subscription b = event.subscribe([&](int v) { heard.push_back("b" + std::to_string(v)); });
        event.publish(1);
    }
    event.publish(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2"}));
}

TEST(DocumentEvents, AHandlerEndingAnotherInTheSamePublishKeepsItFromRunning) {
    Event<> event;
    std::vector<std::string> heard;
    // Declared ahead of the first handler so that its lambda can capture it. The running order
    // comes from the subscribe calls, not from these declarations.
    Subscription second;
    Subscription first = event.subscribe([&] {
        heard.push_back("first");
        second.reset();
    });
    second = event.subscribe([&] { heard.push_back("second"); });
    Subscription late;
    bool added = false;
    Subscription adder = event.subscribe([&] {
        // The exchange lets only the first publish subscribe the late handler; otherwise every
        // publish would replace it.
        if (!std::exchange(added, true)) late = event.subscribe([&] { heard.push_back("late"); });
    });
    event.publish();
    // The second handler was ended before its turn, and the late one, added in the middle of the
    // publish, has to wait for the next.
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
    heard.clear();
    event.publish();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "late"}));
}

TEST(DocumentEvents, ASubscriptionOutlivingItsEventEndsQuietly) {
    // Declared outside the block so that it is still there after the event is destroyed.
    Subscription kept;
    {
        Event<> event;
        kept = event.subscribe([] {});
    }
    kept.reset();  // no access to the event that is gone
}

TEST(EditorDocument, AWorldComingSetsFlagAndRootBeforeItsEventAndGoingTellsWhileHandlesLive) {
    EditorDocument doc;
    std::vector<std::string> heard;
    Subscription came = doc.events().world_loaded.subscribe([&] {
        // Each handler notes the root and the flag as they are at the time of its event, which
        // shows whether the document changed them before or after publishing.
        heard.push_back("loaded " + std::to_string(doc.root_group()) + (doc.world_loaded() ? " yes" : " no"));
    });
    Subscription going = doc.events().world_dropped.subscribe([&] {
        heard.push_back("dropped " + std::to_string(doc.root_group()) + (doc.world_loaded() ? " yes" : " no"));
    });
    doc.world_came(42);
    doc.world_going();
    // Going only announces the end, with root 42 and the flag still set; the state is cleared by
    // the time this call returns, and no second event is heard.
    doc.world_gone();
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded 42 yes", "dropped 42 yes"}));
    EXPECT_FALSE(doc.world_loaded());
    EXPECT_EQ(doc.root_group(), 0u);
}

TEST(EditorDocument, TheSaveMarkerIsTheUndoStacksAndNeverWithoutOne) {
    // The stack needs a view to report to, but this test looks only at the save marker, so the
    // callbacks do nothing.
    struct NoMenus : UndoStackView {
        void set_undo_visible(bool) override {}
        void set_redo_visible(bool) override {}
        void SetCaption() override {}
    } menus;
    EditorDocument doc;
    EXPECT_FALSE(doc.world().SaveRequired());
    doc.make_undo_stack(5, menus);
    doc.undo().MarkUnrecordedChange();
    EXPECT_TRUE(doc.world().SaveRequired());
    // The unrecorded change is forgotten along with the stack, so the marker falls back to false.
    doc.release_undo_stack();
    EXPECT_FALSE(doc.world().SaveRequired());
}

TEST(CommandRegistry, RunsOnlyEnabledCommandsAndAnIdRegisteredAgainReplacesTheFirst) {
    CommandRegistry commands;
    int runs = 0;
    bool enabled = false;
    // The condition reads the variable by reference each time it is asked, so enabling the command
    // later needs no new registration.
    commands.add({"mnuSave", 0, "Ctrl+S", [&] { return enabled; }, [&] { runs += 1; }});
    // A null condition means the command is enabled.
    commands.add({"mnuExit", 0, "", nullptr, [&] { runs += 100; }});
    EXPECT_FALSE(commands.run("mnuSave"));
    EXPECT_FALSE(commands.run("mnuMissing"));
    enabled = true;
    EXPECT_TRUE(commands.run("mnuSave"));
    commands.add({"mnuSave", 0, "Ctrl+S", nullptr, [&] { runs += 10; }});
    EXPECT_TRUE(commands.run("mnuSave"));
    EXPECT_TRUE(commands.run("mnuExit"));
    // Each handler adds to its own digit: 1 from the first mnuSave, 10 from its replacement and
    // 100 from mnuExit. The two refused runs add nothing.
    EXPECT_EQ(runs, 111);
    std::vector<std::string> order;
    commands.update([&](const std::string &id, bool on) { order.push_back(id + (on ? "+" : "-")); });
    // The replaced command keeps its first place in the order and does not move behind mnuExit.
    EXPECT_EQ(order, (std::vector<std::string>{"mnuSave+", "mnuExit+"}));
}

TEST(EditorContext, ReleaseRunsUnloadStepsInReverseThenEndsSubscriptionsThenFreesPartsInReverse) {
    EditorDocument doc;
    test::FakeView view;
    MemorySettingsStore store;
    StatusServices status(view, doc.world());
    std::vector<std::string> log;
    // Writes to the log from its destructor, so the log has to outlive the context; it is declared
    // before the inner block for that reason.
    struct Part {
        Part(std::vector<std::string> &log, std::string name) : log_(log), name_(std::move(name)) {}
        ~Part() { log_.push_back("free " + name_); }
        std::vector<std::string> &log_;
        std::string name_;
    };
    // A separate type, because the context finds its parts by type and the two must be told apart.
    struct Other : Part {
        using Part::Part;
    };
    {
        EditorContext ctx(doc, view, store, status);
        ctx.make<Part>(log, "first");
        ctx.make<Other>(log, "second");
        EXPECT_EQ(ctx.part<Other>()->name_, "second");
        ctx.keep(doc.events().world_dropped.subscribe([&] { log.push_back("dropped"); }));
        ctx.on_unload([&] { log.push_back("unload first"); });
        ctx.on_unload([&] {
            log.push_back("unload second");
            throw 1;  // the steps after it run all the same
        });
        int failures = 0;
        ctx.release([&] { ++failures; });
        // The callback runs once for each step that throws, and only the second step does. An
        // exception of any type counts, here a plain int.
        EXPECT_EQ(failures, 1);
        // Once released, a part can no longer be looked up, and null is returned instead.
        EXPECT_EQ(ctx.part<Part>(), nullptr);
        doc.world_going();  // nobody listens any more
    }
    // No "dropped" appears, as the kept subscription ended with the release. Leaving the block
    // adds nothing either, so each part is freed exactly once.
    EXPECT_EQ(log, (std::vector<std::string>{"unload second", "unload first", "free second", "free first"}));
}

}  // namespace
}  // namespace braxel
