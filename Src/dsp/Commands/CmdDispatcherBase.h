#pragma once
// dsp::CmdDispatcherBase: what display commands and the logic reach of the display command
// dispatcher ("dsp::CmdDispatcher"), which lives in the display layer above. The dispatcher
// implements it; the logic finds it through SubsystemRegistry::Find<CmdDispatcherBase>().
// Rules: main thread, except the graphics back-end pointer, which the logic thread attaches when
// it starts and detaches when it ends while commands read it on the main thread.
#include <atomic>
#include <cstdint>

#include "zorez/Text/kvString.h"

namespace kv {
class Archive;
}

class MOBFinalize;
struct crvMat34;
struct crvVec3;
class WeaponVerticalGunlayer;

namespace dsp {

class CmdAircraft2;
class CmdAircraft2Death;
class CmdAircraftAssault;
class CmdAircraftChangeOrigin;
class CmdAircraftDeath;
class CmdAircraftDestroy;
class BaseController;
class CmdBase;
class Paratrooper;
class InterfaceGraphic;
class MOBEntity;
class UnitEntity;
namespace cmd {
class CameraLock;
class CameraManeuver;
class CameraMoveTime;
class CameraSet;
class ExecutionProgress;
class SceneInit;
class UnitPrecaching;
class SceneCleanup;
class ToggleSelection;
class AssignPrototype;
class AssignCompanyPrototype;
class ChangeCombatant;
class CreateControlPoint;
class ChangePlayerControlPoint;
class ProcessControlPoint;
class SelectionControlPoint;
class ShowControlPoint;
class DestroyMapEntity;
class DestroyMapEntityInstantly;
class SetPlayableZone;
class ShowMapEntities;
class GUI_EnableAmbient;
class GUI_LoadMOBSoundProject;
class GUI_MuteSound;
class GUI_Play3DSound;
class GUI_PlaySound;
class GUI_PlayVideo;
class GUI_THAlert;
class MOBCmdBase;
class MOBBegin;
class MOBEnd;
class MOBSaveStartCamera;
class MOBSkipGraphic;
class MOBSkipMovieBegin;
class MOBSkipMovieEnd;
class PostProcess;
class ScreenFade;
class StopMOBCmd;
class WeaponExplosion;
class WeaponHitME;
class WeaponHitUnit;
class UpdateFortState;
class FortOccupy;
class FortLeave;
class TransportLoading;
class TransportLeaving;
class MoveBase;
class MoveInfantry;
class MoveWheelVehicle;
class UnmovableInfantry;
class RotateWeapon;
class IdleInfantry;
class IdleCannon;
class JumpInfantry;
class ChangeStateBase;
class ChangeStateInfantry;
class ChangeStatePassiveAttacker;
class ChangeStateCannon;
class ChangeStateAntiaircraft;
class Create;
class CreateUniqUnit;
class CreateFortFirepoint;
class CreateCannon;
class AbsolutePlacement;
class FireBase;
class FireInfantry;
class FireVerticalPointing;
class FireFirepoint;
class FireCannon;
class Bullet;
class ArtilleryShot;
class SupportMarker;
class DestroyBase;
class DestroyByDamage;
class DestroyUniqUnit;
class DestroyWithVibration;
class DestroyInfantry;
class DestroyCannon;
class pvt_InfantryDeathHelper;
class Disappear;
class FluentlyShowHide;
class FLCreate;
class FLDestroyBase;
class FLDelete;
class FLChangeFLUnitsToLUnits;
class FLPlayEffect;
class FLChangeUnitState;
class FLPlayAnimation;
class FLDamageUnit;
class FLCollapseBuilding;
class FLMoveBase;
class FLMoveAdd;
class FLMoveLinkTo;
class FLFireBase;
class FLRotateWeapon;
}  // namespace cmd

class CmdDispatcherBase {
 public:
  // The registry name of the dispatcher.
  static constexpr const char* kTypeName = "dsp::CmdDispatcher";

  virtual ~CmdDispatcherBase() = default;

  // Deletes every display entity and discards the commands of the running pass unprocessed.
  virtual void DestroyEntities() = 0;
  // Points the graphics back-end pointer at the registered graphics back end (null when there is
  // none). Called by the logic thread when it starts.
  virtual void AttachGraphics() = 0;
  // True when the dispatcher holds no display entity and no command is left to run, pending or
  // queued. Read while the main thread is parked (a game restart waits for it).
  virtual bool IsEmpty() const = 0;
  // The display state of a saved game: the queued and running commands, the flags and the entity
  // tables. Runs while no pass runs (the file work of a save runs on the main thread between
  // frames). Without a display there is nothing to keep.
  virtual void Serialize(kv::Archive& /*ar*/) {}

