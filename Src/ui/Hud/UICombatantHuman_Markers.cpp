// What the markers, the floating-marker manager and the hint read of the player HUD: the hint of
// the company under the cursor, the companies' marker data under the gatherer's lock, the colours
// and the allies.
#include <mutex>
#include <string_view>

#include "app/Localization/Localization.h"
#include "app/Process/CombatAlerts.h"
#include "dsp/Display/DisplayServices.h"
#include "logic/Game/CombatProfile.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "ui/Hud/UIActionContainer.h"
#include "ui/Hud/UIActionsAttack.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UICompaniesPanel.h"
#include "ui/Mission/UICompanyMarkers.h"
#include "ui/Mission/UIScenarioInfo.h"

// Answers the markers' and tooltip's questions from the gathered battle data, holding the owning
// gatherer's lock while company or combatant records are read. Marker lookups copy fields into the
// caller's structures, so no record pointer leaves the lock. GetHint and ShowHint work as a pair:
// GetHint returns plain text, or fills the tooltip window and returns kCompanyHint, which ShowHint
// recognises and answers with that window's id. GetHint and GetFloatingProperties need m_gatherers
// set, while the marker lookups cope without it.
const char16_t* UICombatantHuman::GetHint(kv::XPoint /*point*/) {
  const CursorTargetInfo& target = GetCursorTarget();
  gatherer::CompaniesBase& companies = m_gatherers->GetCompanies();
  int32_t owner = -1;
  bool transport = false;
  {
    // Only the owner and the transport flag leave this block, so the lock is not held during the
    // localisation and tooltip work below.
    std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
    if (const gatherer::CompanyInfo* record = companies.Find(target.m_companyID, true)) {
      owner = record->combatantID;
      if (record->transportCompanyID != -1) {
        // The carrier's owner replaces the passenger's: company 7 of combatant 1 riding in company
        // 12 of combatant 2 gives owner 2. If the carrier has no record, the passenger's owner
        // stays and no transport line is added.
        if (const gatherer::CompanyInfo* carrier = companies.Find(record->transportCompanyID, true)) {
          owner = carrier->combatantID;
          transport = true;
        }
      }
    }
  }
  // Tested before the cast below, which would turn -1 into 4294967295.
  if (target.m_companyPrototypeID == -1) return nullptr;
  const logic::CompanyPrototype* prototype =
      logic::GetCompanyPrototypeByID(static_cast<uint32_t>(target.m_companyPrototypeID));
  if (prototype == nullptr) return nullptr;
  kv::kvString text = prototype->m_info.m_class + u"\n" + prototype->m_info.name;
  if (transport) text = app::Localize(kv::kvString(u"UI_TRANSPORT_HINT")) + u"\n" + text;
  if (m_multiplayer && owner != -1) {
    const auto nickname = m_nicknames.find(owner);
    auto* toolTip = dynamic_cast<UICompanyToolTip*>(kv::XWin::FindById(m_toolTip));
    // Without a nickname or a live tooltip window, the same text is shown as a plain hint instead.
    if (nickname != m_nicknames.end() && !nickname->second.empty() && toolTip != nullptr) {
      toolTip->SetContent(nickname->second, text);
      m_hint = kv::kvString(kCompanyHint);
      return m_hint.c_str();
    }
  }
  // The returned pointer points into m_hint, so it holds only until m_hint next changes; the local
  // text would be gone on return.
  m_hint = std::move(text);
  return m_hint.c_str();
}

// The pointer is handed out without the lock; AreAllies shows which lock goes around reads through
// it.
gatherer::CombatProperties* UICombatantHuman::GetFloatingProperties() { return &m_gatherers->GetCombatProperties(); }

int32_t UICombatantHuman::GetControlPointColumn(int32_t combatant) const {
  return m_viewer != nullptr ? m_viewer->GetControlPointMarkerTexture(combatant) : 0;
}

uint32_t UICombatantHuman::GetUnitMarkerColour(int32_t combatant) const {
  return static_cast<uint32_t>(m_viewer != nullptr ? m_viewer->GetUnitMarkerColor(combatant)
                                                   : logic::ColorProfile::kDefaultColor);
}

