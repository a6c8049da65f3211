// The host object's editor services: what each reads or changes, which errors reach the plug-in
// and which the tree services turn into -1, and the host object after the editor has gone.
#include <gtest/gtest.h>

#include <vxplatform/text_bounds.h>

#include <tuple>

#include "editor/plugins/plugins_fixture.h"
#include "errors/run_error.h"
#include "locale/locale_resources.h"
#include "plugins/host_services.h"
#include "plugins/light_nodes.h"
#include "host/entity_kind.h"
#include "host/selection_state.h"

// Entry point of the plug-in framework linked into this test. The last test makes its facade with
// it directly, without going through a class registry. The C linkage has to match the definition,
// or the name will not link.
extern "C" vxp::automation::object *vxp_create_object(const char *id);

namespace braxel {
namespace {

namespace a = vxp::automation;
using Texts = std::vector<std::string>;

// Builds a HostServices over a real document, with hooks that either act on a real tree of lights
// or write a line to seen. The tests call members by name through object, so argument unpacking
// and error reporting are exercised along with the service itself; seen then shows what reached
// the editor and in which order.
class HostServicesTest : public test::EditorTest {
protected:
    // The hooks left unset here matter as much as those set: with no group or camera tree AddGroup
    // and RemoveCamera answer -1, GetCurrentCamera fails with 91, and without is_live a handle
    // such as 42 is taken unchecked.
    HostServicesTest() {
        use_english();
        HostServiceHooks h;
        h.current_viewport_window = [] { return 77; };
        h.add_light_node = [this](std::uint32_t l) { lights.AddLightNode(l); };
        h.remove_light_node = [this](std::uint32_t l) { lights.RemoveLightNode(l); };
        h.hide = [this](int kind, std::uint32_t handle, bool hide) {
            // The tree is changed before the line is written, so if LightHide throws for an
            // unknown light, seen gets no entry and the error travels on to the caller.
            if (kind == kEntityLight) lights.LightHide(handle, hide);
            seen.push_back("hide " + std::to_string(kind) + " " + std::to_string(handle) + (hide ? " on" : " off"));
        };
        h.selection_follow_up = [this] { seen.push_back("follow-up"); };
        h.status_text = [this](const std::string &t) { seen.push_back("status " + t); };
        h.progress_mode = [this](bool on) { seen.push_back(on ? "progress on" : "progress off"); };
        h.progress_max = [this](float v) { seen.push_back("max " + std::to_string(static_cast<int>(v))); };
        h.progress_value = [this](float v) { seen.push_back("value " + std::to_string(static_cast<int>(v))); };
        h.repaint_single = [this](int i) { seen.push_back("repaint " + std::to_string(i)); };
        h.decimals = [] { return 3; };
        // The raw pointer is kept beside the counted reference because Detach is called on the
        // concrete class. It stays valid while object, or another reference to the same host, is
        // held.
        services = new HostServices(doc, std::move(h));
        object = PluginRef(services);
    }
    // A late-bound call, as a plug-in makes it through its host object.
    a::status call(const char *member, std::vector<a::value> arguments, a::value &result) {
        return object->call(member, arguments, result);
    }
    // For calls that must succeed: a failure is reported with the member and its error
    // description. A tree service's -1 is therefore a returned value here, not a raised error.
    std::int32_t answer(const char *member, std::vector<a::value> arguments = {}) {
        a::value result;
        EXPECT_EQ(call(member, std::move(arguments), result), a::ok) << member << ": " << a::get_error_info().description;
        // Starts from a number no case expects rather than from 0, which many cases do expect.
        std::int32_t n = 12345;
        a::as(result, n);
        return n;
    }
    // For calls that may fail: gives the error number, or 0 when the call succeeded. The number is
    // read before the error information is cleared, and clearing it keeps this failure from
    // showing up in a later check.
    int error_of(const char *member, std::vector<a::value> arguments = {}) {
        a::value result;
        if (call(member, std::move(arguments), result) == a::ok) return 0;
        int n = a::get_error_info().number;
        a::clear_error_info();
        return n;
    }
    static a::value L(std::int32_t n) { return a::value(n); }

