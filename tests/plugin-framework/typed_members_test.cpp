// Contracts implemented in C++: late-bound calls reach the members through their tables, with
// by-reference arguments written back, and the facade's forward reaches a C++ host's members.
#include "hobrin_fixture.h"

namespace hobrin::test {
namespace {

// Short name for the success code. The one-line members below rely on the comma operator: the left
// side runs first, then `ok` becomes the return value, so `return *r = 11, ok;` stores 11 and
// reports success.
constexpr status ok = a::ok;

// A plug-in that answers the mouse with changed arguments and counts what it is told.
class TypedPlug : public IPlug {
public:
    status NewWorldLoaded() override { return ++worlds, ok; }
    // Keeps its own `Object` by assignment, so the member doesn't hold on to the caller's
    // reference.
    status SetHost(Object &h) override { return host = h, ok; }
    status get_PluginType(Long *r) override { return *r = PlgTypTOOLBAR, ok; }
    status Undo() override { return ok; }
    status Redo() override { return ok; }
    status SelectedEntityChanged() override { return ok; }
    status ViewPortClick(Integer &) override { return ok; }
    // The reference parameters are changed in place and `r` carries the return value. Index,
    // Button and x change while Shift and y stay as passed, so the test can tell written arguments
    // from untouched ones.
    status ViewPortMouseUp(Integer &Index, Integer &Button, Integer &Shift, float &x, float &y, bool *r) override {
        Index = 3;
        // The multiplication is done in `int`, hence the cast back to `Integer`. A button of 2
        // comes back as 4.
        Button = static_cast<Integer>(Button * 2);
        // A half is exact in binary floating point, so 1.0f becomes exactly 1.5f and the test can
        // compare with plain equality.
        x += 0.5f;
        (void)Shift;
        (void)y;
        return *r = true, ok;
    }
    status ViewPortMouseDown(Integer &, Integer &, Integer &, float &, float &, bool *r) override { return *r = false, ok; }
    status ViewPortMouseMove(Integer &, Integer &, Integer &, float &, float &, bool *) override {
        // Records an error number and source and returns the failure status; `*r` is left unset,
        // so a caller must check the status before using the result.
        return a::fail(1001, "TypedPlug", "moved too far");
    }
    status ViewPortPaint(Integer, Long) override { return ok; }
    status get_Caption(std::string *r) override { return *r = "Typed", ok; }
    status get_ViewMenuEntry(std::string *r) override { return *r = "Typed bar", ok; }
    status get_PluginActive(bool *r) override { return *r = true, ok; }
    status SetRootGroup(Long g) override { return root = g, ok; }
    status get_CompatibleBraxelVersion(Long *r) override { return *r = V2x_, ok; }
    // Shares `index` with the setter below, so a value written late-bound can be read back through
    // the same property name.
    status get_MyPluginIndex(Long *r) override { return *r = index, ok; }
    status put_MyPluginIndex(Long v) override { return index = v, ok; }
    status SetApplicationLCID(Long) override { return ok; }
    status KeyPress(Integer, Integer) override { return ok; }
    status get_CanImport(bool *r) override { return *r = false, ok; }
    status get_CanExport(bool *r) override { return *r = false, ok; }
    status Import(Long *r) override { return *r = 0, ok; }
    status Export(Long *r) override { return *r = 0, ok; }
    status GetToolbarObject(Object *r) override { return r->reset(), ok; }
    status ResetToolbar() override { return ok; }
    status SaveToolbar() override { return ok; }
    status RestoreToolbar() override { return ok; }
    status get_CoolbarIndex(Long *r) override { return *r = 0, ok; }
    status put_CoolbarIndex(Long) override { return ok; }
    status get_CoolbarBandIndex(Long *r) override { return *r = 0, ok; }
    status put_CoolbarBandIndex(Long) override { return ok; }
    status get_ToolbarPluginRank(Long *r) override { return *r = 0, ok; }
    status put_ToolbarPluginRank(Long) override { return ok; }
    status SetPlugParent(Object &) override { return ok; }
    status ResetPlugParent() override { return ok; }

