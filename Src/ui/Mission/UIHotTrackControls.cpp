/*
 * Turns the company or unit under the cursor into ring and highlight flags on the display layer's
 * entities, checked again at each Run. The two company controls share one cycle: read a target,
 * ask Due whether the change may happen yet, toggle the old company off and the new one on, then
 * remember the new one in m_target. That field has to match what is really lit, because the next
 * change and Clear take the flags away from it. The single-unit control has no delay and sets the
 * flags on the entity directly.
 */
#include "ui/Mission/UIHotTrackControls.h"

#include <utility>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Commands/SelectionCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "ui/Gatherers/CursorTargetInfo.h"
#include "zorez/XWin/XWinServices.h"

namespace hot_track {

float WallClock() { return kv::XWinServices::Get().GetTimeSeconds(true); }

bool IsShownAll(const kv::XWin& window) {
  for (const kv::XWin* w = &window; w != nullptr; w = w->GetParent())
    if (!w->HasFlag(kv::XWin::kVisible)) return false;
  return true;
}

void Toggle(dsp::CmdDispatcher* dispatcher, std::list<int32_t> select, std::list<int32_t> unselect,
            int32_t attachments) {
  if (dispatcher == nullptr) dispatcher = dsp::CmdDispatcher::Instance();
  // Callers may pass two empty lists, as when neither the old nor the new target is a company, and
  // no command is run then.
  if (dispatcher == nullptr || (select.empty() && unselect.empty())) return;
  dsp::cmd::ToggleSelection command;
  command.m_CompaniesToSelect = std::move(select);
  command.m_CompaniesToUnselect = std::move(unselect);
  command.m_Attachments = attachments;
  command.Process(dispatcher);
}

}  // namespace hot_track

namespace {

std::list<int32_t> OneOrNone(int32_t company) { return company != -1 ? std::list<int32_t>{company} : std::list<int32_t>{}; }

}  // namespace

UICompanyTrackCtrl::UICompanyTrackCtrl(kv::XWin* hudWindow, const kv::kvString& name, mission::MarkersHud* hud,
                                       hot_track::Clock clock, dsp::CmdDispatcher* dispatcher)
    : kv::XWin(hudWindow, name),
      m_hud(hud),
      m_clock(clock ? std::move(clock) : hot_track::Clock(&hot_track::WallClock)),
      m_dispatcher(dispatcher) {}

float UICompanyTrackCtrl::HoverDelay() const { return dsp::GetGameTweakables().m_fHoverDelay; }

// The deadline is pushed forward only while the cursor is on the shown target, so the wait counts
// from the last such call, not from arrival on the new target. With a hold of 0.2, nothing shown
// and a last empty call at 10.0, the deadline is 10.2; reaching a company at 10.05 makes the
// change due from 10.2 on.
bool UICompanyTrackCtrl::Due(int32_t target, float hold) {
  const float now = m_clock();
  if (target == m_target) m_deadline = now + hold;
  return !(now < m_deadline);
}

UIFireRangesCtrl::UIFireRangesCtrl(kv::XWin* hudWindow, const kv::kvString& name, mission::MarkersHud* hud,
                                   hot_track::Clock clock, dsp::CmdDispatcher* dispatcher)
    : UICompanyTrackCtrl(hudWindow, name, hud, std::move(clock), dispatcher) {
  ModifyFlags(0, kVisible);
}

bool UIFireRangesCtrl::Run() {
  if (m_hud == nullptr || !hot_track::IsShownAll(*this)) return kv::XWin::Run();
  int32_t target = m_hud->GetMarkerCursorTarget().m_companyID;
  const std::vector<int32_t>& selection = m_hud->GetMarkerSelection();
  // With exactly one company selected, an attack tool shows that company's rings wherever the
  // cursor is.
  if (selection.size() == 1 && m_hud->IsAttackToolActive()) target = selection.front();
  if (target != -1) {
    mission::MarkerCompany company;
    const mission::CompaniesLock lock(*m_hud);
    // The mask must match in full: a company with just some of these bits keeps its rings, and so
    // does one that is not found.
    if (m_hud->FindMarkerCompany(target, true, &company) &&
        (company.flags & mission::MarkerCompany::kNoFireRanges) == mission::MarkerCompany::kNoFireRanges)
      target = -1;
  }
  // While rings are shown they stay five delays after the cursor leaves.
  const float hold = m_target == -1 ? HoverDelay() : 5.0f * HoverDelay();
  // The longer hold also applies when the cursor goes straight from one company to another, so the
  // old rings stay for that time before the new ones replace them.
  if (Due(target, hold)) {
    hot_track::Toggle(m_dispatcher, OneOrNone(target), OneOrNone(m_target), kAttachment);
    m_target = target;
  }
  return kv::XWin::Run();
}

void UIFireRangesCtrl::Clear() {
  if (m_target == -1) return;
  hot_track::Toggle(m_dispatcher, {}, {m_target}, kAttachment);
  m_target = -1;
}

