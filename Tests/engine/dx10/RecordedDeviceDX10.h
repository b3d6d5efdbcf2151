#pragma once
// A Direct3D 10 device of its own drawing through the recorder into its swap chain's buffer, for
// tests that count the draws a drawing side makes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/D3D10/D3D10Device.h"
#include "platform/D3D9/RecordingExecutor.h"

namespace test {

struct RecordedDeviceDX10 {
  RecordedDeviceDX10() {
    auto executor = std::make_unique<platform::d3d9::RecordingExecutor>();
    recorder = executor.get();
    device = std::make_unique<platform::d3d10::Device>(std::move(executor));
    std::shared_ptr<platform::d3d10::RenderTargetView> target;
    EXPECT_EQ(device->CreateRenderTargetView(device->SwapChainBuffer(), nullptr, target), platform::d3d9::Result::Ok);
    EXPECT_EQ(device->OMSetRenderTargets(1, &target, nullptr), platform::d3d9::Result::Ok);
  }
  std::vector<platform::d3d9::DrawCall> Draws() const {
    std::vector<platform::d3d9::DrawCall> draws;
    for (const auto& record : recorder->Records()) {
      if (record.kind == platform::d3d9::RecordingExecutor::Record::Kind::Draw) draws.push_back(record.draw);
    }
    return draws;
  }

  std::unique_ptr<platform::d3d10::Device> device;
  platform::d3d9::RecordingExecutor* recorder = nullptr;
};

}  // namespace test
