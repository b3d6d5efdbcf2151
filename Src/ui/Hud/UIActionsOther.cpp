/*
 * The stop button turns the selection into one CancelAllOrders command, clears the waypoint paths
 * of the same companies and sends it with the stop voice. The fallback tool adds no button: it
 * picks a cursor on cursor frames and answers a press with a voice. Voices go through
 * PlayOrderVoice, which draws one live company and builds an event name from the kind, the
 * company's stress and its prototype's voice. Ids without a record are dropped before the draw.
 */
#include "ui/Hud/UIActionsOther.h"

#include <memory>
#include <mutex>

#include "app/Camera/ShortcutManager.h"
#include "app/Random/SingletonRandom.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Units/CompanyPrototype.h"
#include "sound/Sound/SoundEvents.h"
#include "sound/Sound/SoundSystem.h"
#include "ui/Gatherers/CompaniesGatherer.h"
#include "ui/Gatherers/CursorTargetInfo.h"
#include "ui/Hud/UIActionsMove.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Mission/UIWaypointCollector.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace action {

namespace {
// A combination of three bits (0x10000, 0x80 and 0x1), so it is tested with HasAll; a plain &
// would also match a company that has just one of them.
constexpr uint32_t kEnteringFortification = 0x10081;
}  // namespace

// ---- OnetimeActions ----

bool OnetimeActions::CanOrder(const gatherer::CompanyInfo& record, int32_t /*kind*/) {
  return (record.companyState & kUnloading) == 0 && !HasAll(record.companyState, kEnteringFortification);
}

void OnetimeActions::CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) {
  if (level != 0 || record == nullptr || !CanOrder(*record, 0)) return;
  AddEntry(entries, u"actionStop", kStopKey, HotKey(app::KEY_COMBAT_ACTION_STOP));
}

// The event is ignored, so whatever call reaches this sends the stop. With no company passing
// CanOrder, neither a command nor a voice goes out.
int32_t OnetimeActions::doAction(int32_t /*event*/, int32_t /*argument1*/, int32_t /*argument2*/) {
  const std::vector<int32_t> companies = SelectedPassing(0);
  if (companies.empty()) return kDone;
  auto command = std::make_unique<logic::cmd::control::CancelAllOrders>();
  command->m_companies.assign(companies.begin(), companies.end());
  if (waypoints::UIWaypointCollector* collector = owner()->GetWaypointCollector()) collector->ResetPaths(companies);
  SendOrder(std::move(command), 2, kVoiceStop);
  return kDone;
}

// ---- DefaultActions ----

void DefaultActions::CollectButtons(const gatherer::CompanyInfo* /*record*/, ActionButtonList& /*entries*/,
                                    int32_t /*level*/) {
  // Marks the tool available without looking at the record or adding an entry.
  available = 1;
}

int32_t DefaultActions::doAction(int32_t event, int32_t /*argument1*/, int32_t /*argument2*/) {
  if (event == kCursorFrame) {
    const CursorTargetInfo& target = owner()->GetCursorTarget();
    int32_t cursor = 5;
    // Tested before the empty selection, so the player's own unit gives cursor 4 even when nothing
    // is selected.
    if (!target.m_controlTaken && target.m_combatantID == owner()->GetCombatantId()) {
      cursor = 4;
    } else if (owner()->GetSelection().empty()) {
      cursor = 0;
    }
    owner()->SetCursorId(cursor);
  } else if (event == kPress && !owner()->GetSelection().empty()) {
    PlayOrderVoice(owner(), kVoiceCannot, owner()->GetSelection());
  }
  return kDone;
}

// ---- voices ----

const char16_t* VoiceKindText(int32_t kind) {
  // Indexed by kind - 1, so the texts must stay in the order of the kVoice constants, and a new
  // kind needs its text at the matching place.
  static constexpr const char16_t* kTexts[] = {u"selection", u"move",  u"move_in_transport", u"attack",
                                               u"attack_tracking", u"stop", u"load", u"unload",
                                               u"cannot", u"other"};
  return kind >= kVoiceSelection && kind <= kVoiceOther ? kTexts[kind - 1] : u"none";
}

SoundEvents* InterfaceVoiceOwner() {
  SoundSystem* sound = kv::SubsystemRegistry::Find<SoundSystem>();
  return sound != nullptr ? sound->interface_voices() : nullptr;
}

void PlayOrderVoice(UICombatantHuman* hud, int32_t kind, const std::vector<int32_t>& companies) {
  if (hud == nullptr || companies.empty()) return;
  SoundEvents* voices = InterfaceVoiceOwner();
  if (voices == nullptr) return;
  gatherer::CompaniesBase& records = hud->GetGatherers().GetCompanies();
  // Held until the end of the function, because the record pointer found below is read while the
  // name is built.
  std::lock_guard<std::recursive_mutex> guard(records.GetLock());
  std::vector<int32_t> live;
  for (const int32_t id : companies) {
    if (records.Find(id, false) != nullptr) live.push_back(id);
  }
  if (live.empty()) return;
  const int32_t index = app::SingletonRandom::Instance().NextInRange(0, static_cast<int32_t>(live.size()));
  const gatherer::CompanyInfo* record = records.Find(live[static_cast<size_t>(index)], true);
  if (record == nullptr) return;
  if (kind == kVoiceMove && record->transportCompanyID != -1) kind = kVoiceMoveInTransport;
  const kv::kvString voice = record->companyPrototype != nullptr ? record->companyPrototype->voice : kv::kvString();
  // For example, a kVoiceMove for a carried company with a running damage flash and the voice
  // "abc" triggers "move_in_transport_stress_abc".
  const kv::kvString name = kv::kvString::Format(u"%s_%s%s", VoiceKindText(kind),
                                                 record->damageFlash != 0 ? u"stress_" : u"", voice.c_str());
  voices->Trigger(name.c_str());
}

}  // namespace action