namespace {

// Call this with the companies' lock held. On a null record out stays untouched, so callers must
// test the result before using it.
bool CopyMarkerCompany(const gatherer::CompanyInfo* record, mission::MarkerCompany* out) {
  if (record == nullptr) return false;
  out->flags = record->flags;
  out->linkedCompany = record->transportCompanyID;
  out->health = record->healthRatio;
  out->prototypeIndex = record->companyPrototype != nullptr ? record->companyPrototype->prototypeID : -1;
  out->inactive = record->disabled;
  return true;
}

}  // namespace

bool UICombatantHuman::FindMarkerCompany(int32_t company, bool includeInactive, mission::MarkerCompany* out) {
  if (m_gatherers == nullptr) return false;
  const gatherer::CompaniesBase& companies = m_gatherers->GetCompanies();
  const std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
  // The guard lives until the return, so it covers both the search and the copy.
  return CopyMarkerCompany(companies.Find(company, includeInactive), out);
}

// One lock spans the whole batch, so the answers belong to the same state. Each entry gets its
// found flag, but data is written only on a hit.
void UICombatantHuman::FindMarkerCompanies(mission::MarkerLookup* lookups, size_t count, bool includeInactive) {
  if (m_gatherers == nullptr) {
    for (size_t i = 0; i < count; ++i) lookups[i].found = false;
    return;
  }
  const gatherer::CompaniesBase& companies = m_gatherers->GetCompanies();
  const std::lock_guard<std::recursive_mutex> guard(companies.GetLock());
  gatherer::CompaniesBase::Finder finder(companies);
  for (size_t i = 0; i < count; ++i)
    lookups[i].found = CopyMarkerCompany(finder.Find(lookups[i].company, includeInactive), &lookups[i].data);
}

// The mutex is recursive, so a thread already holding it can still call the lookups above.
std::recursive_mutex* UICombatantHuman::GetMarkerCompaniesLock() {
  return m_gatherers != nullptr ? &m_gatherers->GetCompanies().GetLock() : nullptr;
}

float UICombatantHuman::GetMarkerCountdown(int32_t company) {
  return m_gatherers != nullptr ? m_gatherers->GetCountdowns().GetRemainingFraction(company, 1) : 0.0f;
}

bool UICombatantHuman::IsAttackToolActive() const {
  const auto* actions = dynamic_cast<const UIActionContainer*>(kv::XWin::FindById(m_actions));
  const action::ProviderBase* tool = actions != nullptr ? actions->GetCurrentTool() : nullptr;
  if (tool == nullptr) return false;
  const int32_t type = tool->GetTypeCode();
  return type == action::Attack::kTypeCode || type == action::AttackGround::kTypeCode;
}

bool UICombatantHuman::AreAllies(int32_t a, int32_t b) {
  if (m_gatherers == nullptr) return false;
  const gatherer::CombatProperties& properties = m_gatherers->GetCombatProperties();
  // One lock covers the three reads, so neither combatant can change between the existence tests
  // and the enemy test.
  const std::lock_guard<std::recursive_mutex> guard(properties.GetLock());
  // Known combatants that are not enemies: an id the battle does not have is no ally.
  return properties.FindCombatant(a) != nullptr && properties.FindCombatant(b) != nullptr &&
         !properties.IsEnemy(a, b);
}

dsp::SupportMarkersEntity* UICombatantHuman::GetSupportMarkers() const {
  dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  return dispatcher != nullptr ? dispatcher->GetSupportMarkersEntity() : nullptr;
}

// Only the direct parent counts: a window nested deeper inside an objective button does not pass.
bool UICombatantHuman::IsMarkerPassThrough(const kv::XWin* window) const {
  const kv::XWin* parent = window != nullptr ? window->GetParent() : nullptr;
  if (parent == nullptr) return false;
  if (dynamic_cast<const UIObjectiveButton*>(parent) != nullptr) return true;
  // The alert buttons are the children of the alert list.
  return parent->GetWindowName() == app::CombatAlerts::kAlertContainer && parent->GetParent() == this;
}

int32_t UICombatantHuman::ShowHint(const char16_t* text, kv::XPoint /*point*/) {
  // Compares characters, not addresses, because GetHint returns its own copy of kCompanyHint in
  // m_hint. Null or ordinary text gives -1.
  if (text == nullptr || std::u16string_view(text) != kCompanyHint) return -1;
  const kv::XWin* toolTip = kv::XWin::FindById(m_toolTip);
  return toolTip != nullptr ? toolTip->GetId() : -1;
}
