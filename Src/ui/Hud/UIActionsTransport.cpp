/*
 * Each tool decides from a company's unit flags and state bits whether its order applies, offers a
 * button for it and turns an event into a command for the selected companies that pass CanOrder.
 * Loading, forced unloading and leaving ignore the event and send at once. Unloading leans on
 * MoveBase for the formation preview and copies its layout into the command on a valid release.
 * Occupying needs no preview: it checks the cursor's target and sends the clicked point. The two
 * placing tools also hand the movement to the waypoint collector, if there is one.
 */
#include "ui/Hud/UIActionsTransport.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "app/Camera/ShortcutManager.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MapEntityData.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/Shape.h"
#include "ui/Gatherers/CompaniesGatherer.h"
#include "ui/Gatherers/CursorTargetInfo.h"
#include "ui/Hud/UIActionsOther.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Mission/UILayoutProcessor.h"
#include "ui/Mission/UIWaypointCollector.h"

namespace action {

namespace {

// Shared by the three tools that act at once; the two that wait for a click use kToolKey.
constexpr int32_t kOneShotKey = 0x20001;

// The low four bits are compared as one number, not as single flags: 0x21 passes, since 0x21 & 0xf
// is 1, while 0x23 gives 3 and fails.
bool IsInfantry(const gatherer::CompanyInfo& record) { return (UnitFlags(record) & 0xf) == 1; }

}  // namespace

// Reads bits 8 to 11 as a number: flags 0x0105 give 1 and pass, 0x0305 give 3 and fail.
bool TravelsInTransport(const gatherer::CompanyInfo& record) { return ((UnitFlags(record) >> 8) & 0xf) == 1; }

// ---- TransportLoading ----

void TransportLoading::CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) {
  if (level == 0 && record != nullptr && CanOrder(*record, 1))
    AddEntry(entries, u"actionTransportLoading", kOneShotKey, HotKey(app::KEY_COMBAT_ACTION_LOAD));
}

bool TransportLoading::CanOrder(const gatherer::CompanyInfo& record, int32_t /*kind*/) {
  // A company already tied to a transport may load again only while it is unloading.
  return TravelsInTransport(record) && (record.transportCompanyID == -1 || (record.companyState & kUnloading) != 0);
}

int32_t TransportLoading::doAction(int32_t /*event*/, int32_t /*argument1*/, int32_t /*argument2*/) {
  SendToPassing(std::make_unique<logic::cmd::control::TransportLoading>(), 1, kVoiceLoad);
  return kDone;
}

// ---- TransportForcedUnloading ----

void TransportForcedUnloading::CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries,
                                              int32_t level) {
  if (level == 0 && record != nullptr && CanOrder(*record, 1))
    AddEntry(entries, u"actionTransportForcedUnloading", kOneShotKey, HotKey(app::KEY_COMBAT_ACTION_EMERGENCY_UNLOAD));
}

bool TransportForcedUnloading::CanOrder(const gatherer::CompanyInfo& record, int32_t /*kind*/) {
  // The opposite of loading where the unloading bit is concerned: once the company is getting off,
  // this order is no longer offered and loading is.
  return HasAll(record.companyState, kPassenger) && (record.companyState & kUnloading) == 0;
}

int32_t TransportForcedUnloading::doAction(int32_t /*event*/, int32_t /*argument1*/, int32_t /*argument2*/) {
  // Without a layout: off at once, where the transport stands.
  SendToPassing(std::make_unique<logic::cmd::control::TransportUnloading>(), 1, kVoiceUnload);
  return kDone;
}

// ---- FortificationLeaving ----

void FortificationLeaving::CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries,
                                          int32_t level) {
  if (level == 0 && record != nullptr && CanOrder(*record, 1))
    AddEntry(entries, u"actionFortificationLeaving", kOneShotKey, HotKey(app::KEY_COMBAT_ACTION_LEAVE_FORT));
}

