/*
 * Gives each test a fresh Direct3D 9 device and takes it down afterwards. SetUp redirects the log
 * before making the device, so records from its creation are caught too. A test may call
 * MakeDevice again for another configuration, which replaces both the device and the recorder.
 */
#pragma once
// A headless device on a recording executor that the test keeps a view of, with the layer's log
// records collected instead of printed.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/RecordingExecutor.h"

namespace tests::d3d9 {

class D3D9DeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    m_previousSink = platform::d3d9::SetLogSink([this](std::string_view record) { log.emplace_back(record); });
    MakeDevice(platform::d3d9::DefaultAdapterConfiguration());
  }
  void TearDown() override {
    // The device goes before the old sink returns, so anything logged during its destruction still
    // lands in log.
    device.reset();
    platform::d3d9::SetLogSink(m_previousSink);
  }

  void MakeDevice(const platform::d3d9::AdapterConfiguration& configuration,
                  platform::d3d9::PresentParameters parameters = WindowedParameters()) {
    platform::d3d9::Direct3D9 d3d(configuration);
    auto executor = std::make_unique<platform::d3d9::RecordingExecutor>();
    // Taken before the move below empties the pointer. The executor then belongs to the device, so
    // a recorder kept from an earlier device must not be used.
    recorder = executor.get();
    ASSERT_EQ(d3d.CreateDevice(0, 0, parameters, device, std::move(executor)), platform::d3d9::Result::Ok);
  }

  static platform::d3d9::PresentParameters WindowedParameters() {
    platform::d3d9::PresentParameters p;
    p.backBufferWidth = 64;
    p.backBufferHeight = 32;
    return p;
  }

  bool Logged(std::string_view part) const {
    for (const auto& record : log) {
      if (record.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::unique_ptr<platform::d3d9::Device> device;
  platform::d3d9::RecordingExecutor* recorder = nullptr;
  std::vector<std::string> log;

 private:
  platform::d3d9::LogSink m_previousSink;
};

}  // namespace tests::d3d9
