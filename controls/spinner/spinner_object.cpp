// The spin box as a component object: hosts create it by its ProgID, reach its properties by name
// or dispatch id, connect a sink for its events and take its widget to place on their forms.
#include <QApplication>
#include <QPointer>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "spinner/identity.h"
#include "spinner/spinner.h"
#include "vxplatform/automation.h"
#include "vxplatform/numbers.h"

namespace twirlex {
namespace {

namespace a = vxp::automation;

// The cast to unsigned char matters: std::tolower is undefined for negative char values.
std::string lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Leaves the error details for the host to fetch and returns the status to pass on, so callers can
// return it directly.
a::status type_mismatch() {
    a::set_error_info({13, "Type mismatch", kProgId});
    return a::failed;
}

a::status overflow() {
    a::set_error_info({6, "Overflow", kProgId});
    return a::failed;
}

// Bridges the host's calls to a Spinner widget and the widget's signals to the host's sink. The
// widget may be destroyed by its form first, while this object lives on.
class SpinnerObject : public a::object, public a::connectable {
public:
    SpinnerObject() : widget_(new Spinner()) {
        widget_->setObjectName("Spinner");
        // These connections have no receiver object, so they last as long as the widget. The
        // destructor deletes the widget, so no lambda outlives the `this` it captured.
        QObject::connect(widget_, &Spinner::Changed, [this] { fire(kEventChanged); });
        QObject::connect(widget_, &Spinner::MouseDown, [this] { fire(kEventMouseDown); });
        QObject::connect(widget_, &Spinner::MouseUp, [this] { fire(kEventMouseUp); });
        QObject::connect(widget_, &Spinner::ChangedStatic, [this] { fire(kEventChangedStatic); });
    }

    // Names match in any letter case, which needs the table's entries to be lower case. An unknown
    // name gives -1.
    std::int32_t id_of_name(const std::string &name) const override {
        static const std::pair<const char *, std::int32_t> members[] = {
            {"min", kDispMin},           {"max", kDispMax},   {"value", kDispValue},
            {"increment", kDispIncrement}, {"snap", kDispSnap}, {"decimalaccuracy", kDispDecimalAccuracy},
        };
        std::string key = lower(name);
        for (auto [n, id] : members)
            if (key == n) return id;
        return -1;
    }

    // The argument count picks the direction: none reads the property, one writes it, more are
    // refused. Exceptions derived from std::exception become error 5 instead of reaching the host.
    a::status invoke(std::int32_t id, std::vector<a::value> &args, a::value &result) override {
        try {
            if (!widget_) {
                a::set_error_info({91, "Object variable or With block variable not set", kProgId});
                return a::failed;
            }
            if (args.size() > 1) return a::bad_arguments;
            bool let = args.size() == 1;
            switch (id) {
            case kDispMin: return real(let, args, result, &Spinner::Min, &Spinner::setMin);
            case kDispMax: return real(let, args, result, &Spinner::Max, &Spinner::setMax);
            // Writing Value stores the number as given: it skips the range rule and raises no
            // Changed.
            case kDispValue: return real(let, args, result, &Spinner::Value, &Spinner::setValue);
            case kDispIncrement: return real(let, args, result, &Spinner::Increment, &Spinner::setIncrement);
            case kDispSnap: return whole(let, args, result, &Spinner::Snap, &Spinner::setSnap);
            case kDispDecimalAccuracy:
                return whole(let, args, result, &Spinner::DecimalAccuracy, &Spinner::setDecimalAccuracy);
            default:
                a::set_error_info({438, "Object doesn't support this property or method", kProgId});
                return a::unknown_name;
            }
        } catch (const std::exception &e) {
            a::set_error_info({5, e.what(), kProgId});
            return a::failed;
        }
    }

    // Each pointer is cast to its exact base before it becomes void*, since the bases sit at
    // different addresses. A caller must cast back to that same type. The widget's entry is null
    // once the widget is gone.
    void *query_interface(const std::string &iid) override {
        if (iid == a::connectable_iid) return static_cast<a::connectable *>(this);
        if (iid == kWidgetInterfaceId) return static_cast<QWidget *>(widget_.data());
        if (iid == kInterfaceId) return static_cast<a::object *>(this);
        return nullptr;
    }