bool FortificationLeaving::CanOrder(const gatherer::CompanyInfo& record, int32_t /*kind*/) {
  const uint32_t state = record.companyState;
  // Both conditions are required before the transport is looked at: only infantry that is inside a
  // fortification can leave it.
  if (!IsInfantry(record) || !HasAll(state, kInFortification)) return false;
  // A passenger may leave only while it is unloading. A company that is not a passenger but still
  // has a transport id, say 7, is refused by the last line.
  if (HasAll(state, kPassenger)) return (state & kUnloading) != 0;
  return record.transportCompanyID == -1;
}

// Although the class derives from MoveBase, its doAction is not called here, so this tool starts
// no preview and acts on the first event.
int32_t FortificationLeaving::doAction(int32_t /*event*/, int32_t /*argument1*/, int32_t /*argument2*/) {
  SendToPassing(std::make_unique<logic::cmd::control::FortificationLeave>(), 1, kVoiceOther);
  return kDone;
}

// ---- TransportUnloading ----

void TransportUnloading::CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) {
  // The help entry comes before the record test, so it is added even when the record is null.
  if (level == 1) {
    AddEntry(entries, u"actionTransportUnloading_Help", -1, 0);
    return;
  }
  if (level == 0 && record != nullptr && CanOrder(*record, 1))
    AddEntry(entries, u"actionTransportUnloading", kToolKey, HotKey(app::KEY_COMBAT_ACTION_UNLOAD));
}

bool TransportUnloading::CanOrder(const gatherer::CompanyInfo& record, int32_t /*kind*/) {
  // Looks at the prototype only; whether the company is on board at the moment plays no part.
  return TravelsInTransport(record);
}

void TransportUnloading::SetPreviewColour() {
  // The cast gives null both for a missing preview and for another kind of processor, and the
  // colour is then left alone.
  if (auto* move = dynamic_cast<mission::UILayoutMoveProcessor*>(m_preview.get())) move->SetPhantomColour(0, kColour);
}

void TransportUnloading::GetOrderedCompanies(std::vector<int32_t>& out, int32_t /*kind*/) {
  gatherer::CompaniesBase& companies = Companies();
  std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
  for (const int32_t id : owner()->GetSelection()) {
    const gatherer::CompanyInfo* record = companies.Find(id, false);
    if (record == nullptr) continue;
    // A carrier's transportCompanyID names the company it carries, so the record is swapped for
    // the passenger's. With carrier 5 holding company 8 and both selected, 5 leads to 8, which is
    // added, and 8 itself is then found in the list and skipped.
    if ((record->companyState & kCarrier) != 0) {
      record = companies.Find(record->transportCompanyID, true);
      if (record == nullptr) continue;
    }
    if (TravelsInTransport(*record) && std::find(out.begin(), out.end(), record->companyID) == out.end())
      out.push_back(record->companyID);
  }
}

int32_t TransportUnloading::doAction(int32_t event, int32_t argument1, int32_t argument2) {
  switch (event) {
    case kActivate: {
      const int32_t result = MoveBase::doAction(event, argument1, argument2);
      // Runs after MoveBase has handled the activation, and leaves the mouse where it is when the
      // tool was started by hot key or argument1 is 0.
      if (!StartedByHotKey() && argument1 != 0) CentreMouse();
      return result;
    }
    case kRelease: {
      // Read before MoveBase handles the release, so the decision rests on the target as it was
      // when the button came up.
      const bool valid = IsTargetPointValid();
      const int32_t result = MoveBase::doAction(event, argument1, argument2);
      // MoveBase must report kDone and the point must be valid; otherwise no order is sent and the
      // preview is not deleted here.
      if (result == kDone && valid && m_preview != nullptr) {
        auto command = std::make_unique<logic::cmd::control::TransportUnloading>();
        const std::vector<int32_t> companies = SelectedPassing(1);
        command->m_companies.assign(companies.begin(), companies.end());
        command->m_layout = m_preview->GetLayout();
        // Has to come before SendOrder, which takes the command and with it the layout read here.
        if (waypoints::UIWaypointCollector* collector = owner()->GetWaypointCollector())
          collector->AddMovement(companies, command->m_layout);
        SendOrder(std::move(command), 2, kVoiceUnload);
        DeletePreview();
      }
      return result;
    }
    case kCursorFrame:
      // While the button is held, the cursor keeps showing 10 or 15 even if the point under it is
      // not valid. MoveBase gets the frame in either case, so the preview goes on following the
      // mouse.
      if (IsTargetPointValid() || pressed) {
        owner()->SetCursorId(IsInEnemyReach() == 1 ? 15 : 10);
      } else {
        owner()->SetCursorId(5);
      }
      return MoveBase::doAction(event, argument1, argument2);
    default:
      return MoveBase::doAction(event, argument1, argument2);
  }
}

