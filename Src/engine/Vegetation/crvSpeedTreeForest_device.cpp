// The forest's device and its engine events: what the renderer hands it when the device comes,
// the snapshot across device loss and reset, the wind every frame, and the effects reloaded when
// a switch they depend on changes.
#include "engine/Core/EngineServices.h"
#include "engine/Core/Timer.h"
#include "engine/Renderer/EffectDevice.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "platform/SpeedTree/SpeedTreeRT.h"

namespace {

constexpr int32_t kEngineFlagNoClouds = 512;

// The renderer's record when the device is the renderer's. A device that is not (a tool's, a
// test's) comes alone: another device's pool and state manager would not fit it.
crv::EffectDevice RecordFor(void* device) {
  const crv::Renderer* renderer = crv::Renderer::instance();
  crv::EffectDevice effects = renderer != nullptr ? renderer->effectDevice() : crv::EffectDevice{};
  if (effects.device != device) {
    effects = {};
    effects.device = static_cast<platform::d3d9::Device*>(device);
  }
  return effects;
}

}  // namespace

namespace crv {

void crvSpeedTreeForest::setDevice(void* device) { setDevice(RecordFor(device)); }

void crvSpeedTreeForest::setDevice(const EffectDevice& effects) {
  CSpeedTreeForest::SetDeviceContext(effects.device != nullptr ? effects : EffectDevice{});
  CSpeedTreeRT::SetTextureFlip(true);
  setStaticShadowLayer(effects.shadowFormatKind != 0);
  setCloudsLayer(
      !(crv::EngineServices::held != nullptr && crv::EngineServices::held->checkDebugFlag(kEngineFlagNoClouds)));
}

void crvSpeedTreeForest::handleEvent(int32_t kind, int32_t subCommand, void* userData) {
  switch (kind) {
    case EngineEvent::kDeviceCreated:
    case EngineEvent::kDeviceReset: {
      // A back end that hands its record gives the pool and state manager with the device; the
      // device alone is looked up in the renderer's.
      const auto* data = static_cast<const DeviceEventData*>(userData);
      if (data != nullptr && data->effects != nullptr) {
        setDevice(*data->effects);
      } else {
        setDevice(data != nullptr ? data->device : nullptr);
      }
      restoreSnapshot();
      break;
    }
    case EngineEvent::kDeviceLost:
    case EngineEvent::kDeviceDestroyed:
      saveSnapshot();
      // The pool and the state manager go with the device: nothing keeps a pointer into them.
      CSpeedTreeForest::SetDeviceContext({});
      break;
    case EngineEvent::kFrameMove:
      if (!forestsShown()) break;
      forEachRenderer([](CSpeedTreeForest& r) {
        if (r.InstanceCount() > 0) r.AdvanceWind(crv::getEngineTimer()->getGameTime());
      });
      break;
    case 10: {
      const bool on = subCommand != 0;
      if (on != staticShadowLayer()) {
        setStaticShadowLayer(on);
        reloadEffects();
      }
      break;
    }
    case 18: {
      const bool clouds =
          !(crv::EngineServices::held != nullptr && crv::EngineServices::held->checkDebugFlag(kEngineFlagNoClouds));
      if (clouds != cloudsLayer()) {
        setCloudsLayer(clouds);
        reloadEffects();
      }
      break;
    }
    default: break;
  }
}

}  // namespace crv
