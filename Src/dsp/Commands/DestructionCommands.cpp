// The destruction commands' saved forms and their hand-over to the dispatcher's steps.
#include "dsp/Commands/DestructionCommands.h"

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/SceneSetUp.h"
#include "engine/Math/crvMathArchive.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp::cmd {

// The delay is read from the display settings once, at construction, so a command under way keeps
// its value when the setting changes later. Clone() runs this constructor too, so a clone takes
// the setting of its own moment and not the pattern's value; the derived death commands get it the
// same way.
DestroyByDamage::DestroyByDamage()
    : m_EVENT_DELAY_AFTER_EFFECT_FOR_UNIT(
          static_cast<uint32_t>(GetDamageDisplaySettings().event_delay_after_effect_for_unit)) {}

bool DestroyByDamage::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void DestroyByDamage::Serialize(kv::Archive& ar) {
  ar.BaseClass<DestroyBase>(*this);
  ar.Member("m_Phase", m_Phase)
      .Member("m_nextPhaseTime", m_nextPhaseTime)
      .Member("m_LAST_PHASE_TIME", m_LAST_PHASE_TIME)
      .Member("m_EVENT_DELAY_AFTER_EFFECT_FOR_UNIT", m_EVENT_DELAY_AFTER_EFFECT_FOR_UNIT)
      .Member("m_playGlobalEffect", m_playGlobalEffect);
}

void DestroyByDamage::StartDeath(CmdDispatcherBase* dispatcher, UnitEntity& entity) {
  if (dispatcher != nullptr) dispatcher->StartDeath(*this, entity);
}

void DestroyUniqUnit::Serialize(kv::Archive& ar) { ar.BaseClass<DestroyByDamage>(*this); }

// The virtual hook through which this class differs from its base: it has no Process of its own,
// so it is stepped as a DestroyByDamage.
void DestroyUniqUnit::RemoveUnit(CmdDispatcherBase* dispatcher) {
  if (dispatcher != nullptr) dispatcher->RemoveUnit(*this);
}

// Worded like the base's Process but needed: here *this is a DestroyWithVibration, so the call to
// Step is resolved for this class and not for DestroyByDamage.
bool DestroyWithVibration::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void DestroyWithVibration::Serialize(kv::Archive& ar) {
  ar.BaseClass<DestroyByDamage>(*this);
  ar.Member("m_prevTranslation", m_prevTranslation)
      .Member("m_curTranslation", m_curTranslation)
      .Member("m_forwardDirection", m_forwardDirection)
      .Member("m_downTranslation", m_downTranslation)
      .Member("m_towerTranslationY", m_towerTranslationY)
      .Member("m_rotate_FI", m_rotate_FI)
      .Member("m_rotate_PSI", m_rotate_PSI)
      .Member("m_prevTransformation", m_prevTransformation)
      .Member("m_curTransformation", m_curTransformation)
      .Member("m_towerDeltaX", m_towerDeltaX)
      .Member("m_towerDeltaY", m_towerDeltaY)
      .Member("m_towerDeltaZ", m_towerDeltaZ)
      .Member("m_towerRotate", m_towerRotate)
      .Member("m_towerRotateVert", m_towerRotateVert)
      .Member("m_iter", m_iter)
      .Member("m_timeToUpperPoint", m_timeToUpperPoint)
      .Member("m_timeEndPhase", m_timeEndPhase)
      .Member("m_timeStartPhase", m_timeStartPhase)
      .Member("m_bDropGun", m_bDropGun)
      .Member("m_bMoveGun", m_bMoveGun)
      .Member("m_bHaveGun", m_bHaveGun)
      .Member("m_towerDownY", m_towerDownY)
      .Member("m_curTowerTransformation", m_curTowerTransformation)
      .Member("m_prevTowerTransformation", m_prevTowerTransformation);
}

bool DestroyInfantry::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void DestroyInfantry::Serialize(kv::Archive& ar) { ar.BaseClass<DestroyBase>(*this); }

// Takes ownership of the controller. The body starts outside the simulation (m_bItemInPhysic is
// false), so the shared count is not touched here.
pvt_InfantryDeathHelper::pvt_InfantryDeathHelper(BaseController* controller, uint32_t now)
    : m_pItemController(controller), m_InitialTime(now) {}

pvt_InfantryDeathHelper::~pvt_InfantryDeathHelper() {
  // The count is unsigned, so taking one from 0 would wrap to 4294967295; the test against 0
  // prevents that.
  if (m_bItemInPhysic && s_PhysicInstancesCount > 0) --s_PhysicInstancesCount;
  delete m_pItemController;
}

bool pvt_InfantryDeathHelper::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void pvt_InfantryDeathHelper::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_Phase", m_Phase).Member("m_pItemController", kv::Owner(m_pItemController));
  // The archive can build another kind of BaseController here. Such an object is deleted and the
  // pointer cleared, as the destructor would otherwise delete it a second time.
  if (ar.IsLoading() && m_pItemController != nullptr && dynamic_cast<UnitController*>(m_pItemController) == nullptr) {
    delete m_pItemController;
    m_pItemController = nullptr;
  }
  // The count is static, and loading assigns it rather than adding: with a saved count of 2, three
  // loaded commands each set it to 2.
  ar.Member("m_InitialTime", m_InitialTime)
      .Member("s_PhysicInstancesCount", s_PhysicInstancesCount)
      .Member("m_bItemInPhysic", m_bItemInPhysic);
}

}  // namespace dsp::cmd
