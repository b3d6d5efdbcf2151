// The Direct3D 10 build's video memory: the dedicated memory of the adapter that shows the primary
// monitor, through the graphics infrastructure; 0 without it.
#include <gtest/gtest.h>

#include "engine/Core/EngineBackEnd.h"
#include "engine/dx10/BackEndDX10.h"
#include "engine/dx10/VideoMemoryDX10.h"
#include "platform/D3D10/DxgiConfiguration.h"
#include "platform/D3D9/D3D9Configuration.h"

namespace {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

// Installs hand-built adapter lists in the process-wide DXGI and Direct3D 9 configurations and
// checks the byte count the engine's query gives back. Each step sets its configuration before it
// asks and spoils one condition of the two-adapter list, so a 0 can be put down to that condition.
// Both configurations outlive a test, so TearDown resets the two of them.
class VideoMemoryDX10 : public testing::Test {
 protected:
  void TearDown() override {
    d3d10::ResetDxgiConfiguration();
    d3d::ResetAdapterConfiguration();
  }
  // Two adapters: the first (256 MB) shows another monitor, the second (512 MB) the primary one.
  static d3d10::DxgiConfiguration TwoAdapters() {
    d3d10::DxgiConfiguration c;
    d3d10::DxgiAdapterConfiguration other;
    other.dedicatedVideoMemory = 256ull << 20;
    other.outputs.push_back({});
    other.outputs.back().monitor = d3d::kPrimaryMonitor + 1;
    d3d10::DxgiAdapterConfiguration primary;
    primary.dedicatedVideoMemory = 512ull << 20;
    primary.outputs.push_back({});
    primary.outputs.push_back({});
    // Just the second output gets the primary monitor, so the match lies past the adapter's first
    // output.
    primary.outputs.back().monitor = d3d::kPrimaryMonitor;
    c.adapters = {other, primary};
    return c;
  }
};

TEST_F(VideoMemoryDX10, TheAdapterOfThePrimaryMonitorCountsAlone) {
  d3d10::SetDxgiConfiguration(TwoAdapters());
  // Adding both adapters up would give 768 << 20 and taking the first 256 << 20.
  EXPECT_EQ(crv::queryVideoMemory(), 512ull << 20);
  EXPECT_EQ(crv::BackEndDX10().queryVideoMemory(), 512ull << 20);
}

TEST_F(VideoMemoryDX10, WithoutThePrimaryMonitorTheLibraryOrDirect3DItIsUnknown) {
  d3d10::DxgiConfiguration noPrimary = TwoAdapters();
  // Leaves the 256 MB adapter alone in the list; its memory must not stand in for the missing one.
  noPrimary.adapters.pop_back();
  d3d10::SetDxgiConfiguration(noPrimary);
  EXPECT_EQ(crv::queryVideoMemory(), 0u);

  d3d10::DxgiConfiguration noLibrary = TwoAdapters();
  noLibrary.libraryPresent = false;
  d3d10::SetDxgiConfiguration(noLibrary);
  EXPECT_EQ(crv::queryVideoMemory(), 0u);

  // The full list goes back first, so Direct3D is all that is missing.
  d3d10::SetDxgiConfiguration(TwoAdapters());
  d3d::AdapterConfiguration noDirect3D = d3d::DefaultAdapterConfiguration();
  noDirect3D.adapter.interfaceAvailable = false;
  d3d::SetAdapterConfiguration(noDirect3D);
  EXPECT_EQ(crv::queryVideoMemory(), 0u);
}

}  // namespace