UIUnitsHotTrackCtrl::UIUnitsHotTrackCtrl(kv::XWin* hudWindow, mission::MarkersHud* hud, hot_track::Clock clock,
                                         dsp::CmdDispatcher* dispatcher)
    : UICompanyTrackCtrl(hudWindow, kv::kvString(kName), hud, std::move(clock), dispatcher) {}

// Reads company records without locking, so the caller has to hold the CompaniesLock, as Run does.
// For -1 the list is empty.
std::list<int32_t> UIUnitsHotTrackCtrl::WithLinked(int32_t company) {
  std::list<int32_t> out = OneOrNone(company);
  mission::MarkerCompany record;
  if (company != -1 && m_hud->FindMarkerCompany(company, true, &record) &&
      (record.flags & mission::MarkerCompany::kLinked) != 0 && record.linkedCompany != -1)
    out.push_back(record.linkedCompany);
  return out;
}

bool UIUnitsHotTrackCtrl::Run() {
  if (m_hud == nullptr || !HasFlag(kVisible)) return kv::XWin::Run();
  const CursorTargetInfo& cursor = m_hud->GetMarkerCursorTarget();
  const int32_t target = cursor.m_companyID;
  if (!Due(target, HoverDelay())) return kv::XWin::Run();
  std::list<int32_t> unselect;
  std::list<int32_t> select;
  bool ownExists = false;
  {
    const mission::CompaniesLock lock(*m_hud);
    unselect = WithLinked(m_target);
    select = WithLinked(target);
    mission::MarkerCompany record;
    for (const int32_t company : select) ownExists = ownExists || m_hud->FindMarkerCompany(company, false, &record);
  }
  const int32_t own = m_hud->GetMarkersCombatant();
  // Enemy is the fallback. A company of the player's own side for which no record was found is not
  // marked as own and goes on to the alliance test.
  int32_t attachments = kEnemy;
  if (cursor.m_combatantID == own && ownExists) {
    attachments = kOwn;
  } else if (m_hud->AreAllies(cursor.m_combatantID, own)) {
    attachments = kAlly;
  }
  // The units left lose all three highlight bits: with only the new mask, a company left for one
  // of another side would keep its ally or enemy bit.
  hot_track::Toggle(m_dispatcher, {}, std::move(unselect), kEnemy | kAlly);
  // Must follow the unselect: when the cursor moves between two linked companies, one company can
  // be in both lists, and the other order would strip its new highlight.
  hot_track::Toggle(m_dispatcher, std::move(select), {}, attachments);
  m_target = target;
  return kv::XWin::Run();
}

void UIUnitsHotTrackCtrl::Clear() {
  if (m_target == -1) return;
  hot_track::Toggle(m_dispatcher, {}, {m_target}, kEnemy | kAlly);
  m_target = -1;
}

UIFireRangeCtrl::UIFireRangeCtrl(kv::XWin* hudWindow, mission::MarkersHud* hud, dsp::CmdDispatcher* dispatcher)
    : kv::XWin(hudWindow, kv::kvString(kName)), m_hud(hud), m_dispatcher(dispatcher) {}

bool UIFireRangeCtrl::Run() {
  if (m_hud == nullptr) return kv::XWin::Run();
  dsp::CmdDispatcher* dispatcher = m_dispatcher != nullptr ? m_dispatcher : dsp::CmdDispatcher::Instance();
  const CursorTargetInfo& cursor = m_hud->GetMarkerCursorTarget();
  const int32_t target = cursor.m_controlTaken ? -1 : cursor.m_entityID;
  // Rings are taken off before the visibility test, so a unit the cursor has left loses them even
  // while this window is hidden. Resetting m_target to -1 lets the unit be picked up again once
  // the window shows.
  if (target != m_target && m_target != -1) {
    if (dsp::UnitEntity* shown = dispatcher != nullptr ? dispatcher->GetUnitEntity(m_target) : nullptr)
      shown->ApplyStateFlags(0, kAttachment);
    m_target = -1;
  }
  const bool hudShown = GetParent() == nullptr || GetParent()->HasFlag(kVisible);
  if (target == m_target || !HasFlag(kVisible) || !hudShown) return kv::XWin::Run();
  // Remembered before the lookup, so a target without an entity is not looked up again until the
  // cursor's target changes.
  m_target = target;
  dsp::UnitEntity* entity = dispatcher != nullptr ? dispatcher->GetUnitEntity(target) : nullptr;
  if (entity == nullptr) return kv::XWin::Run();
  const logic::UnitPrototype* prototype =
      entity->m_prototypeID >= 0 ? logic::GetUnitPrototypeByID(static_cast<uint32_t>(entity->m_prototypeID)) : nullptr;
  const logic::UnitWeaponInfo* weapon = prototype != nullptr ? prototype->getDefaultWeaponPrototype() : nullptr;
  if (weapon != nullptr) {
    // The ranges are set before the flag below turns the rings on. A unit without a default weapon
    // still gets the flag, with its range parameters untouched.
    if (auto* controller = dynamic_cast<dsp::UnitController*>(entity->GetItemController()))
      controller->SetFireRangeParams(weapon->min_range, weapon->max_range, 2.0f * weapon->fire_sector);
  }
  entity->ApplyStateFlags(kAttachment, 0);
  return kv::XWin::Run();
}
