#pragma once
// The editor's one plug-in framework object (made first at start, released after the idle loop),
// which it uses only to measure its toolbars: the framework's GetToolbarWidth called late-bound on
// an adapter that offers a toolbar's buttons by the names "Buttons", "Count" and "Width".
#include <string>
#include <vector>

#include <vxplatform/automation.h>

namespace braxel {

constexpr const char *kPluginFrameworkProgId = "Hobrin_Braxel.PluginFramework";

// Makes the framework object by its ProgID. When that fails, registers the framework library of
// the program folder and tries once more; failing that too, answers Nothing and puts the reason in
// `why`.
vxp::automation::ref<vxp::automation::object> CreatePluginFramework(std::string &why);

// The framework the toolbars are measured with (not owned; nullptr: none).
void set_app_plugin_framework(vxp::automation::object *framework);
vxp::automation::object *app_plugin_framework();

// A toolbar's buttons (their widths in order, a hidden button 0) as an object late-bound calls
// read: "Buttons" gives the collection (with "Count") or, with an index from 1, a button (with
// "Width").
vxp::automation::ref<vxp::automation::object> toolbar_adapter(std::vector<double> button_widths);

// A toolbar's width through the framework's GetToolbarWidth; without a framework, or when the
// framework fails, by the same rule computed here.
int MeasureToolbar(const std::vector<double> &button_widths);

}  // namespace braxel
