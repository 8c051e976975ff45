// A headless machine installed for the test, in the 640x480 mode with the
// graphics defaults; removed again afterwards.
#pragma once

#include "platform/graphics.h"
#include "platform/headless.h"

#include <gtest/gtest.h>

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetMachine(&machine);
        ASSERT_TRUE(SetGraphMode(VideoMode::Ega640x480));
    }
    void TearDown() override { SetMachine(nullptr); }

    HeadlessMachine machine;
};
