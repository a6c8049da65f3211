// The spin box as a component object: made by its ProgID from the class registry, its properties
// by dispatch id and by name, its events into a connected sink.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qt_app.h"
#include "spinner/identity.h"
#include "spinner/spinner.h"
#include "support/scratch_dir.h"
#include "vxplatform/automation.h"

namespace twirlex {
namespace {

namespace a = vxp::automation;

// Registers the control library in a class registry kept in a scratch directory, makes a spin box
// by its ProgID and uses it as a host would, through invoke() and call(). The fixture's get() and
// let() differ in the number of arguments: none reads a property, one writes it. For events, a
// test connects this sink, which notes each dispatch id before it may throw, and sends mouse
// events to the widget behind the object.
class RecordingSink : public a::object {
public:
    std::vector<std::int32_t> events;
    a::status invoke(std::int32_t id, std::vector<a::value> &args, a::value &) override {
        events.push_back(id);
        if (throws) throw std::runtime_error("sink failed");
        return a::ok;
    }
    bool throws = false;
};

class SpinnerObjectTest : public ::testing::Test {
protected:
    // The order matters: widgets need the QApplication, and the registry file must be set before
    // the library registers and the object is looked up. Google Test's ASSERT macros cannot be
    // used in a constructor, so a failure here does not stop the test.
    SpinnerObjectTest() {
        test::qt_app();
        a::set_class_registry_file(scratch.file("classes.ini"));
        EXPECT_EQ(a::register_library(TWIRLEX_LIBRARY), 1);
        EXPECT_EQ(a::create_object(kProgId, spinner), a::ok) << a::get_error_info().description;
    }
    ~SpinnerObjectTest() override { a::set_class_registry_file(""); }

    a::value get(std::int32_t id) {
        std::vector<a::value> none;
        a::value out;
        EXPECT_EQ(spinner->invoke(id, none, out), a::ok);
        return out;
    }
    a::status let(std::int32_t id, a::value v) {
        std::vector<a::value> one{v};
        a::value ignored;
        return spinner->invoke(id, one, ignored);
    }
    // The interface pointer is taken back as a QWidget before the downcast; going straight to
    // Spinner would skip any base class offset.
    Spinner *widget() { return static_cast<Spinner *>(static_cast<QWidget *>(spinner->query_interface(kWidgetInterfaceId))); }

    // Members are destroyed in reverse order, so the spin box goes first, while the fake pointer
    // and the scratch directory still exist.
    vxtest::scratch_dir scratch;
    vxp::fake_cursor pointer;
    a::ref<a::object> spinner;
};

TEST_F(SpinnerObjectTest, EveryPropertyByDispatchIdAndByName) {
    ASSERT_TRUE(spinner);
    struct Case {
        std::int32_t id;
        const char *name;
        a::value initial, set;
    };
    const Case cases[] = {
        {0x68030005, "Min", -1e31, -4.5},
        {0x68030004, "Max", 1e31, 99.0},
        {0x68030003, "Value", 0.0, 12.3456},
        {0x68030002, "Increment", 1.0, 0.25},
        {0x68030001, "Snap", std::int32_t{0}, std::int32_t{3}},
        {0x68030000, "DecimalAccuracy", std::int32_t{2}, std::int32_t{4}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(spinner->id_of_name(c.name), c.id) << c.name;
        EXPECT_EQ(get(c.id), c.initial) << c.name;
        EXPECT_EQ(let(c.id, c.set), a::ok) << c.name;
        EXPECT_EQ(get(c.id), c.set) << c.name;
    }
    std::vector<a::value> args{std::string("7")};
    a::value out;
    EXPECT_EQ(spinner->call("vALUE", args, out), a::ok);  // names without case; numeric text
    // With no argument left, the same call reads the property: the text 7 comes back as the number
    // 7.0.
    args.clear();
    EXPECT_EQ(spinner->call("Value", args, out), a::ok);
    EXPECT_EQ(out, a::value{7.0});
    EXPECT_EQ(let(0x68030003, std::string("seven")), a::failed);
    EXPECT_EQ(a::get_error_info().number, 13);
    // 1e12 is a valid number but does not fit a std::int32_t, so the error differs from the one
    // for text.
    EXPECT_EQ(let(0x68030000, 1e12), a::failed);
    EXPECT_EQ(a::get_error_info().number, 6);
    EXPECT_EQ(spinner->call("Tag", args, out), a::unknown_name);
}

TEST_F(SpinnerObjectTest, EventsReachTheConnectedSink) {
    a::ref<RecordingSink> sink(new RecordingSink);
    auto *events = static_cast<a::connectable *>(spinner->query_interface(a::connectable_iid));
    ASSERT_NE(events, nullptr);
    ASSERT_TRUE(events->connect_events(sink.get()));
    // One reference is held by sink, the other by the connection, which must give it back on
    // disconnecting.
    EXPECT_EQ(sink->ref_count(), 2u);

    // A Value let shows the value and raises nothing.
    EXPECT_EQ(let(kDispValue, 3.0), a::ok);
    Spinner *w = widget();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->text_box()->text(), "3");
    EXPECT_TRUE(sink->events.empty());

    UpDown *u = w->up_down();
    QPointF up(8, u->height() * 0.25);
    test::send_mouse(u, QEvent::MouseButtonPress, up, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(sink->events, (std::vector<std::int32_t>{kEventMouseDown, kEventChanged}));
    test::send_mouse(u, QEvent::MouseButtonRelease, up, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(sink->events, (std::vector<std::int32_t>{kEventMouseDown, kEventChanged, kEventMouseUp,
                                                        kEventChangedStatic}));
    EXPECT_EQ(std::get<double>(get(kDispValue)), 4);

    sink->throws = true;  // the host's failure stays with the host
    test::send_mouse(u, QEvent::MouseButtonPress, up, Qt::LeftButton, Qt::LeftButton);
    test::send_mouse(u, QEvent::MouseButtonRelease, up, Qt::LeftButton, Qt::NoButton);
    // The sink already throws at MouseDown, yet the press still goes on to step from 4 to 5.
    EXPECT_EQ(std::get<double>(get(kDispValue)), 5);

    events->disconnect_events();
    EXPECT_EQ(sink->ref_count(), 1u);
}

TEST_F(SpinnerObjectTest, UnknownClassesAreNotMade) {
    a::ref<a::object> other;
    EXPECT_EQ(a::create_object("Twirlex.Other", other), a::failed);
    EXPECT_FALSE(other);
}

}  // namespace
}  // namespace twirlex