  // The display work of the command classes that have some: one overload per class, whose
  // Process is `return dispatcher == nullptr || dispatcher->Step(*this);`. The dispatcher of the
  // display layer overrides each with the step in its area; here every step is finished at once
  // and shows nothing, so a logic run without a display finishes every command at once.
  // The start or end of the scene's set-up batch: switches the drawing of frames in long passes.
  virtual bool Step(cmd::ExecutionProgress& /*command*/) { return true; }
  // The scene's build and its clean-up, selection marks and prototype and owner changes on the
  // unit entities (dsp/Commands/SceneSetUp.h, SceneCleanup.h, SelectionCommands.h). Without a
  // display the clean-up only deletes the entities.
  virtual bool Step(cmd::SceneInit& /*command*/) { return true; }
  virtual bool Step(cmd::UnitPrecaching& /*command*/) { return true; }
  virtual bool Step(cmd::SceneCleanup& /*command*/) {
    DestroyEntities();
    return true;
  }
  virtual bool Step(cmd::ToggleSelection& /*command*/) { return true; }
  virtual bool Step(cmd::AssignPrototype& /*command*/) { return true; }
  virtual bool Step(cmd::AssignCompanyPrototype& /*command*/) { return true; }
  virtual bool Step(cmd::ChangeCombatant& /*command*/) { return true; }
  // A map entity destroyed in stages or at once, line segments over the ground
  // (dsp/Commands/MapEntityCommands.h, MissionCommands.h).
  virtual bool Step(cmd::DestroyMapEntity& /*command*/) { return true; }
  virtual bool Step(cmd::DestroyMapEntityInstantly& /*command*/) { return true; }
  virtual bool Step(cmd::ShowMapEntities& /*command*/) { return true; }
  // The scene flow on the scene entity (dsp/Commands/SceneCommands.h, StopMOBCmd.h).
  virtual bool Step(cmd::MOBBegin& /*command*/) { return true; }
  virtual bool Step(cmd::MOBEnd& /*command*/) { return true; }
  virtual bool Step(cmd::MOBSaveStartCamera& /*command*/) { return true; }
  virtual bool Step(::MOBFinalize& /*command*/) { return true; }
  // A due stop; its first run gives the scene entity its stop time (SetSceneStopTime).
  virtual bool Step(cmd::StopMOBCmd& /*command*/) { return true; }
  virtual void SetSceneStopTime(int32_t /*ms*/) {}
  // Skipping a scene (dsp/Commands/SceneSkipCommands.h) on the scene entity, the engine timer,
  // the sound and the server; while a skip runs the scripts' fades are done at once.
  virtual bool Step(cmd::MOBSkipMovieBegin& /*command*/) { return true; }
  virtual bool Step(cmd::MOBSkipMovieEnd& /*command*/) { return true; }
  virtual bool Step(cmd::MOBSkipGraphic& /*command*/) { return true; }
  virtual bool IsSceneSkipped() const { return false; }
  // True while the black of an ended skip fades away: the movie screen that shows the fade stays
  // until it is over (the scene's border waits for it).
  virtual bool IsSkipFadingBack() const { return false; }
  // The screen hider of a script's screen fade and the engine's post-processing switch
  // (dsp/Commands/FadeCommands.h).
  virtual bool Step(cmd::ScreenFade& /*command*/) { return true; }
  virtual bool Step(cmd::PostProcess& /*command*/) { return true; }
  // A unit's movement leg, weapon turning and laying, idling, jump and change of state
  // (dsp/Commands/UnitCommands.h, UnitMotionCommands.h, MapEntityCommands.h).
  virtual bool Step(cmd::MoveBase& /*command*/) { return true; }
  virtual bool Step(cmd::MoveInfantry& /*command*/) { return true; }
  virtual bool Step(cmd::MoveWheelVehicle& /*command*/) { return true; }
  virtual bool Step(cmd::UnmovableInfantry& /*command*/) { return true; }
  virtual bool Step(cmd::RotateWeapon& /*command*/) { return true; }
  virtual bool Step(::WeaponVerticalGunlayer& /*command*/) { return true; }
  virtual bool Step(cmd::IdleInfantry& /*command*/) { return true; }
  virtual bool Step(cmd::IdleCannon& /*command*/) { return true; }
  virtual bool Step(cmd::JumpInfantry& /*command*/) { return true; }
  virtual bool Step(cmd::ChangeStateBase& /*command*/) { return true; }
  virtual bool Step(cmd::ChangeStateInfantry& /*command*/) { return true; }
  virtual bool Step(cmd::ChangeStatePassiveAttacker& /*command*/) { return true; }
  virtual bool Step(cmd::ChangeStateCannon& /*command*/) { return true; }
  virtual bool Step(cmd::ChangeStateAntiaircraft& /*command*/) { return true; }
  // The scene sound and video commands (dsp/Commands/SoundVideoCommands.h) on the sound system,
  // the scene entity's sound player and channel 3, the ground height and the video window. Done
  // at once here, and a mute changes nothing.
  virtual bool Step(cmd::GUI_PlaySound& /*command*/) { return true; }
  virtual bool Step(cmd::GUI_Play3DSound& /*command*/) { return true; }
  virtual bool Step(cmd::GUI_LoadMOBSoundProject& /*command*/) { return true; }
  virtual bool Step(cmd::GUI_EnableAmbient& /*command*/) { return true; }
  virtual bool Step(cmd::GUI_MuteSound& /*command*/) { return true; }
  virtual bool Step(cmd::GUI_PlayVideo& /*command*/) { return true; }
  // Starts the music event on the sound system's music source unless it is the one started last
  // (the end-of-game dialog's victory or defeat music). Nothing here.
  virtual void PlayMusicEvent(const kv::kvString& /*name*/) {}
  // A sound command going away: channel 3 of the scene entity is freed when it holds it.
  virtual void ReleaseSceneSound(cmd::GUI_PlaySound& /*command*/) {}
  // A talking-head alert in a combatant's HUD, in its turn in the combatant's queue of alerts
  // on the scene entity (dsp/Commands/GUI_THAlert.h).
  virtual bool Step(cmd::GUI_THAlert& /*command*/) { return true; }
  // A shot in its timed phases, the projectile it sends and a far gun's sound
  // (dsp/Commands/UnitCommands.h, FireCommands.h, SupportCommands.h). Launch makes a bullet's
  // shell and trace at the shooter's muzzle node and aims it; false: nothing can be shown.
  virtual bool Step(cmd::FireBase& /*command*/) { return true; }
  virtual bool Step(cmd::FireInfantry& /*command*/) { return true; }
  virtual bool Step(cmd::FireVerticalPointing& /*command*/) { return true; }
  virtual bool Step(cmd::FireFirepoint& /*command*/) { return true; }
  virtual bool Step(cmd::FireCannon& /*command*/) { return true; }
  virtual bool Step(cmd::Bullet& /*command*/) { return true; }
  virtual bool Step(cmd::ArtilleryShot& /*command*/) { return true; }
  // A support marker's countdown (dsp/Commands/SupportCommands.h): its record is added when the
  // command is built, on the logic thread, and removed with the command. The record store takes
  // its own lock. Without a display no record is kept (-1).
  virtual bool Step(cmd::SupportMarker& /*command*/) { return true; }
  virtual int32_t AddSupportMarker(float /*seconds*/, int32_t /*combatant*/, int32_t /*prototype*/, float /*x*/,
                                   float /*y*/) {
    return -1;
  }
  virtual void RemoveSupportMarker(int32_t /*id*/) {}
  virtual bool Launch(cmd::Bullet& /*bullet*/, int32_t /*nodeFunction*/, const crvVec3& /*target*/) { return false; }
  // A weapon's hit on a unit or a map entity and a shot's explosion (dsp/Commands/UnitCommands.h,
  // WeaponHitCommands.h), and the hits' effects and sounds at their start (OnHitStart).
  virtual bool Step(cmd::WeaponHitUnit& /*command*/) { return true; }
  virtual bool Step(cmd::WeaponHitME& /*command*/) { return true; }
  virtual bool Step(cmd::WeaponExplosion& /*command*/) { return true; }
  virtual void OnHitStart(cmd::WeaponHitUnit& /*command*/) {}
  virtual void OnHitStart(cmd::WeaponHitME& /*command*/) {}
  // A fortification's occupation shown on its map-entity record (dsp/Commands/FortificationCommands.h).
  virtual bool Step(cmd::UpdateFortState& /*command*/) { return true; }
  // A unit enters or leaves a fortification, a passenger rides with or leaves its transport
  // (dsp/Commands/FortificationCommands.h, TransportCommands.h).
  virtual bool Step(cmd::FortOccupy& /*command*/) { return true; }
  virtual bool Step(cmd::FortLeave& /*command*/) { return true; }
  virtual bool Step(cmd::TransportLoading& /*command*/) { return true; }
  virtual bool Step(cmd::TransportLeaving& /*command*/) { return true; }
  // Frees the unit entity's channel when the command holds it; nothing without the entity.
  virtual void ReleaseUnitChannel(int32_t /*unit*/, int32_t /*channel*/, CmdBase* /*command*/) {}
  // A unit appears, takes over its decoration, a fortification's fire point appears, a unit is put
  // down at a point (dsp/Commands/UnitCommands.h, FortificationCommands.h, AbsolutePlacement.h).
  virtual bool Step(cmd::Create& /*command*/) { return true; }
  virtual bool Step(cmd::CreateUniqUnit& /*command*/) { return true; }
  virtual bool Step(cmd::CreateFortFirepoint& /*command*/) { return true; }
  virtual bool Step(cmd::CreateCannon& /*command*/) { return true; }
  virtual bool Step(cmd::AbsolutePlacement& /*command*/) { return true; }
  // A unit's death and its wreck or body, units that vanish and fades (dsp/Commands/UnitCommands.h,
  // DestructionCommands.h). RemoveUnit deletes the unit's entity (a decoration's model stays as
  // scenery); StartDeath shows the start of a vehicle's death on its entity.
  virtual bool Step(cmd::DestroyBase& /*command*/) { return true; }
  virtual bool Step(cmd::DestroyByDamage& /*command*/) { return true; }
  virtual bool Step(cmd::DestroyWithVibration& /*command*/) { return true; }
  virtual bool Step(cmd::DestroyInfantry& /*command*/) { return true; }
  virtual bool Step(cmd::DestroyCannon& /*command*/) { return true; }
  virtual bool Step(cmd::pvt_InfantryDeathHelper& /*command*/) { return true; }
  virtual bool Step(cmd::Disappear& /*command*/) { return true; }
  virtual bool Step(cmd::FluentlyShowHide& /*command*/) { return true; }
  virtual void RemoveUnit(cmd::DestroyBase& /*command*/) {}
  virtual void RemoveUnit(cmd::DestroyUniqUnit& /*command*/) {}
  virtual void StartDeath(cmd::DestroyByDamage& /*command*/, UnitEntity& /*entity*/) {}
  // The scene units of scripted scenes once their commands are due: made at their trajectory slot,
  // removed, killed, handed to logic units, dressed with effects, clips, sounds and damage, and a
  // tagged building damaged (dsp/Commands/FLCommands.h, ReinforcementCommands.h).
  virtual bool Step(cmd::FLCreate& /*command*/) { return true; }
  virtual bool Step(cmd::FLDestroyBase& /*command*/) { return true; }
  virtual bool Step(cmd::FLDelete& /*command*/) { return true; }
  virtual bool Step(cmd::FLChangeFLUnitsToLUnits& /*command*/) { return true; }
  virtual bool Step(cmd::FLPlayEffect& /*command*/) { return true; }
  virtual bool Step(cmd::FLChangeUnitState& /*command*/) { return true; }
  virtual bool Step(cmd::FLPlayAnimation& /*command*/) { return true; }
  virtual bool Step(cmd::FLDamageUnit& /*command*/) { return true; }
  virtual bool Step(cmd::FLCollapseBuilding& /*command*/) { return true; }
  // Scene units following trajectories, shelling an area and turning their weapons
  // (dsp/Commands/FLCommands.h).
  virtual bool Step(cmd::FLMoveBase& /*command*/) { return true; }
  // The scene move's update of the unit's movement display (cmd::FLMoveBase::ApplyMoveState).
  virtual void ApplyMoveState(cmd::FLMoveBase& /*command*/, UnitEntity& /*entity*/) {}
  virtual bool Step(cmd::FLMoveAdd& /*command*/) { return true; }
  virtual bool Step(cmd::FLMoveLinkTo& /*command*/) { return true; }
  virtual bool Step(cmd::FLFireBase& /*command*/) { return true; }
  virtual bool Step(cmd::FLRotateWeapon& /*command*/) { return true; }
  // The aircraft of air strikes and paratroop drops (dsp/Commands/AircraftCommands.h,
  // ParatrooperCommand.h): flights, origin changes, deaths in the air, falls and crashes, and the
  // troopers' jumps.
  virtual bool Step(CmdAircraft2& /*command*/) { return true; }
  virtual bool Step(CmdAircraftAssault& /*command*/) { return true; }
  virtual bool Step(CmdAircraftChangeOrigin& /*command*/) { return true; }
  virtual bool Step(CmdAircraft2Death& /*command*/) { return true; }
  virtual bool Step(CmdAircraftDeath& /*command*/) { return true; }
  virtual bool Step(CmdAircraftDestroy& /*command*/) { return true; }
  virtual bool Step(Paratrooper& /*command*/) { return true; }
  // The scene camera commands (dsp/Commands/CameraCommands.h): the jump and the glide wait while
  // a scene runs, the lock goes to the scene entity, a due maneuver flies on its channel 2.
  virtual bool Step(cmd::CameraSet& /*command*/) { return true; }
  virtual bool Step(cmd::CameraMoveTime& /*command*/) { return true; }
  virtual bool Step(cmd::CameraLock& /*command*/) { return true; }
  virtual bool Step(cmd::CameraManeuver& /*command*/) { return true; }
  // The logic id of the company's unit that a scene camera follows: among the unit entities of
  // the company in table order the first for an index <= 0, else the one at the index (from 0),
  // the last when there are fewer; -1 when the company has none.
  virtual int32_t FindCompanyUnit(int32_t /*company*/, int32_t /*index*/) const { return -1; }
  // The camera the scene leaves the player with when it does not return to its start camera.
  virtual void SetSceneEndCamera(const crvMat34& /*camera*/) {}
  // Frees the scene entity's channel when the command holds it.
  virtual void ReleaseSceneChannel(int32_t /*channel*/, CmdBase* /*command*/) {}
  // The scripted-scene entity (dsp/Entities/MOBEntity.h), null without a display.
  virtual MOBEntity* GetMOBEntity() { return nullptr; }
  // The scene registry of the scene entity: a scene command enters it at its first Process and
  // leaves it at its last (dsp/Commands/MOBCmdBase.h). Without a display there is none.
  virtual void AddSceneCommand(cmd::MOBCmdBase* /*command*/) {}
  virtual void RemoveSceneCommand(cmd::MOBCmdBase* /*command*/) {}
  // The scene entity's map arrows (dsp::MOBEntity::AddMapArrow, TakeMapArrow): kept under their
  // id (an id in use is logged and refused: false, the caller keeps the arrow), and taken out
  // again (the caller owns it; null for none). Without a display nothing is kept.
  virtual bool AddMapArrow(int32_t /*id*/, BaseController* /*arrow*/) { return false; }
  virtual BaseController* TakeMapArrow(int32_t /*id*/) { return nullptr; }
  // The control points' rings and flags on their entities: made, shown or hidden, captured,
  // given to a new owner, highlighted (dsp/Commands/ControlPointCommands.h).
  virtual bool Step(cmd::CreateControlPoint& /*command*/) { return true; }
  // The playable zone's border, built, stored in the scene entity and given to the HUD
  // (dsp/Display/PlayableZoneSteps.cpp).
  virtual bool Step(cmd::SetPlayableZone& /*command*/) { return true; }
  virtual bool Step(cmd::ShowControlPoint& /*command*/) { return true; }
  virtual bool Step(cmd::ProcessControlPoint& /*command*/) { return true; }
  virtual bool Step(cmd::ChangePlayerControlPoint& /*command*/) { return true; }
  virtual bool Step(cmd::SelectionControlPoint& /*command*/) { return true; }
  // A control point's highlight intensity: false when there is no entity of the id or it has no
  // item controller; setting it reaches the entity and its controller.
  virtual bool GetControlPointHighlight(int32_t /*id*/, float& /*intensity*/) { return false; }
  virtual void SetControlPointHighlight(int32_t /*id*/, float /*intensity*/) {}
  // Clears the graphics back-end pointer. Called by the logic thread when it ends.
  void DetachGraphics() { m_pGraphics.store(nullptr, std::memory_order_release); }
  // The graphics back end display commands draw through: set only while the logic thread runs.
  InterfaceGraphic* GetGraphics() const { return m_pGraphics.load(std::memory_order_acquire); }

 protected:
  std::atomic<InterfaceGraphic*> m_pGraphics{nullptr};
};

}  // namespace dsp
