// The editor's plug-in framework object and the toolbar measure through it.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/support/editor_fixture.h"
#include "shell/cool_bar.h"
#include "shell/toolbar_measure.h"

namespace braxel {
namespace {

namespace a = vxp::automation;
namespace fs = std::filesystem;

// Compares two ways to measure a toolbar: through a plug-in framework object created from a
// library, and by the editor's own rule when no framework is set. Both must give the same width
// for the same buttons. The last test questions the adapter that presents a list of widths as an
// object with named members.
class ToolbarMeasure : public test::EditorTest {
protected:
    // The framework is set process-wide, so it is cleared here to keep it from reaching later
    // tests.
    ~ToolbarMeasure() override { set_app_plugin_framework(nullptr); }
};

const std::vector<std::vector<double>> kToolbars = {{}, {10.5, 10.5}, {0.5, 1.5}, {23, 0, 23, 23}, {7.5, 0, 0.25}};

TEST_F(ToolbarMeasure, AnUnregisteredFrameworkIsRegisteredFromTheProgramFolder) {
    // The library has to be in the program folder before creation, which looks for it there and
    // registers it.
    fs::copy_file(HOBRIN_LIBRARY, program + "/libhobrin.so");
    std::string why;
    a::ref<a::object> framework = CreatePluginFramework(why);
    ASSERT_TRUE(framework) << why;
    EXPECT_TRUE(a::registered_library(kPluginFrameworkProgId));
    // The framework and the editor's own rule measure alike.
    for (const auto &widths : kToolbars) {
        // With no framework set, the next measure uses the editor's own rule.
        set_app_plugin_framework(nullptr);
        int own = MeasureToolbar(widths);
        set_app_plugin_framework(framework.get());
        EXPECT_EQ(MeasureToolbar(widths), own);
        EXPECT_EQ(own, GetToolbarWidth(widths));
    }
    // Rounding happens at each button, halves to the even number: 10.5 and 10.5 give 20, not 21.
    EXPECT_EQ(MeasureToolbar({10.5, 10.5}), 20);
}

TEST_F(ToolbarMeasure, AMissingFrameworkGivesNothingAndAReason) {
    std::string why;
    EXPECT_FALSE(CreatePluginFramework(why));
    EXPECT_FALSE(why.empty());
    // Without a framework measuring still works: 0.5 adds 0 and 1.5 adds 2.
    EXPECT_EQ(MeasureToolbar({0.5, 1.5}), 2);
}

TEST_F(ToolbarMeasure, TheAdapterAnswersByName) {
    a::ref<a::object> toolbar = toolbar_adapter({4, 0, 6});
    std::vector<a::value> none;
    a::value buttons, count;
    ASSERT_EQ(toolbar->call("buttons", none, buttons), a::ok);
    // Member names match in any letter case.
    ASSERT_EQ(std::get<a::ref<a::object>>(buttons)->call("COUNT", none, count), a::ok);
    EXPECT_EQ(count, a::value(std::int32_t(3)));
    // Buttons are numbered from 1, and the zero-width one keeps its place.
    for (std::int32_t i : {1, 2, 3}) {
        std::vector<a::value> index{i};
        a::value button, width;
        ASSERT_EQ(toolbar->call("Buttons", index, button), a::ok);
        ASSERT_EQ(std::get<a::ref<a::object>>(button)->call("Width", none, width), a::ok);
        EXPECT_EQ(width, a::value(i == 2 ? 0.0 : i == 1 ? 4.0 : 6.0));
    }
    std::vector<a::value> beyond{std::int32_t(4)};
    a::value r;
    EXPECT_NE(toolbar->call("Buttons", beyond, r), a::ok);
    EXPECT_EQ(toolbar->call("Height", none, r), a::unknown_name);
    EXPECT_EQ(a::get_error_info().number, 438);
}

}  // namespace
}  // namespace braxel
