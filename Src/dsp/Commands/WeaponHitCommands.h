#pragma once
// The display commands of a weapon's hit besides the unit hit (dsp/Commands/UnitCommands.h): a
// hit on a map entity (dsp::cmd::WeaponHitME) and a shot's explosion (dsp::cmd::WeaponExplosion),
// and how prototype ids are saved. Their Process is the dispatcher's Step for the class (the
// display's in dsp/Units/WeaponHitSteps.cpp); the steps of dsp::CmdDispatcherBase finish at once
// without showing anything. The commands only show things; they never reach the simulation.
// Rules: filled on the logic thread, run on the main thread (dsp/Commands/CmdBase.h).
#include <cstdint>

#include "dsp/Commands/UnitCommands.h"

namespace kv {
class Archive;
}  // namespace kv

namespace dsp {

class BaseController;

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
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<WeaponHit>(*this)", "m_isDeadBody", "m_isUnitDeadBody", "m_bBirningProcess".
  void Serialize(kv::Archive& ar) override;
  void OnHitStart(CmdDispatcherBase* dispatcher) override;
  int32_t GetStartDelay() const override { return 200; }
  // With h the health clamped to [0.001, 1]: (1 - h) x 50 intact, 50 + (1 - h) x 35 a dead body.
  float GetDamageLevel() const;
  // Plays, twice each, the decoration effects of the damage states the entity passes through from
  // its controller's state up to the state of the damage (below 9; a state above 9 is logged).
  // True when the last effect looked up exists. A display step: defined with the steps.
  static bool PlayDamageStateEffects(CmdDispatcherBase* dispatcher, BaseController* controller,
                                     const char16_t* model, float damage);

  bool m_isUnitDeadBody = false;
  bool m_bBirningProcess = false;  // the entity keeps burning
  bool m_isDeadBody = false;       // the entity already is a wreck or ruin
};

// A shot's explosion at a point, m_DelayTime ms after the first run: with m_HitMode 0 the
// ground (water, swamp, land) picks the effect and its sound, otherwise effect kind 5, silent; the
// effect's turn about the vertical is random (the main thread's generator).
class WeaponExplosion : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::WeaponExplosion";
  CmdBase* Clone() const override { return new WeaponExplosion(); }
  // The dispatcher's step (dsp/Commands/CmdDispatcherBase.h).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "m_fTimeToStart", "m_Phase", "m_HitMode",
  // "ProtoID(m_zWeaponPrototype)", "m_Epicentre", "m_DelayTime".
  void Serialize(kv::Archive& ar) override;

  float m_fTimeToStart = 0.0f;  // display clock, s
  int32_t m_Phase = 0;          // 0 not started, 1 waiting, 2 showing
  int32_t m_HitMode = 0;
  int32_t m_zWeaponPrototype = -1;
  float m_Epicentre[2] = {0.0f, 0.0f};
  int32_t m_DelayTime = 0;  // ms
};

}  // namespace cmd

}  // namespace dsp
