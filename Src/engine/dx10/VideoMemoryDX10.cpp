/*
 * Asks Direct3D 9 for the monitor of its adapter 0, then walks the DXGI adapters and their outputs
 * until one reports the same monitor handle. That handle is the only link used between the two
 * interfaces; no adapter index is compared.
 */
#include "engine/dx10/VideoMemoryDX10.h"

#include <memory>

#include "platform/D3D10/Dxgi.h"
#include "platform/D3D9/D3D9Configuration.h"
#include "platform/D3D9/D3D9Direct3D.h"

namespace crv {

namespace d3d = platform::d3d9;
namespace d3d10 = platform::d3d10;

uint64_t queryVideoMemory() {
  const d3d::AdapterConfiguration& configuration = d3d::GetAdapterConfiguration();
  if (!configuration.adapter.interfaceAvailable) return 0;
  const uintptr_t primary = d3d::Direct3D9(configuration).GetAdapterMonitor(0);
  const d3d10::CreateFactoryEntry create = d3d10::FindCreateDXGIFactory();
  std::shared_ptr<d3d10::Factory> factory;
  if (create == nullptr || d3d::Failed(create(factory)) || !factory) return 0;
  std::shared_ptr<d3d10::Adapter> adapter;
  for (uint32_t a = 0; d3d::Succeeded(factory->EnumAdapters(a, adapter)) && adapter; ++a) {
    bool showsPrimary = false;
    std::shared_ptr<d3d10::Output> output;
    for (uint32_t o = 0; d3d::Succeeded(adapter->EnumOutputs(o, output)) && output; ++o) {
      d3d10::OutputDesc desc;
      if (d3d::Succeeded(output->GetDesc(desc)) && desc.monitor == primary) showsPrimary = true;
    }
    if (!showsPrimary) continue;
    d3d10::AdapterDesc desc;
    // The first adapter that matches decides the answer: when its description cannot be read the
    // result is 0, and the next adapter is not tried.
    if (d3d::Failed(adapter->GetDesc(desc))) return 0;
    return desc.dedicatedVideoMemory;
  }
  return 0;
}

}  // namespace crv
