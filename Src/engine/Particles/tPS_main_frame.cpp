// The root's frame: stepping the lists with the clamped time, the wind's gusts, drawing.
#include <exception>

#include "engine/Core/LogOutput.h"
#include "engine/Core/ParticleSpriteDrawing.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/PS_Random.h"
#include "engine/Particles/PS_RenderPoint.h"
#include "engine/Particles/tPS_main.h"
#include "engine/Particles/tPS_Shaders.h"
#include "platform/D3D9/D3DXMath.h"
#include "platform/System/MonotonicClock.h"

namespace crv {
namespace {

// Averages cover this many frames.
constexpr uint32_t kTimingFrames = 3;

float DistanceSquared(const crvVec3& a, const crvVec3& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}

// Runs one list's update; an element that throws ends that list's pass, the frame goes on.
void GuardedFrameMove(tPS_list& list, float step, const crvVec3* camera, FrameContext* context) {
  try {
    list.FrameMove(step, camera, context);
  } catch (const std::exception& e) {
    crvLogOutputF(u"tPS_main::FrameMove: an element's update failed (%S)", e.what());
  } catch (...) {
    crvLogOutput(u"tPS_main::FrameMove: an element's update failed");
  }
}

}  // namespace

void tPS_main::FrameMove(float dt, const crvVec3* camera, FrameContext*) {
  if (m_deviceReleased) return;
  if (m_frameMovePaused) {
    StepBase(dt);
    return;
  }
  if (dt > kMaxFrame) return;
  const uint64_t start = (m_options & kMeasureTiming) != 0 ? platform::Microseconds() : 0;
  const float clamped = dt < kMinStep ? kMinStep : dt;

  PS_Globals().frameTimeScale =
      clamped > m_frameStepLimit ? m_frameStepLimit * m_timeScaleFactor / clamped : m_timeScaleFactor;
  StepWind(clamped);
  m_framesPerSecond = 1.0f / (clamped + kStepEpsilon);

  // A zero step moves nothing.
  if (dt >= kStepEpsilon) StepLists(clamped + kStepEpsilon, camera);

  if ((m_options & kMeasureTiming) != 0) {
    m_updateTicks += platform::Microseconds() - start;
    if (++m_frameCount % kTimingFrames == 0) {
      m_averageUpdate = static_cast<float>(m_updateTicks) / kTimingFrames;
      m_averageRender = static_cast<float>(m_renderTicks) / kTimingFrames;
      m_updateTicks = 0;
      m_renderTicks = 0;
    }
  }
}

// A countdown: every kGustPeriod seconds a new target between the gust bounds, which the wind
// then reaches at an even rate by the end of the period.
void tPS_main::StepWind(float dt) {
  PS_Wind& wind = PS_Globals().wind;
  wind.gustTimer -= dt;
  if (wind.gustTimer <= 0.0f) {
    wind.gustTimer = PS_Wind::kGustPeriod;
    const crvVec3 target{PS_RandomRange(wind.gustLow.x, wind.gustHigh.x),
                         PS_RandomRange(wind.gustLow.y, wind.gustHigh.y),
                         PS_RandomRange(wind.gustLow.z, wind.gustHigh.z)};
    wind.gustRate = {(target.x - wind.current.x) / PS_Wind::kGustPeriod,
                     (target.y - wind.current.y) / PS_Wind::kGustPeriod,
                     (target.z - wind.current.z) / PS_Wind::kGustPeriod};
  }
  wind.current.x += wind.gustRate.x * dt;
  wind.current.y += wind.gustRate.y * dt;
  wind.current.z += wind.gustRate.z * dt;
}

void tPS_main::StepLists(float step, const crvVec3* camera) {
  m_shaders->BeginFrame();
  if (camera != nullptr) {
    for (size_t i = 0; i < m_effects.Size(); ++i) {
      if (tPS_Element* element = m_effects.At(i)) element->SetCameraDistance(DistanceSquared(element->Position(), *camera));
    }
  }
  m_effects.SortByCameraDistance();
  FrameContext context;
  context.shaders = m_shaders->Sinks();
  GuardedFrameMove(m_effects, step, camera, &context);
  GuardedFrameMove(m_secondPass, step, camera, &context);
  if (!m_pending.Empty()) m_effects.TakeAll(m_pending);
  m_shaders->EndFrame();
}

void tPS_main::Render(platform::d3d9::Device* device, const D3DXMATRIX* view, const D3DXMATRIX* projection,
                      uint32_t param) {
  if (m_deviceReleased || m_frameRenderPaused) return;
  const uint64_t start = (m_options & kMeasureTiming) != 0 ? platform::Microseconds() : 0;
  const platform::d3d9::Matrix identity = platform::d3d9::MatrixIdentity();
  PS_Globals().viewProjection = platform::d3d9::MatrixMultiply(view != nullptr ? *view : identity,
                                                               projection != nullptr ? *projection : identity);
  platform::d3d9::Device* target = device != nullptr ? device : m_device;
  if (!m_effects.Empty()) {
    const bool sprite = (m_options & kSpriteAroundLists) != 0 && m_spriteDrawing && m_spriteDrawing->hasSprite();
    if (sprite) m_spriteDrawing->begin(PS_Globals().viewProjection, kSpriteFlags);
    m_effects.FrameRender(target, param);
    m_secondPass.FrameRender(target, param);
    if (sprite && m_spriteDrawing->isBegun()) m_spriteDrawing->end();
  }
  // Without a device only a back end that draws the batches itself draws anything.
  const bool pointDrawn =
      (target != nullptr || m_shaders->DrawnByBackEnd()) && m_shaders->Draw(target, PS_Globals().viewProjection);
  // The render point holds plain pointers to this frame's model particles: a frame that did not
  // draw them forgets them, so none is drawn after its particle is gone.
  if (!pointDrawn) {
    if (PS_renderpoint* point = PS_RenderPoint()) point->Reset(0);
  }
  if ((m_options & kMeasureTiming) != 0) m_renderTicks += platform::Microseconds() - start;
}

}  // namespace crv
