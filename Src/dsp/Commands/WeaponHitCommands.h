#pragma once
// The display commands of a weapon's hit besides the unit hit (dsp/Commands/UnitCommands.h): a
// hit on a map entity (dsp::cmd::WeaponHitME) and a shot's explosion (dsp::cmd::WeaponExplosion),
// and dsp::WeaponHitDisplay, what these commands use of the display. Their Process is the
// dispatcher's Step for the class: a dispatcher with a display shows the hit through Show on its
// display; the steps of dsp::CmdDispatcherBase finish at once without showing anything.
// The commands only show things; they never reach the simulation. Their randomness is the
// display's own (dsp/Commands/DisplayRandom.h).
// Rules: filled on the logic thread, run on the main thread (dsp/Commands/CmdBase.h).
#include <cstdint>
#include <string>

#include "dsp/Commands/UnitCommands.h"

namespace kv {
class Archive;
}  // namespace kv

namespace dsp {

// What the weapon-hit commands use of the display. Points are (x, height, y).
class WeaponHitDisplay {
 public:
  virtual ~WeaponHitDisplay() = default;

  // The display step clock, seconds.
  virtual double GetStepTimeSeconds() = 0;
  // The landscape height at the map point.
  virtual float GetLandscapeHeight(float x, float y) = 0;
  // The map-property flags of the running battle's grid cell at the point (0x8000 water, 0x100000
  // swamp); negative outside the grid or without a battle.
  virtual int32_t GetGridCellFlags(float x, float y) = 0;
  // The water level of the scene.
  virtual float GetWaterLevel() = 0;
  // The effect of a weapon (kinds 1 vehicle hit, 2 body hit, 3 ground, 4 water, 5 hit mode,
  // 7 swamp) or of a decoration model (2-4 life-cycle changes, 6-14 damage stages); -1 for none.
  virtual int32_t GetWeaponEffect(int32_t weaponID, int32_t kind) = 0;
  virtual int32_t GetDecorationEffect(const std::string& model, int32_t kind) = 0;
  // Plays a sound event of the weapon's sound set at the point.
  virtual void PlayWeaponSound(int32_t weaponID, const char* event, const float point[3]) = 0;
  // Plays an effect on the ground at the point, turned toward (dirX, dirY).
  virtual void PlayGroundEffect(int32_t effect, const float point[3], float dirX, float dirY) = 0;
  // Tells the explosion camera, when one is active, of an explosion starting at startTime (s).
  virtual void NotifyExplosionCamera(int32_t weaponID, const float point[3], float startTime) = 0;

  // The unit entity with an item controller exists.
  virtual bool HasUnitEntity(int32_t unitID) = 0;
  virtual bool IsInfantryUnit(int32_t unitID) = 0;
  virtual void HitUnit(int32_t unitID, const float point[3], float radius, float amount, float level) = 0;
  virtual void PlayUnitEffect(int32_t unitID, int32_t effect) = 0;
  virtual void PlayUnitMappedEffect(int32_t unitID, int32_t kind) = 0;
  // Sets or clears flag bits of the unit's 3D sound source.
  virtual void SetUnitSoundFlags(int32_t unitID, uint32_t flags, bool set) = 0;

  // The map entity with a display object exists.
  virtual bool HasMapEntity(int32_t entityID) = 0;
  virtual float GetMapEntityRadius(int32_t entityID) = 0;
  virtual std::string GetMapEntityModel(int32_t entityID) = 0;
  virtual void HitMapEntity(int32_t entityID, const float point[3], float radius, float amount, float level) = 0;
  virtual void PlayMapEntityEffect(int32_t entityID, int32_t effect, int32_t flag, float time) = 0;
  // The entity's current damage stage, and the stage it shows for a damage level.
  virtual int32_t GetMapEntityDamageStage(int32_t entityID) = 0;
  virtual int32_t GetMapEntityStageForLevel(int32_t entityID, float level) = 0;
  // Clears flag bits of the entity's display record.
  virtual void ClearMapEntityFlags(int32_t entityID, uint32_t flags) = 0;
};

// Archives a prototype id (of any kind) under the member name as the logic's prototype reference;
// the logic installs it at start-up (without one the id is archived as a plain integer).
using PrototypeIdArchiver = void (*)(kv::Archive& ar, const char* name, int32_t& prototypeID);
bool SetPrototypeIdArchiver(PrototypeIdArchiver archiver);
void ArchivePrototypeId(kv::Archive& ar, const char* name, int32_t& prototypeID);
// Archives the id under "ProtoID(m_zWeaponPrototype)".
void ArchiveWeaponId(kv::Archive& ar, int32_t& weaponID);

namespace cmd {

// A hit on a map entity: shows 200 ms after its first run; life-cycle changes 1-3 and new damage
// stages play the model's decoration effects.
class WeaponHitME : public WeaponHit {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::WeaponHitME";
  CmdBase* Clone() const override { return new WeaponHitME(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h); Show is that step on a display.
  bool Process(CmdDispatcherBase* dispatcher) override;
  bool Show(WeaponHitDisplay& display);
  // "BaseClass<WeaponHit>(*this)", "m_isDeadBody", "m_isUnitDeadBody", "m_bBirningProcess".
  void Serialize(kv::Archive& ar) override;
  void OnStart(WeaponHitDisplay& display) override;
  int32_t GetStartDelay() const override { return 200; }
  // With h the health clamped to [0.001, 1]: (1 - h) x 50 intact, 50 + (1 - h) x 35 a dead body.
  float GetDamageLevel() const;
  // Plays the decoration effects of the stages from the entity's current one up to the one of
  // level (below 9 only; a stage above 9 is logged); true when one was played.
  bool PlayDamageStages(WeaponHitDisplay& display, float level);

  bool m_isUnitDeadBody = false;
  bool m_bBirningProcess = false;  // the entity keeps burning
  bool m_isDeadBody = false;       // the entity already is a wreck or ruin
};

// A shot's explosion at a point, m_DelayTime ms after the first run: with m_HitMode 0 the
// ground (water, swamp, land) picks the effect and its sound, otherwise effect kind 5, silent.
class WeaponExplosion : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::WeaponExplosion";
  CmdBase* Clone() const override { return new WeaponExplosion(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h); Show is that step on a display.
  bool Process(CmdDispatcherBase* dispatcher) override;
  bool Show(WeaponHitDisplay& display);
  // "BaseClass<CmdBase>(*this)", "m_fTimeToStart", "m_Phase", "m_HitMode",
  // "ProtoID(m_zWeaponPrototype)", "m_Epicentre", "m_DelayTime".
  void Serialize(kv::Archive& ar) override;

  float m_fTimeToStart = 0.0f;  // display clock, s
  uint32_t m_Phase = 0;         // 0 not started, 1 waiting, 2 showing, 3 done
  int32_t m_HitMode = 0;
  int32_t m_zWeaponPrototype = -1;
  float m_Epicentre[2] = {0.0f, 0.0f};
  int32_t m_DelayTime = 0;  // ms
};

}  // namespace cmd

}  // namespace dsp
