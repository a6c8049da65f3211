// The facade against a host that records its calls: each editor service forwards to the host
// member of its name, with the caller's arguments, and returns what the host returns.
#include "hobrin_fixture.h"

namespace hobrin::test {
namespace {

struct FacadeWithHost : ::testing::Test {
    Object facade = make(kPluginFrameworkClass.progid);
    RecordingHost *host = new RecordingHost;
    Object host_ref{host};
    void SetUp() override {
        Value h(host_ref);
        ASSERT_EQ(call(facade, "SetHost", {byref(h)}), a::ok);
    }
};

TEST_F(FacadeWithHost, EveryServiceReachesItsHostMemberWithItsArguments) {
    const a::interface_info &table = facade_interface();
    for (int p = 607; p < 648; ++p) {
        const a::member_info &m = table.members[p];
        SCOPED_TRACE(m.name);
        std::string host_name;
        for (const char *c = m.name; *c; ++c)
            if (*c != '_') host_name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        // Arguments 11, 12, ... (or a text); by-reference ones are written by the host.
        std::vector<Value> variables;
        for (std::size_t i = 0; i < m.count; ++i)
            variables.push_back(m.params[i].type == a::vt::String ? Value(std::string("s") + std::to_string(i))
                                : m.params[i].type == a::vt::Boolean ? Value(true)
                                                                     : Value(std::int32_t(11 + i)));
        RecordingHost::Answer answer;
        for (std::size_t i = 0; i < m.count; ++i)
            if (m.params[i].flags & a::by_ref)
                answer.writes[i] = m.params[i].type == a::vt::String ? Value(std::string("written")) : Value(std::int32_t(90 + i));
        if (m.result != a::vt::None) answer.result = std::int32_t(1234);
        host->answers[host_name] = answer;
        std::vector<Value> args;
        for (Value &v : variables) args.push_back(byref(v));
        Value result;
        host->calls.clear();
        ASSERT_EQ(facade->invoke(m.dispid, args, result), a::ok);
        ASSERT_EQ(host->calls.size(), 1u);
        const HostCall &c = host->calls[0];
        EXPECT_EQ(c.name, host_name);
        ASSERT_EQ(c.values.size(), m.count);
        for (std::size_t i = 0; i < m.count; ++i) {
            bool by_ref = m.params[i].flags & a::by_ref;
            EXPECT_EQ(c.by_reference[i], by_ref) << i;
            if (by_ref) {
                EXPECT_EQ(variables[i], answer.writes[i]) << i;  // written through
            }
        }
        if (m.result != a::vt::None) {
            EXPECT_EQ(result, Value(std::int32_t(1234)));
        }
    }
}

TEST_F(FacadeWithHost, TextsAreCopiesAndTheOmittedFatherIsZero) {
    Value message(std::string("hello")), type(std::int32_t(2));
    ASSERT_EQ(call(facade, "LogMessage", {byref(message), byref(type)}), a::ok);
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_FALSE(host->calls[0].by_reference[0]);  // a copy, not the caller's text
    EXPECT_TRUE(host->calls[0].by_reference[1]);
    EXPECT_EQ(host->calls[0].values[0], Value(std::string("hello")));

    host->calls.clear();
    host->answers["addgroup"].result = std::int32_t(0);
    Value result;
    std::vector<Value> args{std::int32_t(7)};
    ASSERT_EQ(facade->call("AddGroup", args, result), a::ok);
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].values, (std::vector<Value>{std::int32_t(7), std::int32_t(0)}));
}

TEST_F(FacadeWithHost, TheHostsErrorReachesTheCallerUnchanged) {
    host->answers["reporterror"].failure = {12345, "the host's own words", "Braxel.Host"};
    a::clear_error_info();
    EXPECT_EQ(call(facade, "ReportError", {std::int32_t(1), std::string("d"), std::string("l")}), a::failed);
    a::error_info e = a::get_error_info();
    EXPECT_EQ(e.number, 12345);
    EXPECT_EQ(e.description, "the host's own words");
    EXPECT_EQ(e.source, "Braxel.Host");
}

// A host that offers its engine calls.
struct FacadeWithDirectHost : FacadeWithHost {
    FacadeWithDirectHost() { host->offer_engine_calls = true; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const HostCall &c : host->calls) out.push_back(c.name);
        return out;
    }
};