    bool connect_events(a::object *sink) override {
        // The new sink is counted before the old one is let go, so connecting the same sink again
        // can't drop its last reference. `old` takes over the reference held so far and releases
        // it on return, when sink_ already holds the new one. Null just disconnects.
        if (sink) sink->add_ref();
        a::ref<a::object> old(sink_);
        sink_ = sink;
        return true;
    }
    void disconnect_events() override { connect_events(nullptr); }

protected:
    ~SpinnerObject() override {
        // Done first, so that signals sent while the widget is torn down find no sink.
        disconnect_events();
        // A host that placed the widget may already have destroyed it with its form.
        delete widget_.data();
    }

private:
    using RealGet = double (Spinner::*)() const;
    using RealLet = void (Spinner::*)(double);
    using WholeGet = int (Spinner::*)() const;
    using WholeLet = void (Spinner::*)(int);

    // A value that is not a number leaves the property as it was and reports error 13.
    a::status real(bool let, std::vector<a::value> &args, a::value &result, RealGet get, RealLet set) {
        if (!let) {
            result = (widget_->*get)();
            return a::ok;
        }
        auto n = number_of(args[0]);
        if (!n) return type_mismatch();
        (widget_->*set)(*n);
        return a::ok;
    }

    a::status whole(bool let, std::vector<a::value> &args, a::value &result, WholeGet get, WholeLet set) {
        if (!let) {
            result = static_cast<std::int32_t>((widget_->*get)());
            return a::ok;
        }
        auto n = number_of(args[0]);
        if (!n) return type_mismatch();
        double r = vxp::numbers::round_half_even(*n);
        // Tested after rounding and before the cast, which is undefined outside int. 2147483647.5
        // rounds to 2147483648 and overflows; NaN fails the test as well.
        if (!(r >= -2147483648.0 && r <= 2147483647.0)) return overflow();
        (widget_->*set)(static_cast<int>(r));
        return a::ok;
    }

    void fire(std::int32_t event) {
        if (!sink_) return;
        // The handler may disconnect or replace the sink during the call. This extra reference
        // keeps it alive until the call returns; `hold` releases it, which is why add_ref follows.
        a::ref<a::object> hold(sink_);
        hold->add_ref();
        // The sink is the host's: what it returns or throws stays with this call.
        try {
            std::vector<a::value> none;
            a::value ignored;
            hold->invoke(event, none, ignored);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "twirlex: the host's event sink failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "twirlex: the host's event sink failed\n");
        }
    }

    // Becomes null by itself when the widget is destroyed elsewhere; invoke tests it before use.
    QPointer<Spinner> widget_;
    // Carries one counted reference, taken and given up in connect_events.
    a::object *sink_ = nullptr;
};

}  // namespace
}  // namespace twirlex

// Returns null with error 429 set on failure. The name is compared without regard to case, and a
// null one counts as empty.
extern "C" __attribute__((visibility("default"))) vxp::automation::object *vxp_create_object(const char *progid) {
    namespace a = vxp::automation;
    std::string id = twirlex::lower(progid ? progid : "");
    if (id != twirlex::lower(twirlex::kProgId)) {
        a::set_error_info({429, std::string("ActiveX component can't create object: ") + (progid ? progid : ""),
                           twirlex::kProgId});
        return nullptr;
    }
    // Qt ends the process when a widget is built without a QApplication, so this is tested first.
    // A plain QCoreApplication, or none, fails the cast.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        a::set_error_info({429, "ActiveX component can't create object: Twirlex.Spinner needs a widget application",
                           twirlex::kProgId});
        return nullptr;
    }
    try {
        return new twirlex::SpinnerObject();
    } catch (const std::exception &e) {
        a::set_error_info({429, std::string("ActiveX component can't create object: ") + e.what(), twirlex::kProgId});
        return nullptr;
    }
}

// The list ends with a null pointer; a name in it has to be one that vxp_create_object accepts.
extern "C" VXP_CLASS_IDS const char *const vxp_class_ids[] = {"Twirlex.Spinner", nullptr};
