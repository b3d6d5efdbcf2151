#pragma once
// crv::tPS_main: the particle system's root, one per process. It owns the running effects and
// emitters (the effect list, sorted farthest first every frame), the second-pass list drawn after
// them, the pending list of emitters added during a frame (moved to the end of the effect list
// when the frame ends), the batch shaders and the corner tables. The engine binding makes it when
// the particles service starts, steps it after the scene update and draws it after the scene
// passes; everything else reaches it through PS_Root() and the PS_ functions, which do nothing
// without a root unless they say otherwise.
// Rules: main thread; no lock.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Particles/PS_CornerTable.h"
#include "engine/Particles/tPS_Element.h"
#include "engine/Particles/tPS_list.h"

namespace platform::d3d9 {
class EffectStateManager;
}  // namespace platform::d3d9

namespace crv {

class ParticleSpriteDrawing;
class PS_Resources;
class tPS_Shaders;

class tPS_main : public tPS_Element {
 public:
  // Option bits.
  static constexpr uint32_t kMeasureTiming = 0x1;
  static constexpr uint32_t kSpriteAroundLists = 0x2;
  static constexpr uint32_t kFogDefine = 0x4;
  // Frames longer than this are skipped; shorter ones are stepped at least by kMinStep.
  static constexpr float kMaxFrame = 4.0f;
  static constexpr float kMinStep = 0.00005f;
  // 2^-23, added to every step so that no step is zero.
  static constexpr float kStepEpsilon = 1.0f / 8388608.0f;
  // The flags the sprite begins with around the lists.
  static constexpr uint32_t kSpriteFlags = 88;

  // Becomes the root (PS_Root); fills the random table, takes the sprite side of the installed
  // back end (none without one), makes the sprite on the device, the corner tables and registers
  // the shader pairs queued before a root existed.
  tPS_main(platform::d3d9::Device* device, std::shared_ptr<platform::d3d9::EffectStateManager> stateManager,
           uint32_t options);
  ~tPS_main() override;

  // Top-level emitters and effects wait in the pending list until the frame ends.
  void AddEmitter(tPS_Element* emitter) override;
  // Installs the browser's callback and reports the root ("Particle System root", kind 3), every
  // effect under it, then the "RESOURCE" folder (kind 0) with the effect resources.
  intptr_t RegisterInBrowser(const PS_BrowserCallback& callback, intptr_t parent) override;
  const PS_BrowserCallback& browserCallback() const { return m_browser; }
  void FrameMove(float dt, const crvVec3* camera, FrameContext* context) override;
  void InvalidateDeviceObjects() override;
  void RestoreDeviceObjects(platform::d3d9::Device* device) override;
  // The root block of the saved state: the element block, wind, options, error code, timings,
  // time scale, step limit, a self marker and the effect list (PS_StateArchive.h).
  void Save(PS_StateWriter& writer) override;
  bool Load(PS_StateReader& reader) override;

  virtual void OnEmitterAdded(tPS_Element* /*emitter*/) {}
  // Null view or projection: identity.
  virtual void Render(platform::d3d9::Device* device, const D3DXMATRIX* view, const D3DXMATRIX* projection,
                      uint32_t param);
  // Marks the device released, releases the device objects and every cached texture; nothing is
  // stepped or drawn until RestoreDeviceObjects.
  virtual void Shutdown();
  // Empties the three lists and the define list and rebuilds every batch shader.
  virtual void Clear();

  void SetStateManager(std::shared_ptr<platform::d3d9::EffectStateManager> manager);
  const std::shared_ptr<platform::d3d9::EffectStateManager>& StateManager() const { return m_stateManager; }

