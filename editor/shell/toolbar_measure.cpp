/*
 * Measures a toolbar by handing its button widths to the plug-in framework as a small tree of
 * objects read by name. The toolbar object gives the collection or one button, the collection
 * gives its count and a button its width, with one shared width list behind them. The framework
 * pointer has to be set before measuring to take effect; without it, or when its call fails,
 * GetToolbarWidth works from the same widths.
 */
#include "shell/toolbar_measure.h"

#include <cctype>
#include <memory>

#include "shell/cool_bar.h"
#include "support/program_folder.h"

namespace braxel {
namespace {

namespace a = vxp::automation;

// Only tested for null before use, so it must be reset before the object it points to is released.
vxp::automation::object *g_framework = nullptr;

bool named(const std::string &name, const char *wanted) {
    // Equal lengths keep the loop below within both texts.
    if (name.size() != std::char_traits<char>::length(wanted)) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(wanted[i])))
            return false;
    return true;
}

// One object of the adapter: a button (its width), the collection (the count), or the toolbar.
class ToolbarPart : public a::object {
public:
    enum Kind { toolbar, buttons, button };
    ToolbarPart(Kind kind, std::shared_ptr<const std::vector<double>> widths, double width = 0)
        : kind_(kind), widths_(std::move(widths)), width_(width) {}

    // An id is given only by the kind of object that has the member, so a button asked for "Count"
    // answers -1.
    std::int32_t id_of_name(const std::string &name) const override {
        if (kind_ == toolbar && named(name, "Buttons")) return 1;
        if (kind_ == buttons && named(name, "Count")) return 2;
        if (kind_ == button && named(name, "Width")) return 3;
        return -1;
    }

    a::status invoke(std::int32_t id, std::vector<a::value> &arguments, a::value &result) override {
        if (id == 1 && kind_ == toolbar) {
            if (arguments.empty()) {
                // The new part shares the width list, so it stays usable after the toolbar object
                // is released.
                result = a::ref<a::object>(new ToolbarPart(buttons, widths_));
                return a::ok;
            }
            std::int32_t index = 0;
            if (arguments.size() != 1 || !a::as_long(arguments[0], index)) return a::fail(13);
            // With widths 24, 0 and 30, index 3 gives the button of width 30 and index 4 fails
            // with 35600.
            if (index < 1 || static_cast<std::size_t>(index) > widths_->size()) return a::fail(35600, "", "Index out of bounds");
            result = a::ref<a::object>(new ToolbarPart(button, widths_, (*widths_)[static_cast<std::size_t>(index - 1)]));
            return a::ok;
        }
        if (id == 2 && kind_ == buttons && arguments.empty()) {
            result = static_cast<std::int32_t>(widths_->size());
            return a::ok;
        }
        if (id == 3 && kind_ == button && arguments.empty()) {
            result = width_;
            return a::ok;
        }
        a::fail(438);
        return a::unknown_name;
    }

private:
    Kind kind_;
    std::shared_ptr<const std::vector<double>> widths_;
    double width_;
};

}  // namespace

a::ref<a::object> CreatePluginFramework(std::string &why) {
    a::ref<a::object> made;
    if (a::create_object(kPluginFrameworkProgId, made) == a::ok) return made;
    std::string library = program_folder() + "/libhobrin.so";
    // The second try is made only when registering did not answer a negative number.
    if (a::register_library(library) >= 0 && a::create_object(kPluginFrameworkProgId, made) == a::ok) return made;
    why = a::get_error_info().description;
    return {};
}

void set_app_plugin_framework(a::object *framework) { g_framework = framework; }
a::object *app_plugin_framework() { return g_framework; }

a::ref<a::object> toolbar_adapter(std::vector<double> button_widths) {
    return a::ref<a::object>(
        new ToolbarPart(ToolbarPart::toolbar, std::make_shared<const std::vector<double>>(std::move(button_widths))));
}

int MeasureToolbar(const std::vector<double> &button_widths) {
    if (g_framework) {
        std::vector<a::value> arguments{toolbar_adapter(button_widths)};
        a::value width;
        std::int32_t measured = 0;
        // An answer that does not convert to a whole number counts as a failure too.
        if (g_framework->call("GetToolbarWidth", arguments, width) == a::ok && a::as_long(width, measured))
            return measured;
    }
    return GetToolbarWidth(button_widths);
}

}  // namespace braxel
