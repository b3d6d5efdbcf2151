/*
 * Keeps what a scripted scene needs between its commands and fades the sound categories around a
 * scene sound. The fader runs as StartFade, PlaySound, repeated Update and then Stop; StartFade
 * saves the volumes that the later steps scale from and return to. The entity registers commands
 * without owning them, but it owns its map arrows and the playable zone's controller, and it holds
 * at most one camera lock at a time. A dropped zone leaves its parameters behind, from which a
 * queued command can rebuild it. Loading reads owned objects into locals first and swaps them in
 * only when the whole record was read.
 */
#include "dsp/Entities/MOBEntity.h"

#include <algorithm>
#include <cmath>

#include "app/Camera/CameraHandler.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Commands/MOBCmdBase.h"
#include "dsp/Entities/DisplaySound.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMathArchive.h"
#include "platform/System/MonotonicClock.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Log/kvLog.h"

namespace dsp {

// --- sound fader --------------------------------------------------------------------------------

float MOBSoundFader::Now() const {
  if (m_clock) return m_clock();
  return static_cast<float>(static_cast<double>(platform::Milliseconds()) * 0.001);
}

// A second start during a fade is refused, because it would save half-faded volumes as the ones to
// return to. Targets begin equal to the current volumes, so nothing moves until SetLevel changes
// them.
void MOBSoundFader::StartFade(int32_t keepCategory, float fadeTime) {
  DisplaySound* sound = DisplaySound::Find();
  if (m_bActive || sound == nullptr) return;
  m_fLastTime = Now();
  m_fFadeTime = fadeTime;
  m_nKeepCategory = std::clamp(keepCategory, 0, kCategories - 1);
  for (size_t i = 0; i < kCategories; ++i) {
    float volume = 0.0f;
    if (!sound->GetCategoryVolume(kCategoryNames[i], volume)) volume = 0.0f;
    m_saved[i] = volume;
    m_target[i] = volume;
  }
  m_current = m_saved;
  m_bActive = true;
}

// Targets keep the categories' proportions, scaled by the kept category's volume. With saved
// volumes 0.8, 0.4, 0.6, 0.8, category 2 kept and level 0.5, category 1 aims at 0.5 * (0.4 / 0.8)
// * 0.6 = 0.15 and category 0 at 0.3. The kept category gets a target too, but Update skips it.
void MOBSoundFader::SetLevel(float level) {
  if (!m_bActive || DisplaySound::Find() == nullptr) return;
  // Restarts the time base, so that time spent before this call doesn't count towards the first
  // step to the new targets.
  m_fLastTime = Now();
  if (level < 0.0f) {
    m_target = m_saved;
    return;
  }
  const float largest = *std::max_element(m_saved.begin(), m_saved.end());
  const float kept = m_saved[static_cast<size_t>(m_nKeepCategory)];
  for (size_t i = 0; i < kCategories; ++i) {
    // Every category silent: the targets stay silent rather than dividing by zero.
    m_target[i] = largest > 0.0f ? level * (m_saved[i] / largest) * kept : 0.0f;
  }
}

void MOBSoundFader::PlaySound(const std::u16string& name, float level) {
  DisplaySound* sound = DisplaySound::Find();
  if (!m_bActive || sound == nullptr) return;
  sound->PlaySceneSound({SceneSoundWork{u"", 1.0f, 1.0f}, SceneSoundWork{name, 1.0f, 0.0f}});
  m_bSoundPending = true;
  m_fSoundStart = Now();
  SetLevel(level);
}

// Moves the volumes by the time since the last step, then looks at the scene sound. When a pending
// sound has ended, it turns the targets back to the saved volumes and goes round once more. The
// result speaks of the sound, not of the volumes: false can come while they are still on their way
// back. The fader stays active until Stop.
bool MOBSoundFader::Update() {
  for (;;) {
    DisplaySound* sound = DisplaySound::Find();
    if (!m_bActive || sound == nullptr) return false;
    const float now = Now();
    if (now == m_fLastTime) return true;
    const float elapsed = now - m_fLastTime;
    // A step is a volume difference, not a share of the remaining way. With a fade time of 2 s and
    // 0.5 s elapsed it is 0.25, so 0.8 goes to 0.55 and then to 0.3. A fade time of zero gives a
    // step of 1, which covers the whole range from 0 to 1 at once.
    for (size_t i = 0; i < kCategories; ++i) m_step[i] = m_fFadeTime > 0.0f ? elapsed / m_fFadeTime : 1.0f;
    for (size_t i = 0; i < kCategories; ++i) {
      if (static_cast<int32_t>(i) == m_nKeepCategory) continue;
      if (m_target[i] < m_current[i]) {
        m_current[i] = std::max(m_target[i], m_current[i] - m_step[i]);
      } else if (m_target[i] > m_current[i]) {
        m_current[i] = std::min(m_target[i], m_current[i] + m_step[i]);
      }
      float present = 0.0f;
      if (sound->GetCategoryVolume(kCategoryNames[i], present)) sound->SetCategoryVolume(kCategoryNames[i], m_current[i]);
    }
    m_fLastTime = now;
    float state = 0.0f;
    if (sound->IsSceneSoundPlaying() && sound->GetSceneSoundState(1, state)) {
      if (state != 0.0f) return true;
      // A state of 0 counts as finished only once the timeout since PlaySound has passed: with 5
      // s, a zero state at 3 s still keeps the fade.
      if (now - m_fSoundStart < m_fSoundTimeout) return true;
    }
    if (!m_bSoundPending) return false;
    // Cleared before the next round, so the way back is started once per sound.
    m_bSoundPending = false;
    SetLevel(-1.0f);
  }
}

// Stops a playing scene sound even when no fade is active. The saved volumes come back in one
// jump, without fading.
void MOBSoundFader::Stop() {
  DisplaySound* sound = DisplaySound::Find();
  if (sound == nullptr) return;
  if (sound->IsSceneSoundPlaying()) sound->StopSceneSound();
  if (!m_bActive) return;
  for (size_t i = 0; i < kCategories; ++i) {
    float present = 0.0f;
    if (sound->GetCategoryVolume(kCategoryNames[i], present)) sound->SetCategoryVolume(kCategoryNames[i], m_saved[i]);
    m_current[i] = m_saved[i];
  }
  m_bActive = false;
}

// --- scene entity -------------------------------------------------------------------------------

MOBEntity::MOBEntity() { m_lockModifier.SetActive(true); }

MOBEntity::~MOBEntity() {
  // The lock goes with the entity, the handler's count with it: a handler left counting a lock
  // nobody holds would keep the player from the camera for good.
  LockCamera(false);
  delete m_pPlayableZone;
  for (auto& [id, arrow] : m_mapArrows) delete arrow;
}

// The scene length is the largest delay seen: delays 3, 7 and 5 leave 7. Removing a command
// doesn't lower it; Reset sets it back to zero.
void MOBEntity::AddCommand(cmd::MOBCmdBase* command) {
  if (command == nullptr) return;
  m_cmdAr.push_back(command);
  if (command->GetDelay() > m_lastDelay) m_lastDelay = command->GetDelay();
}

void MOBEntity::RemoveCommand(cmd::MOBCmdBase* command) {
  auto it = std::find(m_cmdAr.begin(), m_cmdAr.end(), command);
  if (it != m_cmdAr.end()) m_cmdAr.erase(it);
}

void MOBEntity::LockCamera(bool lock) {
  if (lock == m_bCameraLocked) return;
  // Set even when there is no handler to lock. The matching unlock then finds a null handler and
  // leaves the lock count alone.
  m_bCameraLocked = lock;
  if (lock) {
    m_pLockHandler = app::CameraHandler::Instance();
    if (m_pLockHandler == nullptr) return;
    m_pLockHandler->AddModifier(&m_lockModifier, false);
    m_pLockHandler->IncrementLockCount();
    return;
  }
  // The handler that took the lock gives it back; one gone meanwhile has nothing to undo.
  app::CameraHandler* handler = m_pLockHandler;
  m_pLockHandler = nullptr;
  if (handler == nullptr || handler != app::CameraHandler::Instance()) return;
  handler->RemoveModifier(&m_lockModifier);
  handler->DecrementLockCount();
}

// The new right axis is world up crossed with the forward axis, so it stays horizontal; up is
// rebuilt from those two. Forward (0.6, 0, 0.8) gives right (0.8, 0, -0.6) and up (0, 1, 0).
// Whatever else the matrix holds is copied unchanged.
crvMat34 MOBEntity::LevelCamera(const crvMat34& camera) {
  crvMat34 level = camera;
  const crvVec3& f = camera.z;
  crvVec3 right{f.z, 0.0f, -f.x};
  const float length = std::sqrt(right.x * right.x + right.z * right.z);
  // Looking straight up or down: no horizontal direction to level to, the zero axis is kept.
  if (length > 0.0f) right = crvVec3{right.x / length, 0.0f, right.z / length};
  level.x = right;
  level.y = f.cross(right);
  return level;
}

void MOBEntity::SaveStartCamera() {
  if (!corvidEngIsCreated()) return;
  crvMat34 camera;
  corvidEngGetCameraLocalTransformation(camera);
  m_startCamera = LevelCamera(camera);
}

void MOBEntity::RestoreCamera() {
  if (!corvidEngIsCreated()) return;
  corvidEngSetCameraTransformation(GetRestoreCamera());
}

// The zone waits exactly while the camera isn't free. SetPlayableZoneState applies the same rule
// to a zone that arrives later.
void MOBEntity::SetFreeCamera(bool free) {
  m_bFreeCamera = free;
  if (m_pPlayableZone != nullptr) m_pPlayableZone->SetWaitAnimation(!free);
}

bool MOBEntity::AddMapArrow(int32_t id, BaseController* arrow) {
  if (arrow == nullptr) return false;
  if (m_mapArrows.count(id) != 0) {
    kv::kvLog::ErrorA("MOBEntity::AddMapArrow: Invalid ID.");
    return false;
  }
  m_mapArrows[id] = arrow;
  return true;
}

BaseController* MOBEntity::TakeMapArrow(int32_t id) {
  auto it = m_mapArrows.find(id);
  if (it == m_mapArrows.end()) return nullptr;
  BaseController* arrow = it->second;
  // Erased without deleting: the arrow is the caller's from here on, and neither Reset nor the
  // destructor will reach it.
  m_mapArrows.erase(it);
  return arrow;
}

// Passing the controller already held only updates the parameters. The parameters may be the
// entity's own, in which case they aren't copied onto themselves.
void MOBEntity::SetPlayableZoneState(BaseController* zone, const PlayableZoneParams& params) {
  if (zone != m_pPlayableZone) delete m_pPlayableZone;
  m_pPlayableZone = zone;
  if (m_pPlayableZone != nullptr) m_pPlayableZone->SetWaitAnimation(!m_bFreeCamera);
  if (&params != &m_zoneParams) m_zoneParams = params;
}

// The parameters stay, since SetPlayableZone builds its command from them.
void MOBEntity::DropPlayableZone(const void* owner) {
  if (owner != nullptr || m_pPlayableZone == nullptr) return;
  m_bZonePending = true;
  delete m_pPlayableZone;
  m_pPlayableZone = nullptr;
}

void MOBEntity::SetPlayableZone(const void* owner) {
  if (owner != nullptr || !m_bZonePending) return;
  // One drop leads to one command. The entity has no zone until a controller is handed to
  // SetPlayableZoneState.
  m_bZonePending = false;
  auto* command = new cmd::SetPlayableZone();
  command->m_points = m_zoneParams.points;
  command->m_minimap = m_zoneParams.minimap;
  command->m_texture = m_zoneParams.texture;
  command->m_width = m_zoneParams.width;
  command->m_length = m_zoneParams.length;
  CmdQueue::getInstance()->PushLocked(command);
}

void MOBEntity::Reset(InterfaceGraphic* graphics) {
  Clear();
  m_cmdAr.clear();
  m_lastDelay = 0.0f;
  SetPlayableZoneState(nullptr, PlayableZoneParams{});
  // The parameters were just emptied; a flag left set would let the next SetPlayableZone queue a
  // zone made from them.
  m_bZonePending = false;
  LockCamera(false);
  for (auto& [id, arrow] : m_mapArrows) {
    if (graphics != nullptr) {
      graphics->RemoveController(arrow, false);
    } else {
      delete arrow;
    }
  }
  m_mapArrows.clear();
}

void PlayableZoneParams::Serialize(kv::Archive& ar) {
  ar.Member("m_points", points).Member("m_minimap", minimap).Member("m_texture", texture);
  ar.Member("m_width", width).Member("m_length", length);
}

void MOBEntity::Serialize(kv::Archive& ar) {
  ar.BaseClass<CommandChannels>(*this);
  ar.Member("m_isPauseRuning", m_isPauseRuning).Member("m_isSkipedMovie", m_isSkipedMovie);
  std::vector<kv::CrossPtr<CmdBase>> commands;
  if (ar.IsSaving())
    for (cmd::MOBCmdBase* command : m_cmdAr) commands.emplace_back(command);
  ar.Member("ContainerMethod(m_cmdAr, CrossMethod())", commands);
  ar.Member("m_lastDelay", m_lastDelay);
  // The registry is replaced only after a good read, while the flags and the scene length above
  // are read straight into the members.
  if (ar.IsLoading() && !ar.Failed()) {
    m_cmdAr.clear();
    for (const kv::CrossPtr<CmdBase>& command : commands) {
      // Only scene commands register here; anything else in a saved game is left out.
      if (auto* scene = dynamic_cast<cmd::MOBCmdBase*>(command.get())) {
        m_cmdAr.push_back(scene);
      } else if (command) {
        kv::kvLog::WarningA("dsp::MOBEntity::Serialize: a registered command is no scene command");
      }
    }
  }
  if (ar.Failed() || (ar.IsLoading() && ar.NodeVersion() < 2)) return;
  SerializeScene(ar);
}

void MOBEntity::SerializeScene(kv::Archive& ar) {
  ar.Member("m_fSceneStartTime", m_fSceneStartTime).Member("m_nSceneEndTime", m_nSceneEndTime);
  ar.Member("m_bSceneRunning", m_bSceneRunning).Member("m_bReturnToStartCamera", m_bReturnToStartCamera);
  ar.Member("m_startCamera", m_startCamera).Member("m_endCamera", m_endCamera);
  ar.Member("m_fSavedMasterVolume", m_fSavedMasterVolume).Member("m_bFreeCamera", m_bFreeCamera);
  // Loaded into a local because LockCamera compares with the member: a member already set to true
  // would make it return before the handler is locked.
  bool locked = m_bCameraLocked;
  ar.Member("m_bCameraLocked", locked);
  if (ar.IsSaving()) {
    // Held by the archive for the pass only: the entity keeps owning them.
    std::map<int32_t, kv::OwnerPtr<BaseController>> arrows;
    for (const auto& [id, arrow] : m_mapArrows) arrows[id].reset(arrow);
    ar.Member("m_mapArrows", arrows);
    for (auto& [id, arrow] : arrows) static_cast<void>(arrow.release());
    ar.Member("m_pPlayableZone", kv::Owner(m_pPlayableZone));
    ar.Member("m_zoneParams", m_zoneParams).Member("m_bZonePending", m_bZonePending);
    return;
  }
  std::map<int32_t, kv::OwnerPtr<BaseController>> arrows;
  ar.Member("m_mapArrows", arrows);
  BaseController* zone = nullptr;
  if (!ar.Failed()) ar.Member("m_pPlayableZone", kv::Owner(zone));
  PlayableZoneParams params;
  bool pending = false;
  if (!ar.Failed()) ar.Member("m_zoneParams", params).Member("m_bZonePending", pending);
  if (ar.Failed()) {
    // The arrows in the local map free themselves, but the zone is a plain pointer and must be
    // deleted here. The entity keeps its own arrows and zone.
    delete zone;
    return;
  }
  for (auto& [id, arrow] : m_mapArrows) delete arrow;
  m_mapArrows.clear();
  for (auto& [id, arrow] : arrows)
    if (arrow) m_mapArrows[id] = arrow.release();
  delete m_pPlayableZone;
  m_pPlayableZone = nullptr;
  // Comes after m_bFreeCamera was read, so the zone's wait animation follows the loaded flag.
  SetPlayableZoneState(zone, params);
  m_bZonePending = pending;
  LockCamera(locked);
}

// Tickets start at 0 for each combatant. After tickets 0 and 1 are taken, next is 2, so only
// ticket 1 is the last; served stays 0 until NextAlert makes it 1.
int32_t MOBEntity::TakeAlertTicket(int32_t combatant) { return m_alertQueues[combatant].next++; }

bool MOBEntity::IsLastAlertTicket(int32_t ticket, int32_t combatant) const {
  const auto found = m_alertQueues.find(combatant);
  return (found != m_alertQueues.end() ? found->second.next : 0) == ticket + 1;
}

void MOBEntity::NextAlert(int32_t combatant) { m_alertQueues[combatant].served += 1; }

// A combatant without a queue answers 0, the number its first ticket will have.
int32_t MOBEntity::GetServedAlertTicket(int32_t combatant) const {
  const auto found = m_alertQueues.find(combatant);
  return found != m_alertQueues.end() ? found->second.served : 0;
}

}  // namespace dsp
