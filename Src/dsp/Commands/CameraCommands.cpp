// The scene camera commands' runs, their camera modifiers and saved forms; what they do to the
// scene entity and the unit entities is the dispatcher's (dsp::CmdDispatcherBase::Step).
#include "dsp/Commands/CameraCommands.h"

#include <algorithm>
#include <cmath>

#include "app/Camera/CameraHandler.h"
#include "app/Camera/CameraTrajectory.h"
#include "app/Camera/FancyBuzzing.h"
#include "app/Hooks/AppTime.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "engine/Math/crvMathArchive.h"
#include "engine/Math/crvQuat.h"
#include "zorez/Log/kvLog.h"

namespace dsp::cmd {
namespace {

// The scene entity's camera channel.
constexpr int32_t kCameraChannel = 2;

ManeuverExecutor* g_currentExecutor = nullptr;
// Executors alive: the scripted-maneuver flag stays set until the last of them goes, so a
// maneuver that takes the camera over from another keeps the terrain and sky correction off.
int32_t g_executorsAlive = 0;

}  // namespace

// --- CameraSet, CameraLock -----------------------------------------------------------------------

bool CameraSet::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void CameraSet::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("camM34", camM34);
}

bool CameraLock::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void CameraLock::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("isLock", isLock);
}

// --- CameraMoveTime ------------------------------------------------------------------------------

CameraMoveTime::~CameraMoveTime() { LeaveHandler(); }

bool CameraMoveTime::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void CameraMoveTime::JoinHandler() {
  app::CameraHandler* handler = app::CameraHandler::Instance();
  if (handler == nullptr || m_pHandler != nullptr) return;
  handler->IncrementLockCount();
  handler->AddModifier(this, false);
  m_pHandler = handler;
}

void CameraMoveTime::LeaveHandler() {
  app::CameraHandler* handler = m_pHandler;
  m_pHandler = nullptr;
  // A handler gone meanwhile has nothing of the glide left to undo.
  if (handler == nullptr || handler != app::CameraHandler::Instance()) return;
  handler->RemoveModifier(this);
  handler->DecrementLockCount();
}

bool CameraMoveTime::Advance() {
  const float now = GetTimeSeconds(false);
  if (m_isFirstRun) {
    m_endTime = time;
    m_isFirstRun = false;
    time = now;
    JoinHandler();
    m_isModCam = true;
    app::CameraHandler::ReadCamera(fromM34);
  } else if (m_isModCam) {
    // A glide loaded from a save: the handler's list and count are not saved, so it takes both
    // again before its end gives them back.
    JoinHandler();
  }
  // A clock that went back (a game loaded into a clock started anew) would hold the camera
  // until it caught up with the glide's start: the glide starts over from now instead.
  if (now < time) time = now;
  if (now < time + m_endTime) return false;
  // The handler runs the modifiers after this pass, so the glide's last frame puts the camera
  // on its target itself; a glide of no time has moved nothing and leaves the camera.
  if (m_endTime > 0.0f) app::CameraHandler::PlaceCamera(toM34);
  LeaveHandler();
  m_isModCam = false;
  return true;
}

bool CameraMoveTime::Update() {
  const float elapsed = GetTimeSeconds(false) - time;
  const float t = m_endTime > 0.0f ? std::clamp(elapsed / m_endTime, 0.0f, 1.0f) : 1.0f;
  app::CameraHandler::PlaceCamera(Interpolate(fromM34, toM34, t));
  return false;
}

crvMat34 CameraMoveTime::Interpolate(const crvMat34& from, const crvMat34& to, float t) {
  if (t >= 1.0f) return to;
  crvMat34 out = from;
  out.translation = from.translation + (to.translation - from.translation) * t;
  // Rotations given with scaled or skewed rows (hand-written camera files) turn as the
  // orthonormal rotations they are placed as.
  const crvQuat a = app::RotationQuaternion(app::CameraHandler::Orthonormalised(from));
  const crvQuat b = app::RotationQuaternion(app::CameraHandler::Orthonormalised(to));
  crvQuat blended;
  // The same rotation has no arc to follow: the start's is kept.
  if (app::BlendRotations(a, b, t, blended)) app::SetRotation(out, blended);
  return out;
}