// An engine member's calls after its first go to the host directly with the caller's own
// arguments; its first call, the editor services and every call the host declines are late-bound.
TEST_F(FacadeWithDirectHost, EngineMembersGoDirectlyOnceTheirHostMemberIsKnown) {
    Value xyz = doubles({0, 0, 0});
    std::vector<Value> args{std::int32_t(5), byref(xyz)};
    for (const char *name : {"vornixpointgetxyz", "direct vornixpointgetxyz"}) {
        host->answers[name].writes[1] = doubles({1, 2, 3});
        host->answers[name].result = std::int32_t(8);
    }
    Value result;
    for (int round = 0; round < 3; ++round) {
        xyz = doubles({0, 0, 0});
        ASSERT_EQ(facade->call("VORNIX_point_get_xyz", args, result), a::ok);
        EXPECT_EQ(numbers_of(xyz), (std::vector<double>{1, 2, 3}));
        EXPECT_EQ(result, Value(std::int32_t(8)));
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"vornixpointgetxyz", "direct vornixpointgetxyz",
                                                 "direct vornixpointgetxyz"}));
    const HostCall &direct = host->calls.back();
    EXPECT_EQ(direct.by_reference, (std::vector<bool>{false, true}));  // as the caller passed them
    EXPECT_EQ(direct.values[0], Value(std::int32_t(5)));

    host->calls.clear();
    host->answers["direct vornixpointgetxyz"].failure = {11, "the host's own words", "Braxel.Host"};
    EXPECT_EQ(facade->call("VORNIX_point_get_xyz", args, result), a::failed);
    EXPECT_EQ(a::get_error_info().description, "the host's own words");
    host->decline_engine_calls = true;
    EXPECT_EQ(facade->call("VORNIX_point_get_xyz", args, result), a::ok);
    for (int round = 0; round < 2; ++round) EXPECT_EQ(call(facade, "GetAppLCID"), a::ok);
    EXPECT_EQ(names(), (std::vector<std::string>{"direct vornixpointgetxyz", "vornixpointgetxyz", "getapplcid",
                                                 "getapplcid"}));
}

// The plug-in drops its last reference to the facade inside a direct call, or gives the facade
// another host: the call still ends well, and a host without the offer gets late-bound calls.
TEST_F(FacadeWithDirectHost, TheFacadeOrItsHostLetGoInsideADirectCall) {
    std::vector<Value> none;
    Value result;
    ASSERT_EQ(facade->call("VORNIX_engine_get_picture_quality", none, result), a::ok);  // found by name

    auto *other = new RecordingHost;
    Object other_ref(other);
    host->answers["direct vornixenginegetpicturequality"].during = [&] {
        Value h(other_ref);
        EXPECT_EQ(call(facade, "SetHost", {byref(h)}), a::ok);
    };
    host->answers["direct vornixenginegetpicturequality"].result = std::int32_t(3);
    ASSERT_EQ(facade->call("VORNIX_engine_get_picture_quality", none, result), a::ok);
    EXPECT_EQ(result, Value(std::int32_t(3)));
    EXPECT_EQ(host_ref->ref_count(), 1u);  // let go by the facade once the call ended
    for (int round = 0; round < 2; ++round)
        ASSERT_EQ(facade->call("VORNIX_engine_get_picture_quality", none, result), a::ok);
    ASSERT_EQ(other->calls.size(), 2u);
    EXPECT_EQ(other->calls[1].name, "vornixenginegetpicturequality");

    {
        Value back(host_ref);
        ASSERT_EQ(call(facade, "SetHost", {byref(back)}), a::ok);
    }
    ASSERT_EQ(facade->call("VORNIX_engine_get_picture_quality", none, result), a::ok);
    a::object *plain = facade.get();
    facade.get()->add_ref();
    facade.reset();  // the plug-in's own reference is the last
    host->answers["direct vornixenginegetpicturequality"].during = [plain] { plain->release(); };
    host->answers["direct vornixenginegetpicturequality"].result = std::int32_t(4);
    EXPECT_EQ(plain->call("VORNIX_engine_get_picture_quality", none, result), a::ok);
    EXPECT_EQ(result, Value(std::int32_t(4)));
    EXPECT_EQ(host_ref->ref_count(), 1u);  // the facade is gone and has released its host
    EXPECT_EQ(host->calls.back().name, "direct vornixenginegetpicturequality");
}