    int worlds = 0;
    // Both start at 0, so the 77 and the 4 the test looks for can only come from calls that
    // reached the members.
    Long root = 0, index = 0;
    Object host;
};

TEST(HobrinTypedMembers, APlugInInCppAnswersLateBoundCalls) {
    // The raw pointer is kept to look at the plug-in's fields directly. The test never deletes it
    // and uses it only while `o` is in scope.
    auto *plug = new TypedPlug;
    Object o(plug);
    Value index(std::int16_t{0}), button(std::int16_t{2}), shift(std::int16_t{1}), x(1.0f), y(2.0f), handled;
    // Five arguments for a member with six parameters: the trailing `bool *` is the result and
    // comes back in `handled`. `byref` ties each argument to its local, which is how the changes
    // become visible below.
    std::vector<Value> args{byref(index), byref(button), byref(shift), byref(x), byref(y)};
    // The name is all lower case on purpose: the lookup has to find ViewPortMouseUp whatever the
    // case.
    ASSERT_EQ(o->call("viewportmouseup", args, handled), ok);
    EXPECT_EQ(handled, Value(true));
    EXPECT_EQ(index, Value(std::int16_t{3}));
    EXPECT_EQ(button, Value(std::int16_t{4}));
    EXPECT_EQ(x, Value(1.5f));
    EXPECT_EQ(y, Value(2.0f));
    // A property written and read back; a method; a failure with the plug-in's own error.
    ASSERT_EQ(call(o, "MyPluginIndex", {std::int32_t(4)}), ok);
    Value read;
    std::vector<Value> none;
    // With no arguments the name reads the property; the call above, with one argument, wrote it.
    ASSERT_EQ(o->call("MyPluginIndex", none, read), ok);
    EXPECT_EQ(read, Value(std::int32_t(4)));
    ASSERT_EQ(call(o, "SetRootGroup", {std::string("77")}), ok);  // a text that is a number
    EXPECT_EQ(plug->root, 77);
    // SetRootGroup itself returns `ok` for whatever number it gets, so this failure, number 13,
    // comes from converting the text before the member runs.
    EXPECT_EQ(call(o, "SetRootGroup", {std::string("seventy")}), a::failed);
    EXPECT_EQ(a::get_error_info().number, 13);
    // Plain values are passed here where the member takes references. The call must still reach
    // the member, and its own 1001 shows that it did.
    EXPECT_EQ(call(o, "ViewPortMouseMove", {std::int16_t{0}, std::int16_t{0}, std::int16_t{0}, 0.0f, 0.0f}), a::failed);
    EXPECT_EQ(a::get_error_info().number, 1001);
    EXPECT_EQ(a::get_error_info().source, "TypedPlug");
    Value caption;
    ASSERT_EQ(o->call("Caption", none, caption), ok);
    EXPECT_EQ(caption, Value(std::string("Typed")));
}

// A host in C++: the facade's forward reaches its members through the host's table.
class TypedHost : public IBraxeltoHobrin {
public:
    status GetCurrentViewPortHwnd(Long *r) override { return *r = 11, ok; }
    status GetCurrentCamera(Long *r) override { return *r = 12, ok; }
    // Returns two values through references instead of a result pointer, so the facade has to
    // carry both back to the caller.
    status GetSelectedEntity(Long &t, Long &h) override { return t = entityLight, h = 501, ok; }
    status SetSelectedEntity(Long t, Long h) override { return set = {t, h}, ok; }
    status GetPrevSelectedEntity(Long &, Long &) override { return ok; }
    status SetPrevSelectedEntity(Long, Long) override { return ok; }
    status SelObjectsGetTotalEntities(Long *r) override { return *r = 0, ok; }
    status SelObjectsGetNumOfCams(Long *r) override { return *r = 0, ok; }
    status SelObjectsGetNumOfGrps(Long *r) override { return *r = 0, ok; }
    status SelObjectsGetNumOfLights(Long *r) override { return *r = 0, ok; }
    status SelObjectsGetNumOfTracks(Long *r) override { return *r = 0, ok; }
    // The result depends on the index, so 3 giving 30 shows that the argument arrived as well as
    // the answer.
    status SelObjectsGetCam(Long i, Long *r) override { return *r = i * 10, ok; }
    status SelObjectsGetGrp(Long, Long *r) override { return *r = 0, ok; }
    status SelObjectsGetLight(Long, Long *r) override { return *r = 0, ok; }
    status SelObjectsGetTrack(Long, Long *r) override { return *r = 0, ok; }
    status SelObjectsReset() override { return ok; }
    status SelObjectsAddCam(Long) override { return ok; }
    status SelObjectsAddGrp(Long) override { return ok; }
    status SelObjectsAddLight(Long) override { return ok; }
    status SelObjectsAddTrack(Long) override { return ok; }
    status SelectedEntityChangedPostProcessing() override { return ok; }
    status AddPluginAction(Long) override { return ok; }
    status AddGroup(Long g, Long f, Long *r) override { return added = {g, f}, *r = 0, ok; }
    status AddCamera(Long, Long *r) override { return *r = 0, ok; }
    status AddLight(Long, Long *r) override { return *r = 0, ok; }
    status AddTrack(Long, Long *r) override { return *r = 0, ok; }
    status RemoveGroup(Long, Long *r) override { return *r = 0, ok; }
    status RemoveCamera(Long, Long *r) override { return *r = 0, ok; }
    status RemoveLight(Long, Long *r) override { return *r = 0, ok; }
    status RemoveTrack(Long, Long *r) override { return *r = 0, ok; }
    status HideUnhideGroup(Long, bool hide, Long *r) override { return hidden = hide, *r = 0, ok; }
    status HideUnhideCamera(Long, bool, Long *r) override { return *r = 0, ok; }
    status HideUnhideLight(Long, bool, Long *r) override { return *r = 0, ok; }
    status Busy(bool) override { return ok; }
    status ClearUndoRedoObject() override { return ok; }
    // The order matters: the incoming text is saved before `s` is overwritten. Swapped,
    // `status_text` would hold "seen" and the caller's text would be lost.
    status SetStatusString(std::string &s) override { return status_text = s, s = "seen", ok; }
    status SetStatusBarToProgressMode(bool) override { return ok; }
    status SetStatusProgressMax(Long) override { return ok; }
    status SetStatusProgressCurrent(Long) override { return ok; }
    status UpdateCamerasSingle(Long) override { return ok; }
    status UpdateCameras() override { return ok; }
    // Overwrites the caller's type, so an incoming 1 goes back as 4.
    status LogMessage(const std::string &m, Long &type) override { return logged = m, type = 4, ok; }
    status ReportError(Long, const std::string &, const std::string &) override { return a::fail(440, "Host", "refused"); }
    status GetAppLCID(Long *r) override { return *r = 409, ok; }
    status GetAppDecimalAccuracy(Long *r) override { return *r = 2, ok; }
    status engine_member(int, std::vector<Value> &, Value &) override { return ok; }