void CameraMoveTime::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("time", time)
      .Member("m_endTime", m_endTime)
      .Member("toM34", toM34)
      .Member("fromM34", fromM34)
      .Member("m_isFirstRun", m_isFirstRun)
      .Member("m_isModCam", m_isModCam);
}

// --- ManeuverExecutor ----------------------------------------------------------------------------

ManeuverExecutor::ManeuverExecutor(std::unique_ptr<app::FancyBuzzing> algorithm, kv::kvString maneuverName)
    : m_algorithm(std::move(algorithm)), m_maneuverName(std::move(maneuverName)) {
  g_currentExecutor = this;
  ++g_executorsAlive;
  m_pHandler = app::CameraHandler::Instance();
  if (m_pHandler != nullptr) {
    m_pHandler->SetScriptedCamera(true);
    m_pHandler->AddModifier(this, false);
    m_pHandler->IncrementLockCount();
  }
  SetActive(true);
}

ManeuverExecutor::~ManeuverExecutor() {
  --g_executorsAlive;
  if (m_pHandler != nullptr && m_pHandler == app::CameraHandler::Instance()) {
    m_pHandler->DecrementLockCount();
    m_pHandler->RemoveModifier(this);
    m_pHandler->SetScriptedCamera(g_executorsAlive > 0);
  }
  m_algorithm.reset();
  if (g_currentExecutor == this) g_currentExecutor = nullptr;
}

bool ManeuverExecutor::Update() {
  if (m_algorithm != nullptr) m_algorithm->Update();
  return true;
}

bool ManeuverExecutor::IsFinished() const {
  return m_algorithm == nullptr || m_algorithm->GetTime() >= m_algorithm->GetEndTime();
}

ManeuverExecutor* ManeuverExecutor::GetCurrent() { return g_currentExecutor; }

// --- CameraManeuver ------------------------------------------------------------------------------

CameraManeuver::~CameraManeuver() {
  if (m_executor != nullptr && !m_executor->IsFinished() && m_dsp != nullptr)
    m_dsp->ReleaseSceneChannel(kCameraChannel, this);
}

bool CameraManeuver::Process(CmdDispatcherBase* dispatcher) {
  // Without a definition there is nothing to fly: the command ends now.
  if (m_maneuver == nullptr) m_isClose = true;
  return MOBCmdBase::Process(dispatcher);
}

bool CameraManeuver::Execute(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void CameraManeuver::Close(CmdDispatcherBase* dispatcher) {
  // Not flown yet: the algorithm is made only for its end camera, which the scene keeps.
  if (m_executor == nullptr && dispatcher != nullptr) Build(*dispatcher);
  MOBCmdBase::Close(dispatcher);
}

std::unique_ptr<app::FancyBuzzing> CameraManeuver::Build(CmdDispatcherBase& dispatcher) {
  if (m_executor != nullptr || m_maneuver == nullptr) return nullptr;
  app::MOBCameraManeuver& maneuver = *m_maneuver;
  const int32_t unit = maneuver.company == -1 ? -1 : dispatcher.FindCompanyUnit(maneuver.company, maneuver.unitIdx);
  std::unique_ptr<app::FancyBuzzing> algorithm = maneuver.MakeAlgorithm(unit, IsAppTime());
  if (algorithm == nullptr) {
    if (!m_bNoAlgorithmLogged) {
      kv::kvLog::WarningA("dsp::cmd::CameraManeuver: no camera algorithm %d; the camera keeps its pose", maneuver.algType);
      m_bNoAlgorithmLogged = true;
    }
    return nullptr;
  }
  crvMat34 end;
  algorithm->GetFinalTransform(end);
  dispatcher.SetSceneEndCamera(end);
  m_dsp = &dispatcher;
  return algorithm;
}

void CameraManeuver::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  ar.Member("Cross(m_dsp)", kv::Cross(m_dsp));
}

// --- CameraFancyManeuver -------------------------------------------------------------------------

void CameraFancyManeuver::Serialize(kv::Archive& ar) {
  ar.BaseClass<MOBCmdBase>(*this);
  ar.Member("m_isFirstRun", m_isFancyFirstRun);
}

}  // namespace dsp::cmd