    // Declared before object, so destroyed after it: the hooks inside the services refer to
    // lights, doc and seen, which must outlive them. The tree starts with its root, so nodes() has
    // size 1 when it holds no light.
    KeyedLightNodes lights{nullptr, nullptr};
    EditorDocument doc;
    Texts seen;
    HostServices *services = nullptr;
    PluginRef object;
};

TEST_F(HostServicesTest, TheSelectionPairIsOnlyStoredUntilThePostProcessing) {
    SelectionState &s = doc.edit_selection();
    s.PrevSelEntityType = kEntityCamera;
    s.PrevSelEntityHandle = 5;
    // Goes to the current pair alone. The previous pair was set to camera 5 beforehand so that an
    // unwanted shift of current into previous would show.
    answer("SetSelectedEntity", {L(kEntityGroup), L(42)});
    std::int32_t t = 0, h = 0;
    a::value vt = t, vh = h, none;
    // The two results come back through the arguments: byref hands over the addresses of vt and
    // vh, and the values are unpacked from them afterwards.
    ASSERT_EQ(call("GetSelectedEntity", {a::byref{&vt}, a::byref{&vh}}, none), a::ok);
    a::as(vt, t);
    a::as(vh, h);
    EXPECT_EQ(t, kEntityGroup);
    EXPECT_EQ(h, 42);
    EXPECT_EQ(s.PrevSelEntityType, kEntityCamera);  // the previous pair is untouched
    EXPECT_EQ(s.PrevSelEntityHandle, 5u);
    EXPECT_TRUE(seen.empty());  // nothing follows yet
    answer("SelectedEntityChangedPostProcessing");
    EXPECT_EQ(seen, Texts{"follow-up"});
}

// Adding group 7 twice leaves one entry, so with light 9 the total is 2. Indexes count from 1, and
// index 0 answers 0 instead of failing.
TEST_F(HostServicesTest, TheMultipleSelectionListsEachHandleOnceAndRefusesIndexesPastItsCount) {
    answer("SelObjectsAddGrp", {L(7)});
    answer("SelObjectsAddGrp", {L(7)});
    answer("SelObjectsAddLight", {L(9)});
    EXPECT_EQ(answer("SelObjectsGetNumOfGrps"), 1);
    EXPECT_EQ(answer("SelObjectsGetTotalEntities"), 2);
    EXPECT_EQ(answer("SelObjectsGetGrp", {L(1)}), 7);
    EXPECT_EQ(answer("SelObjectsGetGrp", {L(0)}), 0);
    // The list holds one group, so 2 is the first index past its end. The camera list below is
    // empty, and a negative index is refused there with the same number.
    EXPECT_EQ(error_of("SelObjectsGetGrp", {L(2)}), 9);
    EXPECT_EQ(error_of("SelObjectsGetCam", {L(-1)}), 9);
    answer("SelObjectsReset");
    EXPECT_EQ(answer("SelObjectsGetTotalEntities"), 0);
}

// The cases share one tree and depend on their order: light 3 is added, refused as a duplicate,
// then removed, which takes the node count from 2 back to 1.
TEST_F(HostServicesTest, TreeServicesAnswerMinusOneForARefusalAndLeaveTheTree) {
    struct Case {
        const char *member;
        std::int32_t handle;
        std::int32_t expected;
        std::size_t nodes_after;  // the root and the lights
    };
    const Case cases[] = {
        {"AddLight", 3, 0, 2},      {"AddLight", 3, -1, 2},  // a key held already
        {"RemoveLight", 8, -1, 2},  // no node
        {"RemoveLight", 3, 0, 1},
        {"AddGroup", 4, -1, 1},     // the window has no group tree: dropped, not passed
        {"RemoveCamera", 4, -1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.handle));
        EXPECT_EQ(answer(c.member, {L(c.handle)}), c.expected);
        EXPECT_EQ(lights.nodes().size(), c.nodes_after);
    }
    // A refusal turned into -1 is an ordinary answer, so it must leave no trace in the log.
    EXPECT_EQ(log_text(), "");  // nothing logged
}

// The hidden state is visible in the node's image. Unlike AddLight and RemoveLight, hiding a light
// without a node raises the tree's own error instead of answering -1.
TEST_F(HostServicesTest, HidingPassesTheTreesRefusalAndOtherwiseAnswersZero) {
    answer("AddLight", {L(3)});
    EXPECT_EQ(answer("HideUnhideLight", {L(3), a::value(true)}), 0);
    EXPECT_EQ(lights.nodes().at(tree_key("Light", 3)).image, "Light Invisible");
    EXPECT_EQ(answer("HideUnhideLight", {L(3), a::value(false)}), 0);
    EXPECT_EQ(lights.nodes().at(tree_key("Light", 3)).image, "Light");
    EXPECT_EQ(error_of("HideUnhideLight", {L(4), a::value(true)}), err::element_not_found);
    // The fixture has no group tree, so the hook just records the call; the 1 in the recorded line
    // is the group's kind.
    EXPECT_EQ(answer("HideUnhideGroup", {L(6), a::value(true)}), 0);
    EXPECT_EQ(seen.back(), "hide 1 6 on");
}

// With the engine's answer to hand, every handle and kind a plug-in gives is checked before the
// editor keeps or uses it: refused with 5 (-1 from a tree service), nothing stored, nothing called.
TEST_F(HostServicesTest, HandlesThatNameNoLiveRecordAreRefusedBeforeAnythingIsKept) {
    HostServiceHooks h;
    // Makes one handle live for each kind: 10 + kind, so 11 is a group, 12 a camera and 14 a
    // light. A handle that is right for one kind is thereby wrong for the others.
    h.is_live = [](int kind, std::uint32_t handle) { return handle == static_cast<std::uint32_t>(10 + kind); };
    h.add_light_node = [this](std::uint32_t l) { lights.AddLightNode(l); };
    h.hide = [this](int kind, std::uint32_t handle, bool) { seen.push_back("hide " + std::to_string(kind) + " " + std::to_string(handle)); };
    // Replaces the fixture's host, whose reference is released by the assignment. Both members
    // must change together, or services would point at the old object.
    object = PluginRef(services = new HostServices(doc, std::move(h)));
    struct Case {
        const char *member;
        std::vector<a::value> args;
        int error;         // 0: answered
        std::int32_t answer;
    };
    // The refused calls come first and the accepted ones last, so the totals checked after the
    // loop can come from the accepted ones alone. The pair kEntityNone and 0 passes although
    // is_live would refuse handle 0, since it stands for no selection.
    const Case cases[] = {
        {"SetSelectedEntity", {L(kEntityGroup), L(99)}, 5, 0},        // names nothing
        {"SetSelectedEntity", {L(kEntityGroup), L(12)}, 5, 0},        // a camera's handle
        {"SetSelectedEntity", {L(9), L(11)}, 5, 0},                   // no such kind
        {"SetPrevSelectedEntity", {L(kEntityLight), L(0)}, 5, 0},
        {"SelObjectsAddGrp", {L(99)}, 5, 0},
        {"SelObjectsAddCam", {L(11)}, 5, 0},
        {"HideUnhideGroup", {L(99), a::value(true)}, 5, 0},
        {"AddLight", {L(99)}, 0, -1},
        {"AddGroup", {L(11), L(99)}, 0, -1},                          // a father that is no group
        {"SetSelectedEntity", {L(kEntityNone), L(0)}, 0, 0},          // the good ones still pass
        {"SetSelectedEntity", {L(kEntityGroup), L(11)}, 0, 0},
        {"SelObjectsAddGrp", {L(11)}, 0, 0},
        {"AddLight", {L(14)}, 0, 0},
        {"HideUnhideLight", {L(14), a::value(true)}, 0, 0},
    };
    for (const Case &c : cases) {
        // Reads the first argument as a 32-bit integer and throws if it holds something else, so
        // each row must begin with a number.
        SCOPED_TRACE(c.member + std::string(" ") + std::to_string(std::get<std::int32_t>(c.args[0])));
        const SelectionState &s = doc.selection();
        // make_tuple copies the values, while s refers to the live selection. Building the tuple
        // again after the call therefore compares the state before with the state after.
        const auto kept = std::make_tuple(s.CurrSelEntityType, s.CurrSelEntityHandle, s.PrevSelEntityType,
                                          s.PrevSelEntityHandle, s.CurrentSelection.TotalEntities);
        if (c.error) {
            EXPECT_EQ(error_of(c.member, c.args), c.error);
            EXPECT_EQ(std::make_tuple(s.CurrSelEntityType, s.CurrSelEntityHandle, s.PrevSelEntityType,
                                      s.PrevSelEntityHandle, s.CurrentSelection.TotalEntities),
                      kept);
        } else {
            EXPECT_EQ(answer(c.member, c.args), c.answer);
        }
    }
    // What the accepted rows leave behind: group 11 selected, one entry in the multiple selection,
    // light 14 in the tree and a single hide call. The refused hide of group 99 left nothing in
    // seen.
    EXPECT_EQ(doc.selection().CurrSelEntityHandle, 11u);
    EXPECT_EQ(doc.selection().CurrentSelection.TotalEntities, 1);
    EXPECT_EQ(lights.nodes().size(), 2u);  // the root and light 14
    EXPECT_EQ(seen, Texts{"hide 4 14"});
}

// Both ends of the range are tried: 101 fails against 100, 201 against 200, while 200 itself is
// accepted. Refusing a maximum of 0 keeps the old one, as the later 200 shows. None of the refused
// values reaches a hook.
TEST_F(HostServicesTest, TheProgressBarRefusesValuesOutsideItsRange) {
    answer("SetStatusBarToProgressMode", {a::value(true)});
    EXPECT_EQ(error_of("SetStatusProgressCurrent", {L(101)}), 380);  // the default maximum is 100
    answer("SetStatusProgressMax", {L(200)});
    answer("SetStatusProgressCurrent", {L(50)});
    EXPECT_EQ(error_of("SetStatusProgressCurrent", {L(201)}), 380);
    EXPECT_EQ(error_of("SetStatusProgressCurrent", {L(-1)}), 380);
    EXPECT_EQ(error_of("SetStatusProgressMax", {L(0)}), 380);
    answer("SetStatusProgressCurrent", {L(200)});
    answer("SetStatusBarToProgressMode", {a::value(false)});
    EXPECT_EQ(seen, (Texts{"progress on", "max 200", "value 50", "value 200", "progress off"}));
}

TEST_F(HostServicesTest, PlainServicesReachTheEditor) {
    EXPECT_EQ(answer("GetCurrentViewPortHwnd"), 77);
    EXPECT_EQ(answer("GetAppLCID"), 409);
    EXPECT_EQ(answer("GetAppDecimalAccuracy"), 3);
    a::value text = std::string("Reading cube.obj");
    a::value none;
    ASSERT_EQ(call("SetStatusString", {a::byref{&text}}, none), a::ok);
    answer("UpdateCamerasSingle", {L(2)});
    EXPECT_EQ(seen, (Texts{"status Reading cube.obj", "repaint 2"}));
    a::value type = std::int32_t{2};
    ASSERT_EQ(call("LogMessage", {a::value(std::string("3 faces refused")), a::byref{&type}}, none), a::ok);
    EXPECT_NE(log_text().find("3 faces refused"), std::string::npos);
    // A plug-in reporting in a loop: each message cut to 4 KB, a run of repeats folded.
    log.ClearLogFile();
    const std::string report = "progress " + std::string(100000, 'p');
    // Of the 1000 equal messages three are written and the other 997 only counted, so the log
    // stays below four times the length limit.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(call("LogMessage", {a::value(report), a::byref{&type}}, none), a::ok);
    // A different message ends the run, and the count of repeats must stand in the log before it.
    ASSERT_EQ(call("LogMessage", {a::value(std::string("done")), a::byref{&type}}, none), a::ok);
    const std::string logged = log_text();
    EXPECT_LT(logged.size(), 4 * kLongestOutsideMessage) << logged.size();
    // The marker gives the bytes left out, the report's 100,009 less the limit. The heading after
    // it belongs to the next copy of the same message.
    EXPECT_NE(logged.find("[" + std::to_string(report.size() - kLongestOutsideMessage) +
                          " more bytes of this message cut]\r\n\r\nWarning:\r\nprogress"),
              std::string::npos);
    EXPECT_NE(logged.find("The entry above came 997 more times in a row.\r\n\r\nWarning:\r\ndone\r\n"),
              std::string::npos);
    // A service the window has no part for fails with 91.
    EXPECT_EQ(error_of("GetCurrentCamera"), 91);
    EXPECT_EQ(error_of("Busy", {a::value(false)}), 91);
}

// An error a plug-in reports with a description and a source of 200,000 characters each: the
// log holds the first 4 KB of each, and the error box (headless, the window's text) stays the
// size of a screen.
TEST_F(HostServicesTest, AnErrorAPluginReportsIsBoundedInTheLogAndInItsBox) {
    a::value none;
    const std::string description = "the mesh " + std::string(200000, 'd');
    const std::string source = "Importer\n" + std::string(200000, '\n');
    ASSERT_EQ(call("ReportError", {L(31001), a::value(description), a::value(source)}, none), a::ok);
    const std::string logged = log_text();
    // Description and source are each cut to the limit, so two limits plus the headings and
    // markers fit below four.
    EXPECT_LT(logged.size(), 4 * kLongestOutsideMessage) << logged.size();
    EXPECT_NE(logged.find("Unexpected error found 31001\r\n the mesh ddd"), std::string::npos);
    EXPECT_NE(logged.find("[" + std::to_string(description.size() - kLongestOutsideMessage) + " more bytes of this message cut]"),
              std::string::npos);
    // Has to stop the test here, since the next line indexes the first box.
    ASSERT_FALSE(boxes->boxes().empty());
    const std::string shown = boxes->boxes()[0].text;
    // rfind from position 0 can match at the start alone, so this checks how the text begins.
    EXPECT_EQ(shown.rfind("Unexpected error found 31001\r\n the mesh ddd", 0), 0u) << shown.substr(0, 100);
    // Counts lines and the widest line in characters, not bytes. UTF-8 continuation bytes have the
    // top bits 10 and are skipped, so a three-byte ellipsis counts as one. The line count starts
    // at 1 because a text without a break is one line.
    std::size_t lines = 1, width = 0, widest = 0;
    for (char c : shown) {
        if (c == '\n') ++lines, width = 0;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) widest = std::max(widest, ++width);
    }
    EXPECT_LE(lines, vxp::box_text_lines);
    EXPECT_LE(widest, vxp::box_text_line_chars);
}

