#pragma once
// dsp::MOBEntity: the state the scripted-scene commands share while a scene runs and between
// scenes: the running scene commands and the scene's length, the pause and skip flags, the camera
// lock and the start and end cameras, the map arrows, the playable zone's border and the fading
// of the sound categories around a scene sound. The dispatcher holds the one entity
// (dsp/Display/DisplayServices.h); the scene commands reach it through the dispatcher, the
// in-game interface reads the flags and switches the free camera.
// Channels the scene commands hold: 2 camera manoeuvre, 3 scene sound, 4 skipping, 6 skip graphic.
// Rules: main thread. Saved: the channels, the flags, the running commands and the scene length
// and, from version 2 on, what a scene saved halfway needs to run on: the scene's times, its
// cameras, the camera lock, the map arrows and the playable zone with its parameters. The sound
// fader and the alert queues are not saved: a loaded game starts with the categories' volumes as
// they are and with no alert waiting.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Camera/CameraModifier.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Entities/CommandChannels.h"
#include "engine/Math/crvMatrix.h"

namespace app {
class CameraHandler;
}

namespace dsp {

class BaseController;
class InterfaceGraphic;
namespace cmd {
class MOBCmdBase;
}

// The parameters of a playable zone as the SetPlayableZone command carries them.
struct PlayableZoneParams {
  static constexpr const char* kTypeName = "struct dsp::PlayableZoneParams";
  std::vector<cmd::MapPoint> points;
  std::u16string minimap;
  std::u16string texture;
  float width = 0.0f;
  float length = 0.0f;
  // "m_points", "m_minimap", "m_texture", "m_width", "m_length".
  void Serialize(kv::Archive& ar);
};

// Fades the sound categories "game", "ambient", "music" and "effects" (all but the kept one)
// while a scene sound plays, and back to their volumes afterwards. Without a sound system, or
// with a disabled one, every operation does nothing.
class MOBSoundFader {
 public:
  static constexpr int32_t kCategories = 4;
  static constexpr const char16_t* kCategoryNames[kCategories] = {u"game", u"ambient", u"music", u"effects"};

  // Nothing when active already; else reads the categories' volumes, keeps them and becomes
  // active. fadeTime: seconds for a full step from one volume to the other.
  void StartFade(int32_t keepCategory, float fadeTime);
  // Plays the scene sound and fades to the level.
  void PlaySound(const std::u16string& name, float level);
  // level < 0: every category back to its kept volume; else kept-relative targets (see the .cpp).
  void SetLevel(float level);
  // Moves the volumes towards their targets; true while the scene sound still needs the fade.
  bool Update();
  // Stops the scene sound and gives every category its kept volume back.
  void Stop();

  bool IsActive() const { return m_bActive; }
  bool IsSoundPending() const { return m_bSoundPending; }
  float GetTarget(int32_t i) const { return m_target[static_cast<size_t>(i)]; }
  float GetCurrent(int32_t i) const { return m_current[static_cast<size_t>(i)]; }
  // The wall clock in seconds; tests put their own in.
  void SetClock(std::function<float()> clock) { m_clock = std::move(clock); }

 private:
  float Now() const;

  bool m_bActive = false;
  bool m_bSoundPending = false;
  float m_fFadeTime = 0.0f;
  int32_t m_nKeepCategory = 0;
  std::array<float, kCategories> m_step{};
  std::array<float, kCategories> m_current{};
  std::array<float, kCategories> m_saved{};
  std::array<float, kCategories> m_target{};
  float m_fLastTime = 0.0f;
  float m_fSoundStart = 0.0f;
  float m_fSoundTimeout = 5.0f;
  std::function<float()> m_clock;
};

class MOBEntity : public CommandChannels {
 public:
  static constexpr const char* kTypeName = "class dsp::MOBEntity";
  // 1: the channels, the flags, the running commands and the scene length only.
  static constexpr int32_t kArchiveVersion = 2;
  static constexpr int32_t kCameraChannel = 2;
  static constexpr int32_t kSoundChannel = 3;
  static constexpr int32_t kSkipChannel = 4;
  static constexpr int32_t kSkipGraphicChannel = 6;

  // The modifier the camera handler holds while a scene locks the camera; it changes nothing.
  class LockCameraModifier : public app::CameraModifier {
   public:
    bool Update() override { return false; }
  };

  MOBEntity();
  MOBEntity(const MOBEntity&) = delete;
  MOBEntity& operator=(const MOBEntity&) = delete;
  // Deletes the zone controller and the arrows without touching their engine items (the
  // dispatcher resets the entity first) and unlocks the camera (the lock modifier and its count).
  ~MOBEntity();

