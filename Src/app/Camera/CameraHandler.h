#pragma once
// app::CameraHandler: the strategy camera the player flies. Once a frame (the main process's
// camera step) it reads the keys bound to the camera commands (app/Camera/ShortcutManager.h), the
// mouse buttons, the wheel and, in full screen, the cursor at the screen borders, and moves,
// turns, tilts and zooms the engine camera through the facade. A bound camera stays inside the
// world, between the lowest and the highest altitude level above the ground, inside the pitch
// band of its altitude, above the terrain and below the sky dome. After the player's control its
// camera modifiers run in list order; holders (modifiers, scripted scenes, movies) count a lock
// that keeps the player out. It also starts each battle's view (SetWorldSize) and answers the
// console command "camera".
// Rules: main thread only (input events, the frame step, the console command and the holders).
// All camera state lives in the engine; the handler reads it, computes and writes it back.
#include <array>
#include <cstdint>
#include <list>
#include <vector>

#include "app/Camera/CameraModifier.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Events/kvEventer.h"
#include "zorez/Subsystem/Subsystem.h"

namespace app {

class CameraHandler : public kv::kvEventer,
                      public kv::kvConsoleCommandProvider,
                      public kv::SubsystemImpl<CameraHandler> {
 public:
  static constexpr const char* kTypeName = "app::CameraHandler";
  static constexpr const char16_t* kHelp =
      u"Camera interface. Syntax:\n  camera [bound|unbound]\n"
      u"  camera set [x y z    m00 m01 m02   m10 m11 m12   m20 m21 m22]\n"
      u"  camera init_altitude [min_altitude max_altitude]\n"
      u"  camera init_altitude [altitude_1 altitude_2 ... altitude_N]\n  camera altitude [value]\n"
      u"  camera corvid_time [0|1]\n  camera move_speed [+|-] [value]\n  camera move_factor [value]\n"
      u"  camera move_delta [value]\n  camera zoom_speed [+|-] [value]\n  camera zoom_factor [value]\n"
      u"  camera zoom_delta [value]\n  camera rotate_speed [+|-] [value]\n  camera rotate_factor [value]\n"
      u"  camera rotate_delta [value]\n  camera mouse_scroll [value]\n  camera cursor_zone_size [value]\n"
      u"  camera sun_control [0|1]\n  camera border [size_X size_Y]";

  // What moved in the last update (GetMotionFlags).
  enum Motion : uint32_t { kMoved = 2, kRotated = 4, kTilted = 8, kZoomed = 16 };
  static constexpr size_t kFrameRing = 12;

  CameraHandler();
  ~CameraHandler() override;

  // Prerequisite crv::EngineSubsystem; listens to the input events, registers "camera" and loads
  // the settings.
  bool Initialize() override;
  // Initialize's work once the engine's service is there (tests start it without one).
  void Start();
  // The user's six camera settings under "settings/game/" (defaults without a profile).
  void LoadSettings();
  // The per-frame step.
  void Update();

  // Starts a battle's view: the world size, the saved sun direction, the camera at
  // (500, 100, 500) looking along +x, the latched keys and mouse cleared.
  void SetWorldSize(int32_t x, int32_t z);
  void GetWorldSize(int32_t& x, int32_t& z) const {
    x = m_nWorldSizeX;
    z = m_nWorldSizeZ;
  }
  const crvVec3& GetSavedSunDirection() const { return m_vSavedSunDir; }
  bool IsBound() const { return m_nBoundMode == 0; }
  void SetBound(bool bound) { m_nBoundMode = bound ? 0 : -1; }
  // Seconds: the engine's real time, or its game time while "camera corvid_time 1" holds.
  float GetCameraTime() const;

  // The console command "camera"; false only for an unknown parameter.
  bool OnConsoleCommand(const kv::kvConsoleArgs& words);
  bool Execute(const kv::kvConsoleArgs& arguments) override { return OnConsoleCommand(arguments); }

  // Input event listeners (28-byte mouse records, key records of the record type's size).
  void OnMouseEvent();
  void OnKeyChange();

  // Links the modifier at the front or the end of the list (not owned); a modifier already listed
  // is not linked twice, so that no modifier runs twice a frame.
  void AddModifier(CameraModifier* modifier, bool atFront);
  void RemoveModifier(CameraModifier* modifier);
  const std::list<CameraModifier*>& GetModifiers() const { return m_lModifiers; }
  int32_t GetLockCount() const { return m_nLockCount; }
  void IncrementLockCount() { ++m_nLockCount; }
  void DecrementLockCount() { --m_nLockCount; }
  // Set while a scripted scene's camera maneuver runs: no sky and ground clamp then.
  void SetScriptedCamera(bool scripted) { m_bScriptedCamera = scripted; }
  bool IsScriptedCamera() const { return m_bScriptedCamera; }

  // The rows made orthonormal, the view row kept: r0 = r1 x r2, r1 = r2 x r0, r2, each normalised
  // (a row of length 0 stays as it is); the translation is kept.
  static crvMat34 Orthonormalised(const crvMat34& m);
  // Sets the engine camera to the transformation made orthonormal; nothing without an engine.
  // Scripted camera commands place the camera through it.
  static void PlaceCamera(const crvMat34& m);
  // The engine camera's transformation; false, and out unchanged, without an engine.
  static bool ReadCamera(crvMat34& out);

  // Zoom (altitude levels).
  bool ZoomStep(float d, float lo, float hi);
  bool ZoomByKeys(float d, float lo, float hi);
  void WheelZoom(int32_t change, float lo, float hi, float dt, bool tick, bool reset);
  void SetAltitude(float h);
  void SetAltitudeLevels(std::vector<float> levels) { m_vAltitudes = std::move(levels); }
  const std::vector<float>& GetAltitudeLevels() const { return m_vAltitudes; }

  // For tests and the options page.
  uint32_t GetMotionFlags() const { return m_nMotionFlags; }
  float GetMoveVelocity() const { return m_fMoveVelocity; }
  float GetRotateVelocity() const { return m_fRotateVelocity; }
  float GetZoomVelocity() const { return m_fZoomVelocity; }
  float GetMoveSpeed() const { return m_fMoveSpeed; }
  float GetPitchFraction() const { return m_fPitchFraction; }
  int32_t GetBorderAction() const { return m_nBorderAction; }
  void SetBorderAction(int32_t action) { m_nBorderAction = action; }
  float GetWheelVelocity() const { return m_fWheelVelocity; }

  // The pitch band of a height y between lo and hi, in radians; a band of zero span reads as its
  // lower end.
  static float BandFraction(float y, float lo, float hi);
  static float BandLower(float f) { return -0.43633232f - 0.43633232f * f; }
  static float BandUpper(float f) { return 0.27925268f - 0.8028515f * f; }
  static float Pitch(const crvMat34& m);

 private:
  void RefreshLatches();
  void RotateAroundPivot(float a);
  void Tilt(float d, float lo, float hi);
  void PullPitchIntoBand(float s, float lo, float hi);
  void UpdatePitchFraction();
  void RollAtEye(float a);
  void SteerSun(int32_t dx, int32_t dy);
  // The pitch fraction of a target inside a band; a band of zero width keeps the fraction.
  void SetPitchFraction(float target, float lower, float upper);
  bool ZoomTypeKeyHeld() const;
  bool KeyHeld(int32_t command) const;
  bool CodeHeld(int32_t code) const { return code > 0 && code < 256 && m_abKeys[code] != 0; }
  void ClampSkyAndGround();
  void Tick(float& velocity, float delta, float factor) const;

  // Input latches.
  int32_t m_nMouseX = 0;
  int32_t m_nMouseY = 0;
  int32_t m_nWheel = 0;
  uint8_t m_abButtons[8] = {};
  uint8_t m_abKeys[256] = {};
  // Acceleration, steps and velocities.
  float m_fMoveFactor = 1.3f, m_fMoveDelta = 20.0f;
  float m_fZoomFactor = 1.3f, m_fZoomDelta = 20.0f;
  float m_fRotateFactor = 1.3f, m_fRotateDelta = 20.0f;
  float m_fMoveVelocity = 0.0f, m_fRotateVelocity = 0.0f, m_fZoomVelocity = 0.0f;
  float m_fMoveSpeed = 100.0f, m_fRotateSpeed = 60.0f, m_fZoomSpeed = 90.0f;
  int32_t m_nBorderAction = 1;
  int32_t m_nWheelZoomType = 0;
  int32_t m_nMouseOrientationType = 0;
  uint32_t m_nMotionFlags = 0;
  bool m_bScriptedCamera = false;
  std::array<float, kFrameRing> m_vFrameTimes{};
  int32_t m_nFrameTimeIndex = 0;
  std::list<CameraModifier*> m_lModifiers;
  int32_t m_nWorldSizeX = 1024;
  int32_t m_nWorldSizeZ = 1024;
  int32_t m_nFaceRotation = 0;
  int32_t m_nLockCount = 0;
  int32_t m_nCursorZoneSize = 1;
  bool m_bMouseScroll = false;
  bool m_bSunControl = false;
  float m_fPitchFraction = 0.0f;
  std::vector<float> m_vAltitudes{1.3f, 3.0f, 5.0f, 8.0f, 13.0f, 21.0f, 33.0f, 52.0f, 77.0f, 105.0f, 140.0f};
  crvVec3 m_vSavedSunDir{};

  // Kept across frames.
  bool m_bStarted = false;
  int32_t m_nPrevMouseX = 0, m_nPrevMouseY = 0, m_nPrevWheel = 0;
  uint32_t m_nLastFrameMs = 0, m_nLastTickMs = 0;
  int32_t m_nBoundMode = 0;  // 0 bound, -1 unbound
  bool m_bGameTime = false;
  bool m_bZoomTypeKeyUp = true;
  bool m_bPivotStamped = false;
  float m_fPivotTime = 0.0f;
  float m_fPivotDistance = 10.0f;
  // The wheel.
  float m_fWheelVelocity = 0.0f;
  float m_fWheelRemaining = 0.0f;
  int32_t m_nWheelLevel = 0;
  bool m_bWheelLevelSet = false;
  bool m_bWheelActive = false;
  int32_t m_nWheelNotch = 1000000;

  bool m_bCommandRegistered = false;
};

// Moves the engine camera over the ground point (x, z) so that it looks at it as it looked at the
// ground before: the same view, the same height above the ground, the offset of a tilt of at most
// 60 degrees off straight down kept. The camera stays edgeMargin inside the world (a world
// narrower than both margins keeps it at the near margin), then moves by nudge on both axes. The
// minimap's clicks and the markers' double clicks move the camera this way.
void MoveCameraOverGround(float x, float z, float edgeMargin, float nudge = 0.0f);

}  // namespace app
