// A fixture for tests of the framework routines: a test device in a device cell, a recording
// renderer, and the check after every test that no buffer, lock or device reference is left.
#pragma once

#include <gtest/gtest.h>

#include "framework/device_cell.h"
#include "framework/output_size.h"
#include "tests/doubles/recording_renderer.h"
#include "tests/doubles/test_device.h"

namespace vesparo::test_support {

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = new vesparo::test_doubles::TestDevice();
    cell = device;
    renderer = new vesparo::test_doubles::RecordingRenderer();
  }
  void TearDown() override {
    renderer->Release();
    EXPECT_EQ(device->counters.liveBuffers, 0);
    EXPECT_EQ(device->counters.lockedBuffers, 0);
    EXPECT_EQ(device->counters.deviceRefs, 0);
    device->Release();
  }

  // Hands a built record to the recording renderer, which copies the vertices and releases it;
  // returns a copy of what it recorded.
  vesparo::test_doubles::RecordedQuad Draw(QuadBuffer quad) {
    renderer->DrawQuadBuffer(&quad);
    return renderer->calls.back().quad;
  }

  vesparo::test_doubles::TestDevice* device = nullptr;
  DeviceCell cell = nullptr;
  vesparo::test_doubles::RecordingRenderer* renderer = nullptr;
  OutputSize size{640, 360};
};

}  // namespace vesparo::test_support