TEST(HobrinFacade, HostLifeCycle) {
    Object facade = make(kPluginFrameworkClass.progid);
    auto *host = new RecordingHost;
    Object h(host);
    EXPECT_EQ(call(facade, "GetAppLCID"), a::failed);  // no host yet
    EXPECT_EQ(a::get_error_info().number, 91);
    Value hv(h);
    ASSERT_EQ(call(facade, "SetHost", {byref(hv)}), a::ok);
    EXPECT_EQ(h->ref_count(), 3u);  // ours, the value's, the facade's
    EXPECT_EQ(call(facade, "GetAppLCID"), a::ok);
    // Not a host: 13, and the host before stays.
    Value other(make(kUndoRedoStackClass.progid));
    EXPECT_EQ(call(facade, "SetHost", {byref(other)}), a::failed);
    EXPECT_EQ(a::get_error_info().number, 13);
    EXPECT_EQ(call(facade, "UpdateCameras"), a::ok);
    EXPECT_EQ(host->calls.back().name, "updatecameras");
    // Nothing: back to no host, the host released.
    Value nothing(Object{});
    ASSERT_EQ(call(facade, "SetHost", {byref(nothing)}), a::ok);
    EXPECT_EQ(h->ref_count(), 2u);
    EXPECT_EQ(call(facade, "UpdateCameras"), a::failed);
    EXPECT_EQ(a::get_error_info().number, 91);
}

// The plug-in drops its last reference to the facade inside a host call: the call still ends well.
TEST(HobrinFacade, TheLastReferenceDroppedInsideAHostCall) {
    auto *host = new RecordingHost;
    Object h(host);
    a::object *facade = create(kPluginFrameworkClass.progid);
    Value hv(h);
    std::vector<Value> set{byref(hv)};
    Value ignored;
    ASSERT_EQ(facade->call("SetHost", set, ignored), a::ok);
    host->answers["getapplcid"].during = [facade] { facade->release(); };
    host->answers["getapplcid"].result = std::int32_t(409);
    std::vector<Value> none;
    Value lcid;
    EXPECT_EQ(facade->call("GetAppLCID", none, lcid), a::ok);
    EXPECT_EQ(lcid, Value(std::int32_t(409)));
    EXPECT_EQ(h->ref_count(), 2u);  // the facade is gone and has released its host
}

TEST(HobrinFacade, GetToolbarWidth) {
    struct Case {
        std::vector<double> widths;
        bool with_width;
        status st;
        std::int32_t width_or_error;
    } cases[] = {
        {{10.5, 10.5}, true, a::ok, 20},  // 10 after the first sum, 20.5 to 20 after the second
        {{}, true, a::ok, 0},
        {{0.5, 1.5}, true, a::ok, 2},
        {{0, 7, 0}, true, a::ok, 7},      // hidden buttons are 0 wide
        {{1}, false, a::failed, 438},
        {{2147483647.0, 1}, true, a::failed, 6},
    };
    Object facade = make(kPluginFrameworkClass.progid);  // no host: not needed
    for (const Case &c : cases) {
        Value t(toolbar(c.widths, c.with_width)), r;
        std::vector<Value> args{byref(t)};
        status st = facade->call("GetToolbarWidth", args, r);
        EXPECT_EQ(st == a::ok, c.st == a::ok);
        if (st == a::ok) {
            EXPECT_EQ(r, Value(c.width_or_error));
        } else {
            EXPECT_EQ(a::get_error_info().number, c.width_or_error);
        }
    }
    Value nothing(Object{}), r;
    std::vector<Value> args{byref(nothing)};
    EXPECT_NE(facade->call("GetToolbarWidth", args, r), a::ok);
    EXPECT_EQ(a::get_error_info().number, 91);
}

// The C++ members forward by the same rule.
TEST_F(FacadeWithHost, CppMembersForwardToo) {
    auto *f = static_cast<PluginFramework *>(facade.get());
    host->answers["getselectedentity"].writes = {{0, std::int32_t(entityGroup)}, {1, std::int32_t(77)}};
    Long type = 0, handle = 0;
    ASSERT_EQ(f->GetSelectedEntity(type, handle), a::ok);
    EXPECT_EQ(type, entityGroup);
    EXPECT_EQ(handle, 77);
    host->answers["addgroup"].result = std::int32_t(-1);
    Long r = 0;
    ASSERT_EQ(f->AddGroup(5, 0, &r), a::ok);
    EXPECT_EQ(r, -1);
}

}  // namespace
}  // namespace hobrin::test
