/*
 * Collects pointers to model particles during a frame and draws them in the order they were added.
 * Add fills the array and Draw or Reset empties it without deleting anything, so a stored particle
 * must stay alive until one of them runs. The slot, index, camera and overflow counter are
 * process-wide.
 */
#include "engine/Particles/PS_RenderPoint.h"

#include "engine/Core/EngineServices.h"
#include "engine/Particles/tPS_3D_ModelController.h"
#include "engine/Particles/tPS_main.h"
#include "zorez/Log/kvLog.h"

namespace crv {

namespace {

PS_renderpoint* const* g_slot = nullptr;
int32_t g_index = -1;
int32_t g_overflows = PS_renderpoint::kOverflowStart;
Camera1* g_camera = nullptr;

// The engine event on which the debris renderer draws its pieces.
constexpr int32_t kRenderPointEvent = 23;

}  // namespace

void PS_renderpoint::Add(tPS_3D_ModelController* particle) {
  if (m_count < kCapacity) {
    m_particles[m_count++] = particle;
    return;
  }
  // The start value 125 is above 124, so the first overflow reports and zeroes the counter. The
  // next 125 compare 0 to 124 and stay silent; the one after compares 125 and reports.
  if (g_overflows++ > kOverflowQuiet) {
    g_overflows = 0;
    kv::kvLog::ErrorA(
        "PS_renderpoint::Add: excessive number of 3D particles in this frame (more than %u); adjust the effects",
        kCapacity);
  }
}

void PS_renderpoint::Draw() {
  // The event is raised even when no particle is stored or no device exists.
  crv::EngineServices::callHeld<&crv::EngineServices::invokeEvent>(u"invokeEvent(cur_event, sub_command, pUserData)",
                                                                   kRenderPointEvent, 0, nullptr);
  const tPS_main* root = PS_Root();
  if (m_count >= 1 && root != nullptr && root->GetDevice() != nullptr) {
    for (uint32_t i = 0; i < m_count; ++i) m_particles[i]->DrawModel(g_camera, EngineServices::pRenderer);
  }
  // Emptied even when nothing could be drawn, so no pointer carries over to the next frame.
  m_count = 0;
}

void PS_renderpoint::Reset(int32_t) { m_count = 0; }

// Read through the slot on each call, so the owner can replace or null its pointer without
// publishing it again.
PS_renderpoint* PS_RenderPoint() { return g_slot != nullptr ? *g_slot : nullptr; }
void PS_SetRenderPointSlot(PS_renderpoint* const* slot) { g_slot = slot; }

int32_t PS_RenderPointIndex() { return g_index; }
void PS_SetRenderPointIndex(int32_t index) { g_index = index; }

Camera1* PS_CurrentCamera() { return g_camera; }
void PS_SetCurrentCamera(Camera1* camera) { g_camera = camera; }

int32_t PS_RenderPointOverflowCounter() { return g_overflows; }
void PS_SetRenderPointOverflowCounter(int32_t value) { g_overflows = value; }

}  // namespace crv
