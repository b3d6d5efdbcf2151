#include "dsp/Commands/WeaponHitCommands.h"

#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/DisplayRandom.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Log/kvLog.h"

namespace dsp {

namespace {

PrototypeIdArchiver g_prototypeIdArchiver = nullptr;

// The display the dispatcher offers to these commands, or null.

// A map point archived as "x", "y".
struct PointItem : kv::Detail::ItemWrapper {
  explicit PointItem(float* point) : p(point) {}
  void Serialize(kv::Archive& ar) const { ar.Member("x", p[0]).Member("y", p[1]); }
  float* p;
};

// The display lower and upper bounds of a hit's amount.
constexpr float kMinHitAmount = 20.0f;
constexpr float kMaxHitAmount = 80.0f;

float ClampedHealth(float health) {
  if (!(health >= 0.001f)) return 0.001f;
  return health > 1.0f ? 1.0f : health;
}

// The hit amount for a destructiveness and life-cycle change.
float HitAmount(float destructiveness, int32_t lifeCycleChange) {
  return (kMaxHitAmount - kMinHitAmount) * destructiveness + (lifeCycleChange == 2 ? kMinHitAmount : 0.0f);
}

}  // namespace

bool SetPrototypeIdArchiver(PrototypeIdArchiver archiver) {
  g_prototypeIdArchiver = archiver;
  return true;
}

void ArchivePrototypeId(kv::Archive& ar, const char* name, int32_t& prototypeID) {
  if (g_prototypeIdArchiver != nullptr)
    g_prototypeIdArchiver(ar, name, prototypeID);
  else
    ar.Member(name, prototypeID);
}

void ArchiveWeaponId(kv::Archive& ar, int32_t& weaponID) { ArchivePrototypeId(ar, "ProtoID(m_zWeaponPrototype)", weaponID); }

namespace cmd {

// ---- WeaponHit -------------------------------------------------------------------------------

void WeaponHit::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_zLogicalID", m_zLogicalID)
      .Member("m_Epicentre", PointItem(m_Epicentre))
      .Member("m_rWeaponRadius", m_rWeaponRadius)
      .Member("m_Destructiveness", m_Destructiveness)
      .Member("m_Health", m_Health);
  ArchiveWeaponId(ar, m_zWeaponPrototype);
  ar.Member("m_eLifeCycleChange", m_eLifeCycleChange).Member("m_StopDelayTime", m_StopDelayTime);
}

bool WeaponHit::WaitStartDelay(WeaponHitDisplay& display) {
  const int32_t now = static_cast<int32_t>(display.GetStepTimeSeconds() * 1000.0);
  if (now < m_StopDelayTime) return true;
  if (m_StopDelayTime != 0) {
    m_StopDelayTime = 0;
    return false;
  }
  OnStart(display);
  const int32_t delay = GetStartDelay();
  if (delay <= 0) return false;
  m_StopDelayTime = now + delay;
  return true;
}

// ---- WeaponHitUnit ---------------------------------------------------------------------------

void WeaponHitUnit::Serialize(kv::Archive& ar) { ar.BaseClass<WeaponHit>(*this); }

bool WeaponHitUnit::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

bool WeaponHitUnit::Show(WeaponHitDisplay& display) {
  if (!display.HasUnitEntity(m_zLogicalID)) return true;
  if (WaitStartDelay(display)) return false;
  if (m_eLifeCycleChange == 0 && m_Destructiveness < 0.01f) return true;
  const float point[3] = {m_Epicentre[0], display.GetLandscapeHeight(m_Epicentre[0], m_Epicentre[1]), m_Epicentre[1]};
  const float level = (1.0f - ClampedHealth(m_Health)) * 50.0f;
  display.HitUnit(m_zLogicalID, point, m_rWeaponRadius, HitAmount(m_Destructiveness, m_eLifeCycleChange), level);
  return true;
}

void WeaponHitUnit::OnStart(WeaponHitDisplay& display) {
  if (!display.HasUnitEntity(m_zLogicalID)) return;
  const bool infantry = display.IsInfantryUnit(m_zLogicalID);
  const int32_t effect = display.GetWeaponEffect(m_zWeaponPrototype, infantry ? 2 : 1);
  const float point[3] = {m_Epicentre[0], display.GetLandscapeHeight(m_Epicentre[0], m_Epicentre[1]), m_Epicentre[1]};
  display.PlayWeaponSound(m_zWeaponPrototype, infantry ? "hit_body" : "hit_vehicle", point);
  display.SetUnitSoundFlags(m_zLogicalID, 0x4000000u, m_eLifeCycleChange >= 1 && m_eLifeCycleChange <= 3);
  if (m_eLifeCycleChange == 1) display.PlayUnitMappedEffect(m_zLogicalID, 13);
  if (effect >= 0) display.PlayUnitEffect(m_zLogicalID, effect);
}

// ---- WeaponHitME -----------------------------------------------------------------------------

void WeaponHitME::Serialize(kv::Archive& ar) {
  ar.BaseClass<WeaponHit>(*this);
  ar.Member("m_isDeadBody", m_isDeadBody)
      .Member("m_isUnitDeadBody", m_isUnitDeadBody)
      .Member("m_bBirningProcess", m_bBirningProcess);
}

float WeaponHitME::GetDamageLevel() const {
  const float h = ClampedHealth(m_Health);
  return m_isDeadBody ? 50.0f + (1.0f - h) * 35.0f : (1.0f - h) * 50.0f;
}

bool WeaponHitME::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

bool WeaponHitME::Show(WeaponHitDisplay& display) {
  if (!display.HasMapEntity(m_zLogicalID)) return true;
  if (WaitStartDelay(display)) return false;
  if (m_eLifeCycleChange == 0) {
    if (m_Destructiveness < 0.01f && !m_bBirningProcess) return true;
    if (m_isDeadBody && m_isUnitDeadBody) return true;
  }
  const float point[3] = {m_Epicentre[0], display.GetLandscapeHeight(m_Epicentre[0], m_Epicentre[1]), m_Epicentre[1]};
  if (m_rWeaponRadius < 0.0f) m_rWeaponRadius = display.GetMapEntityRadius(m_zLogicalID);
  display.HitMapEntity(m_zLogicalID, point, m_rWeaponRadius, HitAmount(m_Destructiveness, m_eLifeCycleChange),
                        GetDamageLevel());
  return true;
}

void WeaponHitME::OnStart(WeaponHitDisplay& display) {
  if (!display.HasMapEntity(m_zLogicalID)) return;
  const std::string model = display.GetMapEntityModel(m_zLogicalID);
  int32_t kind = -1;
  if (m_eLifeCycleChange == 1) kind = 2;
  if (m_eLifeCycleChange == 2) {
    kind = 3;
    display.ClearMapEntityFlags(m_zLogicalID, 0x100000u | 0x200000u);
  }
  if (m_eLifeCycleChange == 3) kind = 4;
  if (kind >= 0) {
    const int32_t effect = display.GetDecorationEffect(model, kind);
    if (effect >= 0) {
      display.PlayMapEntityEffect(m_zLogicalID, effect, 1, 0.0f);
      display.PlayMapEntityEffect(m_zLogicalID, effect, 0, 0.0f);
    }
  }
  if (PlayDamageStages(display, GetDamageLevel()) && m_eLifeCycleChange == 0) m_eLifeCycleChange = 4;
}

bool WeaponHitME::PlayDamageStages(WeaponHitDisplay& display, float level) {
  const int32_t from = display.GetMapEntityDamageStage(m_zLogicalID);
  const int32_t to = display.GetMapEntityStageForLevel(m_zLogicalID, level);
  if (from > 9 || to > 9) kv::kvLog::ErrorA("%s", "dsp::WeaponHitME::Process: damage level is too large!!!");
  const std::string model = display.GetMapEntityModel(m_zLogicalID);
  bool played = false;
  for (int32_t stage = from < 0 ? 0 : from; stage < to && stage < 9; ++stage) {
    const int32_t effect = display.GetDecorationEffect(model, stage + 6);
    if (effect < 0) continue;
    display.PlayMapEntityEffect(m_zLogicalID, effect, 1, 0.0f);
    display.PlayMapEntityEffect(m_zLogicalID, effect, 0, 0.0f);
    played = true;
  }
  return played;
}

// ---- WeaponExplosion -------------------------------------------------------------------------

void WeaponExplosion::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_fTimeToStart", m_fTimeToStart).Member("m_Phase", m_Phase).Member("m_HitMode", m_HitMode);
  ArchiveWeaponId(ar, m_zWeaponPrototype);
  ar.Member("m_Epicentre", PointItem(m_Epicentre)).Member("m_DelayTime", m_DelayTime);
}