// The second reference keeps the object alive after the fixture lets go, so the calls reach a host
// that exists but is cut off from the editor. AddLight fails with 91 here too, not with its usual
// -1, and the tree keeps just its root.
TEST_F(HostServicesTest, AHostHeldAfterTheEditorWentAnswers91) {
    PluginRef kept = object;  // a plug-in that did not let go
    services->Detach();
    object.reset();
    a::value result;
    std::vector<a::value> none;
    for (const char *member : {"GetAppLCID", "SelObjectsGetNumOfGrps", "AddLight", "UpdateCameras"}) {
        SCOPED_TRACE(member);
        std::vector<a::value> args;
        if (std::string(member) == "AddLight") args.push_back(L(1));
        EXPECT_NE(kept->call(member, args, result), a::ok);
        EXPECT_EQ(a::get_error_info().number, 91);
        a::clear_error_info();
    }
    EXPECT_EQ(lights.nodes().size(), 1u);
}

// A plug-in's facade over the host object: its engine calls, made directly once the member is
// known, stop with 91 once the editor has gone, as the late-bound ones do.
TEST_F(HostServicesTest, TheFacadesEngineCallsAnswer91AfterTheEditorWent) {
    PluginRef facade(vxp_create_object(hobrin::kPluginFrameworkClass.progid));
    // SetHost takes its argument by reference, so the host is put in a value of its own whose
    // address can be passed.
    a::value host = object, ignored;
    std::vector<a::value> set{a::byref{&host}};
    ASSERT_EQ(facade->call("SetHost", set, ignored), a::ok);
    std::vector<a::value> none;
    a::value result;
    // The first round makes the facade find the member and the second uses what it found, so the
    // call after Detach tests the direct path and not the lookup.
    for (int round = 0; round < 2; ++round)
        ASSERT_EQ(facade->call("VORNIX_engine_get_picture_quality", none, result), a::ok)
            << a::get_error_info().description;
    services->Detach();
    EXPECT_EQ(facade->call("VORNIX_engine_get_picture_quality", none, result), a::failed);
    EXPECT_EQ(a::get_error_info().number, 91);
    a::clear_error_info();
}

}  // namespace
}  // namespace braxel