  // The scene registry: a registered command's delay raises the scene length.
  void AddCommand(cmd::MOBCmdBase* command);
  // Removes the first occurrence, keeping the order of the rest.
  void RemoveCommand(cmd::MOBCmdBase* command);
  std::vector<cmd::MOBCmdBase*>& GetCommands() { return m_cmdAr; }

  // Lock: the lock modifier goes to the end of the camera handler's list and its lock count
  // grows; unlock undoes it. Repeats do nothing.
  void LockCamera(bool lock);
  bool IsCameraLocked() const { return m_bCameraLocked; }
  // Stores the engine camera, levelled, as the start camera (nothing without an engine).
  void SaveStartCamera();
  // Puts the engine camera back: the start camera or, with the return flag cleared, the end one.
  void RestoreCamera();
  const crvMat34& GetRestoreCamera() const { return m_bReturnToStartCamera ? m_startCamera : m_endCamera; }
  // The camera turned about its forward axis so that it has no roll.
  static crvMat34 LevelCamera(const crvMat34& camera);
  void SetFreeCamera(bool free);

  // Keeps the first arrow of an id: a second one is logged and left with the caller (false).
  bool AddMapArrow(int32_t id, BaseController* arrow);
  // The arrow, which the caller now owns, or null.
  BaseController* TakeMapArrow(int32_t id);
  size_t GetMapArrowCount() const { return m_mapArrows.size(); }

  // Replaces the zone controller (deleting the old one) and keeps the parameters.
  void SetPlayableZoneState(BaseController* zone, const PlayableZoneParams& params);
  // With a null owner and a zone controller: deletes it and remembers to rebuild it.
  void DropPlayableZone(const void* owner);
  // With a null owner after a drop: queues a SetPlayableZone with the kept parameters.
  void SetPlayableZone(const void* owner);
  BaseController* GetPlayableZone() const { return m_pPlayableZone; }
  const PlayableZoneParams& GetZoneParams() const { return m_zoneParams; }
  bool IsZonePending() const { return m_bZonePending; }

  MOBSoundFader& GetSoundFader() { return m_soundFader; }

  // The talking-head alerts' queue per combatant (not saved): the next ticket (then counted up),
  // whether no later alert took one after this ticket, and the turn passed to the next ticket.
  int32_t TakeAlertTicket(int32_t combatant);
  bool IsLastAlertTicket(int32_t ticket, int32_t combatant) const;
  void NextAlert(int32_t combatant);
  // The ticket whose turn it is.
  int32_t GetServedAlertTicket(int32_t combatant) const;

  // Empties the channels and the registry, drops the zone, unlocks the camera and removes the
  // arrows through the back end (deleting them without one). Flags, cameras and fader stay.
  void Reset(InterfaceGraphic* graphics);

  // "BaseClass<CommandChannels>(*this)", "m_isPauseRuning", "m_isSkipedMovie",
  // "ContainerMethod(m_cmdAr, CrossMethod())", "m_lastDelay"; from version 2 on then
  // "m_fSceneStartTime", "m_nSceneEndTime", "m_bSceneRunning", "m_bReturnToStartCamera",
  // "m_startCamera", "m_endCamera", "m_fSavedMasterVolume", "m_bFreeCamera", "m_bCameraLocked",
  // "m_mapArrows" (id -> owned controller), "m_pPlayableZone" (owned), "m_zoneParams",
  // "m_bZonePending". Loading replaces the arrows and the zone the entity held (deleted, as the
  // destructor does: the engine items of the scene they were in went with it) and locks the camera
  // again when it was locked. A version-1 record leaves the rest as it is.
  void Serialize(kv::Archive& ar);

  bool m_isPauseRuning = false;
  bool m_isSkipedMovie = false;
  float m_lastDelay = 0.0f;
  bool m_bReturnToStartCamera = true;
  crvMat34 m_startCamera;
  crvMat34 m_endCamera;
  float m_fSavedMasterVolume = 1.0f;
  float m_fSceneStartTime = 0.0f;
  int32_t m_nSceneEndTime = 0;
  bool m_bFreeCamera = true;
  bool m_bSceneRunning = false;

 private:
  // The version-2 part of Serialize.
  void SerializeScene(kv::Archive& ar);

  std::vector<cmd::MOBCmdBase*> m_cmdAr;
  std::map<int32_t, BaseController*> m_mapArrows;
  LockCameraModifier m_lockModifier;
  bool m_bCameraLocked = false;
  app::CameraHandler* m_pLockHandler = nullptr;
  MOBSoundFader m_soundFader;
  BaseController* m_pPlayableZone = nullptr;
  PlayableZoneParams m_zoneParams;
  bool m_bZonePending = false;
  struct AlertQueue {
    int32_t served = 0;
    int32_t next = 0;
  };
  std::map<int32_t, AlertQueue> m_alertQueues;
};

}  // namespace dsp