bool WeaponExplosion::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

bool WeaponExplosion::Show(WeaponHitDisplay& display) {
  const float x = m_Epicentre[0];
  const float y = m_Epicentre[1];
  const float ground = display.GetLandscapeHeight(x, y);
  const float point[3] = {x, ground, y};
  if (m_Phase == 0) {
    m_fTimeToStart = static_cast<float>(display.GetStepTimeSeconds()) + static_cast<float>(m_DelayTime) * 0.001f;
    m_Phase = 1;
    display.NotifyExplosionCamera(m_zWeaponPrototype, point, m_fTimeToStart);
    return false;
  }
  if (m_Phase == 1) {
    if (static_cast<float>(display.GetStepTimeSeconds()) < m_fTimeToStart) return false;
    m_Phase = 2;
  }
  if (m_Phase != 2) return true;

  int32_t kind = 5;
  if (m_HitMode == 0) {
    const int32_t cell = display.GetGridCellFlags(x, y);
    if (cell >= 0)
      kind = (cell & 0x8000) != 0 ? 4 : (cell & 0x100000) != 0 ? 7 : 3;
    else
      kind = display.GetWaterLevel() >= ground ? 4 : 3;
  }
  const int32_t effect = display.GetWeaponEffect(m_zWeaponPrototype, kind);
  if (effect >= 0) {
    const float dirX = DisplayRandomUnit() - 0.5f;
    const float dirY = DisplayRandomUnit() - 0.5f;
    display.PlayGroundEffect(effect, point, dirX, dirY);
  }
  if (kind == 3 || kind == 7) display.PlayWeaponSound(m_zWeaponPrototype, "hit_ground", point);
  if (kind == 4) display.PlayWeaponSound(m_zWeaponPrototype, "hit_water", point);
  m_Phase = 3;
  return true;
}

}  // namespace cmd

}  // namespace dsp
