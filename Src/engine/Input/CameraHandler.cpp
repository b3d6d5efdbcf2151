/*
 * Events 15 and 16 only refresh private copies of the mouse record and the key table; nothing
 * moves until the frame event. frameStep then has the virtual update turn those copies into
 * motion, passes the motion to the camera calls and clears it. Each update maps the input onto the
 * same motion fields in its own way, so another control scheme needs only its own update.
 */
#include "engine/Input/CameraHandler.h"

#include <cstring>

#include "engine/Core/EngineServices.h"
#include "engine/Core/Timer.h"
#include "engine/Core/crvEventHandler.h"

namespace crv {

namespace {
// DirectInput key codes, used directly as indices into the 256-byte key table.
constexpr int32_t kUp = 200;
constexpr int32_t kDown = 208;
constexpr int32_t kLeft = 203;
constexpr int32_t kRight = 205;
constexpr int32_t kPageUp = 201;
constexpr int32_t kPageDown = 209;
constexpr int32_t kLeftAlt = 56;
constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
constexpr int kMiddleButton = 2;
// Moves are made frame-rate independent against 50 frames a second.
constexpr float kMoveScale = 50.0f;
}  // namespace

void CameraHandler::handleEvent(int32_t kind, int32_t /*subCommand*/, void* userData) {
  switch (kind) {
    case EngineEvent::kKeyboard:
      if (userData != nullptr) std::memcpy(m_keys, userData, sizeof m_keys);
      break;
    case EngineEvent::kMouse:
      if (userData != nullptr) std::memcpy(&m_mouse, userData, sizeof m_mouse);
      break;
    case EngineEvent::kFrameMove:
      frameStep();
      break;
    default:
      break;
  }
}

void CameraHandler::frameStep() {
  update();
  // A frame time of 0.02 s gives a scale of 1 and 0.01 s gives 0.5, so a held arrow covers 50
  // units a second at either rate.
  const float scale = crv::getEngineTimer()->getFrameTime() * kMoveScale;
  crv::EngineServices::callHeld<&crv::EngineServices::moveCamera2>(u"moveCamera(dx,dy,dz)", m_sideways * scale,
                                                                   m_vertical * scale, m_forward * scale);
  crv::EngineServices::callHeld<&crv::EngineServices::rotatePitchRollCamera>(u"rotatePitchRollCamera(d_pitch, d_roll)",
                                                                             m_pitch, m_roll);
  crv::EngineServices::callHeld<&crv::EngineServices::rotateAtEyeCamera>(u"rotateAtEyeCamera( d_Up, d_Right)", m_turnUp,
                                                                         m_turnRight);
  // update adds to these fields, so motion left standing here would be applied again in the next
  // frame.
  m_forward = m_sideways = m_vertical = m_pitch = m_roll = m_turnUp = m_turnRight = 0.0f;
}

void CameraHandler::update() {
  if (keyHeld(kUp)) m_forward += 1.0f;
  if (keyHeld(kDown)) m_forward -= 1.0f;
  if (keyHeld(kLeft)) m_sideways -= 1.0f;
  if (keyHeld(kRight)) m_sideways += 1.0f;
  if (keyHeld(kPageUp)) m_vertical += 1.0f;
  if (keyHeld(kPageDown)) m_vertical -= 1.0f;
  if (buttonHeld(kMiddleButton)) {
    m_turnUp += static_cast<float>(Delta(m_mouse.x, m_previousX));
    m_turnRight += static_cast<float>(Delta(m_mouse.y, m_previousY));
  }
  m_vertical += static_cast<float>(Delta(m_mouse.wheel, m_previousWheel)) / 10.0f;
  // Stored every frame, whether or not the middle button is down, so pressing it does not turn the
  // camera by movement made earlier.
  m_previousWheel = m_mouse.wheel;
  m_previousX = m_mouse.x;
  m_previousY = m_mouse.y;
}

void MayaCameraHandler::update() {
  if (keyHeld(kLeftAlt)) {
    const float dx = static_cast<float>(Delta(m_mouse.x, m_previousX));
    const float dy = static_cast<float>(Delta(m_mouse.y, m_previousY));
    // The buttons are tested independently, so their motions add up. With dx 20 and dy 10 the
    // right button gives 20 * 0.05 - 10 * 0.05 = 0.5 forward.
    if (buttonHeld(kLeftButton)) {
      m_turnUp += dx * 0.5f;
      m_turnRight += dy * 0.5f;
    }
    if (buttonHeld(kMiddleButton)) {
      m_sideways -= dx * 0.05f;
      m_vertical += dy * 0.05f;
    }
    if (buttonHeld(kRightButton)) m_forward += dx * 0.05f - dy * 0.05f;
    // Only while Alt is held: the first drag after pressing Alt starts where Alt was released.
    m_previousX = m_mouse.x;
    m_previousY = m_mouse.y;
  }
  // Outside the Alt test, so the wheel works without Alt; a change of 120 in the sum gives 1.2.
  m_forward += static_cast<float>(Delta(m_mouse.wheel, m_previousWheel)) / 100.0f;
  m_previousWheel = m_mouse.wheel;
}

}  // namespace crv
