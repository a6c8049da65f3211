// The reduction dialog's logic on the real engine: opening on a triangle copy, simplifying step by
// step, the percentage control, the options, the keys, the close, and what a run lets through.
#include "engine/engine_facade.h"
#include "reduction_fixture.h"

namespace braxel::test {
namespace {

// Runs the dialog's handlers directly, as its window would, against the real engine. Tests open
// the dialog themselves, because some must replace a hook or the pointer before the opening uses
// it.
class DialogLogicTest : public ReductionDialogTest {
protected:
    // At 1000 triangles one percent is ten triangles, so the expected counts can be read off the
    // percentages: 20 leaves 800 and 22.5 leaves 775.
    DialogLogicTest() { ball = sphere("Ball", 25, 21); }  // 1000 triangles
    // Writes the percentage into the label as text and leaves UpDownTag alone, so after this call
    // the label and the tag may differ.
    void simplify_at(const std::string &percent) {
        logic->lblReduction = percent;
        logic->cmdSimplify_Click();
    }
    std::uint32_t ball = 0;
    TickingClock clock;
};

TEST(DialogNumbers, TargetsRoundHalvesToEven) {
    // The target is what remains, not what is removed: 20.5 percent off 1000 leaves 795. Exact
    // halves go to the even number, so 2.5 gives 2 and 3.5 gives 4.
    struct Case {
        double percent;
        std::int32_t n, target;
    } cases[] = {{20, 1000, 800}, {20.5, 1000, 795}, {50, 5, 2}, {50, 7, 4}, {0, 9, 9}, {100, 9, 0}};
    for (const Case &c : cases) EXPECT_EQ(SurfaceSimplification::TargetCount(c.percent, c.n), c.target) << c.percent;
}

TEST(DialogNumbers, NumbersAreReadBackAsTheyAreWritten) {
    struct Case {
        // At most one decimal is written and a trailing .0 is dropped, so 35.96 becomes 36. The
        // exact half 12.25 goes to the even digit, 12.2, and -0.01 loses its sign.
        double value;
        const char *text;
    } cases[] = {{36, "36"}, {20.5, "20.5"}, {35.96, "36"}, {12.25, "12.2"}, {-0.01, "0"}, {100, "100"}};
    for (const Case &c : cases) {
        EXPECT_EQ(SurfaceSimplification::FormatNumber(c.value), c.text);
        // Text that has been written once must come out the same after being read and written
        // again, or a label would drift from step to step.
        EXPECT_EQ(SurfaceSimplification::FormatNumber(SurfaceSimplification::ParseNumber(c.text)), c.text);
    }
    // A decimal comma is an error and is not read as 20, and empty text is an error and not zero.
    // The handlers turn such errors into reports.
    EXPECT_THROW(SurfaceSimplification::ParseNumber("20,5"), RunError);
    EXPECT_THROW(SurfaceSimplification::ParseNumber(""), RunError);
}

TEST_F(DialogLogicTest, TheHelpTextIsTheNineLinesEachFollowedByTwoLineFeeds) {
    // Adjacent literals are joined by the language, so a sentence split over two source lines here
    // is still one line of the help text.
    EXPECT_EQ(SurfaceSimplification::HelpText(),
              "Press 1 to toggle between original and simplified model.\n\n"
              "Press F2 to toggle wireframe mode.\n\n"
              "Use the +/- keys to increase or decrease % reduction.\n\n"
              "Keeping SHIFT pressed while pressing + will increase % reduction by 2 and simplify.\n\n"
              "Keeping ALT pressed while pressing + will increase % reduction by 0.5 and simplify.\n\n"
              "Press BACK SPACE to toggle between Vertex Selection & Camera Movement modes.\n\n"
              "When in 'Move Camera' mode, use L Mouse button to revolve around the object and R Mouse button to zoom "
              "in/out.\n\n"
              "Press PAGE UP/PAGE DOWN to increase/decrease camera zoom sensitivity.\n\n"
              "When in 'Select Vertices' mode, keep CTRL pressed to add to selection or keep SHIFT pressed to remove "
              "from selection.\n\n");
}

TEST_F(DialogLogicTest, PercentageStepsFollowShiftAndAltAndStayWithinTheRange) {
    // The step is 1, or 0.5 with Alt and 2 with Shift, in the direction of the value. Results are
    // clamped: 99.5 + 2 stops at 100 and 0.5 - 2 stops at 0. A value of 0 changes nothing.
    struct Case {
        const char *tag;
        int value, key;
        const char *after;
    } cases[] = {{"20", 1, 0, "21"},          {"20", -1, 0, "19"},         {"20", 1, vxp::key_alt, "20.5"},
                 {"20", 1, vxp::key_shift, "22"}, {"99.5", 1, vxp::key_shift, "100"}, {"0.5", -1, vxp::key_shift, "0"},
                 {"20", 0, 0, "20"}};
    for (const Case &c : cases) {
        // The step is taken from the tag, and the label only shows the outcome, so both start
        // equal and both are checked afterwards.
        logic->UpDownTag = c.tag;
        logic->lblReduction = c.tag;
        // The handler takes no modifier argument and goes by the keys held down, which must be let
        // go again before the next case.
        if (c.key) hold(c.key);
        logic->UpDown1_Change(c.value);
        if (c.key) hold(c.key, false);
        EXPECT_EQ(logic->UpDownTag, c.after) << c.tag << " " << c.value << " " << c.key;
        EXPECT_EQ(logic->lblReduction, c.after);
    }
}

TEST_F(DialogLogicTest, OpeningWorksOnATriangleCopyUnderItsOwnRenderGroup) {
    open(ball);
    EXPECT_EQ(logic->lblOriginal, "1000");
    EXPECT_EQ(logic->UpDownTag, "20");
    EXPECT_EQ(engine::entity_name(logic->RenderGrp), "GroupToRenger");
    // The dialog works on a copy, which is why the user's group can be checked below for its old
    // father and its full count.
    EXPECT_NE(logic->Grp, ball);
    EXPECT_EQ(engine::group_father(logic->Grp), logic->RenderGrp);
    // The father of the user's group is remembered because the copy hangs under the render group,
    // while the result must go back to the original place at the close.
    EXPECT_EQ(logic->GrpFather, root);
    // The unreduced first result, hidden under the render group; the user's group untouched.
    ASSERT_NE(logic->SimpGrp, 0u);
    EXPECT_EQ(count(logic->SimpGrp), 1000);
    EXPECT_EQ(engine::group_is_disabled(logic->SimpGrp), 1);
    EXPECT_EQ(engine::group_father(logic->SimpGrp), logic->RenderGrp);
    EXPECT_EQ(logic->DisplayedGrp, logic->Grp);
    EXPECT_EQ(engine::group_father(ball), root);
    EXPECT_EQ(count(ball), 1000);
    EXPECT_EQ(engine::entity_name(logic->PreviewCam.lngSceneCamera), "camSurfSim");
    EXPECT_EQ(engine::camera_zoom(logic->PreviewCam.lngSceneCamera), 50);
    EXPECT_EQ(logic->lblSimp, "");
    // Coming back from another window runs nothing again.
    const std::uint32_t first = logic->SimpGrp;
    // Activation also comes when the user returns to the window, so a second one must neither
    // replace the result nor add another.
    logic->Form_Activate();
    EXPECT_EQ(logic->SimpGrp, first);
    EXPECT_EQ(groups_named("Simplified_version"), 1);
}

TEST_F(DialogLogicTest, ClosingRightAfterOpeningHandsBackTheUnreducedCopy) {
    open(ball);
    // Both ids are taken before the close, which sets the dialog's own camera id to 0.
    const std::uint32_t result = logic->SimpGrp, camera_made = logic->PreviewCam.lngSceneCamera;
    logic->Form_Unload();
    // The result leaves the dialog through SimplifiedGroup. It must have been moved out of the
    // render group, since that group is gone by now, and enabled again, since it was hidden while
    // the copy was shown.
    EXPECT_EQ(logic->SimplifiedGroup, result);
    EXPECT_EQ(engine::group_father(result), root);
    EXPECT_EQ(engine::group_is_disabled(result), 0);
    EXPECT_EQ(count(result), 1000);
    EXPECT_EQ(groups_named("GroupToRenger"), 0);
    EXPECT_EQ(logic->PreviewCam.lngSceneCamera, 0u);
    EXPECT_EQ(engine::is_camera(camera_made), 0);
    EXPECT_EQ(logic->Grp, 0u);
    EXPECT_TRUE(logic->Simplifier.SelectedPoints().empty());
}

TEST_F(DialogLogicTest, HigherPercentagesContinueAndALowerOneStartsAgain) {
    open(ball);
    // From 800 triangles the run can go on down to 600, but 30 percent asks for 700, more than the
    // result still has, so the reducer must start again from the tables as they were read.
    struct Step {
        const char *percent;
        const char *triangles;
        bool continued;
    } steps[] = {{"20", "800", true}, {"40", "600", true}, {"30", "700", false}};  // the first from the unreduced result
    for (const Step &s : steps) {
        simplify_at(s.percent);
        EXPECT_EQ(logic->lblSimp, s.triangles) << s.percent;
        EXPECT_EQ(logic->Simplifier.ContinuingSimplification(), s.continued) << s.percent;
        // A run switches the display to its result, and of the copy and the result only the one on
        // show is enabled.
        EXPECT_EQ(logic->DisplayedGrp, logic->SimpGrp);
        EXPECT_EQ(engine::group_is_disabled(logic->Grp), 1);
        EXPECT_EQ(engine::group_is_disabled(logic->SimpGrp), 0);
        EXPECT_EQ(groups_named("Simplified_version"), 1);  // the earlier results are gone
    }
    EXPECT_TRUE(logic->Frame5Enabled);
    EXPECT_FALSE(logic->SimplifyBusy);
}

TEST_F(DialogLogicTest, ZeroErrorModeShowsTheReductionAchievedAndTheNextStepStartsFromTheTag) {
    // A flat sheet folds down far at no cost, its texture coordinates (which the engine gives each
    // polygon of its own) left out.
    std::uint32_t sheet = group("Sheet");
    // Ten by ten squares of two triangles each make 200, the figure that the reduction is measured
    // against below.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            polygon(sheet, {{i * 10.0, j * 10.0, 0}, {i * 10.0, j * 10.0 + 10, 0}, {i * 10.0 + 10, j * 10.0, 0}});
            polygon(sheet, {{i * 10.0 + 10, j * 10.0, 0}, {i * 10.0, j * 10.0 + 10, 0}, {i * 10.0 + 10, j * 10.0 + 10, 0}});
        }
    open(sheet);
    logic->chkProsGeomOnly_Click(true);
    logic->chkZeroErrSimp_Click(true);
    EXPECT_TRUE(logic->Simplifier.UptoZeroErr);
    logic->cmdSimplify_Click();
    const int left = std::stoi(logic->lblSimp);
    EXPECT_LT(left, 200);
    // In this mode the label is an outcome and not a request: with 20 of 200 triangles left it
    // would read 90.
    EXPECT_EQ(logic->lblReduction, SurfaceSimplification::FormatNumber((200.0 - left) / 200 * 100));
    // The tag still holds the opening 20, so one step up gives 21 however far the reduction went.
    logic->UpDown1_Change(1);
    EXPECT_EQ(logic->lblReduction, "21");
    // The next opening starts with the box off and the reducer agreeing.
    logic->Form_Unload();
    open(sheet);
    // The box and the reducer's own flag are checked separately, because a flag left on would
    // change the next run without the dialog showing it.
    EXPECT_FALSE(logic->chkZeroErrSimp);
    EXPECT_FALSE(logic->Simplifier.UptoZeroErr);
}

TEST_F(DialogLogicTest, TheCameraSensitivityAndTheToggledDisplaysCarryOverToTheNextOpening) {
    open(ball);
    // Two steps up and one down leave the sensitivity one step above where it began.
    logic->Form_KeyUp(kVkPageUp, 0);
    logic->Form_KeyUp(kVkPageUp, 0);
    logic->Form_KeyUp(kVkPageDown, 0);
    // The wireframe is on and the border edges are off at first, so one press of each key leaves
    // both opposite to their starting values.
    logic->Form_KeyUp(kVkF2, 0);
    logic->Form_KeyPress('b');
    logic->Form_Unload();
    open(ball);
    EXPECT_EQ(logic->PreviewCam.CamSensitivity, 2.0f);
    EXPECT_FALSE(logic->ShowWireframe);
    EXPECT_TRUE(logic->ShowBorderEdges);
    // The percentage is not among the things carried over and is back at its opening value.
    EXPECT_EQ(logic->lblReduction, "20");
    EXPECT_TRUE(logic->chkPrtTxrSm);
}

TEST_F(DialogLogicTest, TheResultKeysWaitForAResultAndBracketLeavesTheCaptionAlone) {
    open(group("Nothing"));  // an empty group: no result
    EXPECT_EQ(logic->SimpGrp, 0u);
    // With no result to look into, these keys must leave the debug indexes, the display and the
    // caption as they were.
    for (char key : {'1', '.', '\'', ']'}) logic->Form_KeyPress(key);
    EXPECT_EQ((std::array<std::int32_t, 3>{logic->DebugPt, logic->DebugEdg, logic->DebugTri}), (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(logic->DisplayedGrp, logic->Grp);
    EXPECT_EQ(logic->Caption, "");
    logic->Form_Unload();

    open(ball);
    logic->Form_KeyPress('[');
    EXPECT_EQ(logic->Caption, "");
    logic->Form_KeyPress('m');  // sets the readout, shown at the next key of the second table
    EXPECT_EQ(logic->Caption, "");
    logic->Form_KeyPress('.');
    EXPECT_EQ(logic->DebugPt, 1);
    EXPECT_EQ(logic->Caption, logic->DebugCaption());
    // A reverse search limited to position 0 can match only at the very start, so this tests the
    // beginning of the caption.
    EXPECT_EQ(logic->Caption.rfind("Pt=1  Edge=0  Tri=", 0), 0u) << logic->Caption;
    EXPECT_NE(logic->Caption.find(" EdgContractionCost = "), std::string::npos);
}

TEST_F(DialogLogicTest, OneShowsTheCopyOrTheResultAndAlwaysTheCopyInSelectionMode) {
    open(ball);
    simplify_at("50");
    // A run leaves its result on show, so the first press of the key goes to the copy and the
    // second comes back.
    ASSERT_EQ(logic->DisplayedGrp, logic->SimpGrp);
    logic->Form_KeyPress('1');
    EXPECT_EQ(logic->DisplayedGrp, logic->Grp);
    EXPECT_EQ(engine::group_is_disabled(logic->SimpGrp), 1);
    logic->Form_KeyPress('1');
    EXPECT_EQ(logic->DisplayedGrp, logic->SimpGrp);
    EXPECT_EQ(engine::group_is_disabled(logic->Grp), 1);
    // Back space enters selection mode and brings the copy on show, although the result was
    // displayed just before.
    logic->Form_KeyPress('\b');
    EXPECT_TRUE(logic->opnSelectPts);
    EXPECT_TRUE(logic->IgnoreBckFacedEnabled);
    EXPECT_EQ(logic->DisplayedGrp, logic->Grp);
    logic->Form_KeyPress('1');
    logic->Form_KeyPress('1');
    EXPECT_EQ(logic->DisplayedGrp, logic->Grp);
    logic->Form_KeyPress('\b');
    EXPECT_FALSE(logic->opnSelectPts);
    EXPECT_FALSE(logic->IgnoreBckFacedEnabled);
}

TEST_F(DialogLogicTest, KeypadPlusStepsByShiftOrAltAndSimplifies) {
    open(ball);
    // The cases build on each other: 20 + 2 is 22, then + 0.5 is 22.5, then - 1 is 21.5. The last
    // one asks for more triangles than are left, so it also covers a fresh start from a key.
    struct Case {
        int key, modifier;
        const char *percent, *triangles;
    } cases[] = {{kVkAdd, vxp::key_shift, "22", "780"}, {kVkAdd, vxp::key_alt, "22.5", "775"}, {kVkSubtract, 0, "21.5", "785"}};
    for (const Case &c : cases) {
        if (c.modifier) hold(c.modifier);
        logic->Form_KeyUp(c.key, 0);
        if (c.modifier) hold(c.modifier, false);
        EXPECT_EQ(logic->lblReduction, c.percent);
        // A collapse removes two triangles at a time: the count may end one below the target.
        const int left = std::stoi(logic->lblSimp), target = std::stoi(c.triangles);
        EXPECT_TRUE(left == target || left == target - 1) << left;
    }
    logic->Form_KeyUp(kVkF1, 0);
    EXPECT_EQ(view_.helps, std::vector<std::string>{SurfaceSimplification::HelpText()});
}

TEST_F(DialogLogicTest, ProcessOnlyGeometryClearsAndLocksTheProtections) {
    open(ball);
    // Cleared by hand, so that finding it set after the click shows that the handler asked for a
    // fresh start.
    logic->Simplifier.FreshSimplification = false;
    logic->chkProtectPolClrBndr_Click(true);
    EXPECT_TRUE(logic->Simplifier.FreshSimplification);
    logic->chkProsGeomOnly_Click(true);
    EXPECT_FALSE(logic->chkPrtTxrSm);
    EXPECT_FALSE(logic->chkProtectPolClrBndr);
    EXPECT_FALSE(logic->ProtectionsEnabled);
    // Unlocking the protections does not tick them again: the boxes stay as the lock left them.
    logic->chkProsGeomOnly_Click(false);
    EXPECT_TRUE(logic->ProtectionsEnabled);
    EXPECT_FALSE(logic->chkPrtTxrSm);
    // Zero error does not ask for a fresh start.
    logic->Simplifier.FreshSimplification = false;
    logic->chkZeroErrSimp_Click(true);
    EXPECT_FALSE(logic->Simplifier.FreshSimplification);
}

TEST_F(DialogLogicTest, HelpThenCloseKeepsTheReducedResult) {
    open(ball);
    simplify_at("50");
    const std::uint32_t reduced = logic->SimpGrp;
    logic->cmdHlp_Click();
    // The help box takes the focus away, so its close activates the dialog again. That must not
    // put an unreduced result in place of the reduced one.
    logic->Form_Activate();  // back from the help box
    EXPECT_EQ(logic->SimpGrp, reduced);
    logic->Form_Unload();
    EXPECT_EQ(logic->SimplifiedGroup, reduced);
    EXPECT_EQ(count(reduced), 500);
}

TEST_F(DialogLogicTest, ARunLetsOnlyPaintsAndTheCloseThroughAndAPaintCallsNoEngine) {
    open(ball);
    simplify_at("20");
    const std::uint32_t before = logic->SimpGrp;
    // The count starts at -1 and is set to 0 only inside the hook, so a final 0 also proves that
    // the hook ran.
    int engine_calls = -1, checks = 0;
    // The view calls this again and again during a run. Only the first call makes the checks; the
    // later ones just count, to show that the run went on.
    view_.on_dispatch = [&] {
        if (checks++) return;
        EXPECT_TRUE(logic->SimplifyBusy);
        EXPECT_FALSE(logic->Frame5Enabled);
        // The previous result stays while the run goes on.
        EXPECT_EQ(logic->SimpGrp, before);
        engine_calls = 0;
        // From here each engine call is counted. The handlers that follow arrive in the middle of
        // a run, when the engine is at work on the new result, so each must return without
        // touching it.
        engine::set_after_call_hook([&] { ++engine_calls; });
        logic->picBox_Paint();
        logic->opnSelectPts_Click();
        logic->Form_KeyPress('\b');
        logic->Form_KeyPress('b');
        logic->Form_KeyUp(kVkF2, 0);
        logic->Command1_Click();
        logic->picBox_MouseDown(1, 0, 5, 5);
        logic->cmdSimplify_Click();
        logic->chkProsGeomOnly_Click(true);
        // Taken off before control goes back to the run, whose own engine calls would otherwise be
        // counted too.
        engine::set_after_call_hook({});
    };
    simplify_at("50");
    EXPECT_EQ(engine_calls, 0);
    EXPECT_GT(checks, 1);
    // The handlers called during the run were dropped and not put off: the mode, the two displays
    // and the box are as they were before it.
    EXPECT_FALSE(logic->opnSelectPts);
    EXPECT_FALSE(logic->ShowBorderEdges);
    EXPECT_TRUE(logic->ShowWireframe);
    EXPECT_FALSE(logic->chkProsGeomOnly);
    EXPECT_EQ(logic->lblSimp, "500");
}

TEST_F(DialogLogicTest, ARunThatFailsKeepsThePreviousResultAndTheNextStartsAfresh) {
    open(ball);
    simplify_at("20");
    const std::uint32_t kept = logic->SimpGrp;
    // Raised from within the run, at a point where the reduction is under way but the new result
    // has not replaced the old one.
    view_.on_dispatch = [] { raise_error(err::out_of_memory); };
    simplify_at("50");
    EXPECT_EQ(reports(), 1);
    EXPECT_NE(log_text().find("Braxel.formSurfaceSimplification.cmdSimplify_Click"), std::string::npos);
    EXPECT_EQ(logic->SimpGrp, kept);
    EXPECT_EQ(logic->DisplayedGrp, kept);
    EXPECT_EQ(engine::group_is_disabled(kept), 0);
    EXPECT_EQ(engine::group_is_disabled(logic->Grp), 1);
    EXPECT_FALSE(logic->SimplifyBusy);
    EXPECT_TRUE(logic->Frame5Enabled);
    view_.on_dispatch = {};
    // Going from 20 to 30 percent would normally continue from the last result. After a failure
    // the working tables may be half reduced, so this run must start again.
    simplify_at("30");
    EXPECT_FALSE(logic->Simplifier.ContinuingSimplification());
    EXPECT_EQ(logic->lblSimp, "700");
}

TEST_F(DialogLogicTest, EveryHandlerReportsItsErrorWithItsTrailAndTheDialogStaysOpen) {
    open(ball);
    struct Case {
        const char *trail;
        std::function<void()> act;
    } cases[] = {
        {"Braxel.formSurfaceSimplification.cmdSimplify_Click", [&] { simplify_at("twenty"); }},
        {"Braxel.formSurfaceSimplification.UpDown1_Change", [&] {
             // An empty tag cannot be read as a number, so the step fails before it has a value to
             // write.
             logic->UpDownTag = "";
             logic->UpDown1_Change(1);
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        c.act();
        // Each failure adds exactly one report, and the next case still runs on the same open
        // dialog.
        EXPECT_EQ(reports(), ++n) << c.trail;
        EXPECT_NE(log_text().find(c.trail), std::string::npos) << c.trail;
    }
    EXPECT_NE(logic->Grp, 0u);
    EXPECT_FALSE(logic->SimplifyBusy);
}

TEST_F(DialogLogicTest, AFailedCopyIsReportedAndLeavesNoResult) {
    // Replaced before the opening, because the copy is made while the form loads. An id of 0
    // stands for a copy that could not be made.
    logic->CopyMadeOfTriangles = [](std::uint32_t) { return 0u; };
    const int polygons = count(root);
    open(ball);
    EXPECT_EQ(reports(), 1);
    EXPECT_NE(log_text().find("Braxel.formSurfaceSimplification.Form_Load"), std::string::npos);
    EXPECT_EQ(logic->Grp, 0u);
    EXPECT_EQ(logic->SimpGrp, 0u);
    // With neither a copy nor a result, a click on simplify must do nothing, and the polygon count
    // taken before the opening must still hold.
    simplify_at("50");
    EXPECT_EQ(count(root), polygons);
    logic->Form_Unload();
    EXPECT_EQ(logic->SimplifiedGroup, 0u);
    EXPECT_EQ(groups_named("GroupToRenger"), 0);
    EXPECT_EQ(groups_named("Simplified_version"), 0);
}

TEST_F(DialogLogicTest, AGroupWithoutTrianglesLeavesNoResultAndNothingBehind) {
    open(group("Nothing"));
    EXPECT_EQ(logic->SimpGrp, 0u);
    simplify_at("50");
    EXPECT_EQ(logic->SimpGrp, 0u);
    EXPECT_EQ(logic->lblSimp, "");
    // Unlike after a failed copy, there is a copy here, though an empty one, and it stays on show
    // because no result can take its place.
    EXPECT_EQ(logic->DisplayedGrp, logic->Grp);
    logic->Form_Unload();
    EXPECT_EQ(logic->SimplifiedGroup, 0u);
    // The output makes a group even when it has no valid triangle to put in it, so the dialog has
    // to see that these empty ones do not stay behind.
    EXPECT_EQ(groups_named("Simplified_version"), 0);
    EXPECT_EQ(groups_named("GroupToRenger"), 0);
}

TEST_F(DialogLogicTest, SelectionReadsThroughThePreviewCameraAfterTheMainWindowRepaints) {
    open(ball);
    logic->opnSelectPts_Click();
    // Drags a rectangle from one corner of the picture to the other. The move creates the rubber
    // band and the release makes the selection, under whatever modifier keys are held at the time.
    auto select_all = [&] {
        logic->picBox_MouseDown(1, 0, 0, 0);
        logic->picBox_MouseMove(1, 0, 200, 200);
        EXPECT_TRUE(logic->RubberBand.has_value());
        logic->picBox_MouseUp(1, 0, 399, 399);
        return logic->Simplifier.SelectedPoints();
    };
    logic->picBox_Paint();
    const std::vector<std::int32_t> direct = select_all();
    EXPECT_GT(direct.size(), 100u);
    EXPECT_LT(direct.size(), 480u);  // the far side faces away
    // The main window draws its viewports through their own cameras in between.
    views.UpdateCameras();
    EXPECT_EQ(select_all(), direct);
    // Ctrl adds nothing new, Shift over all removes all.
    hold(vxp::key_control);
    // Adding points that are already selected must leave the list equal, with no duplicates.
    EXPECT_EQ(select_all(), direct);
    hold(vxp::key_control, false);
    hold(vxp::key_shift);
    EXPECT_TRUE(select_all().empty());
    hold(vxp::key_shift, false);
}

}  // namespace
}  // namespace braxel::test

namespace braxel::test {
namespace {

TEST_F(DialogLogicTest, InCameraModeTheLeftDragRevolvesTheRightOneMovesAndOthersDoNothing) {
    struct Pointer : vxp::cursor_service {
        vxp::screen_point at{500, 400};
        vxp::screen_point position() override { return at; }
        bool set_position(vxp::screen_point to) override {
            at = to;
            return true;
        }
        std::int32_t screen_height() override { return 768; }
        std::int32_t screen_width() override { return 1024; }
    } pointer;
    // Set before the opening, so that the whole drag goes by this pointer. The coordinates passed
    // to the mouse handlers do not steer the camera.
    logic->PreviewCam.Pointer = &pointer;
    open(ball);
    double at[3], moved[3];
    engine::camera_location(logic->PreviewCam.lngSceneCamera, at);
    logic->picBox_MouseDown(1, 0, 10, 10);
    pointer.at = {520, 400};
    logic->picBox_MouseMove(1, 0, 30, 10);
    // The opening angle of 45 loses one full turn at the first move, and 20 pixels to the right
    // take off 0.2 at 0.01 a pixel.
    EXPECT_DOUBLE_EQ(logic->PreviewCam.HorizontalAngle, 45 - kTwoPi - 0.2);
    engine::camera_location(logic->PreviewCam.lngSceneCamera, moved);
    EXPECT_NE((std::array<double, 3>{at[0], at[1], at[2]}), (std::array<double, 3>{moved[0], moved[1], moved[2]}));
    logic->picBox_MouseUp(1, 0, 30, 10);
    logic->picBox_MouseDown(2, 0, 10, 10);
    pointer.at = {520, 430};
    logic->picBox_MouseMove(2, 0, 30, 40);
    // 30 pixels down at 2 units a pixel add 60 to the opening distance of 500.
    EXPECT_DOUBLE_EQ(logic->PreviewCam.dblViewingDistance, 560);
    logic->picBox_MouseUp(2, 0, 30, 40);
    // No selection in camera mode, and a release asks for no fresh start.
    logic->Simplifier.FreshSimplification = false;
    logic->picBox_MouseDown(1, 0, 0, 0);
    logic->picBox_MouseUp(1, 0, 399, 399);
    EXPECT_TRUE(logic->Simplifier.SelectedPoints().empty());
    EXPECT_FALSE(logic->Simplifier.FreshSimplification);
    // The release still records where the rectangle ended, even though camera mode makes no
    // selection from it.
    EXPECT_EQ(logic->RectEndPt, (std::array<std::int32_t, 2>{399, 399}));
}

}  // namespace
}  // namespace braxel::test
