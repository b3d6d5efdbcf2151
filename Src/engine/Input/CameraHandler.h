#pragma once
// The engine's own camera handlers, which steer the current camera from engine events 15 and 16
// without game code. crv::CameraHandler flies: arrows move forward, back and sideways, page up
// and down climb, the middle button turns, the wheel climbs. crv::MayaCameraHandler moves only
// while left Alt is held, with the three mouse buttons as a modelling tool does; its wheel moves
// forward. Once per frame (event 4) the collected motion goes to the facade's camera calls, the
// moves scaled by the frame time (× 50), the turns in mouse pixels.
// Rules: main thread, inside engine event delivery. crvMain owns at most one handler.
#include <cstdint>

#include "engine/Core/crvBaseCameraHandler.h"
#include "engine/Input/MouseState.h"

namespace crv {

class CameraHandler : public crvBaseCameraHandler {
 public:
  // 16: copies the key table; 15: copies the mouse state; 4: the frame step.
  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;
  // Turns the input copies into this frame's motion.
  void update() override;

 protected:
  bool keyHeld(int32_t code) const { return (m_keys[code] & 0x80) != 0; }
  bool buttonHeld(int button) const { return m_mouse.buttons[button] != 0; }
  // The change since the previous value, wrapping as the words do.
  static int32_t Delta(int32_t now, int32_t before) {
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(before));
  }

  // The frame's motion, cleared after every frame.
  float m_forward = 0.0f;
  float m_sideways = 0.0f;
  float m_vertical = 0.0f;
  float m_pitch = 0.0f;
  float m_roll = 0.0f;
  float m_turnUp = 0.0f;
  float m_turnRight = 0.0f;
  uint8_t m_keys[256] = {};
  MouseState m_mouse{};
  int32_t m_previousX = 0;
  int32_t m_previousY = 0;
  int32_t m_previousWheel = 0;

 private:
  void frameStep();
};

class MayaCameraHandler : public CameraHandler {
 public:
  void update() override;
};

}  // namespace crv
