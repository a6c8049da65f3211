// The card library's devices: the machine's software device is listed as such and opens with a
// 5-6-5 or an 8-8-8-8 picture; a number outside the list opens nothing.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "vxplatform/card.h"
#include "vxplatform/offscreen_gl.h"

namespace {

// Loads the card library at run time, looks up its two entry points by name and tries them on the
// software device and on bad numbers. SetUp must find both entries before a test body runs. A
// number from the list function is what the open function takes, and devices must be gone before
// TearDown unloads the library.
class CardDevices : public ::testing::Test {
protected:
    void SetUp() override {
        // Limits Mesa's software renderer to one thread; set before the library is loaded so that
        // it is in place when a device opens.
        setenv("LP_NUM_THREADS", "1", 1);
        library = dlopen(VX_CARD_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        list = reinterpret_cast<vxcard::list_function>(dlsym(library, vxcard::list_entry));
        open = reinterpret_cast<vxcard::open_device_function>(dlsym(library, vxcard::open_device_entry));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(open, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when library may still be null.
        if (library) dlclose(library);
    }
    // The number of the software device, or -1.
    int software_device() {
        vxcard::device_info found[16];
        char why[200] = "";
        const int count = list(found, 16, why, sizeof why);
        EXPECT_GE(count, 1) << why;
        // Bounded by the array as well, in case count is larger than the 16 entries there is room
        // for.
        for (int i = 0; i < count && i < 16; ++i)
            if (found[i].software) return i;
        return -1;
    }

    void *library = nullptr;
    vxcard::list_function list = nullptr;
    vxcard::open_device_function open = nullptr;
};

TEST_F(CardDevices, TheSoftwareDeviceIsListedAndOpensInEitherDepth) {
    const int index = software_device();
    ASSERT_GE(index, 0) << "the processor's device is always there";
    vxcard::device_info found[16];
    char why[200] = "";
    list(found, 16, why, sizeof why);
    EXPECT_EQ(std::string(found[index].name), "Software device");

    // The depth asked for and the depth the device then holds: 24 is answered with 32.
    struct row {
        int asked, held;
    };
    for (const row r : {row{16, 16}, row{24, 32}, row{32, 32}}) {
        // Owned by the loop body, so each device is closed before the next opens and before the
        // library goes.
        std::unique_ptr<vxcard::device> device(open(index, 8, 4, r.asked, why, sizeof why));
        ASSERT_NE(device, nullptr) << why;
        EXPECT_TRUE(device->software());
        EXPECT_EQ(vxp::gl_colour_bits(), r.held) << r.asked;
        ASSERT_TRUE(device->clear(true, true, 0x0000FF, 1.0f));
        std::vector<std::uint16_t> picture(8 * 4);
        ASSERT_TRUE(device->read_picture(picture.data(), 8));
        for (std::uint16_t p : picture) EXPECT_EQ(p, 0x001F) << "blue, in either depth";
    }
}

TEST_F(CardDevices, ANumberOutsideTheListOpensNothing) {
    char why[200] = "";
    for (int index : {-1, 16}) {
        // Emptied each round, so a message from the previous number cannot pass for this one.
        why[0] = '\0';
        EXPECT_EQ(open(index, 8, 8, 16, why, sizeof why), nullptr) << index;
        EXPECT_NE(why[0], '\0') << index;
    }
}

}  // namespace