  tPS_list& EffectList() { return m_effects; }
  tPS_list& SecondPassList() { return m_secondPass; }
  tPS_list& PendingList() { return m_pending; }
  tPS_Shaders& Shaders() { return *m_shaders; }
  // The loaded effect files (PS_Resources.h).
  PS_Resources& Resources() { return *m_resources; }
  const PS_CornerTable& UprightCorners() const { return *m_upright; }
  const PS_CornerTable& FlatCorners() const { return *m_flat; }
  uint32_t Options() const { return m_options; }
  void SetOptions(uint32_t options) { m_options = options; }
  bool DeviceReleased() const { return m_deviceReleased; }
  platform::d3d9::Device* GetDevice() const { return m_device; }
  // The sprite particles' device side (engine/Core/ParticleSpriteDrawing.h); null when the back
  // end draws no sprite particles.
  ParticleSpriteDrawing* SpriteDrawing() const { return m_spriteDrawing.get(); }
  bool FrameMovePaused() const { return m_frameMovePaused; }
  bool FrameRenderPaused() const { return m_frameRenderPaused; }
  // Set while the root's state is saved or loaded.
  void SetPaused(bool frameMove, bool frameRender) {
    m_frameMovePaused = frameMove;
    m_frameRenderPaused = frameRender;
  }
  float TimeScaleFactor() const { return m_timeScaleFactor; }
  void SetTimeScaleFactor(float factor) { m_timeScaleFactor = factor; }
  float FrameStepLimit() const { return m_frameStepLimit; }
  float FramesPerSecond() const { return m_framesPerSecond; }
  // Microseconds, averaged over three frames (kMeasureTiming).
  float AverageUpdateTime() const { return m_averageUpdate; }
  float AverageRenderTime() const { return m_averageRender; }
  uint32_t FrameCount() const { return m_frameCount; }
  // Why the last state load failed (PS_StateReader's codes), 0 when none did.
  int32_t ErrorCode() const { return m_errorCode; }
  void SetErrorCode(int32_t code) { m_errorCode = code; }
  const std::string& WorkingDirectory() const { return m_workingDirectory; }

 private:
  void StepWind(float dt);
  void StepLists(float step, const crvVec3* camera);

  uint32_t m_options;
  int32_t m_errorCode = 0;
  float m_averageUpdate = 0.0f;
  float m_averageRender = 0.0f;
  uint64_t m_updateTicks = 0;
  uint64_t m_renderTicks = 0;
  uint32_t m_frameCount = 0;
  float m_framesPerSecond = 0.0f;
  tPS_list m_effects;
  tPS_list m_secondPass;
  tPS_list m_pending;
  PS_BrowserCallback m_browser;
  std::unique_ptr<tPS_Shaders> m_shaders;
  std::unique_ptr<PS_Resources> m_resources;
  std::string m_workingDirectory;
  float m_timeScaleFactor = 1.0f;
  float m_frameStepLimit = 0.1f;
  platform::d3d9::Device* m_device = nullptr;
  std::shared_ptr<platform::d3d9::EffectStateManager> m_stateManager;
  std::unique_ptr<ParticleSpriteDrawing> m_spriteDrawing;
  bool m_deviceReleased = false;
  bool m_frameMovePaused = false;
  bool m_frameRenderPaused = false;
  std::unique_ptr<PS_CornerTable> m_upright;
  std::unique_ptr<PS_CornerTable> m_flat;
};

// The root, null when none exists.
tPS_main* PS_Root();

// The FrameMove pause flag; true without a root.
bool PS_IsFrameMovePaused();
// Unless paused: adds "PS_USE_FOG" (once, while the list has room) and rebuilds every shader.
void PS_enableFogShaders();
// Unless paused: empties the three lists and deletes the batch shaders (their ids stay used).
void PS_ClearAll();
// Unless paused, registers a batch shader pair; the id, or -1. Without a root the pair waits
// for the next root (-1).
int32_t PS_RegisterShader(const char16_t* shaderFile, const char16_t* textureFile);
// Pairs waiting for a root (tests).
size_t PS_QueuedShaderCount();
void PS_ClearShaderQueue();

}  // namespace crv