    // `added` starts at -1 so that the 0 expected for an omitted second argument can't be mistaken
    // for a field nobody wrote.
    std::pair<Long, Long> set{0, 0}, added{-1, -1};
    bool hidden = false;
    std::string status_text, logged;
};

TEST(HobrinTypedMembers, TheFacadeReachesACppHost) {
    auto *host = new TypedHost;
    Object h(host);
    Object facade = make(kPluginFrameworkClass.progid);
    Value hv(h);
    // Must come before the other calls, since the facade forwards them to the host it is given
    // here.
    ASSERT_EQ(call(facade, "SetHost", {byref(hv)}), ok);
    Value t(std::int32_t(0)), handle(std::int32_t(0));
    ASSERT_EQ(call(facade, "GetSelectedEntity", {byref(t), byref(handle)}), ok);
    EXPECT_EQ(t, Value(std::int32_t(entityLight)));
    EXPECT_EQ(handle, Value(std::int32_t(501)));
    // The handle is passed as a double and must arrive as the `Long` 3.
    ASSERT_EQ(call(facade, "SetSelectedEntity", {std::int32_t(entityGroup), 3.0}), ok);
    EXPECT_EQ(host->set, (std::pair<Long, Long>{entityGroup, 3}));
    // Only the group is passed; the host must see 0 for the missing second argument, giving {8,
    // 0}.
    ASSERT_EQ(call(facade, "AddGroup", {std::int32_t(8)}), ok);
    EXPECT_EQ(host->added, (std::pair<Long, Long>{8, 0}));
    // The integer -1 must convert to `true`, as any nonzero number does; `hidden` starts out
    // false.
    ASSERT_EQ(call(facade, "HideUnhideGroup", {std::int32_t(8), std::int32_t(-1)}), ok);
    EXPECT_TRUE(host->hidden);
    Value text(std::string("busy"));
    ASSERT_EQ(call(facade, "SetStatusString", {byref(text)}), ok);
    EXPECT_EQ(host->status_text, "busy");
    EXPECT_EQ(text, Value(std::string("seen")));  // by reference: the host's change reaches the caller
    Value message(std::string("note")), type(std::int32_t(1));
    ASSERT_EQ(call(facade, "LogMessage", {byref(message), byref(type)}), ok);
    EXPECT_EQ(type, Value(std::int32_t(4)));
    // The host's failure has to come through the forward with its own number and source, not
    // replaced by an error of the facade.
    EXPECT_EQ(call(facade, "ReportError", {1, std::string("d"), std::string("l")}), a::failed);
    EXPECT_EQ(a::get_error_info().number, 440);
    EXPECT_EQ(a::get_error_info().source, "Host");
    Value cam;
    std::vector<Value> args{std::int32_t(3)};
    // The late-bound name has an underscore that the C++ member SelObjectsGetCam lacks. The call
    // goes through `facade->call` directly because the result is needed in `cam`.
    ASSERT_EQ(facade->call("SelObjects_GetCam", args, cam), ok);
    EXPECT_EQ(cam, Value(std::int32_t(30)));
    // The C++ members of the facade reach it the same way.
    auto *f = static_cast<PluginFramework *>(facade.get());
    // `f` is borrowed from `facade`, so it is valid only while `facade` holds the object. These
    // calls use plain C++ types, with no `Value` wrapping.
    Long lcid = 0;
    ASSERT_EQ(f->GetAppLCID(&lcid), ok);
    EXPECT_EQ(lcid, 409);
    // A different text from the late-bound call, passed as an ordinary string; the host's
    // replacement must land in it directly.
    std::string s = "again";
    ASSERT_EQ(f->SetStatusString(s), ok);
    EXPECT_EQ(s, "seen");
}

}  // namespace
}  // namespace hobrin::test
