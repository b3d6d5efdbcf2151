// The particle system's engine binding: start, stop, the engine events and the saved game's
// particle part.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/Timer.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Particles/PS_Log.h"
#include "engine/Particles/PS_ModelCache.h"
#include "engine/Particles/PS_RenderPoint.h"
#include "engine/Particles/PS_StateArchive.h"
#include "engine/Particles/PS_effect_control_node.h"
#include "engine/Particles/ParticleSystem.h"
#include "engine/Particles/aPS_Effect_interface.h"
#include "engine/Particles/tChunkStream.h"
#include "engine/Particles/tPS_Particle.h"
#include "engine/Particles/tPS_PhysX.h"
#include "engine/Particles/tPS_interface.h"
#include "engine/Particles/tPS_main.h"
#include "engine/Renderer/EffectDevice.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Scene/ItemControllersManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/CodePage.h"

namespace crv {

namespace {

tPS_interface* g_binding = nullptr;
PS_renderpoint* g_renderPoint = nullptr;

// The device the particle system hands its Direct3D 9 sides: the renderer's untyped device is the
// Direct3D 9 one where there is one (the Direct3D 10 and the headless renderers answer null). The
// particle system only carries it to the back end's sides; it never calls it.
platform::d3d9::Device* EngineDevice() {
  return static_cast<platform::d3d9::Device*>(
      (crv::EngineServices::heldRenderer() != nullptr ? crv::EngineServices::heldRenderer()->getDevice() : nullptr));
}

crvVec3 CameraPosition() {
  crvMat34 camera;
  crv::EngineServices::callHeld<&crv::EngineServices::getCameraTransformation>(u"getCameraTransformation(Out)",
                                                                               &camera);
  return camera.translation;
}

// The particle system's information sink reaches the framework log as errors and its error sink
// as messages: the two are crossed on purpose, as the log readers expect them.
void InfoToLog(const char* text) { kv::kvLog::Error(u"%s", kv::NarrowToWide(text).c_str()); }
void ErrorToLog(const char* text) { kv::kvLog::Message(u"%s", kv::NarrowToWide(text).c_str()); }

// Engine event kinds the binding acts on.
enum EngineEvent : int32_t {
  kDeviceCreated = 0,
  kDeviceReset = 1,
  kDeviceLost = 2,
  kDeviceDestroyed = 3,
  kSceneUpdated = 5,
  kScenePassesDrawn = 9,
  kSceneCleaning = 13,
  kSceneCleaned = 14,
  kShadersReloading = 24,
};

void DrawParticleCount() {
  char text[32];
  std::snprintf(text, sizeof text, "Num PS: %i", static_cast<int>(tPS_Particle_Fx::LiveCount()));
  crv::EngineServices::callHeld<&crv::EngineServices::drawText>(u"drawText(fntID,text,xpos,ypos,color)", 0,
                                                                kv::NarrowToWide(text).c_str(), 4, 20, 0xFFFFFFFFu);
}

}  // namespace

tPS_interface* PS_Binding() { return g_binding; }

tPS_interface::tPS_interface()
    : m_root(std::make_unique<tPS_main>(EngineDevice(),
                                        (crv::EngineServices::heldRenderer() != nullptr
                                             ? crv::EngineServices::heldRenderer()->effectDevice().stateManager
                                             : nullptr),
                                        0)) {}

tPS_interface::~tPS_interface() {
  m_root.reset();
  PS_DropEffectNodeRelinks();
}

void tPS_interface::handleEvent(int32_t kind, int32_t, void* userData) {
  switch (kind) {
    case kDeviceCreated:
    case kDeviceReset:
      // A reset brings a new state manager with the new device.
      if (m_root) {
        m_root->SetStateManager((crv::EngineServices::heldRenderer() != nullptr
                                     ? crv::EngineServices::heldRenderer()->effectDevice().stateManager
                                     : nullptr));
        m_root->RestoreDeviceObjects(EngineDevice());
      }
      break;
    case kDeviceLost:
      if (m_root) m_root->InvalidateDeviceObjects();
      break;
    case kDeviceDestroyed:
      if (m_root) m_root->Shutdown();
      break;
    case kSceneUpdated: {
      PS_FlushEffectNodeRemovals();
      const crvVec3 camera = CameraPosition();
      const bool debug = (crv::EngineServices::held != nullptr && crv::EngineServices::held->checkDebugFlag(2));
      if (m_root) m_root->FrameMove(crv::getEngineTimer()->getFrameTime(), &camera, nullptr);
      if (debug) DrawParticleCount();
      break;
    }
    case kScenePassesDrawn: {
      PS_SetCurrentCamera(EngineServices::pRenderer != nullptr ? EngineServices::pRenderer->getCurrentCamera()
                                                               : nullptr);
      if (m_root) {
        auto* const* matrices = static_cast<const D3DXMATRIX* const*>(userData);
        m_root->Render(EngineDevice(), matrices != nullptr ? matrices[0] : nullptr,
                       matrices != nullptr ? matrices[1] : nullptr, 0);
      }
      break;
    }
    case kSceneCleaning:
      if (m_root) m_root->Clear();
      PS_ModelCache::Empty();
      // The queued and loaded effect nodes belong to the scene that goes.
      PS_ResetEffectNodeLists();
      break;
    case kSceneCleaned:
      if (m_root) m_root->RestoreDeviceObjects(EngineDevice());
      break;
    case kShadersReloading:
      PS_ClearAll();
      break;
    default:
      break;
  }
}

void PS_Startup() {
  if (g_binding != nullptr) return;
  g_binding = new tPS_interface();
  auto* effects = new aPS_Effect_interface();
  PS_SetLogCallback(&InfoToLog);
  PS_SetErrorCallback(&ErrorToLog);
  ItemControllersManager::setParticleEffectInterface(effects);
  if (EffectsFactory* factory = EffectsFactory::instance()) factory->refreshParticleEffectIds();
  g_renderPoint = new PS_renderpoint();
  PS_SetRenderPointSlot(&g_renderPoint);
  PS_CreatePhisXHandler();
}

void PS_Shutdown() {
  if (g_binding == nullptr) return;
  PS_ModelCache::Empty();
  PS_SetRenderPointSlot(nullptr);
  delete g_renderPoint;
  g_renderPoint = nullptr;
  PS_SetCurrentCamera(nullptr);
  // The engine keeps calling its effect interface after the particle system has gone: it gets
  // its do-nothing default back, and the installation deletes the particle system's.
  if (PS_EffectInterface() != nullptr) ItemControllersManager::setParticleEffectInterface(nullptr);
  PS_ResetEffectNodeLists();
  delete g_binding;
  g_binding = nullptr;
  PS_DeletePhisXHandler();
  PS_SetLogCallback(nullptr);
  PS_SetErrorCallback(nullptr);
}

void PS_SetTimeScale(float k) {
  if (tPS_main* root = PS_Root()) root->SetTimeScaleFactor(k > 0.0f ? k : tPS_main::kStepEpsilon);
}

void PS_SerializeState(kv::Archive& ar) {
  static constexpr const char* kWhere = "crv::PS_SerializeState";
  if (PS_Root() == nullptr || ar.Failed()) return;
  if (ar.IsSaving()) {
    std::unique_ptr<tChunkStream> stream = PS_SaveState();
    const std::vector<uint8_t> bytes = stream ? stream->Bytes() : std::vector<uint8_t>{};
    int32_t size = static_cast<int32_t>(bytes.size());
    archive::value(ar, size);
    if (size > 0) ar.WriteBinary(bytes.data(), static_cast<uint32_t>(size));
    return;
  }
  int32_t size = 0;
  archive::value(ar, size);
  if (ar.Failed()) return;
  if (size < 0) {
    ar.MarkFailed(kWhere, "negative particle state size");
    return;
  }
  std::vector<uint8_t> bytes(0);
  if (size > 0) {
    if (!ar.CheckCount(static_cast<uint32_t>(size), 1, "particle state bytes")) return;
    bytes.resize(static_cast<size_t>(size));
    if (ar.ReadBinary(nullptr, 0) != static_cast<uint32_t>(size) ||
        ar.ReadBinary(bytes.data(), static_cast<uint32_t>(size)) != static_cast<uint32_t>(size)) {
      ar.MarkFailed(kWhere, "particle state shorter than its size");
      return;
    }
  }
  std::unique_ptr<tChunkStream> stream = tChunkStream::FromBytes(bytes.data(), bytes.size());
  if (PS_LoadState(*stream)) {
    PS_RelinkEffectNodes();
  } else {
    // The records name nodes of the loaded scene; the effects they wait for never came.
    PS_DropEffectNodeRelinks();
    kv::kvLog::ErrorA("PS:Error load");
  }
}

}  // namespace crv
