// Every engine member of the facade (and the host-only members 52, 53 and 594) called by a plug-in
// through the real facade, host object and bridge over the probe engine, which logs each export's
// call and answers a pattern. The cases are made from the members' tables, not written per member.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "bridge_host.h"
#include "hobrin/identity.h"

namespace bridge_test {
namespace {

using braxel::engine::EngineBridge;
using vxp::automation::member_info;
using vxp::automation::vt;

std::string number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The lines the probe (the one the binding has loaded) logged since it was last told to forget.
std::vector<std::string> probe_calls() {
    std::vector<std::string> lines;
    void *lib = dlopen(PROBE_ENGINE, RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return lines;
    auto count = reinterpret_cast<int (*)()>(dlsym(lib, "probe_call_count"));
    auto line = reinterpret_cast<const char *(*)(int)>(dlsym(lib, "probe_call"));
    for (int i = 0; count && line && i < count(); ++i) lines.emplace_back(line(i));
    dlclose(lib);
    return lines;
}

void probe_forget() {
    void *lib = dlopen(PROBE_ENGINE, RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return;
    if (auto forget = reinterpret_cast<void (*)()>(dlsym(lib, "probe_forget"))) forget();
    dlclose(lib);
}

// The arguments a plug-in passes to a member, from its row: numbers from the parameter's place,
// short texts, arrays of 64 elements from index 0, variables for the by-reference ones.
struct Call {
    std::vector<Value> held;       // the caller's own variables
    std::vector<Value> arguments;  // what is passed (references to `held`)
    std::string expected;          // the probe's line up to the result
};

Value element0(const Value &v) {
    const auto *box = std::get_if<a::array_box>(&a::deref(v));
    return box ? box->get().items[0] : a::deref(v);
}

std::string as_logged(const Value &v) {
    double d = 0;
    a::as_double(v, d);
    return number(d);
}

Call make_call(const member_info &m, int host_position) {
    Call c;
    c.held.resize(m.count);
    c.arguments.resize(m.count);
    std::vector<std::string> logged(m.count);
    for (std::size_t i = 0; i < m.count; ++i) {
        const a::param_info &p = m.params[i];
        const int k = static_cast<int>(i);
        if (p.type == vt::Array) {
            a::array arr = a::make_array(p.element, 0, 63);
            for (std::size_t e = 0; e < arr.items.size(); ++e) {
                const double v = (k + 1) * 100 + static_cast<double>(e);
                arr.items[e] = p.element == vt::Double ? Value(v + 0.5)
                               : p.element == vt::Byte ? Value(static_cast<std::uint8_t>(v))
                                                       : Value(static_cast<std::int32_t>(v));
            }
            c.held[i] = a::array_box(std::move(arr));
        } else if (p.type == vt::Long) {
            c.held[i] = static_cast<std::int32_t>(2 + k);
        } else if (p.type == vt::Double) {
            c.held[i] = 1.5 + k;
        } else if (p.type == vt::Byte) {
            c.held[i] = static_cast<std::uint8_t>(3 + k);
        } else if (p.type == vt::Integer) {
            c.held[i] = static_cast<std::int16_t>(4 + k);
        } else if (p.type == vt::String) {
            c.held[i] = std::string(p.flags & a::by_ref ? "ab" : "t" + std::to_string(k));
        }
        const EngineBridge::parameter how = EngineBridge::parameter_of(host_position, i);
        if (how.kind == 'H') {  // a Double heading a row: the first element of a long array of doubles
            a::array arr = a::make_array(vt::Double, 0, 63);
            for (std::size_t e = 0; e < arr.items.size(); ++e) arr.items[e] = (k + 1) * 100 + e + 0.5;
            c.held[i] = a::array_box(std::move(arr));
        }
        c.arguments[i] = (p.flags & a::by_ref) || p.type == vt::Array ? Value(a::byref{&c.held[i]}) : c.held[i];
        switch (how.kind) {
        case 's': logged[i] = "\"" + std::get<std::string>(c.held[i]) + "\""; break;
        case 'f': logged[i] = "1"; break;
        case 'B': break;  // after the loop: its size is another parameter
        case 'L': case 'D': case 'Y': case 'H': case 'a': case 'n': case 'y':
            logged[i] = "[" + as_logged(element0(c.held[i])) + "]";
            break;
        default: logged[i] = as_logged(c.held[i]);
        }
    }
    for (std::size_t i = 0; i < m.count; ++i)
        if (EngineBridge::parameter_of(host_position, i).kind == 'B')
            logged[i] = "size " + as_logged(c.held[i + 1]);
    c.expected = std::string(EngineBridge::export_name(host_position)) + "(";
    for (std::size_t i = 0; i < m.count; ++i) c.expected += (i ? ", " : "") + logged[i];
    c.expected += ")";
    return c;
}

// The host position a facade member's forward reaches: the host member of its name.
int host_position_of(const char *facade_name) {
    std::string name;
    for (const char *ch = facade_name; *ch; ++ch)
        if (*ch != '_') name += *ch;
    const std::int32_t id = vxp::automation::dispid_of(host_interface(), name);
    return id < 0 ? -1 : id - host_dispid(0);
}

// Checks one call against the probe's line: arguments in order with their values, outputs in the
// caller's variables, the result as the member hands it over.
void check_call(const member_info &m, int host_position, Call &c, status st, const Value &result) {
    SCOPED_TRACE(m.name);
    ASSERT_EQ(st, a::ok) << a::get_error_info().description;
    const std::vector<std::string> lines = probe_calls();
    ASSERT_FALSE(lines.empty());
    const std::string &line = lines[0];
    ASSERT_EQ(line.substr(0, c.expected.size()), c.expected);
    // One export per member; the file buffer is then freed by its own export.
    const bool frees = std::string(EngineBridge::export_name(host_position)) == "VORNIX_utilities_file_to_memory";
    ASSERT_EQ(lines.size(), frees ? 2u : 1u);
    if (frees) { EXPECT_EQ(lines[1].rfind("VORNIX_utilities_free_file_memory(", 0), 0u); }
    const std::string tail = line.substr(c.expected.size());
    for (std::size_t i = 0; i < m.count; ++i) {
        const EngineBridge::parameter how = EngineBridge::parameter_of(host_position, i);
        if (how.kind == 'B') {
            EXPECT_EQ(std::get<std::string>(c.held[i]), "pr") << "a text buffer keeps its length";
        } else if (how.written) {
            double got = 0;
            a::as_double(element0(c.held[i]), got);
            const double pattern = (i + 1) * 10 + (m.params[i].type == vt::Double ||
                                                    (m.params[i].type == vt::Array && m.params[i].element == vt::Double) ||
                                                    how.kind == 'H' ? 0.25 : 0);
            EXPECT_EQ(got, pattern) << "output " << i;
        } else if (m.params[i].type == vt::String) {
            EXPECT_EQ(a::deref(c.held[i]), Value(std::string("t" + std::to_string(i)))) << "a text by value comes back as it was";
        }
    }
    if (m.result == vt::None) {
        EXPECT_EQ(result, Value());
        return;
    }
    ASSERT_EQ(tail.substr(0, 4), " -> ");
    const std::string answer = tail.substr(4);
    if (m.result == vt::String) {
        EXPECT_EQ(result, Value(answer.substr(1, answer.size() - 2)));
        return;
    }
    const double logged = std::stod(answer);
    const std::string export_name = EngineBridge::export_name(host_position);
    const bool address = export_name == "VORNIX_bitmap_get_memory" || export_name == "VORNIX_polygon_get_my_own_data" ||
                         export_name == "VORNIX_track_get_points";
    const auto as_address = static_cast<std::uintptr_t>(std::stoull(answer));
    if (address) {
        double id = 0;
        a::as_double(result, id);
        EXPECT_NE(id, 0);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(vxp::automation::address_of(static_cast<std::int32_t>(id))), as_address);
    } else if (export_name == "VORNIX_bitmap_get_palette") {
        EXPECT_EQ(result, Value(static_cast<std::int16_t>(as_address & 0xFFFF)));
    } else if (export_name == "VORNIX_utilities_file_to_memory") {
        EXPECT_EQ(result, Value(static_cast<std::uint8_t>(as_address & 0xFF)));
    } else if (m.result == vt::Double) {
        EXPECT_EQ(result, Value(logged));
    } else if (m.result == vt::Byte) {
        EXPECT_EQ(result, Value(static_cast<std::uint8_t>(static_cast<long long>(logged) & 0xFF)));
    } else {
        EXPECT_EQ(result, Value(static_cast<std::int32_t>(logged)));
    }
}

class ProbeEngine : public ::testing::Test {
protected:
    void SetUp() override { use_engine(PROBE_ENGINE); }
    void TearDown() override { use_engine(""); }
};

TEST_F(ProbeEngine, EveryEngineMemberOfTheFacadeReachesItsExportThroughHostAndBridge) {
    Object f = facade();
    const auto &table = facade_interface();
    int called = 0;
    for (int p = 2; p <= 568; ++p) {
        const member_info &m = table.members[p];
        const int host = host_position_of(m.name);
        ASSERT_GE(host, 45) << m.name;
        if (host == 58 || host == 59) continue;  // the editor's walks, tested on the engine
        Call c = make_call(m, host);
        Value result;
        probe_forget();
        status st = f->invoke(f->id_of_name(m.name), c.arguments, result);
        check_call(m, host, c, st, result);
        ++called;
    }
    EXPECT_EQ(called, 565);
}

TEST_F(ProbeEngine, TheHostOnlyMembersAreReachedOnTheHostObject) {
    Object host(new BridgeHost);
    for (int p : {52, 53, 594}) {
        const member_info &m = host_interface().members[p];
        Call c = make_call(m, p);
        Value result;
        probe_forget();
        status st = host->invoke(host_dispid(p), c.arguments, result);
        check_call(m, p, c, st, result);
    }
    Object f = facade();
    EXPECT_EQ(f->id_of_name("VORNIX_engine_get_log_window_target"), -1);
}

// A value as the caller sees it: its kind and contents, references followed, arrays element by element.
std::string describe(const Value &held) {
    const Value &v = a::deref(held);
    if (const auto *box = std::get_if<a::array_box>(&v)) {
        const a::array &arr = box->get();
        std::string out = "array " + std::to_string(static_cast<int>(arr.element)) + " from " +
                          std::to_string(arr.dims.empty() ? 0 : arr.dims[0].lower) + " {";
        for (const Value &e : arr.items) out += describe(e) + ",";
        return out + "}";
    }
    std::string text;
    if (std::holds_alternative<a::null_text_t>(v)) text = "null";
    else if (!std::holds_alternative<a::missing_t>(v)) a::as_text(v, text);
    a::clear_error_info();
    return std::to_string(v.index()) + ":" + text;
}

// The shapes of arguments a plug-in may pass: the usual one and those the direct call must leave
// to the late-bound one (conversions, references, wrong counts, missing, short or offset arrays).
enum class Shape {
    usual, numbers_of_other_kinds, numbers_by_reference, arrays_by_chained_reference, elements_of_other_kinds,
    one_fewer, one_more, first_missing, arrays_of_one, arrays_from_one, text_for_number, empty_for_number,
};
constexpr Shape kShapes[] = {Shape::usual, Shape::numbers_of_other_kinds, Shape::numbers_by_reference,
                             Shape::arrays_by_chained_reference, Shape::elements_of_other_kinds, Shape::one_fewer,
                             Shape::one_more, Shape::first_missing, Shape::arrays_of_one, Shape::arrays_from_one,
                             Shape::text_for_number, Shape::empty_for_number};

struct ShapedCall {
    Call call;
    std::vector<Value> links = std::vector<Value>(a::max_params);  // the middle links of chained references
};

ShapedCall shaped_call(const member_info &m, int host_position, Shape shape) {
    ShapedCall sc{make_call(m, host_position)};
    std::vector<Value> &held = sc.call.held, &args = sc.call.arguments;
    bool first_number_done = false;
    for (std::size_t i = 0; i < m.count; ++i) {
        const bool by_value = !(m.params[i].flags & a::by_ref) && m.params[i].type != vt::Array;
        const bool number = by_value && (m.params[i].type == vt::Long || m.params[i].type == vt::Double);
        auto *box = std::get_if<a::array_box>(&held[i]);
        switch (shape) {
        case Shape::numbers_of_other_kinds:
            // A Double for a Long rounds (to the next whole number here), never truncates.
            if (number && m.params[i].type == vt::Long) args[i] = std::get<std::int32_t>(held[i]) + 0.75;
            if (number && m.params[i].type == vt::Double) args[i] = static_cast<float>(std::get<double>(held[i]));
            break;
        case Shape::numbers_by_reference:
            if (by_value) args[i] = a::byref{&held[i]};
            break;
        case Shape::arrays_by_chained_reference:
            if (box) {
                sc.links[i] = a::byref{&held[i]};
                args[i] = a::byref{&sc.links[i]};
            }
            break;
        case Shape::elements_of_other_kinds:
            if (box && box->get().element == vt::Double) {
                a::array arr = a::make_array(vt::Variant, 0, 63);
                for (std::size_t e = 0; e < arr.items.size(); ++e)
                    arr.items[e] = static_cast<float>(std::get<double>(box->get().items[e]));
                held[i] = a::array_box(std::move(arr));
            }
            break;
        case Shape::arrays_of_one:
        case Shape::arrays_from_one:
            if (box) {
                a::array arr = box->get();
                if (shape == Shape::arrays_of_one) {
                    arr.items.resize(1);
                    arr.dims[0].count = 1;
                } else {
                    arr.dims[0].lower = 1;
                }
                held[i] = a::array_box(std::move(arr));
            }
            break;
        case Shape::text_for_number:
        case Shape::empty_for_number:
            if (number && !first_number_done) {
                args[i] = shape == Shape::text_for_number ? Value(std::string("x")) : Value();
                first_number_done = true;
            }
            break;
        default: break;
        }
    }
    if (shape == Shape::one_fewer && !args.empty()) args.pop_back();
    if (shape == Shape::one_more) args.emplace_back(std::int32_t{0});
    if (shape == Shape::first_missing && !args.empty()) args[0] = a::missing_t{};
    return sc;
}

// Everything a call leaves behind: its status, the error record, its result, the caller's
// variables and the probe's lines.
std::string trace_of(status st, const Value &result, const ShapedCall &sc) {
    const a::error_info e = a::get_error_info();
    std::string out = "status " + std::to_string(st) + " error " + std::to_string(e.number) + " " + e.description +
                      " | " + e.source + "\nresult " + describe(result) + "\n";
    for (const Value &v : sc.call.held) out += "held " + describe(v) + "\n";
    for (const std::string &line : probe_calls()) out += "probe " + line + "\n";
    return out;
}

// A host that offers its engine calls to the facade and one that does not: every engine member, in
// every shape of arguments, leaves the same trace. The usual shape of Longs and Doubles is taken
// directly, and no member with a parameter of another kind is.
TEST_F(ProbeEngine, TheDirectEngineCallLeavesTheSameTraceAsTheLateBoundOne) {
    auto *offering = new BridgeHost;
    auto *plain = new BridgeHost;
    plain->offer_engine_calls = false;
    Object direct_facade = facade_over(Object(offering)), late_facade = facade_over(Object(plain));
    const auto &table = facade_interface();
    std::set<std::string> taken_with_arrays;
    for (int p = 2; p <= 568; ++p) {
        const member_info &m = table.members[p];
        const int host = host_position_of(m.name);
        if (host == 58 || host == 59) continue;  // the editor's walks: always late-bound
        bool numbers_only = true, usual_kinds_only = true;
        for (std::size_t i = 0; i < m.count; ++i) {
            const char kind = EngineBridge::parameter_of(host, i).kind;
            numbers_only = numbers_only && (kind == 'l' || kind == 'd');
            usual_kinds_only = usual_kinds_only && (kind == 'l' || kind == 'd' || kind == 'a' || kind == 'H');
        }
        auto run = [&](Object &f, Shape shape) {
            ShapedCall sc = shaped_call(m, host, shape);
            Value result = std::int32_t{-7};
            a::clear_error_info();
            probe_forget();
            const status st = f->invoke(f->id_of_name(m.name), sc.call.arguments, result);
            return trace_of(st, result, sc);
        };
        // A plug-in's first call of a member binds the export and finds the host member by its
        // name: late-bound through either facade.
        run(late_facade, Shape::usual);
        run(direct_facade, Shape::usual);
        for (Shape shape : kShapes) {
            SCOPED_TRACE(std::string(m.name) + " shape " + std::to_string(static_cast<int>(shape)));
            const int before = offering->direct_calls;
            const std::string direct = run(direct_facade, shape);
            ASSERT_EQ(direct, run(late_facade, shape));
            const bool taken = offering->direct_calls > before;
            if (!usual_kinds_only) {
                ASSERT_FALSE(taken);
            }
            if (shape == Shape::usual && numbers_only) {
                ASSERT_TRUE(taken);
            }
            if (shape == Shape::usual && taken && !numbers_only) taken_with_arrays.insert(m.name);
        }
    }
    EXPECT_EQ(plain->direct_calls, 0);
    // Short arrays of doubles, read or filled, are usual too.
    for (const char *name : {"VORNIX_point_get_xyz", "VORNIX_polygon_add_point", "VORNIX_math_cross"})
        EXPECT_EQ(taken_with_arrays.count(name), 1u) << name;
}

TEST(BridgeErrors, AMissingExportFailsEachCallOfItsMemberOnly) {
    use_engine(PROBE_ENGINE_NO_TURBO);
    Object f = facade();
    for (int round = 0; round < 2; ++round) {
        std::vector<Value> args{std::int32_t{1}};
        Value result;
        EXPECT_EQ(f->call("VORNIX_engine_set_turbo_mode", args, result), a::failed);
        EXPECT_EQ(a::get_error_info().number, 453);
        EXPECT_EQ(a::get_error_info().description, "Can't find DLL entry point VORNIX_engine_set_turbo_mode in vornix");
        std::vector<Value> none;
        EXPECT_EQ(f->call("VORNIX_engine_get_picture_quality", none, result), a::ok);
    }
    use_engine("");
}

TEST(BridgeErrors, NoLibraryIs53AndNoHostIs91) {
    use_engine("/nonexistent/libvornix.so");
    Object f = facade();
    std::vector<Value> none;
    Value result;
    EXPECT_EQ(f->call("VORNIX_engine_get_picture_quality", none, result), a::failed);
    EXPECT_EQ(a::get_error_info().number, 53);
    use_engine("");
    Object lone = facade(false);
    EXPECT_EQ(lone->call("VORNIX_engine_get_picture_quality", none, result), a::failed);
    EXPECT_EQ(a::get_error_info().number, 91);
}

}  // namespace
}  // namespace bridge_test
