// The value vocabulary: conversions as the run time makes them, references that write through to
// the caller's variable or array element, arrays by absolute index, and members called from tables.
#include <gtest/gtest.h>

#include <limits>

#include "vxplatform/automation.h"
#include "vxplatform/automation_thunks.h"

namespace {

namespace a = vxp::automation;

// Checks how tagged values convert, refer to one another, index arrays and carry arguments into
// C++ members. Conversions and stores return false on failure, array access throws, and dispatch
// returns a status. The reason for a failed conversion or dispatch is read from an error record
// outside the call, so each check of it must directly follow the call it belongs to. The last part
// builds a small object and a table of its members, then calls them by number with good and bad
// argument lists.
TEST(AutomationValues, ConversionsAsTheRunTimeMakesThem) {
    // A row with ok true uses want and ignores error; a row with ok false does the opposite.
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and true becomes -1.
    struct Case {
        a::value from;
        bool ok;
        std::int32_t want;
        int error;
    } cases[] = {
        {std::monostate{}, true, 0, 0},      {true, true, -1, 0},
        {2.5, true, 2, 0},                   {3.5, true, 4, 0},
        {-2.5, true, -2, 0},                 {std::string(" 12 "), true, 12, 0},
        {std::string(""), false, 0, 13},     {std::string("x"), false, 0, 13},
        {2147483647.5, false, 0, 6},         {std::uint8_t{200}, true, 200, 0},
        {std::int16_t{-7}, true, -7, 0},     {1.5f, true, 2, 0},
        {a::ref<a::object>(), false, 0, 13}, {a::array_box(a::make_array(a::vt::Long, 0, 1)), false, 0, 13},
        {a::null_text_t{}, false, 0, 13},
    };
    for (const Case &c : cases) {
        std::int32_t out = 0;
        // Several neighbouring rows expect 13, so without this a failure that recorded nothing
        // would pass on the number left by the row before.
        a::clear_error_info();
        // The printed index is the variant's alternative, not the row: 2.5 and 3.5 print the same
        // one.
        EXPECT_EQ(a::as_long(c.from, out), c.ok) << c.from.index();
        if (c.ok) {
            EXPECT_EQ(out, c.want) << c.from.index();
        } else {
            EXPECT_EQ(a::get_error_info().number, c.error) << c.from.index();
        }
    }
    std::uint8_t byte = 0;
    // One past each end of 0..255. The value must be refused, not wrapped to 0 or 255.
    EXPECT_FALSE(a::as_byte(std::int32_t(256), byte));
    EXPECT_FALSE(a::as_byte(std::int32_t(-1), byte));
    std::int16_t integer = 0;
    EXPECT_FALSE(a::as_integer(std::int32_t(40000), integer));
    std::string text;
    EXPECT_TRUE(a::as_text(a::null_text_t{}, text));
    EXPECT_EQ(text, "");
    a::value kept;
    // Unlike as_text above, which reads a null text as "", coerce to String must not turn it into
    // an empty string.
    EXPECT_TRUE(a::coerce(a::null_text_t{}, a::vt::String, kept));
    EXPECT_TRUE(std::holds_alternative<a::null_text_t>(kept));  // a null text stays null
}

TEST(AutomationValues, ReferencesWriteThroughKeepingTheTargetsKind) {
    a::value variable(std::int16_t{3});
    // The reference holds the address of variable, which must therefore outlive it. kind_of looks
    // through it and reports the target's kind.
    a::value ref(a::byref{&variable});
    EXPECT_EQ(a::kind_of(ref), a::vt::Integer);
    EXPECT_TRUE(a::store(ref, 7.4));
    EXPECT_EQ(variable, a::value(std::int16_t{7}));
    EXPECT_FALSE(a::store(ref, 1e9));  // does not fit: the variable keeps its value
    EXPECT_EQ(variable, a::value(std::int16_t{7}));
    // An empty target has no kind to keep, so it takes the stored text unchanged.
    a::value empty;
    a::value to_empty(a::byref{&empty});
    EXPECT_TRUE(a::store(to_empty, std::string("any")));
    EXPECT_EQ(empty, a::value(std::string("any")));
    // An element of an array, by reference.
    a::value arr(a::array_box(a::make_array(a::vt::Double, 5, 7)));
    // The index counts from the lower bound: with bounds 5..7, index 6 is items[1]. The pointer
    // leads into the array's own storage, so the store below shows up in arr.
    a::value *element = a::element_at(std::get<a::array_box>(arr).get(), 6);
    ASSERT_NE(element, nullptr);
    a::value to_element(a::byref{element});
    EXPECT_TRUE(a::store(to_element, std::int32_t(3)));
    EXPECT_EQ(std::get<a::array_box>(arr).get().items[1], a::value(3.0));
    // A chain of references that returns to its start ends, and leaves the reference itself.
    a::value x, y(a::byref{&x});
    // This closes the loop x to y to x. Following references without a limit would never return
    // from kind_of.
    x = a::byref{&y};
    EXPECT_EQ(a::kind_of(x), a::vt::Variant);
}

TEST(AutomationValues, ArraysByAbsoluteIndex) {
    a::value v(a::array_box(a::make_array(a::vt::Long, -1, 1)));
    // Works on v itself, not on a copy, which is why set_long(0, 9) further down makes v differ
    // from its earlier copy.
    a::array_arg arr(&v);
    EXPECT_EQ(arr.upper(), 1);
    arr.set_long(-1, 5);
    EXPECT_EQ(arr.get_long(-1), 5);
    EXPECT_THROW(arr.get_long(2), a::run_time_error);
    EXPECT_THROW(arr.set_double(-2, 1), a::run_time_error);
    a::array two = a::make_array(a::vt::Long, 0, 1);
    // Only the list of dimensions grows; the items stay as they were made. The access must be
    // refused for its dimension count before an item is looked up.
    two.dims.push_back({0, 1});
    a::value grid(a::array_box(std::move(two)));
    EXPECT_THROW(a::array_arg(&grid).get_long(0), a::run_time_error);  // two dimensions
    a::value text(std::string("no array"));
    // Caught by hand because the number matters as well as the type; FAIL covers the case where
    // nothing is thrown.
    try {
        a::array_arg(&text).get_long(0);
        FAIL();
    } catch (const a::run_time_error &e) {
        EXPECT_EQ(e.number, 9);
    }
    // Copies are deep.
    a::value copy = v;
    arr.set_long(0, 9);
    EXPECT_NE(copy, v);
}

// Target of the table calls: Twice covers a plain argument, one written back and a result, while
// Fails records error 5 under its own source name.
class Sample : public a::object {
public:
    a::status Twice(std::int32_t n, std::int32_t &out, double *result) {
        out = 2 * n;
        *result = n + 0.5;
        return a::ok;
    }
    a::status Fails(const std::string &why) { return a::fail(5, "Sample", why); }
};

// Both statics are built on the first call and last until the program ends, so the returned
// reference stays valid.
const a::interface_info &sample_table() {
    static const a::member_info rows[] = {
        [] {
            a::member_info m;
            m.name = "Twice";
            m.dispid = 1;
            m.result = a::vt::Double;
            // Counts the caller's arguments only. Twice has three C++ parameters, but the last one
            // is the result, described by m.result.
            m.count = 2;
            m.params[0] = {"n", a::vt::Long};
            m.params[1] = {"out", a::vt::Long, a::vt::None, a::by_ref};
            // The member pointer is a template argument, so members with different signatures fit
            // the same call field.
            m.call = &a::thunk_of<&Sample::Twice>::call;
            return m;
        }(),
        [] {
            a::member_info m;
            m.name = "Fails";
            m.dispid = 2;
            m.count = 1;
            m.params[0] = {"why", a::vt::String, a::vt::None, a::optional};
            m.call = &a::thunk_of<&Sample::Fails>::call;
            return m;
        }(),
    };
    // The 2 must match the number of rows above.
    static const a::interface_info info{"_Sample", "{sample}", rows, 2};
    return info;
}

TEST(AutomationValues, MembersCalledFromATable) {
    Sample *s = new Sample;
    // Holds the object for the whole test; s is a plain pointer and is not deleted here.
    a::ref<a::object> hold(s);
    EXPECT_EQ(a::dispid_of(sample_table(), "TWICE"), 1);
    EXPECT_EQ(a::dispid_of(sample_table(), "thrice"), -1);
    a::value out(std::int32_t(0)), result;
    // The text "21" must become the Long 21 on the way in, giving 2 * 21 = 42 in out and 21 + 0.5
    // = 21.5 as result.
    std::vector<a::value> args{std::string("21"), a::byref{&out}};
    ASSERT_EQ(a::dispatch(*s, sample_table(), 1, args, result), a::ok);
    EXPECT_EQ(out, a::value(std::int32_t(42)));  // written through
    EXPECT_EQ(result, a::value(21.5));
    std::vector<a::value> few{std::int32_t(1)};
    EXPECT_EQ(a::dispatch(*s, sample_table(), 1, few, result), a::failed);
    EXPECT_EQ(a::get_error_info().number, 450);
    // The count is right here, but the second argument is marked missing and its row is not
    // optional: 449, where the short list above gives 450.
    std::vector<a::value> missing{std::int32_t(1), a::missing_t{}};
    EXPECT_EQ(a::dispatch(*s, sample_table(), 1, missing, result), a::failed);
    EXPECT_EQ(a::get_error_info().number, 449);
    std::vector<a::value> bad{std::string("x"), a::byref{&out}};
    EXPECT_EQ(a::dispatch(*s, sample_table(), 1, bad, result), a::failed);
    EXPECT_EQ(a::get_error_info().number, 13);
    std::vector<a::value> none;
    EXPECT_EQ(a::dispatch(*s, sample_table(), 2, none, result), a::failed);  // optional left out
    // The source shows that Fails itself ran, and that the call was not turned down for its absent
    // argument.
    EXPECT_EQ(a::get_error_info().source, "Sample");
    EXPECT_EQ(a::dispatch(*s, sample_table(), 3, none, result), a::unknown_name);
    EXPECT_EQ(a::get_error_info().number, 438);
}

TEST(AutomationValues, ErrorDescriptions) {
    EXPECT_EQ(a::error_description(91), "Object variable or With block variable not set");
    EXPECT_EQ(a::error_description(438), "Object doesn't support this property or method");
    EXPECT_EQ(a::error_description(9), "Subscript out of range");
    EXPECT_EQ(a::error_description(12345), "Application-defined or object-defined error");
}

}  // namespace
