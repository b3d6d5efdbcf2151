#pragma once
// The external render point: the place inside the batch drawing where the model particles are
// drawn. During the particle render pass every model particle with a model registers with the
// render point; the batch drawing calls Draw just before the batch shader whose position equals
// the render point index (set by the "particles" console command), and Reset at the end of a
// frame in which Draw did not run, so no pointer of an earlier frame is ever drawn.
// Rules: main thread. The engine binding owns the render point (PS_Startup makes it, PS_Shutdown
// deletes it) and publishes the address of its pointer; null pointer or slot: no render point.
#include <cstdint>

namespace crv {
class Camera1;
class tPS_3D_ModelController;
}  // namespace crv

namespace PS {

class tPS_External_render_point {
 public:
  virtual ~tPS_External_render_point() = default;
  virtual void Draw() {}
  virtual void Reset(int32_t /*unused*/) {}
};

}  // namespace PS

namespace crv {

class PS_renderpoint : public PS::tPS_External_render_point {
 public:
  static constexpr uint32_t kCapacity = 4096;
  // The renderer's camera of the frame (remembered by the binding on every render event), which
// the model particles are drawn for; null for none.
Camera1* PS_CurrentCamera();
void PS_SetCurrentCamera(Camera1* camera);

// The overflow counter's start value and the last value that stays silent: the first overflow
  // of the run is reported at once, then one report every 126 overflows.
  static constexpr int32_t kOverflowStart = 125;
  static constexpr int32_t kOverflowQuiet = 124;

  // Stores the model particle for this frame's Draw; beyond kCapacity it is dropped and counted.
  void Add(tPS_3D_ModelController* particle);
  // Raises engine event 23, then draws every stored model particle in order (when the root has a
  // device) and empties the array.
  void Draw() override;
  void Reset(int32_t unused) override;

  uint32_t Count() const { return m_count; }

 private:
  tPS_3D_ModelController* m_particles[kCapacity] = {};
  uint32_t m_count = 0;
};

// The render point through the published slot, null when there is none.
PS_renderpoint* PS_RenderPoint();
// Publishes the address of the binding's render point pointer (null: none).
void PS_SetRenderPointSlot(PS_renderpoint* const* slot);

// The batch shader position before which the render point draws; -1 (the start value): never.
int32_t PS_RenderPointIndex();
void PS_SetRenderPointIndex(int32_t index);

// The renderer's camera of the frame (remembered by the binding on every render event), which
// the model particles are drawn for; null for none.
Camera1* PS_CurrentCamera();
void PS_SetCurrentCamera(Camera1* camera);

// The overflow counter, process-wide (tests put it back to kOverflowStart).
int32_t PS_RenderPointOverflowCounter();
void PS_SetRenderPointOverflowCounter(int32_t value);

}  // namespace crv
