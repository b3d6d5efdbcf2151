#pragma once
// dsp::console::WireTestCommand: the display command of the console's "scene wire" test: a
// wireframe of ten points around (500, 200, 500), each at a random distance of 10 to 20 in a
// random direction, turned every frame by a smooth (squad) interpolation through random
// orientations, a new one every 1 to 2 seconds of engine frame time. It never finishes: it goes
// with the dispatcher's running commands (a scene's clean-up, the program's end). It has no saved
// form, so a save leaves it out with a record naming it.
// Random numbers come from the display's own source (0 to 32767): an angle is r x 2 pi / 32767, a
// direction or rotation axis (cos a, sin a cos b, sin a sin b) for two such angles.
// Rules: main thread (the console queues it; the dispatcher runs it).
#include <array>
#include <cstdint>

#include "dsp/Commands/CmdBase.h"
#include "engine/Math/crvQuat.h"
#include "engine/Math/crvVec.h"

namespace crv {
class crvWireframe;
}

namespace dsp::console {

class WireTestCommand : public CmdBase {
 public:
  static constexpr int32_t kPoints = 10;
  static constexpr crvVec3 kCentre{500.0f, 200.0f, 500.0f};

  // Draws the points' offsets and the first orientations to turn through.
  WireTestCommand();
  // Releases the wireframe.
  ~WireTestCommand() override;
  // The first step makes the wireframe (without a scene for it the command ends); every step
  // moves the interpolation on by the frame time and places the points. Never true otherwise.
  bool Process(CmdDispatcherBase* dispatcher) override;

  // The wireframe; null before the first step.
  const crv::crvWireframe* Wireframe() const { return m_wireframe; }
  // The orientation the points were placed with at the last step.
  const crvQuat& Orientation() const { return m_orientation; }

 private:
  crv::crvWireframe* m_wireframe = nullptr;
  std::array<crvVec3, kPoints> m_offsets{};
  // The key orientations around the current leg (before, from, to, after): the leg runs from
  // the second to the third.
  std::array<crvQuat, 4> m_keys{};
  float m_elapsed = 0.0f;
  float m_legSeconds = 1.0f;
  crvQuat m_orientation{};
};

// The squad interpolation between q1 and q2 with their neighbours q0 and q3, at t in [0, 1]: a
// unit quaternion that passes through q1 at 0 and q2 at 1 with a continuous turning rate across
// consecutive legs.
crvQuat Squad(const crvQuat& q0, const crvQuat& q1, const crvQuat& q2, const crvQuat& q3, float t);

}  // namespace dsp::console
