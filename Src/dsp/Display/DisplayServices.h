#pragma once
// The display command dispatcher ("dsp::CmdDispatcher"), which start-up creates beside the graphics
// back end (dsp/Display/CrvInterfaceGraphic.h) and which runs the display commands once per
// frame. It owns the running commands and the display entities of a battle (the unit entities of
// the logic's units and of scene-only units, the map-entity records with the forest's trees and the
// text-tagged records of scenes, the control points, the scripted-scene entity and the support
// markers), the unit animation configurations and the effect mapper, and saves and loads all of it
// with a saved game. The engine start, a layer below,
// reaches the dispatcher as app::DisplayDispatcher; display commands and the logic as
// dsp::CmdDispatcherBase.
// Rules: main thread only, except the graphics back-end pointer (dsp/Commands/CmdDispatcherBase.h)
// and IsEmpty, which the logic thread reads while it holds the main thread's process parked.
// Serialize runs between frames (the file work of a save or load), never inside a pass.
// Ownership: the dispatcher owns and deletes everything it holds: the running commands (each one
// the pass took from the queue, deleted when it finishes or is discarded), the unit entities (an
// entity handed to AddUnitEntity is the dispatcher's whether stored or not), the records and
// control points it stored (an Add... that answers false stored nothing and the caller keeps its
// object), the animation configurations and the effect mapper. Loading a saved game deletes what
// it held first. Lookups hand out borrowed pointers, valid until the entry is removed.
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/Engine/DisplayDispatcher.h"
#include "dsp/Commands/CmdBase.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Display/HeadlessBattleReport.h"
#include "dsp/Entities/ControlPointEntity.h"
#include "dsp/Entities/MapEntityData.h"
#include "dsp/Entities/MOBEntity.h"
#include "dsp/Entities/SupportMarkersEntity.h"
#include "dsp/Entities/UnitAnimationConfig.h"
#include "dsp/Entities/UnitEntity.h"
#include "zorez/Containers/kvMapVector.h"
#include "zorez/Subsystem/Subsystem.h"

namespace crv {
class crvWireframe;
}
namespace logic {
class CombatProfile;
}
class PrecombatMovieWrapper;

