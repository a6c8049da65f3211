#pragma once
// A scratch home in which the engine starts fresh for each world test and shuts down after it.
#include <gtest/gtest.h>

#include "life/engine_life.h"
#include "support/engine_logs.h"
#include "vxplatform/clock.h"
#include "vxplatform/messages.h"

namespace vxtest {

class world_test : public ::testing::Test {
protected:
    void TearDown() override {
        if (is_engine_initialized()) engine_shutdown();
    }
    log_home home;
    vxp::box_recorder boxes;
    vxp::fake_clock clock;
};

}  // namespace vxtest