// ---- FortificationLoading ----

void FortificationLoading::CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries,
                                          int32_t level) {
  if (level == 1) {
    AddEntry(entries, u"actionFortificationLoading_Help", -1, 0);
    return;
  }
  if (level == 0 && record != nullptr && CanOrder(*record, 1))
    AddEntry(entries, u"actionFortificationLoading", kToolKey, 0);
}

bool FortificationLoading::CanOrder(const gatherer::CompanyInfo& record, int32_t /*kind*/) {
  const uint32_t state = record.companyState;
  // Boarding is refused on a single matching bit, while the passenger and fortification states
  // need their full bit pattern.
  return IsInfantry(record) && !HasAll(state, kPassenger) && (state & kBoarding) == 0 &&
         !HasAll(state, kInFortification);
}

bool FortificationLoading::IsTargetValid() {
  const CursorTargetInfo& target = owner()->GetCursorTarget();
  if (!owner()->IsInPlayableZone(target.m_cursorX, target.m_cursorY)) return false;
  // A picked entity without the fortification flag is not a refusal: the cell below it is still
  // tested.
  if (target.m_pickedMarkerID != -1) {
    const dsp::CmdDispatcher* display = dsp::CmdDispatcher::Active();
    const dsp::MapEntityData* entity = display != nullptr ? display->GetMapEntity(target.m_pickedMarkerID) : nullptr;
    if (entity != nullptr && (entity->m_fortFlags & kFortificationEntity) != 0) return true;
  }
  // The sign test is needed because a negative cell lies outside the grid and would pass the bit
  // test: -1 has the bit 0x400000 set. A wide search rules out the cell but not a picked entity.
  return target.m_gridCell >= 0 && (target.m_gridCell & kFortificationCell) != 0 && !target.m_wideSearch;
}

bool FortificationLoading::IsDefaultAtCursor() {
  if (!IsTargetValid()) return false;
  // One selected company that can take the order is enough; the release later sends it only for
  // those that pass.
  for (const int32_t id : owner()->GetSelection()) {
    if (CanOrderById(id, 1)) return true;
  }
  return false;
}

int32_t FortificationLoading::doAction(int32_t event, int32_t /*argument1*/, int32_t /*argument2*/) {
  switch (event) {
    case kPress:
      return kConsumed;
    case kCancel:
      return kDone;
    case kCursorFrame:
      owner()->SetCursorId(IsTargetValid() ? 9 : 5);
      return kDone;
    case kRelease: {
      // The target is tested again here, since the cursor may have moved since the press. A
      // release elsewhere ends with kDone and no order.
      if (!IsTargetValid()) return kDone;
      const CursorTargetInfo& cursor = owner()->GetCursorTarget();
      auto command = std::make_unique<logic::cmd::control::FortificationOccupy>();
      command->m_point = {cursor.m_cursorX, cursor.m_cursorY};
      const std::vector<int32_t> companies = SelectedPassing(1);
      command->m_companies.assign(companies.begin(), companies.end());
      command->m_bIgnoreEnemies = ControlHeld();
      if (waypoints::UIWaypointCollector* collector = owner()->GetWaypointCollector()) {
        // Every company heads for the clicked point itself.
        logic::Layout layout;
        // Each company needs a Shape of its own, because setShape takes ownership of the one it is
        // given.
        for (const int32_t id : companies) {
          auto shape = std::make_unique<logic::Shape>();
          shape->setPosition(cursor.m_cursorX, cursor.m_cursorY, 0.0f);
          layout.setShape(id, std::move(shape));
        }
        collector->AddMovement(companies, layout);
      }
      SendOrder(std::move(command), 2, kVoiceOther);
      return kDone;
    }
    default:
      return kNotHandled;
  }
}

}  // namespace action
