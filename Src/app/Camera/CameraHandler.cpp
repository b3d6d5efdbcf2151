/*
 * Drives the game camera from keys, mouse, wheel, screen borders and console commands. Event
 * handlers merely latch input into members; Update takes a snapshot of it, turns it into steps
 * scaled by smoothed frame time and ramped speeds, and applies them. The transformation itself
 * lives in the engine, so each helper reads it, changes it and writes it back, and a later step in
 * Update builds on the result of the earlier ones. A bound camera is also held inside the world,
 * between the lowest and highest altitude level, and within a pitch band that depends on altitude.
 * After player control come the modifiers, then a final orthonormalisation and the ground and sky
 * limits.
 */
#include "app/Camera/CameraHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Camera/ShortcutManager.h"
#include "app/Engine/EngineSubsystem.h"
#include "app/Engine/InputHandler.h"
#include "app/Profile/Profile.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Renderer/DisplaySettings.h"
#include "platform/Window/GlWindow.h"
#include "platform/Window/Mouse.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWinMain.h"

namespace app {
namespace {

constexpr int32_t kConsole = kv::kLogChannelConsole;  // the in-game console window only
constexpr int32_t kConsoleAndLog = kv::kLogChannelConsole | kv::kLogChannelFile;
// "camera set" takes the position and the three rows: twelve numbers after its two words.
constexpr int32_t kSetWords = 14;
// Speeds are raised at most once per such interval, which keeps the acceleration independent of
// the frame rate.
constexpr uint32_t kTickMs = 100;
// The pivot of a rotation is measured again after a pause longer than this (seconds).
constexpr float kPivotPause = 0.5f;
// Radians to the engine's unit of 30 degrees, with the sign of its pitch call.
constexpr float kRadiansToPitchUnits = -1.9098593f;
// Values this close to zero have no sign for Sign(); WheelZoom also uses it as altitude tolerance
// and as smallest speed and frame time.
constexpr float kDeadZone = 0.025f;
constexpr uint8_t kLeftAlt = 0x38;

float Number(const kv::kvConsoleArgs& words, int32_t index) { return words.GetArg(index).AsFloat(); }

// Whether the word is a number the camera cannot take: one beyond the float range, or a word that
// spells NaN or an infinity (which the console's own reading would take as 0).
bool NotFinite(const kv::kvConsoleArgs& words, int32_t index) {
  // Two separate tests: the first looks at the float the camera would receive, the second at the
  // text as typed.
  if (!std::isfinite(Number(words, index))) return true;
  const std::string text = words.Word(index).ToUtf8();
  return !std::isfinite(std::strtod(text.c_str(), nullptr));
}

float Ground(float x, float z) { return corvidEngGetPointMapHeight_Ext(x, z); }

crvMat34 Local() {
  crvMat34 m;
  corvidEngGetCameraLocalTransformation(m);
  return m;
}

crvVec3 Normalised(const crvVec3& v);

// In the ground plane along the camera's own axes: dx along the horizontal part of its right
// axis, dz along that of its view axis (looking steeply down or up, the up axis, negated when
// looking up, gives the way ahead). The engine's own move goes along the world's axes.
void Move(float dx, float dz) {
  crvMat34 m = Local();
  // Dropping y and normalising again makes a step equally long on the ground at any pitch.
  const crvVec3 side = Normalised({m.x.x, 0.0f, m.x.z});
  crvVec3 ahead{m.z.x, 0.0f, m.z.z};
  // For a unit view row, 0.5 is the sine of 30 degrees. Near the vertical the flat part of the
  // view axis shrinks to nothing and gives no usable direction, while the up axis then lies almost
  // flat.
  if (m.z.y < -0.5f) {
    ahead = {m.y.x, 0.0f, m.y.z};
  } else if (m.z.y > 0.5f) {
    ahead = {-m.y.x, 0.0f, -m.y.z};
  }
  m.translation = m.translation + side * dx + Normalised(ahead) * dz;
  corvidEngSetCameraTransformation(m);
}
void Climb(float dy) { corvidEngClimbCamera(dy); }
void Turn(float d) { corvidEngRotatePitchRollCamera(0.0f, d); }
void PitchBy(float d) { corvidEngRotatePitchRollCamera(d, 0.0f); }

float Sign(float v) { return v < -kDeadZone ? -1.0f : (v > kDeadZone ? 1.0f : 0.0f); }

crvVec3 Cross(const crvVec3& a, const crvVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

crvVec3 Normalised(const crvVec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector comes back unchanged instead of being divided by zero; in Move that simply means
  // no step along that axis.
  return length == 0.0f ? v : v * (1.0f / length);
}

// S · M(a, θ): the row vector turned about the axis a by θ.
crvVec3 TurnAbout(const crvVec3& s, const crvVec3& a, float theta) {
  const float c = std::cos(theta), sn = std::sin(theta), k = 1.0f - c;
  const crvVec3 r0{c + a.x * a.x * k, a.x * a.y * k - a.z * sn, a.x * a.z * k + a.y * sn};
  const crvVec3 r1{a.x * a.y * k + a.z * sn, c + a.y * a.y * k, a.y * a.z * k - a.x * sn};
  const crvVec3 r2{a.x * a.z * k - a.y * sn, a.y * a.z * k + a.x * sn, c + a.z * a.z * k};
  return r0 * s.x + r1 * s.y + r2 * s.z;
}

crv::DisplaySettings Display() {
  crv::DisplaySettings settings;
  corvidEngGetDisplaySettings(settings);
  return settings;
}

float ProfileFloat(const char16_t* path, float fallback) {
  // Without a profile the fallback is used, so the camera has working speeds either way.
  const Profile* profile = Profile::Instance();
  return profile ? profile->GetValue(path, Variant::fromFloat(fallback)).toFloat() : fallback;
}

int32_t ProfileInt(const char16_t* path, int32_t fallback) {
  const Profile* profile = Profile::Instance();
  return profile ? profile->GetValue(path, Variant::fromInt(fallback)).toInt() : fallback;
}

}  // namespace

CameraHandler::CameraHandler() = default;
CameraHandler::~CameraHandler() = default;

bool CameraHandler::Initialize() {
  // When this answers false, no listener or command is registered and no setting is loaded.
  if (!kv::SubsystemRegistry::Require(this, crv::EngineSubsystem::Instance(), "app::CameraHandler::Initialize",
                                      "crv::EngineSubsystem")) {
    return false;
  }
  Start();
  return true;
}

void CameraHandler::Start() {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    if (!IsRegistered()) SetName(this, kv::kvString(u"CameraHandler"));
    events->AddListener(kv::kvString(u"Input.OnMouseMove"), GetEventerId(), this, &CameraHandler::OnMouseEvent,
                        GetEventQueue());
    events->AddListener(kv::kvString(u"Input.OnMouseButtonChange"), GetEventerId(), this,
                        &CameraHandler::OnMouseEvent, GetEventQueue());
    events->AddListener(kv::kvString(u"Input.OnKeyChange"), GetEventerId(), this, &CameraHandler::OnKeyChange,
                        GetEventQueue());
  }
  // The flag keeps the command from being registered again when Start runs a second time.
  if (!m_bCommandRegistered) {
    kv::kvConsole::getInstance()->RegisterVariable(u"camera", kHelp, this);
    m_bCommandRegistered = true;
  }
  LoadSettings();
}

void CameraHandler::LoadSettings() {
  m_fMoveSpeed = ProfileFloat(u"settings/game/camera_speed", 100.0f);
  m_fRotateSpeed = ProfileFloat(u"settings/game/camera_angular_speed", 60.0f);
  m_fZoomSpeed = ProfileFloat(u"settings/game/camera_zoom_speed", 90.0f);
  m_nBorderAction = ProfileInt(u"settings/game/camera_at_border_action", 1);
  m_nWheelZoomType = ProfileInt(u"settings/game/camera_zoom_type_with_mouse_wheel", 0);
  m_nMouseOrientationType = ProfileInt(u"settings/game/camera_orientation_type_with_mouse", 0);
  // Factors and deltas are set afresh on each load, replacing values given on the console. A delta
  // is a tenth of its top speed as loaded (100 gives 10); changing the speed later on the console
  // leaves the delta alone.
  m_fMoveFactor = m_fZoomFactor = m_fRotateFactor = 1.3f;
  m_fMoveDelta = 0.1f * m_fMoveSpeed;
  m_fZoomDelta = 0.1f * m_fZoomSpeed;
  m_fRotateDelta = 0.1f * m_fRotateSpeed;
}

// The list holds plain pointers and a modifier enters it once, so it must be removed before it is
// destroyed. Position matters: Update stops at the first modifier that returns true, so one at the
// front can keep the others from running.
void CameraHandler::AddModifier(CameraModifier* modifier, bool atFront) {
  if (modifier == nullptr) return;
  if (std::find(m_lModifiers.begin(), m_lModifiers.end(), modifier) != m_lModifiers.end()) return;
  if (atFront) {
    m_lModifiers.push_front(modifier);
  } else {
    m_lModifiers.push_back(modifier);
  }
}

void CameraHandler::RemoveModifier(CameraModifier* modifier) {
  const auto found = std::find(m_lModifiers.begin(), m_lModifiers.end(), modifier);
  if (found != m_lModifiers.end()) m_lModifiers.erase(found);
}

// The view row z keeps its direction. x is made perpendicular to the old y and z, and y is then
// rebuilt from z and the new x, so the order of these lines matters. y and z must not be parallel,
// since their cross product would be zero and leave no x row.
crvMat34 CameraHandler::Orthonormalised(const crvMat34& m) {
  crvMat34 out = m;
  out.x = Normalised(Cross(out.y, out.z));
  out.y = Normalised(Cross(out.z, out.x));
  out.z = Normalised(out.z);
  return out;
}

void CameraHandler::PlaceCamera(const crvMat34& m) {
  if (corvidEngIsCreated()) corvidEngSetCameraTransformation(Orthonormalised(m));
}

bool CameraHandler::ReadCamera(crvMat34& out) {
  // With no engine the output stays untouched, so callers have to look at the return value.
  if (!corvidEngIsCreated()) return false;
  corvidEngGetCameraTransformation(out);
  return true;
}

// More than a setter: it remembers the present sun direction for Alt+C, puts the camera at a fixed
// start looking along +x, and drops latched keys, buttons and mouse values, so that a key held
// before does not move the new camera.
void CameraHandler::SetWorldSize(int32_t x, int32_t z) {
  m_nWorldSizeX = x;
  m_nWorldSizeZ = z;
  corvidEngGetSunLightDir(m_vSavedSunDir);
  crvMat34 start;
  start.x = {0.0f, 0.0f, -1.0f};
  start.y = {0.0f, 1.0f, 0.0f};
  start.z = {1.0f, 0.0f, 0.0f};
  start.translation = {500.0f, 100.0f, 500.0f};
  corvidEngSetCameraTransformation(start);
  std::memset(m_abKeys, 0, sizeof m_abKeys);
  m_nMouseX = m_nMouseY = m_nWheel = 0;
  std::memset(m_abButtons, 0, sizeof m_abButtons);
}

// In seconds. Frame times, acceleration and the pivot pause all follow the clock chosen here.
float CameraHandler::GetCameraTime() const { return m_bGameTime ? corvidEngGetGameTime() : corvidEngGetRealTotalTime(); }

// Position events replace the latched value, while wheel events add up, so several notches between
// two updates all count. Kinds 3 to 6 report one button each, packed one byte per button: kind 5
// is button 2, shifted down by 16 bits, the one Update reads as the middle button.
void CameraHandler::OnMouseEvent() {
  crv::InputMouseEvent mouse{};
  if (!crv::CurrentMouseEvent(GetEventQueue(), mouse)) return;
  switch (mouse.what) {
    case 0: m_nMouseX = mouse.x; break;
    case 1: m_nMouseY = mouse.y; break;
    case 2: m_nWheel += mouse.value; break;
    case 3:
    case 4:
    case 5:
    case 6: {
      const int32_t button = mouse.what - 3;
      m_abButtons[button] = static_cast<uint8_t>((mouse.buttons >> (8 * button)) & 0xFF);
      break;
    }
    default: break;
  }
}

void CameraHandler::OnKeyChange() {
  crv::InputKeyChangeEvent change{};
  if (!crv::CurrentKeyChange(GetEventQueue(), change)) return;
  // The whole key table is taken over, not just the changed key, so keyState must point to at
  // least sizeof m_abKeys bytes.
  if (change.keyState != nullptr) std::memcpy(m_abKeys, change.keyState, sizeof m_abKeys);
}

// Corrects latches against the window layer's current state, so a release whose event did not
// arrive cannot leave the camera moving. A latch that is zero stays zero: presses come in through
// the events alone.
void CameraHandler::RefreshLatches() {
  const kv::XWinMain* root = kv::XWinMain::GetRoot();
  if (root == nullptr) return;
  const kv::XMouseEvent& mouse = root->GetMouseState();
  for (int32_t i = 0; i < 8; ++i) {
    if (m_abButtons[i] != 0) m_abButtons[i] = mouse.buttons[i];
  }
  for (int32_t key = 0; key < 256; ++key) {
    if (m_abKeys[key] != 0 && !root->IsKeyDown(key)) m_abKeys[key] = 0;
  }
}

bool CameraHandler::KeyHeld(int32_t command) const { return CodeHeld(ShortcutManager::GetCommandKey(command)); }

bool CameraHandler::ZoomTypeKeyHeld() const { return !m_bZoomTypeKeyUp; }

// 0 at lo and 1 at hi, for example 0.4 for y = 60 between 20 and 120. It is not clamped, so
// altitudes outside the range give values below 0 or above 1.
float CameraHandler::BandFraction(float y, float lo, float hi) { return hi == lo ? 0.0f : (y - lo) / (hi - lo); }

// Radians, negative when looking down: a view row of (0.6, -0.8, 0) gives about -0.93. atan2 also
// copes with a vertical view, where the flat length is 0.
float CameraHandler::Pitch(const crvMat34& m) {
  return std::atan2(m.z.y, std::sqrt(m.z.x * m.z.x + m.z.z * m.z.z));
}

// Remembers where in its band the pitch sits, so that ZoomStep can keep the same relative place at
// another altitude. In a band from -1.0 to -0.2 a pitch of -0.6 is stored as 0.5. A band of no
// width leaves the old fraction standing.
void CameraHandler::SetPitchFraction(float target, float lower, float upper) {
  if (upper != lower) m_fPitchFraction = (target - lower) / (upper - lower);
}

// Goes forward to the pivot, turns there and backs off by the same distance along the new
// direction, which swings the camera round a point ahead of it.
void CameraHandler::RotateAroundPivot(float a) {
  if (m_nMouseOrientationType == 1) a = -a;
  const float now = GetCameraTime();
  // The first call stamps the time, so it sees no pause and uses the distance already in
  // m_fPivotDistance.
  if (!m_bPivotStamped) {
    m_bPivotStamped = true;
    m_fPivotTime = now;
  }
  if (now - m_fPivotTime > kPivotPause) {
    // Probes the ground 20 units ahead and steps back again. With the probe point 60 above ground
    // the distance becomes 60 * 0.7 + 10 = 52, and it is capped at 100. Measuring after a pause,
    // not on each call, keeps the pivot still during one continuous rotation.
    Move(0.0f, 20.0f);
    const crvMat34 ahead = Local();
    Move(0.0f, -20.0f);
    const crvVec3& p = ahead.translation;
    m_fPivotDistance = std::min((p.y - Ground(p.x, p.z)) * 0.7f + 10.0f, 100.0f);
  }
  m_fPivotTime = now;
  Move(0.0f, m_fPivotDistance);
  Turn(a);
  Move(0.0f, -m_fPivotDistance);
}

// A positive d raises the view, unless orientation type 1 reverses it. lo and hi are the absolute
// altitudes between which the pitch band is interpolated.
void CameraHandler::Tilt(float d, float lo, float hi) {
  if (m_nMouseOrientationType == 1) d = -d;
  const crvMat34 m = Local();
  const float pitch = Pitch(m);
  const float f = BandFraction(m.translation.y, lo, hi);
  const float lower = BandLower(f), upper = BandUpper(f);
  float target = pitch + d;
  const bool bound = IsBound();
  // From inside the band the target stops at its edge: in a band from -0.8 to -0.3, a pitch of
  // -0.35 with d = 0.1 ends at -0.3 rather than -0.25. Holding the zoom-type key lifts this stop.
  if (m_bZoomTypeKeyUp && bound && lower <= pitch && pitch <= upper) target = std::clamp(target, lower, std::max(lower, upper));
  if (bound) {
    // A bound camera already outside the band may turn back towards it but not further away.
    if (pitch < lower && target < pitch) target = pitch;
    if (pitch > upper && target > pitch) target = pitch;
  }
  // Stored before turning, so a later zoom in this frame keeps the pitch the player has just
  // chosen.
  SetPitchFraction(target, lower, upper);
  PitchBy(-(target - pitch));
}

// Moves an outlying pitch towards the nearer edge by at most |s|, so the view glides back over
// several frames: with a lower edge of -0.8 and s = 0.05, a pitch of -1.0 becomes -0.95. Inside
// the band neither pitch nor stored fraction changes.
void CameraHandler::PullPitchIntoBand(float s, float lo, float hi) {
  const crvMat34 m = Local();
  const float pitch = Pitch(m);
  const float f = BandFraction(m.translation.y, lo, hi);
  const float lower = BandLower(f), upper = BandUpper(f);
  if (lower <= pitch && pitch <= upper) return;
  float t = pitch;
  if (pitch < lower) t = std::min(pitch + std::fabs(s), lower);
  if (t > upper) t = std::max(t - std::fabs(s), upper);
  SetPitchFraction(t, lower, upper);
  PitchBy(-(t - pitch));
}

// Derives the fraction again from where the camera really is, since modifiers, the console or
// other code may have moved it since the last frame. m_vAltitudes must not be empty, with its
// first and last entries as the lowest and highest level.
void CameraHandler::UpdatePitchFraction() {
  const crvMat34 m = Local();
  const crvVec3& p = m.translation;
  const float g = Ground(p.x, p.z);
  const float f = BandFraction(p.y, g + m_vAltitudes.front(), g + m_vAltitudes.back());
  const float lower = BandLower(f), upper = BandUpper(f);
  float pitch = Pitch(m);
  if (IsBound()) pitch = std::clamp(pitch, std::min(lower, upper), std::max(lower, upper));
  SetPitchFraction(pitch, lower, upper);
}

void CameraHandler::RollAtEye(float a) {
  crvMat34 m = Local();
  std::swap(m.x, m.z);
  corvidEngSetCameraTransformation(m);
  corvidEngRotateAtEyeCamera(0.0f, a);
  // The rows are read back after the turn and exchanged again; without the second swap the camera
  // would be left looking along its former right axis.
  m = Local();
  std::swap(m.x, m.z);
  corvidEngSetCameraTransformation(m);
}

// Turns the sun about the camera's own right and up axes, so it follows the mouse as seen on the
// screen, at 0.005 radians per pixel: 100 pixels are 0.5 radians, about 29 degrees. The result is
// normalised so that rounding does not build up over many frames.
void CameraHandler::SteerSun(int32_t dx, int32_t dy) {
  crvVec3 sun;
  corvidEngGetSunLightDir(sun);
  crvMat34 world;
  corvidEngGetCameraTransformation(world);
  sun = TurnAbout(sun, world.x, 0.005f * static_cast<float>(dy));
  sun = TurnAbout(sun, world.y, 0.005f * static_cast<float>(dx));
  corvidEngSetSunLightDir(Normalised(sun));
}

// Lifts a slow speed to delta first, then grows it by the factor but by no more than delta. With
// delta 10 and factor 1.3, a start from rest gives 13, then 16.9; beyond about 33 each tick adds
// 10. Update applies the top speed afterwards.
void CameraHandler::Tick(float& velocity, float delta, float factor) const {
  velocity = std::max(delta, velocity);
  velocity = std::min(factor * velocity, velocity + delta);
}

void CameraHandler::ClampSkyAndGround() {
  crvMat34 m = Local();
  crvVec3& p = m.translation;
  const float a = m.z.x, c = m.z.z;
  const float length = std::sqrt(a * a + c * c);
  float floor = 0.0f;
  // Samples the ground 1.1 units ahead and about 0.7 to either side of that point, taking the
  // highest, so that rising terrain does not cut into the near view. A vertical view has no
  // direction ahead, so the ground below the eye has to do.
  if (length != 0.0f) {
    const float px = p.x + 1.1f * a / length, pz = p.z + 1.1f * c / length;
    const float q = 1.1f * std::atan(0.7330383f) / length;
    floor = std::max({Ground(px, pz), Ground(px - c * q, pz + a * q), Ground(px + c * q, pz - a * q)});
  } else {
    floor = Ground(p.x, p.z);
  }
  floor += 1.0f;
  const float radius = corvidEngGetSkyBoxRadius();
  crvVec3 sky{};
  if (const crvVec3* centre = corvidEngGetSkyBoxPosition()) sky = *centre;
  // Squared height of the sky sphere over its centre at the camera's place. With a radius of 1000
  // and the camera 600 away sideways the root is 800, so the ceiling lies 700 above the centre.
  // The minimum of 1 keeps the root real outside the sphere.
  const float w = radius * radius - (p.x - sky.x) * (p.x - sky.x) - (p.z - sky.z) * (p.z - sky.z);
  const float ceiling = sky.y + std::sqrt(std::max(w, 1.0f)) - 100.0f;
  // The floor is tested first, so it wins should the ceiling ever lie below it.
  if (p.y < floor) {
    p.y = floor;
  } else if (p.y > ceiling) {
    p.y = ceiling;
  }
  corvidEngSetCameraTransformation(m);
}

void CameraHandler::Update() {
  // 1. Input latches and the snapshot.
  RefreshLatches();
  // One snapshot serves the whole frame and becomes the previous values at the end, so each wheel
  // change is counted once.
  const int32_t mouseX = m_nMouseX, mouseY = m_nMouseY, wheel = m_nWheel;
  // 2. Frame clock.
  const auto now = static_cast<uint32_t>(static_cast<int64_t>(GetCameraTime() * 1000.0f));
  // On the first call the previous values equal the current ones, so neither a mouse jump nor a
  // huge frame time results.
  if (!m_bStarted) {
    m_bStarted = true;
    m_nPrevMouseX = mouseX;
    m_nPrevMouseY = mouseY;
    m_nPrevWheel = wheel;
    m_nLastFrameMs = now;
    m_nLastTickMs = now;
  }
  // 3. Acceleration tick.
  bool tick = false;
  // The flags still describe the last frame here, so a speed grows only if that kind of motion
  // took place then. The unsigned difference stays right when the millisecond counter wraps.
  if (now - m_nLastTickMs > kTickMs) {
    if ((m_nMotionFlags & (kRotated | kTilted)) != 0) Tick(m_fRotateVelocity, m_fRotateDelta, m_fRotateFactor);
    if ((m_nMotionFlags & kZoomed) != 0) Tick(m_fZoomVelocity, m_fZoomDelta, m_fZoomFactor);
    if ((m_nMotionFlags & kMoved) != 0) Tick(m_fMoveVelocity, m_fMoveDelta, m_fMoveFactor);
    m_fMoveVelocity = std::min(m_fMoveSpeed, m_fMoveVelocity);
    m_fRotateVelocity = std::min(m_fRotateSpeed, m_fRotateVelocity);
    m_fZoomVelocity = std::min(m_fZoomSpeed, m_fZoomVelocity);
    m_nLastTickMs = now;
    tick = true;
  }
  // 4. Frame time and this frame's steps.
  const float dt = std::min(static_cast<float>(now - m_nLastFrameMs) / 1000.0f, 1.0f);
  // The frame time was capped at one second, so a long stall cannot throw the camera far. The
  // steps use the mean over the ring, which spreads one slow frame over several.
  m_vFrameTimes[static_cast<size_t>(m_nFrameTimeIndex)] = dt;
  m_nFrameTimeIndex = (m_nFrameTimeIndex + 1) % static_cast<int32_t>(kFrameRing);
  m_nLastFrameMs = now;
  float mean = 0.0f;
  for (const float t : m_vFrameTimes) mean += t;
  mean /= static_cast<float>(kFrameRing);
  // Mean frame time times speed: 0.02 s at speed 50 is a step of 1 unit.
  const float moveStep = mean * std::fabs(m_fMoveVelocity);
  const float rotateStep = mean * std::fabs(m_fRotateVelocity);
  const float zoomStep = mean * std::fabs(m_fZoomVelocity);
  // 5.
  m_bZoomTypeKeyUp = !KeyHeld(KEY_CAMERA_OPTION_ZOOM_TYPE);
  // Cleared only now, after the acceleration tick has read the flags; the steps below set them
  // again for the next tick.
  m_nMotionFlags = 0;
  bool moved = false, zoomOrTiltKey = false, tiltedByMouse = false;
  // Read once for the frame. The lock counts only while bound: an unbound camera stays under the
  // player's control at any lock count.
  const bool bound = IsBound();
  // 6. A locked camera gives the player no control.
  if (m_nLockCount == 0 || !bound) {
    // 7.
    UpdatePitchFraction();
    const crvMat34 start = Local();
    // The ground height before any movement. Step 19 compares it with the ground under the new
    // place to follow the terrain.
    const float g0 = Ground(start.translation.x, start.translation.z);
    const float lo = g0 + m_vAltitudes.front(), hi = g0 + m_vAltitudes.back();
    // 8. The client area is the back buffer's; origin and cursor come from the window layer.
    const crv::DisplaySettings display = Display();
    const platform::ScreenPoint origin = platform::WindowToScreen({0, 0});
    const platform::ScreenPoint cursor = platform::GetCursorPosition();
    // 9. Movement keys.
    const auto moveBy = [&](float dx, float dz) {
      Move(dx, dz);
      m_nMotionFlags |= kMoved;
      moved = true;
    };
    // Two keys bound to the same direction count once, and opposite directions held together
    // cancel out.
    if (KeyHeld(KEY_CAMERA_MOVE_FORWARD) || KeyHeld(KEY_CAMERA_MOVE_FORWARD2)) moveBy(0.0f, moveStep);
    if (KeyHeld(KEY_CAMERA_MOVE_BACKWARD) || KeyHeld(KEY_CAMERA_MOVE_BACKWARD2)) moveBy(0.0f, -moveStep);
    if (KeyHeld(KEY_CAMERA_MOVE_LEFT) || KeyHeld(KEY_CAMERA_MOVE_LEFT2)) moveBy(-moveStep, 0.0f);
    if (KeyHeld(KEY_CAMERA_MOVE_RIGHT) || KeyHeld(KEY_CAMERA_MOVE_RIGHT2)) moveBy(moveStep, 0.0f);
    // 10. Zoom keys.
    const auto zoomKey = [&](float d) {
      ZoomByKeys(d, lo, hi);
      m_nMotionFlags |= kZoomed;
      // zoomOrTiltKey ends a wheel zoom still gliding, so the two do not pull against each other.
      moved = zoomOrTiltKey = true;
    };
    if (KeyHeld(KEY_CAMERA_ASCEND)) zoomKey(3.0f * zoomStep);
    if (KeyHeld(KEY_CAMERA_DESCEND)) zoomKey(-3.0f * zoomStep);
    // 11. Tilt keys.
    const auto tiltKey = [&](float d) {
      Tilt(d, lo, hi);
      m_nMotionFlags |= kTilted;
      moved = zoomOrTiltKey = true;
    };
    if (KeyHeld(KEY_CAMERA_TILTING_DOWN)) tiltKey(0.2f * rotateStep);
    if (KeyHeld(KEY_CAMERA_TILTING_UP)) tiltKey(-0.2f * rotateStep);
    // 12. Screen borders, in full screen only, and only once the cursor has a place: without a
    // window (headless) it rests at the origin, the top left corner, which would scroll for ever.
    if (display.fullScreen != 0 && platform::CursorPositionKnown()) {
      const int32_t zone = m_nCursorZoneSize, w = display.width, h = display.height;
      // Both ends are inclusive: with the origin at 0, a width of 1920 and a zone of 4, the right
      // strip runs from 1916 to 1920. In a corner two strips apply at once and the motion is
      // diagonal.
      const bool left = origin.x <= cursor.x && cursor.x <= origin.x + zone;
      const bool right = origin.x + w - zone <= cursor.x && cursor.x <= origin.x + w;
      const bool top = origin.y <= cursor.y && cursor.y <= origin.y + zone;
      const bool bottom = origin.y + h - zone <= cursor.y && cursor.y <= origin.y + h;
      // With 1 the borders scroll; any other value makes them rotate and tilt instead.
      if (m_nBorderAction == 1) {
        if (left) moveBy(-moveStep, 0.0f);
        if (right) moveBy(moveStep, 0.0f);
        if (top) moveBy(0.0f, moveStep);
        if (bottom) moveBy(0.0f, -moveStep);
      } else {
        const auto rotate = [&](float a) {
          RotateAroundPivot(a);
          m_nMotionFlags |= kRotated;
          moved = true;
        };
        const auto tilt = [&](float d) {
          Tilt(d, lo, hi);
          m_nMotionFlags |= kTilted;
          moved = true;
        };
        if (left) rotate(-rotateStep * 0.033333335f);
        if (right) rotate(rotateStep * 0.033333335f);
        if (top) tilt(0.2f * rotateStep);
        if (bottom) tilt(-0.2f * rotateStep);
      }
    }
    // 13. Rotate keys.
    const auto rotateKey = [&](float a) {
      RotateAroundPivot(a);
      m_nMotionFlags |= kRotated;
      moved = true;
    };
    if (KeyHeld(KEY_CAMERA_ROTATE_LEFT)) rotateKey(-rotateStep * 0.033333335f);
    if (KeyHeld(KEY_CAMERA_ROTATE_RIGHT)) rotateKey(rotateStep * 0.033333335f);
    // 14. Face roll.
    if (m_nFaceRotation != 0) {
      const auto roll = [&](float a) {
        RollAtEye(a);
        m_nMotionFlags |= kMoved;
        moved = true;
      };
      if (CodeHeld(0x37)) roll(-moveStep);
      if (CodeHeld(0xB5)) roll(moveStep);
    }
    // 15. The middle button: the sun with Alt, else mouse look.
    if (m_abButtons[2] != 0) {
      if (m_bSunControl && CodeHeld(kLeftAlt)) {
        // Previous minus current, as for mouse look below, so moving the mouse left or up gives
        // positive steps.
        SteerSun(m_nPrevMouseX - mouseX, m_nPrevMouseY - mouseY);
      } else {
        const float d = static_cast<float>(m_nPrevMouseY - mouseY) * 0.01f;
        // Scaled by the rotate speed. At 60 a pixel counts 0.25, so 10 pixels to the left give r =
        // 2.5 and a turn of -0.0625.
        float r = static_cast<float>(m_nPrevMouseX - mouseX) * 0.25f * m_fRotateSpeed * 0.016666668f;
        // Only the turn is reversed here, because Tilt reverses d itself; doing it for d as well
        // would cancel out.
        if (m_nMouseOrientationType == 1) r = -r;
        Turn(r * -0.025f);
        Tilt(d, lo, hi);
        m_nMotionFlags |= kRotated;
        // From three pixels on (0.03) the tilt ends a running wheel zoom; smaller jitter does not.
        if (std::fabs(d) > 0.025f) tiltedByMouse = true;
      }
    }
    // 16. Alt+C puts the sun back.
    if (m_bSunControl && CodeHeld(kLeftAlt) && CodeHeld(0x2E)) corvidEngSetSunLightDir(m_vSavedSunDir);
    // 17. The wheel.
    WheelZoom(m_nPrevWheel - wheel, lo, hi, mean, tick, zoomOrTiltKey || tiltedByMouse);
    if (m_nPrevWheel != wheel) m_nMotionFlags |= kZoomed;
    // 18.
    if (!moved) {
      // Without key or border motion the speeds fall back to 1, so the next press starts gently
      // until the tick raises them. A speed of zero stays zero.
      for (float* v : {&m_fMoveVelocity, &m_fRotateVelocity, &m_fZoomVelocity}) {
        if (*v > 0.0f) *v = 1.0f;
      }
    }
    // 19. World bounds, terrain following, altitude limits and the pitch band.
    if (bound) {
      crvMat34 m = Local();
      crvVec3& p = m.translation;
      const float maxX = static_cast<float>(m_nWorldSizeX) - 5.0f, maxZ = static_cast<float>(m_nWorldSizeZ) - 5.0f;
      if (p.x < 5.0f || p.x > maxX || p.z < 5.0f || p.z > maxZ) {
        // A world of size 1000 leaves 5 to 995. The inner maximum keeps the upper limit from
        // falling below 5 in a tiny world, which std::clamp does not allow.
        p.x = std::clamp(p.x, 5.0f, std::max(5.0f, maxX));
        p.z = std::clamp(p.z, 5.0f, std::max(5.0f, maxZ));
        corvidEngSetCameraTransformation(m);
      }
      const float y = p.y;
      const float g1 = Ground(p.x, p.z);
      // Keeps the height above ground: if the ground rises from 10 to 14, the camera climbs 4. A
      // zoom along the cursor ray is left out, as its altitude was chosen by the ray.
      if (!((m_nMotionFlags & kZoomed) != 0 && !m_bZoomTypeKeyUp)) Climb(g1 - g0);
      if (y < g1 + m_vAltitudes.front()) Climb(g1 + m_vAltitudes.front() - y);
      if (y > g1 + m_vAltitudes.back()) Climb(g1 + m_vAltitudes.back() - y);
      // After the zoom-type key is released, this brings a pitch that left the band back in small
      // steps.
      if (m_bZoomTypeKeyUp) PullPitchIntoBand(2.0f * rotateStep, g1 + m_vAltitudes.front(), g1 + m_vAltitudes.back());
    }
  }
  // 20.
  m_nPrevMouseX = mouseX;
  m_nPrevMouseY = mouseY;
  m_nPrevWheel = wheel;
  // 21. The modifiers, while bound.
  if (m_nBoundMode == 0) {
    // A modifier returning true ends the round. The loop walks the live list, so a modifier must
    // not remove itself during its Update.
    for (CameraModifier* modifier : m_lModifiers) {
      if (modifier->Update()) break;
    }
  }
  // 22. Orthonormal rows.
  corvidEngSetCameraTransformation(Orthonormalised(Local()));
  // 23.
  if (!m_bScriptedCamera && IsBound()) ClampSkyAndGround();
}

// ---- Zoom -------------------------------------------------------------------------------------

bool CameraHandler::ZoomStep(float d, float lo, float hi) {
  // Two ways to zoom. Normally d is a change of altitude and the pitch follows its band; with the
  // zoom-type key held the camera travels along the cursor ray. False means that no ray was found
  // or the remaining way is too short, on which WheelZoom gives up its target.
  crvMat34 m = Local();
  const crvVec3 p = m.translation;
  if (m_bZoomTypeKeyUp) {
    if (!IsBound()) {
      Climb(d);
      return true;
    }
    const float y = p.y;
    // These four lines keep the result between lo and hi and also recover a camera outside: at y =
    // 10 with lo = 20 and d = -5, d becomes 0 and then 10.
    if (y <= lo && d <= 0.0f) d = 0.0f;
    if (y >= hi && d >= 0.0f) d = 0.0f;
    if (y + d < lo) d = lo - y;
    if (y + d > hi) d = hi - y;
    const float pitch = Pitch(m);
    const float f0 = BandFraction(y, lo, hi), f1 = BandFraction(y + d, lo, hi);
    float target = pitch;
    // A pitch inside the band keeps its relative place at the new altitude: fraction 0.25 in a
    // band from -1.2 to -0.4 gives -1.0. A pitch outside is left as it is.
    if (BandLower(f0) <= pitch && pitch <= BandUpper(f0)) {
      target = BandLower(f1) + (BandUpper(f1) - BandLower(f1)) * m_fPitchFraction;
    }
    PitchBy((target - pitch) * kRadiansToPitchUnits);
    Climb(d);
    return true;
  }
  // The zoom-type key held: along the ray under the cursor.
  float s = -2.0f * d;
  // The ray needs client coordinates, hence the cursor position minus the window's origin. s is -2
  // * d, so descending (negative d) moves forward along the ray.
  const platform::ScreenPoint cursor = platform::GetCursorPosition();
  const platform::ScreenPoint origin = platform::WindowToScreen({0, 0});
  crvVec3 rayStart{}, direction{};
  if (!corvidEngGetPickRay(cursor.x - origin.x, cursor.y - origin.y, rayStart, direction)) return false;
  if (IsBound()) {
    const float first = m_vAltitudes.front(), last = m_vAltitudes.back();
    const crvVec3 end = p + direction * s;
    const float g = Ground(end.x, end.z);
    // The end point is tested against the ground beneath it, not beneath the camera, and only for
    // the limit this direction can cross.
    if ((s > 0.0f && g + first > end.y) || (s < 0.0f && g + last < end.y)) {
      // Halving search for the longest allowed way: a piece is kept if the point it reaches lies
      // within the limits. With s = 64 and a limit at 40, 32 is kept, 48 refused and 40 kept.
      // Eight rounds leave at most 1/256 of s unused.
      float t = 0.0f, e = s / 2.0f;
      for (int i = 0; i < 8; ++i) {
        const crvVec3 candidate = p + direction * (t + e);
        const float gc = Ground(candidate.x, candidate.z);
        if (!(candidate.y < gc + first) && !(candidate.y > gc + last)) t += e;
        e /= 2.0f;
      }
      s = t;
    }
  }
  if (std::fabs(s) < 0.001f) return false;
  m.translation = p + direction * s;
  corvidEngSetCameraTransformation(m);
  return true;
}

bool CameraHandler::ZoomByKeys(float d, float lo, float hi) {
  const float y = Local().translation.y;
  // Slows key zoom in the lowest 25 units of the range. A step of 5 has damp 0.2 and shrinks to 5
  // * 0.616 = 3.08; at 25 the factor reaches 1.
  if (y < lo + 25.0f) {
    const float damp = 0.04f * std::fabs(d);
    d *= 0.6f + 0.4f * damp * damp;
  }
  return ZoomStep(d, lo, hi);
}

// h counts from the ground below the camera: at y = 100 over ground 12, a height of 50 is a step
// of -38. The fraction 0.1 makes a pitch inside the band settle near its lower edge.
void CameraHandler::SetAltitude(float h) {
  m_fPitchFraction = 0.1f;
  const crvVec3 p = Local().translation;
  const float g = Ground(p.x, p.z);
  ZoomStep(g + h - p.y, g + m_vAltitudes.front(), g + m_vAltitudes.back());
}

// Turns wheel notches into a target altitude and glides there over several frames. The remaining
// way and the speed live in members between calls, so it has to run each frame, also without a
// wheel change.
void CameraHandler::WheelZoom(int32_t change, float lo, float hi, float dt, bool tick, bool reset) {
  if (m_vAltitudes.empty()) return;
  const float z = 3.0f * m_fZoomSpeed;
  // 1.
  if (m_nWheelZoomType == 1) change = -change;
  if (reset) m_bWheelActive = false;
  // 2.
  const crvVec3 p = Local().translation;
  const float y = p.y, g = Ground(p.x, p.z);
  const auto n = static_cast<int32_t>(m_vAltitudes.size());
  // The first use starts from the highest level; the search below then corrects it if the camera
  // is within the range.
  if (!m_bWheelLevelSet) {
    m_bWheelLevelSet = true;
    m_nWheelLevel = n - 1;
  }
  // 3. An idle wheel aims from the level nearest the camera.
  if (!m_bWheelActive && lo - kDeadZone < y && y < hi + kDeadZone) {
    // The index may lie outside the table after an unbound zoom past either end, so it is clamped
    // before use.
    m_nWheelLevel = std::clamp(m_nWheelLevel, 0, n - 1);
    const float above = y - g;
    // Finds the nearest level: for 20, 60 and 120 and a height of 70 it is the second. On a tie
    // the current level stays.
    for (int32_t i = 0; i < n; ++i) {
      if (std::fabs(m_vAltitudes[static_cast<size_t>(i)] - above) <
          std::fabs(m_vAltitudes[static_cast<size_t>(m_nWheelLevel)] - above)) {
        m_nWheelLevel = i;
      }
    }
  }
  // 4.
  float remaining = m_fWheelRemaining;
  if (change != 0) {
    // The smallest change seen so far counts as one notch, which adapts to the device: with a
    // notch of 120, a change of 240 is two steps. A change is never 0 here, so it cannot make the
    // divisor 0.
    m_nWheelNotch = std::min(m_nWheelNotch, std::abs(change));
    const int32_t steps = change / m_nWheelNotch;
    m_nWheelLevel += steps;
    const int32_t previous = m_nWheelLevel - steps;
    const bool bound = IsBound();
    // An unbound camera may leave the table by 10 units per level below the lowest and 30 per
    // level above the highest. With twelve levels, index 13 is 60 above the last.
    if (!bound && m_nWheelLevel < 0 && previous <= 0) {
      remaining = g + m_vAltitudes.front() + 10.0f * static_cast<float>(m_nWheelLevel) - y;
    } else if (!bound && m_nWheelLevel > n - 1 && previous >= n - 1) {
      remaining = g + m_vAltitudes.back() + 30.0f * static_cast<float>(m_nWheelLevel - n + 1) - y;
    } else {
      m_nWheelLevel = std::clamp(m_nWheelLevel, 0, n - 1);
      remaining = g + m_vAltitudes[static_cast<size_t>(m_nWheelLevel)] - y;
      remaining += 0.11f * Sign(remaining);
    }
    // Along the cursor ray the levels do not apply; the way grows with altitude instead. At 100
    // above lo each step is 100 * 0.28 + 4 = 32.
    if (!m_bZoomTypeKeyUp) remaining = ((y - lo) * 0.28f + 4.0f) * static_cast<float>(steps);
    m_bWheelActive = true;
  } else if (!m_bWheelActive) {
    // Nothing to glide: the zoom flag stays unset here, so the zoom speed does not build up.
    return;
  }
  // 5.
  m_nMotionFlags |= kZoomed;
  const float u = m_fWheelVelocity;
  const float distance = std::fabs(remaining);
  float v = 0.0f;
  // Far from the target the speed starts at 40 and rises on acceleration ticks by doubling, but by
  // at most 75. With z = 270 that gives 40, 80, 155, 230, 270.
  if (distance >= 30.0f) {
    float magnitude = 0.0f;
    if (std::fabs(u) >= z) {
      magnitude = z;
    } else if (std::fabs(u) < 40.0f) {
      magnitude = std::min(40.0f, z);
    } else if (tick) {
      magnitude = std::min({2.0f * std::fabs(u), std::fabs(u) + 75.0f, z});
    } else {
      magnitude = std::min(std::fabs(u), z);
    }
    v = Sign(remaining) * magnitude;
  } else if (distance >= 10.0f && u >= 10.0f) {
    v = Sign(remaining) * std::pow(distance / 30.0f, 0.7f) * z;
  } else {
    v = z * remaining / 30.0f;
  }
  // 6. The last step lands on the target.
  if ((std::fabs(v) * dt > distance || std::fabs(v) < kDeadZone) && dt > kDeadZone) v = remaining / dt;
  // 7.
  m_fWheelVelocity = v;
  const float step = v * dt;
  remaining -= step;
  // If ZoomStep cannot move, the rest of the way is dropped instead of being tried again each
  // frame.
  if (!ZoomStep(step, lo, hi)) remaining = 0.0f;
  m_fWheelRemaining = remaining;
  // 8.
  if (m_bWheelActive && std::fabs(v) < 1.0f) m_bWheelActive = false;
}

// ---- The console command ----------------------------------------------------------------------

bool CameraHandler::OnConsoleCommand(const kv::kvConsoleArgs& words) {
  // The count includes the command word itself, so values start at word 2.
  const int32_t n = words.GetCount();
  const kv::kvString& parameter = words.Word(1);
  // The camera takes finite numbers only: NaN or an infinity (also a number beyond the float
  // range) would carry the camera off the world for good. Words first to last - 1 are checked;
  // the first that is not is named on the console and the command answers false.
  bool refused = false;
  const auto finite = [&](int32_t first, int32_t last) {
    for (int32_t i = first; i < last; ++i) {
      if (NotFinite(words, i)) {
        refused = true;
        kv::kvLog::MessageOn(kConsole, u"Error: '%s' is not a finite number; the camera is left as it was",
                             words.Word(i).c_str());
        return false;
      }
    }
    return true;
  };
  // "+ k" and "- k" step a speed by an integer (never below 0); a plain number sets it.
  const auto speed = [&](float& value, const char* name) {
    // With "+" or "-" the amount is word 3. Without a value the current speed is printed.
    if (n > 2) {
      const kv::kvString& first = words.Word(2);
      if (first == u"+") {
        value += static_cast<float>(words.GetArg(3).AsInt());
      } else if (first == u"-") {
        value = std::max(0.0f, value - static_cast<float>(words.GetArg(3).AsInt()));
      } else if (finite(2, 3)) {
        value = Number(words, 2);
      }
    } else {
      kv::kvLog::MessageOn(kConsoleAndLog, u"current camera max %S speed is %f", name, static_cast<double>(value));
    }
  };
  const auto value = [&](float& field, const char16_t* format) {
    if (n > 2) {
      if (finite(2, 3)) field = Number(words, 2);
    } else {
      const kv::kvString text = kv::kvString::FormatUnchecked(format, static_cast<double>(field));
      kv::kvLog::MessageOn(kConsoleAndLog, u"%s", text.c_str());
    }
  };
  if (parameter == u"face_rot") {
    if (n > 2) {
      m_nFaceRotation = words.GetArg(2).AsInt();
    } else {
      kv::kvLog::MessageOn(kConsole, u"current value of \"face_rot\" is '%d'", m_nFaceRotation);
    }
  } else if (parameter == u"bound") {
    SetBound(true);
  } else if (parameter == u"unbound") {
    SetBound(false);
  } else if (parameter == u"mouse_scroll" && n == 3) {
    m_bMouseScroll = words.GetArg(2).AsBool();
  } else if (parameter == u"corvid_time") {
    m_bGameTime = words.GetArg(2).AsInt() != 0;
  } else if (parameter == u"set") {
    if (n >= kSetWords) {
      // All twelve numbers are checked before any is used, so a bad one leaves the camera where it
      // was. Words after the twelfth number are ignored.
      if (!finite(2, kSetWords)) return false;
      crvMat34 transform;
      transform.translation = {Number(words, 2), Number(words, 3), Number(words, 4)};
      transform.x = {Number(words, 5), Number(words, 6), Number(words, 7)};
      transform.y = {Number(words, 8), Number(words, 9), Number(words, 10)};
      transform.z = {Number(words, 11), Number(words, 12), Number(words, 13)};
      // The rows go in as typed; Update makes them orthonormal again in its own last steps.
      corvidEngSetCameraTransformation(transform);
    } else {
      crvMat34 now;
      corvidEngGetCameraTransformation(now);
      // The line is itself a command that puts the camera back here.
      const kv::kvString line =
          kv::kvString::FormatA("camera set %.3f %.3f %.3f   %.5f %.5f %.5f   %.5f %.5f %.5f   %.5f %.5f %.5f",
                                now.translation.x, now.translation.y, now.translation.z, now.x.x, now.x.y, now.x.z,
                                now.y.x, now.y.y, now.y.z, now.z.x, now.z.y, now.z.z);
      kv::kvLog::MessageOn(kConsoleAndLog, u"%s", line.c_str());
      platform::SetClipboardText(line);
    }
  } else if (parameter == u"init_altitude") {
    if (n > 2 && !finite(2, n)) return false;
    if (n == 4) {
      const float low = Number(words, 2), high = Number(words, 3);
      std::vector<float> levels;
      // Twelve levels with quadratic spacing, close together near the ground and wide apart high
      // up; i = 11 gives 121 / 121 and so exactly high. From 20 to 141 they are 20, 21, 24, 29 and
      // so on.
      for (int32_t i = 0; i < 12; ++i) levels.push_back(low + static_cast<float>(i * i) * (high - low) / 121.0f);
      SetAltitudeLevels(std::move(levels));
    } else if (n > 4) {
      std::vector<float> levels;
      for (int32_t i = 2; i < n; ++i) levels.push_back(Number(words, i));
      SetAltitudeLevels(std::move(levels));
    } else {
      // A single number also ends up here and just prints the levels, since two or more are needed
      // to set them.
      kv::kvString line(u"camera altitude");
      for (const float level : m_vAltitudes) line += kv::kvString::FormatA(" %f", static_cast<double>(level));
      kv::kvLog::MessageOn(kConsoleAndLog, u"%s", line.c_str());
      platform::SetClipboardText(line);
    }
  } else if (parameter == u"move_speed") {
    speed(m_fMoveSpeed, "MOVE");
  } else if (parameter == u"move_factor") {
    value(m_fMoveFactor, u"current camera MOVE acceleration is %f");
  } else if (parameter == u"move_delta") {
    value(m_fMoveDelta, u"current camera max MOVE velocity delta is %f");
  } else if (parameter == u"zoom_speed") {
    speed(m_fZoomSpeed, "ZOOM");
  } else if (parameter == u"zoom_factor") {
    value(m_fZoomFactor, u"current camera ZOOM acceleration is %f");
  } else if (parameter == u"zoom_delta") {
    value(m_fZoomDelta, u"current camera max ZOOM velocity delta is %f");
  } else if (parameter == u"rotate_speed") {
    speed(m_fRotateSpeed, "ROTATE");
  } else if (parameter == u"rotate_factor") {
    value(m_fRotateFactor, u"current camera ROTATE acceleration is %f");
  } else if (parameter == u"rotate_delta") {
    value(m_fRotateDelta, u"current camera max ROTATE velocity delta is %f");
  } else if (parameter == u"cursor_zone_size") {
    if (n > 2) {
      m_nCursorZoneSize = words.GetArg(2).AsInt();
    } else {
      kv::kvLog::MessageOn(kConsoleAndLog, u"current cursor zone size is %d", m_nCursorZoneSize);
    }
  } else if (parameter == u"sun_control") {
    // Without a value the command toggles.
    m_bSunControl = n > 2 ? words.GetArg(2).AsInt() != 0 : !m_bSunControl;
  } else if (parameter == u"altitude") {
    if (n > 2) {
      if (!finite(2, 3)) return false;
      SetAltitude(Number(words, 2));
    } else {
      const crvVec3 p = Local().translation;
      kv::kvLog::MessageOn(kConsole, u"current altitude is %.1f", static_cast<double>(p.y - Ground(p.x, p.z)));
    }
  } else if (parameter == u"border") {
    if (n > 2) {
      // Changes the limits alone; unlike SetWorldSize it leaves camera, sun and latched input as
      // they are.
      m_nWorldSizeX = words.GetArg(2).AsInt();
      m_nWorldSizeZ = words.GetArg(3).AsInt();
    } else {
      kv::kvLog::MessageOn(kConsoleAndLog, u"current camera border %d %d", m_nWorldSizeX, m_nWorldSizeZ);
    }
  } else {
    kv::kvLog::MessageOn(kConsole, u"Error: Parameters format not correct");
    return false;
  }
  return !refused;
}

// Puts the camera where its view falls on (x, z), keeping direction and height above ground. The
// clamping applies to the camera's own place, so near an edge the view may meet the ground
// elsewhere.
void MoveCameraOverGround(float x, float z, float edgeMargin, float nudge) {
  constexpr float kMaxTilt = 1.0471976f;
  crvMat34 camera;
  corvidEngGetCameraTransformation(camera);
  const crvVec3& view = camera.z;
  const float groundBefore = corvidEngGetPointMapHeight(camera.translation.x, camera.translation.z);
  const float height = camera.translation.y - groundBefore;
  const float flat = std::sqrt(view.x * view.x + view.z * view.z);
  // Measured from straight down, so 0 is a vertical view. The cap of 60 degrees keeps the tangent
  // at 1.73 or less; a level view would otherwise push the camera back without limit.
  const float tilt = std::min(std::atan2(flat, -view.y), kMaxTilt);
  float offsetX = 0.0f;
  float offsetZ = 0.0f;
  if (flat != 0.0f) {
    // Distance behind the target, divided by flat because view.x and view.z have that length: from
    // 100 units up at 45 degrees the camera stands 100 units back.
    const float k = height * std::tan(tilt) / flat;
    offsetX = -view.x * k;
    offsetZ = -view.z * k;
  }
  int32_t worldX = 0;
  int32_t worldZ = 0;
  // Without a handler both sizes stay 0 and the camera lands at edgeMargin plus nudge.
  if (const CameraHandler* handler = CameraHandler::Instance()) handler->GetWorldSize(worldX, worldZ);
  const auto clampInto = [edgeMargin, nudge](float value, int32_t size) {
    // With size 1000 and margin 50 the range is 50 to 950. The maximum keeps it valid for a small
    // world, and the nudge comes after clamping, so it can carry the result past the limit.
    const float high = std::max(edgeMargin, static_cast<float>(size) - edgeMargin);
    return std::clamp(value, edgeMargin, high) + nudge;
  };
  camera.translation.x = clampInto(x + offsetX, worldX);
  camera.translation.z = clampInto(z + offsetZ, worldZ);
  corvidEngSetCameraTransformation(camera);
  // Altitude was left alone so far; climbing by the difference in ground restores the former
  // height above it.
  corvidEngClimbCamera(corvidEngGetPointMapHeight(camera.translation.x, camera.translation.z) - groundBefore);
}

}  // namespace app