namespace dsp {

class EffectMapper;
class ZoneHud;

class CmdDispatcher : public kv::SubsystemImpl<CmdDispatcher>,
                      public app::DisplayDispatcher,
                      public CmdDispatcherBase {
 public:
  static constexpr const char* kTypeName = "dsp::CmdDispatcher";
  // While a long pass runs with frame rendering on, a frame is drawn at most this often.
  static constexpr uint32_t kFrameRenderIntervalMs = 500;

  CmdDispatcher();
  // Deletes the commands still pending and the entities still held.
  ~CmdDispatcher() override;

  // The dispatcher whose pass or Serialize runs now, else the registered one (null when none).
  static CmdDispatcher* Active();

  // Prerequisites: the application main process, then the graphics back end. Clears the graphics
  // pointer and enters the dispatcher's update into the main process's frames.
  bool Initialize() override;
  // Removes the frame step, deletes the pending and the queued commands, destroys the entities and
  // clears the graphics pointer. True.
  bool Shutdown() override;
  // One frame: a pass over the commands, and a second pass when a command destroyed the entities
  // (it discards everything queued meanwhile).
  void Update() override;
  // Pushes a dsp::cmd::MemInfo with the interval onto the command queue.
  void QueueMemoryReport(float intervalSeconds) override;
  // One pass: takes the whole queue, merges it into the pending commands (new bucket-0 commands
  // after the pending bucket-0 ones and before the first pending bucket-1 command, new bucket-1
  // commands last) and gives each pending command one Process step; a finished one is deleted at
  // once. While processing is disabled (after DestroyEntities) or the tweakable
  // ignore_all_dsp_commands is set, every command the pass reaches is deleted unprocessed. With
  // frame rendering on, the root window and a frame are drawn every 500 ms of the monotonic clock
  // during the pass. Not reentrant.
  void ProcessCommands();

  // Deletes every display entity and disables command processing for the rest of this frame's
  // passes. The general channel storage stays.
  void DestroyEntities() override;
  // The registered graphics back end, or null.
  void AttachGraphics() override;
  // No entity held, no command pending and none queued.
  bool IsEmpty() const override;
  // The saved display state (see the .cpp). Fails the archive inside a pass.
  void Serialize(kv::Archive& ar) override;
  void SetEnableFrameRender(bool enable) { m_switches.m_bEnableFrameRender = enable; }
  using CmdDispatcherBase::Step;
  // Frame drawing on at the start of the scene's set-up batch, off at its end.
  bool Step(cmd::ExecutionProgress& command) override;
  // The scene's build, unit model precaching and clean-up, selection marks, prototype and owner
  // changes (dsp/Units/SceneSteps.cpp).
  bool Step(cmd::SceneInit& command) override;
  bool Step(cmd::UnitPrecaching& command) override;
  bool Step(cmd::SceneCleanup& command) override;
  bool Step(cmd::ToggleSelection& command) override;
  bool Step(cmd::AssignPrototype& command) override;
  bool Step(cmd::AssignCompanyPrototype& command) override;
  bool Step(cmd::ChangeCombatant& command) override;
  // Map entities destroyed in stages or at once, segments over the ground (MapEntitySteps.cpp).
  bool Step(cmd::DestroyMapEntity& command) override;
  bool Step(cmd::DestroyMapEntityInstantly& command) override;
  bool Step(cmd::ShowMapEntities& command) override;
  // The wireframes the current segment display shows, one per segment (process-wide, as the
  // display's counter is).
  static const std::vector<crv::crvWireframe*>& GetSegmentFrames();
  // The scene flow (SceneFlowSteps.cpp).
  bool Step(cmd::MOBBegin& command) override;
  bool Step(cmd::MOBEnd& command) override;
  bool Step(cmd::MOBSaveStartCamera& command) override;
  bool Step(::MOBFinalize& command) override;
  bool Step(cmd::StopMOBCmd& command) override;
  // The unit's movement legs (dsp/Units/MovementSteps.cpp), weapon turning and laying
  // (WeaponAimingSteps.cpp), idling, jumps and changes of state (IdleStateSteps.cpp).
  bool Step(cmd::MoveBase& command) override;
  bool Step(cmd::MoveInfantry& command) override;
  bool Step(cmd::MoveWheelVehicle& command) override;
  bool Step(cmd::UnmovableInfantry& command) override;
  bool Step(cmd::RotateWeapon& command) override;
  bool Step(::WeaponVerticalGunlayer& command) override;
  bool Step(cmd::IdleInfantry& command) override;
  bool Step(cmd::IdleCannon& command) override;
  bool Step(cmd::JumpInfantry& command) override;
  bool Step(cmd::ChangeStateBase& command) override;
  bool Step(cmd::ChangeStateInfantry& command) override;
  bool Step(cmd::ChangeStatePassiveAttacker& command) override;
  bool Step(cmd::ChangeStateCannon& command) override;
  bool Step(cmd::ChangeStateAntiaircraft& command) override;
  // Writes the fort word of the command's map-entity record; a missing record changes nothing.
  bool Step(cmd::UpdateFortState& command) override;
  // Weapon hits and explosions (dsp/Units/WeaponHitSteps.cpp).
  bool Step(cmd::WeaponHitUnit& command) override;
  bool Step(cmd::WeaponHitME& command) override;
  bool Step(cmd::WeaponExplosion& command) override;
  void OnHitStart(cmd::WeaponHitUnit& command) override;
  void OnHitStart(cmd::WeaponHitME& command) override;
  // Fortifications and transports (dsp/Units/TransportSteps.cpp).
  bool Step(cmd::FortOccupy& command) override;
  bool Step(cmd::FortLeave& command) override;
  bool Step(cmd::TransportLoading& command) override;
  bool Step(cmd::TransportLeaving& command) override;
  void ReleaseUnitChannel(int32_t unit, int32_t channel, CmdBase* command) override;
  // A shot in its timed phases and the projectile it sends (dsp/Units/FireSteps.cpp).
  bool Step(cmd::FireBase& command) override;
  bool Step(cmd::FireInfantry& command) override;
  bool Step(cmd::FireVerticalPointing& command) override;
  bool Step(cmd::FireFirepoint& command) override;
  bool Step(cmd::FireCannon& command) override;
  bool Step(cmd::Bullet& command) override;
  bool Step(cmd::ArtilleryShot& command) override;
  bool Step(cmd::SupportMarker& command) override;
  int32_t AddSupportMarker(float seconds, int32_t combatant, int32_t prototype, float x, float y) override;
  void RemoveSupportMarker(int32_t id) override;
  bool Launch(cmd::Bullet& bullet, int32_t nodeFunction, const crvVec3& target) override;
  // A unit's death, its wreck or body, units that vanish and fades (dsp/Units/DestructionSteps.cpp;
  // the jumping wreck in VibrationSteps.cpp).
  bool Step(cmd::DestroyBase& command) override;
  bool Step(cmd::DestroyByDamage& command) override;
  bool Step(cmd::DestroyWithVibration& command) override;
  bool Step(cmd::DestroyInfantry& command) override;
  bool Step(cmd::DestroyCannon& command) override;
  bool Step(cmd::pvt_InfantryDeathHelper& command) override;
  bool Step(cmd::Disappear& command) override;
  bool Step(cmd::FluentlyShowHide& command) override;
  void RemoveUnit(cmd::DestroyBase& command) override;
  void RemoveUnit(cmd::DestroyUniqUnit& command) override;
  void StartDeath(cmd::DestroyByDamage& command, UnitEntity& entity) override;
  // The scene units' lives and dressing (dsp/Units/SceneUnitSteps.cpp).
  bool Step(cmd::FLCreate& command) override;
  bool Step(cmd::FLDestroyBase& command) override;
  bool Step(cmd::FLDelete& command) override;
  bool Step(cmd::FLChangeFLUnitsToLUnits& command) override;
  bool Step(cmd::FLPlayEffect& command) override;
  bool Step(cmd::FLChangeUnitState& command) override;
  bool Step(cmd::FLPlayAnimation& command) override;
  bool Step(cmd::FLDamageUnit& command) override;
  bool Step(cmd::FLCollapseBuilding& command) override;
  // The scene units' moves, fire and weapon turns (dsp/Units/SceneUnitMotionSteps.cpp).
  bool Step(cmd::FLMoveBase& command) override;
  void ApplyMoveState(cmd::FLMoveBase& command, UnitEntity& entity) override;
  bool Step(cmd::FLMoveAdd& command) override;
  bool Step(cmd::FLMoveLinkTo& command) override;
  bool Step(cmd::FLFireBase& command) override;
  bool Step(cmd::FLRotateWeapon& command) override;
  // The unit creation and placement steps (dsp/Units/UnitCreationSteps.cpp).
  bool Step(cmd::Create& command) override;
  bool Step(cmd::CreateUniqUnit& command) override;
  bool Step(cmd::CreateFortFirepoint& command) override;
  bool Step(cmd::CreateCannon& command) override;
  bool Step(cmd::AbsolutePlacement& command) override;
  void SetSceneStopTime(int32_t ms) override;
  // The aircraft's flights, deaths, falls and crashes (dsp/Aircraft/AircraftSteps.cpp) and the
  // paratroopers' jumps (ParatrooperSteps.cpp).
  bool Step(CmdAircraft2& command) override;
  bool Step(CmdAircraftAssault& command) override;
  bool Step(CmdAircraftChangeOrigin& command) override;
  bool Step(CmdAircraft2Death& command) override;
  bool Step(CmdAircraftDeath& command) override;
  bool Step(CmdAircraftDestroy& command) override;
  bool Step(Paratrooper& command) override;
  // Skipping a scene, the screen fade and post-processing (SceneSkipSteps.cpp).
  bool Step(cmd::MOBSkipMovieBegin& command) override;
  bool Step(cmd::MOBSkipMovieEnd& command) override;
  bool Step(cmd::MOBSkipGraphic& command) override;
  bool IsSceneSkipped() const override;
  bool IsSkipFadingBack() const override { return m_skipFadeBack != nullptr; }
  bool Step(cmd::ScreenFade& command) override;
  bool Step(cmd::PostProcess& command) override;
  // The scene camera commands (CameraSteps.cpp).
  bool Step(cmd::CameraSet& command) override;
  bool Step(cmd::CameraMoveTime& command) override;
  bool Step(cmd::CameraLock& command) override;
  bool Step(cmd::CameraManeuver& command) override;
  int32_t FindCompanyUnit(int32_t company, int32_t index) const override;
  void SetSceneEndCamera(const crvMat34& camera) override;
  void ReleaseSceneChannel(int32_t channel, CmdBase* command) override;
  // The scene sound and video commands and the talking-head alerts (SceneSoundSteps.cpp).
  bool Step(cmd::GUI_PlaySound& command) override;
  bool Step(cmd::GUI_Play3DSound& command) override;
  bool Step(cmd::GUI_LoadMOBSoundProject& command) override;
  bool Step(cmd::GUI_EnableAmbient& command) override;
  bool Step(cmd::GUI_MuteSound& command) override;
  bool Step(cmd::GUI_PlayVideo& command) override;
  void ReleaseSceneSound(cmd::GUI_PlaySound& command) override;
  // Through the sound system's music switch (nothing without a sound system).
  void PlayMusicEvent(const kv::kvString& name) override;
  bool Step(cmd::GUI_THAlert& command) override;
  // The map arrows on the scene entity, the control points' highlight (the entity's shProgress and
  // its controller's circle parameter) and the logic units' attachment bits by company
  // (dsp/Display/HighlightSteps.cpp).
  bool AddMapArrow(int32_t id, BaseController* arrow) override { return m_mobEntity.AddMapArrow(id, arrow); }
  BaseController* TakeMapArrow(int32_t id) override { return m_mobEntity.TakeMapArrow(id); }
  bool GetControlPointHighlight(int32_t id, float& intensity) override;
  void SetControlPointHighlight(int32_t id, float intensity) override;
  // The control points' rings and flags (ControlPointSteps.cpp).
  bool Step(cmd::CreateControlPoint& command) override;
  bool Step(cmd::ShowControlPoint& command) override;
  bool Step(cmd::ProcessControlPoint& command) override;
  bool Step(cmd::ChangePlayerControlPoint& command) override;
  bool Step(cmd::SelectionControlPoint& command) override;
  // The playable zone (PlayableZoneSteps.cpp).
  bool Step(cmd::SetPlayableZone& command) override;
  // For tests: how the zone command finds a combatant's HUD (empty: through the in-mission
  // interface, app::CombatAlerts, when it runs), and the ground the outline lies on (empty: the
  // engine's terrain).
  void SetZoneHudFinder(std::function<ZoneHud*(int32_t combatant)> finder) { m_zoneHudFinder = std::move(finder); }
  void SetZoneHeight(std::function<float(float x, float z)> height) { m_zoneHeight = std::move(height); }
  // The videos the scenes started, stepped once a frame before the commands run; a finished
  // one is deleted.
  size_t GetVideoCount() const { return m_videos.size(); }
  // What drawing a frame during a pass does; by default the root window's frame work and drawing
  // and one engine frame. Tests put a counter in.
  void SetFrameRenderer(std::function<void()> renderer) { m_renderFrame = std::move(renderer); }
  bool IsFrameRenderEnabled() const { return m_switches.m_bEnableFrameRender; }

  // Unit entities: id >= 0 the logic's units, id < 0 scene-only units (slot -id). Null when absent.
  UnitEntity* GetUnitEntity(int32_t id) const;
  // The unit entity of a controller's owner tag (kind 0x1), else null.
  UnitEntity* GetUnitEntityByTag(int32_t tag) const;
  // Takes the entity and stores it under the id: id >= 0 in the logic's table (its id and its
  // controller's owner tag become the id), id < -1 in slot -id of the scene-only table. The
  // dispatcher owns every entity handed here: an entity it cannot store (the slot is taken, or
  // id -1, which is no slot) is deleted with one record and null is returned; else the stored
  // entity.
  UnitEntity* AddUnitEntity(std::unique_ptr<UnitEntity> entity, int32_t id);
  // Destroys and frees the entity of the id; nothing when there is none.
  void DestroyUnitEntity(int32_t id);
  // Visits every unit entity in the tables' order: the logic's units by ascending id, then the
  // scene-only units by ascending slot. The visit must not add or destroy unit entities.
  template <class Visit>
  void ForEachUnitEntity(Visit&& visit) const {
    for (const kv::kvMapVector<UnitEntity*>* table : {&m_UnitEntities, &m_FLUnitEntities}) {
      for (const auto entry : *table)
        if (entry.second != nullptr) visit(*entry.second);
    }
  }
  // Map-entity records by map-entity id. AddMapEntity takes the record, sets its id and tags its
  // item 0x2xxxxxxx; with an id already stored the stored record stays, one record is logged and
  // the caller keeps the new one (false). A null record is refused the same way.
  bool AddMapEntity(MapEntityData* record, int32_t id);
  MapEntityData* GetMapEntity(int32_t id) const;
  // Visits every map-entity record (id, record) by ascending id; the tagged ones below are not
  // among them. The visit must not add or remove any.
  template <class Visit>
  void ForEachMapEntity(Visit&& visit) const {
    for (const auto& [id, record] : m_mapEntities) visit(id, *record);
  }
  // The record of an owner tag of kind 0x2, else null.
  MapEntityData* GetMapEntityByTag(int32_t tag) const;
  // Destroys the record. Its controller goes first: with releaseItem to the graphics back end's
  // RemoveController (keeping the geometry), else it is only forgotten (the caller has it).
  void RemoveMapEntity(int32_t id, bool releaseItem);
  // The records scripted scenes address by a text tag; AddTaggedMapEntity as AddMapEntity (no
  // item tag: these items are picked through their scenes).
  bool AddTaggedMapEntity(const kv::kvString& tag, MapEntityData* record);
  MapEntityData* GetTaggedMapEntity(const kv::kvString& tag) const;
  // Map entities that are trees of the forest: map-entity id to the tree's number in the back end.
  void SetSpeedTreeEntity(int32_t tree, int32_t id) { m_SpeedTreeEntities[id] = tree; }
  // The tree's number, 0 when the map entity is no tree.
  int32_t GetSpeedTreeEntity(int32_t id) const;
  void RemoveSpeedTreeEntity(int32_t id) { m_SpeedTreeEntities.erase(id); }
  // Control-point entities by id, as the map-entity records (tag 0x3xxxxxxx; the entity's id
  // becomes the key).
  bool AddControlPointEntity(ControlPointEntity* entity, int32_t id);
  ControlPointEntity* GetControlPointEntity(int32_t id) const;
  // The entity of an owner tag of kind 0x3, else null.
  ControlPointEntity* GetControlPointEntityByTag(int32_t tag) const;
  // Deletes the entity and its item; nothing when absent.
  void RemoveControlPointEntity(int32_t id) { m_CPEntities.erase(id); }
  // Visits every control-point entity by ascending id. The visit must not add or remove any.
  template <class Visit>
  void ForEachControlPointEntity(Visit&& visit) const {
    for (const auto& entry : m_CPEntities) visit(*entry.second);
  }
  SupportMarkersEntity* GetSupportMarkersEntity() { return &m_SupportMarkerEntity; }
  // The scripted-scene entity.
  MOBEntity* GetMOBEntity() override { return &m_mobEntity; }
  void AddSceneCommand(cmd::MOBCmdBase* command) override;
  void RemoveSceneCommand(cmd::MOBCmdBase* command) override;

  // The entity saved with the display state that no lookup returns.
  UnitEntity& GetGeneralChannelsStorage() { return m_GeneralChannelsStorage; }

  // The colour profile of the viewing player, set by the interface; not owned.
  const logic::CombatProfile* GetCombatProfile() const { return m_pCombatProfile; }
  void SetCombatProfile(const logic::CombatProfile* profile) { m_pCombatProfile = profile; }
  UnitAnimationConfig::Table& GetAnimationConfigs() { return m_UnitAnimationConfigs; }
  // Made at the first call, naming the effects of the graphics back end registered then.
  EffectMapper& GetEffectMapper();

  // True when no command is pending.
  bool HasNoPendingCommands() const { return m_Head.m_pNext == nullptr; }
  // Number of pending commands.
  uint32_t GetCommandCount() const { return m_CmdCount; }
  // The pending commands from the first (tests and tools).
  const CmdBase* GetFirstPending() const { return m_Head.m_pNext; }

 private:
  // The commands a pass took from the queue, by bucket (0, 1), linked; `place` is the next bucket
  // to link in (2: none left).
  struct NewCommands {
    CmdBase* firsts[2] = {nullptr, nullptr};
    CmdBase* lasts[2] = {nullptr, nullptr};
    int place = 2;
  };
  // Links the next bucket of new commands in before `before` (null: at the end of the list) and
  // steps each of them, writing the ones that go on at `out` of the output array `survivors`
  // (whose last entry before `out` ends the list); returns the new end of the output.
  CmdBase** StepAdded(NewCommands& added, CmdBase* before, CmdBase** out, CmdBase* const* survivors);
  // Unlinks the command from the pending list (and the scene's registry).
  void Unlink(CmdBase* command);
  // Unlinks the command from the pending list and deletes it: it finished, and it let go of its
  // entities' channels itself.
  void Discard(CmdBase* command);
  // Unlinks a command dropped without its step (processing disabled, commands ignored); it is
  // deleted at the end of the pass, once no channel names it any more. Such a command never
  // learns that it is gone, so the channels it took would otherwise name it after its deletion.
  void DiscardUnrun(CmdBase* command);
  void DeleteUnrun();
  // Frees every entity's channels that one of the commands holds, and takes them out of the
  // scene's registry.
  void ForgetHolders(const std::vector<CmdBase*>& commands);
  // Deletes every pending command, first freeing the channels they hold.
  void DeletePending();
  void RenderFrameIfDue();
  void DestroyUnitTables();
  void DestroyRecordTables();
  // One step of a scene move on the entity; `again` when its trajectory ended and the next
  // queued one (m_trajQueue from `next` on) starts in this frame.
  bool StepSceneMove(cmd::FLMoveBase& command, UnitEntity& entity, size_t& next, bool& again);
  // Closes every running step of the scene (its Close, given this dispatcher).
  // With `keepBorder`, the scene's border is left to pop by itself (after an ended skip's fade).
  void CloseSceneSteps(bool keepBorder = false);
  void StepVideos();
  void RetagLoadedRecords();
  // A control point's ring made by the back end at the entity's place in its colours, with its
  // flag raised unless flagOwner is -1; false when none was made.
  bool MakeControlPointItem(ControlPointEntity& entity, int32_t flagOwner);
  // Gives the entity's ring back to the back end (deleted without one); the entity keeps none.
  void ReleaseControlPointItem(ControlPointEntity& entity);
  // The entity's ring gets the owner tag of the entity's id.
  void TagControlPointItem(ControlPointEntity& entity);

  // The two switches a pass tests at every command, side by side so that one read tests both.
  struct PassSwitches {
    bool m_bDisableCmdProcessing = false;
    bool m_bEnableFrameRender = false;
    // True when either is set.
    bool Any() const {
      uint16_t both = 0;
      static_assert(sizeof(PassSwitches) == sizeof(both));
      std::memcpy(&both, this, sizeof(both));
      return both != 0;
    }
  };
  PassSwitches m_switches;
  bool m_bInPass = false;
  // Sentinel of the pending list; never processed, saved or deleted.
  CmdBase m_Head;
  // How far ahead of the command it steps a pass asks for a pending command's memory.
  static constexpr size_t kPrefetchDistance = 8;
  // An array of commands that grows and is never shrunk (its memory is reused pass after pass);
  // kPrefetchDistance slots past its capacity stay null, so the slot after the last command
  // always exists (a pass writes its stop mark there).
  struct CommandArray {
    std::unique_ptr<CmdBase*[]> items;
    size_t size = 0;
    size_t capacity = 0;
    // Room for `wanted` commands, the first `size` kept.
    void Reserve(size_t wanted);
    void Push(CmdBase* command);
  };
  // The pending list's commands in list order, which a pass walks (outside a pass always the
  // list from m_Head), and the pass's array of the ones that go on.
  CommandArray m_pending;
  CommandArray m_passSurvivors;
  // The commands the running pass dropped without their step, deleted at its end.
  std::vector<CmdBase*> m_unrun;
  kv::kvMapVector<UnitEntity*> m_UnitEntities;
  std::map<int32_t, std::unique_ptr<MapEntityData>> m_mapEntities;
  std::map<int32_t, int32_t> m_SpeedTreeEntities;
  std::map<int32_t, std::unique_ptr<ControlPointEntity>> m_CPEntities;
  UnitEntity m_GeneralChannelsStorage;
  kv::kvMapVector<UnitEntity*> m_FLUnitEntities;
  std::map<kv::kvString, std::unique_ptr<MapEntityData>> m_FLMapEntitiesTagged;
  SupportMarkersEntity m_SupportMarkerEntity;
  UnitAnimationConfig::Table m_UnitAnimationConfigs;
  std::unique_ptr<EffectMapper> m_pEffectMapper;
  MOBEntity m_mobEntity;
  std::vector<std::unique_ptr<PrecombatMovieWrapper>> m_videos;
  // A scene skip of this program lowered the master volume (not saved: a loaded game's skip
  // leaves the volume it finds).
  bool m_bSkipMutedMaster = false;
  // The fade from black an ended skip queued, until the dispatcher deletes it (compared with the
  // commands it deletes, never followed; not saved: a loaded game's border pops at once).
  const CmdBase* m_skipFadeBack = nullptr;
  // The engine timer's stepping (fixed rate, scale) before a fast-forward step took the clock,
  // given back when the steps are over: a rate of -1 while no step holds the clock. A player's
  // fixed frame rate ("game fps") or time ratio outlives the skip.
  int32_t m_skipSavedFrameRate = -1;
  float m_skipSavedTimeScale = 1.0f;
  void EngineClockFastForward(bool on);
  const logic::CombatProfile* m_pCombatProfile = nullptr;
  std::function<ZoneHud*(int32_t)> m_zoneHudFinder;
  std::function<float(float, float)> m_zoneHeight;
  uint32_t m_CmdCount = 0;
  std::function<void()> m_renderFrame;
  // The last frame drawn during a pass; set the first time a pass with frame rendering needs it.
  bool m_bRenderedOnce = false;
  uint32_t m_lastRenderMs = 0;
  // The battle's course in the log and on the terminal, until the display shows it.
  HeadlessBattleReport m_report;
};

}  // namespace dsp
