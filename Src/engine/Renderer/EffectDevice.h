#pragma once
// crv::EffectDevice: what a device back end hands to the engine parts that compile and draw with
// effects of their own (the forest, the instanced grass layers): its device, the effect pool its
// shared effect values live in, its effect state manager, and whether it found a texture format
// for shadow maps. An effect made in the pool sees every shared value the renderer writes once
// per frame (camera, fog, height-map size); one given the state manager shares the renderer's
// state cache.
// Rules: main thread. The record is valid until the next device event: the pool and the state
// manager go with the device on its loss, and a reset brings new ones. Holders keep it no longer.
#include <cstdint>
#include <memory>

namespace platform::d3d9 {
class Device;
class EffectPool;
class EffectStateManager;
}  // namespace platform::d3d9

namespace crv {

struct EffectDevice {
  platform::d3d9::Device* device = nullptr;
  platform::d3d9::EffectPool* pool = nullptr;
  std::shared_ptr<platform::d3d9::EffectStateManager> stateManager;
  // The kind of the shadow-map format the adapter supports; 0 when it supports none.
  int32_t shadowFormatKind = 0;
};

}  // namespace crv
