// The broadcasts to the plug-ins and the viewport hooks: order, the active test, values by
// reference passed on, errors stopping a broadcast, and paint errors reported once per world.
#include <gtest/gtest.h>

#include "editor/plugins/plugins_fixture.h"
#include "errors/run_error.h"
#include "locale/locale_resources.h"

namespace braxel {
namespace {

namespace a = vxp::automation;
using test::PluginSpec;
using test::PluginNotificationsTest;
using test::PluginsPartTest;
using Texts = std::vector<std::string>;


// Drives a PluginHost through its public calls and compares what the plug-in doubles wrote into
// the shared call list. Tests describe doubles as PluginSpec values and hand them to load(), which
// empties the list afterwards, so a comparison starts at the first call the test makes. Errors
// surface in two ways: a broadcast throws RunError to its caller, while paint goes on and sends
// its error to the report hook, which fills reports. The last test leaves the fixture's own host
// aside and goes through the one installed over a document and context.
TEST_F(PluginNotificationsTest, WithoutPluginsNothingIsCalledAndTheHooksTakeNothing) {
    std::int16_t i = 0, b = 1, s = 0, key = 65;
    float x = 1, y = 2;
    host.InformPluginsOfWorldChange();
    host.InformPluginsOfKeyPress(key, s);
    EXPECT_FALSE(host.Plugin_MouseUp(i, b, s, x, y));
    EXPECT_FALSE(host.Plugin_MouseMove(i, b, s, x, y));
    host.Plugin_Paint(0, 5);
    EXPECT_EQ(host.FindPluginByCaption("A"), 0);
    EXPECT_TRUE(reports.empty());
}

TEST_F(PluginNotificationsTest, BroadcastsReachEveryPluginInLoadOrder) {
    // Only B is active, yet all three are expected to hear these broadcasts: being active matters
    // to the viewport hooks, not here.
    load({{"A"}, active("B"), {"C"}});
    std::int16_t key = 65, shift = 2;
    host.InformPluginsOfChangeInRootGrpHandle(42);
    host.InformPluginsOfWorldChange();
    host.InformPluginsOfSelectedEntityChange();
    host.InformPluginsOfKeyPress(key, shift);
    host.InformPluginsOfChangeInUserLCID(407);
    Texts expected;
    for (const char *member : {"SetRootGroup=42", "newworldloaded", "selectedentitychanged", "keypress=65",
                               "setapplicationlcid=407"})
        for (int i = 0; i < 3; ++i) expected.push_back(member);
    EXPECT_EQ(*calls, expected);
}

TEST_F(PluginNotificationsTest, EveryActivePluginSeesTheMouseAndPassesItsChangesOn) {
    // The first takes the event and moves x by 10; the inactive one is skipped; the third moves it again.
    load({active("A", true, 10), {"Idle"}, active("C", false, 5)});
    for (bool up : {true, false}) {
        SCOPED_TRACE(up ? "up" : "move");
        std::int16_t index = 2, button = 1, shift = 0;
        float x = 100, y = 7;
        // Both rounds use the same loaded plug-ins, so without this the second comparison would
        // still hold the entries of the first.
        calls->clear();
        bool taken = up ? host.Plugin_MouseUp(index, button, shift, x, y)
                        : host.Plugin_MouseMove(index, button, shift, x, y);
        // C is asked last and declines, so true shows that a later refusal does not undo A's
        // taking the event.
        EXPECT_TRUE(taken);
        // 100 + 10 from A is 110, and C adds 5 to that, not to the original 100.
        EXPECT_EQ(x, 115);  // both changes reach the editor
        EXPECT_EQ(y, 7);
        std::string member = up ? "viewportmouseup" : "viewportmousemove";
        // Idle leaves a lone "pluginactive" between the two pairs: it is asked whether it is
        // active and then gets no mouse call.
        EXPECT_EQ(*calls, (Texts{"pluginactive", member + "=2", "pluginactive", "pluginactive", member + "=2"}));
    }
    // None taking it: the editor handles the event.
    load({active("A"), active("B")});
    std::int16_t index = 0, button = 1, shift = 0;
    float x = 0, y = 0;
    EXPECT_FALSE(host.Plugin_MouseUp(index, button, shift, x, y));
}

TEST_F(PluginNotificationsTest, AFailingPluginStopsTheBroadcastWithTheTrailLine) {
    struct Case {
        const char *name;
        PluginSpec first;
        int number;
        std::string description;
    };
    // Two ways for a member to fail: listed in failing it is expected to arrive as error 5, listed
    // in throwing as error 440. Both must end up as the same kind of RunError.
    PluginSpec raising{"A"}, throwing{"A"};
    raising.failing = {"newworldloaded"};
    throwing.throwing = {"newworldloaded"};
    const Case cases[] = {{"raised", raising, 5, "broken newworldloaded"},
                          {"thrown", throwing, 440, "thrown newworldloaded"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The failing double is P1 and B is P2, so B would be next in line if the broadcast went
        // on.
        load({c.first, {"B"}});
        try {
            host.InformPluginsOfWorldChange();
            // Without this line a broadcast that swallowed the error would skip the catch block,
            // and the checks on number, text and source with it.
            ADD_FAILURE() << "no error";
        } catch (const RunError &e) {
            EXPECT_EQ(e.number, c.number);
            EXPECT_EQ(e.description, c.description);
            // Searched for and not compared whole, since the source can hold other lines around
            // this one.
            EXPECT_NE(e.source.find("Braxel.mdlPlugins.InformPluginsOfWorldChange"), std::string::npos) << e.source;
        }
        EXPECT_EQ(*calls, Texts{"newworldloaded"});  // B never heard of it
    }
}

TEST_F(PluginNotificationsTest, APaintErrorIsReportedOncePerWorldAndThePaintCompletes) {
    PluginSpec broken = active("A");
    broken.throwing = {"viewportpaint"};
    load({broken, active("B")});
    // The same plug-in fails in all three rounds, but only the first may add a report; none of the
    // errors may escape to the caller.
    for (int paint = 0; paint < 3; ++paint) EXPECT_NO_THROW(host.Plugin_Paint(1, 9));
    ASSERT_EQ(reports.size(), 1u);
    // The fixture's report hook joins number, description and source; the source part starts with
    // the caption of the failing plug-in, then the trail line.
    EXPECT_EQ(reports[0], "440 thrown viewportpaint | A\r\nBraxel.mdlPlugins.Plugin_Paint");
    // A new world lets the error be reported again. Only viewportpaint is set to throw, so this
    // broadcast itself passes, and the next paint brings the total to 2.
    host.InformPluginsOfWorldChange();
    host.Plugin_Paint(1, 9);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(PluginNotificationsTest, CaptionsAreFoundByExactTextAndReleasedPluginsHearNothing) {
    load({{"Alpha"}, {"Beta"}, {"Beta"}});
    // Positions count from 1 and 0 means not found. Two plug-ins share this caption, at 2 and 3,
    // and the first one wins.
    EXPECT_EQ(host.FindPluginByCaption("Beta"), 2);
    EXPECT_EQ(host.FindPluginByCaption("beta"), 0);
    EXPECT_EQ(host.FindPluginByCaption(""), 0);
    host.UnloadPlugins();
    // Drops whatever the unloading itself recorded, so the empty list below speaks only for the
    // broadcast.
    calls->clear();
    EXPECT_NO_THROW(host.InformPluginsOfWorldChange());
    EXPECT_EQ(host.FindPluginByCaption("Beta"), 0);
    EXPECT_TRUE(calls->empty());
}



TEST_F(PluginNotificationsTest, ImportAndExportReachTheirPluginAndItsErrorComesBack) {
    PluginSpec failing{"B"};
    failing.failing = {"export"};
    load({{"A"}, failing});
    // The call list does not say which plug-in was called. The routing shows in the errors:
    // Export(1) passes on A, while Export(2) must fail because only B has a broken export.
    host.Import(1);
    host.Export(1);
    host.Import(2);
    EXPECT_EQ(*calls, (Texts{"import", "export", "import"}));
    try {
        host.Export(2);
        ADD_FAILURE() << "no error";
    } catch (const RunError &e) {
        EXPECT_EQ(e.description, "broken export");
    }
    host.UnloadPlugins();
    try {
        host.Import(1);
        ADD_FAILURE() << "a released plug-in was called";
    } catch (const RunError &e) {
        // Index 1 was valid before the unload. Afterwards the call must end in error 91 and not
        // reach the old plug-in.
        EXPECT_EQ(e.number, 91);
    }
}


TEST_F(PluginsPartTest, TheDocumentsChangesReachThePlugins) {
    PluginHost &plugins = *ctx.part<PluginHost>();
    // Written out by hand because load() feeds the fixture's own host, not the one installed in
    // the context.
    std::ofstream(folder + "/P1.so") << "x";
    specs["P1.clsPlugin"] = {"A"};
    plugins.LoadPlugins(folder);
    calls->clear();
    doc.world().RootGroup = 31;
    doc.world().InformPluginsOfRootGroup();
    doc.events().world_loaded.publish();
    doc.events().selection_changed.publish();
    InformPluginsOfChangeInUserLCID();
    EXPECT_EQ(*calls, (Texts{"SetRootGroup=31", "newworldloaded", "selectedentitychanged",
                             "setapplicationlcid=" + std::to_string(app_locale().CurrentLCID)}));
    // Checked first, so that the 0 after the release means a plug-in was let go and not that none
    // was ever made.
    ASSERT_EQ(*alive, 1);
    ctx.release();
    EXPECT_EQ(*alive, 0);
    calls->clear();
    InformPluginsOfChangeInUserLCID();  // no listener left
    EXPECT_TRUE(calls->empty());
}

}  // namespace
}  // namespace braxel
