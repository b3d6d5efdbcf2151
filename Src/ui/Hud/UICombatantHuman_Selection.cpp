// The player HUD's selection: clicks and double clicks on the battlefield, the rubber band, Ctrl+A,
// the kind selection, the company shortcut keys and their place in the battle's data.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Commands/SelectionCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "logic/Combat/Combat.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "logic/Units/CompanyPrototype.h"
#include "ui/Hud/UIActionsOther.h"
#include "ui/Hud/UIAnimatedActionOwner.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UICompaniesPanel.h"
#include "ui/Hud/UICountdownButton.h"
#include "ui/Mission/UICompanyMarkers.h"
#include "ui/Mission/UIHotTrackControls.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace {

constexpr int32_t kKeyA = 30;
constexpr int32_t kKeyLeftAlt = 56;
constexpr int32_t kKeyRightAlt = 184;
constexpr int32_t kShiftBits = kv::XWinMain::kLeftShift | kv::XWinMain::kRightShift;
constexpr int32_t kCtrlBits = kv::XWinMain::kLeftCtrl | kv::XWinMain::kRightCtrl;

// The company of the first click on the battlefield and of the last shortcut key, for every HUD
// of the program.
int32_t g_lastClickedCompany = -1;
bool g_clickedBefore = false;
int32_t g_lastShortcutSlot = -1;
float g_lastShortcutTime = 0.0f;

float WallClock() { return kv::XWinServices::Get().GetTimeSeconds(true); }

int32_t Modifiers() {
  const kv::XWinMain* root = kv::XWinMain::GetRoot();
  return root != nullptr ? root->GetModifiers() : 0;
}

bool AltHeld() {
  const kv::XWinMain* root = kv::XWinMain::GetRoot();
  return root != nullptr && (root->IsKeyDown(kKeyLeftAlt) || root->IsKeyDown(kKeyRightAlt));
}

// The battle's data node under the data lock for the visit; false without a battle.
template <class Visit>
bool WithBattleData(Visit&& visit) {
  int32_t nodeId = -1;
  {
    std::lock_guard hold(logic::GameClientLock());
    const logic::GameClient* client = logic::GetCurrentGameClient();
    const logic::Combat* battle = client != nullptr ? client->GetCombat() : nullptr;
    if (battle == nullptr) return false;
    nodeId = battle->GetScenarioNodeId();
  }
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return false;
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNode* node = data->GetNodeById(nodeId);
  if (node == nullptr) return false;
  visit(*node);
  return true;
}

// The ids of a shortcut group's text: pieces between blanks and commas, each a whole decimal
// number; false at the first piece that is none.
bool ParseIds(const kv::kvString& text, std::vector<int32_t>& ids) {
  const std::string narrow = text.ToUtf8();
  size_t at = 0;
  while (at < narrow.size()) {
    if (narrow[at] == ' ' || narrow[at] == ',' || narrow[at] == '\t') {
      ++at;
      continue;
    }
    const size_t end = narrow.find_first_of(" ,\t", at);
    const std::string piece = narrow.substr(at, end == std::string::npos ? std::string::npos : end - at);
    char* rest = nullptr;
    const long value = std::strtol(piece.c_str(), &rest, 10);
    if (rest == piece.c_str() || *rest != '\0' || value < INT32_MIN || value > INT32_MAX) return false;
    ids.push_back(static_cast<int32_t>(value));
    at = end == std::string::npos ? narrow.size() : end;
  }
  return true;
}

}  // namespace

void UICombatantHuman::SelectCompanies(const std::vector<int32_t>& companies, bool silent, bool noVoice) {
  auto command = std::make_unique<dsp::cmd::ToggleSelection>();
  std::vector<int32_t> list;
  if (!companies.empty()) {
    gatherer::CompaniesBase& records = m_gatherers->GetCompanies();
    std::lock_guard<std::recursive_mutex> guard(records.GetLock());
    std::vector<int32_t> pending = companies;
    for (size_t i = 0; i < pending.size(); ++i) {
      const gatherer::CompanyInfo* record = records.Find(pending[i], false);
      if (record == nullptr || record->combatantID != m_combatantId) continue;
      if (std::find(list.begin(), list.end(), pending[i]) != list.end()) continue;
      list.push_back(pending[i]);
      if (record->transportCompanyID != -1) pending.push_back(record->transportCompanyID);
    }
  }
  std::vector<int32_t> losing = m_selection;
  for (int32_t id : list) {
    const auto held = std::find(losing.begin(), losing.end(), id);
    if (held == losing.end()) {
      command->m_CompaniesToSelect.push_back(id);
    } else {
      losing.erase(held);
    }
  }
  command->m_CompaniesToUnselect.assign(losing.begin(), losing.end());
  if (!command->m_CompaniesToSelect.empty() || !command->m_CompaniesToUnselect.empty()) {
    for (int32_t id : command->m_CompaniesToSelect) {
      if (UICompanyCtrl* button = GetCompanyButton(id)) button->SetSelected(true);
    }
    for (int32_t id : command->m_CompaniesToUnselect) {
      if (UICompanyCtrl* button = GetCompanyButton(id)) button->SetSelected(false);
    }
    if (!command->m_CompaniesToSelect.empty() && !silent && !noVoice) {
      action::PlayOrderVoice(this, action::kVoiceSelection,
                             {command->m_CompaniesToSelect.begin(), command->m_CompaniesToSelect.end()});
    }
    dsp::CmdQueue::getInstance()->PushLocked(command.release());
  }
  m_selection = std::move(list);
  if (!silent) RefreshOrders();
}

void UICombatantHuman::SelectCompany(int32_t company, bool toggle, bool silent, bool noVoice) {
  std::vector<int32_t> list;
  if (toggle) {
    list = m_selection;
    const auto held = std::find(list.begin(), list.end(), company);
    if (held != list.end()) {
      list.erase(held);
    } else {
      list.push_back(company);
    }
  } else {
    list.push_back(company);
  }
  SelectCompanies(list, silent, noVoice);
}

void UICombatantHuman::PickCompany(int32_t company) {
  {
    gatherer::CompaniesBase& records = m_gatherers->GetCompanies();
    std::lock_guard<std::recursive_mutex> guard(records.GetLock());
    const gatherer::CompanyInfo* record = records.Find(company, true);
    if (record != nullptr && record->disabled && record->transportCompanyID != -1) company = record->transportCompanyID;
  }
  SelectCompany(company, (Modifiers() & kShiftBits) != 0, false, false);
}

void UICombatantHuman::OnBattlefieldClick(kv::XPoint /*point*/) {
  const float now = WallClock();
  const CursorTargetInfo& target = GetCursorTarget();
  auto* markers = dynamic_cast<UIFloatingMarkersCtrl*>(FindChildByName(kv::kvString(UIFloatingMarkersCtrl::kName), false));
  int32_t company = markers != nullptr ? markers->GetHoveredCompany() : -1;
  if (company == -1) company = target.m_companyID;
  if (!g_clickedBefore) {
    g_clickedBefore = true;
    g_lastClickedCompany = company;
  }
  if (company != -1 && company == g_lastClickedCompany && m_lastBattlefieldClick >= 0.0f &&
      now - m_lastBattlefieldClick < kDoubleClickSeconds) {
    if (AltHeld()) {
      SelectAffinityCompanies(company);
    } else if (auto* minimap = dynamic_cast<UIMinimap*>(FindChildByName(kv::kvString(UIMinimap::kName), false))) {
      minimap->CenterOnCompany(company);
    }
    g_lastClickedCompany = -1;
    return;
  }
  m_lastBattlefieldClick = now;
  g_lastClickedCompany = company;
  if (!target.m_controlTaken && target.m_combatantID == m_combatantId && target.m_companyID != -1)
    PickCompany(target.m_companyID);
  if ((Modifiers() & kShiftBits) != 0) return;
  if (target.m_companyID == -1) SelectCompanies({});
}

void UICombatantHuman::SelectAffinityCompanies(int32_t company) {
  std::vector<int32_t> list;
  {
    gatherer::CompaniesBase& records = m_gatherers->GetCompanies();
    std::lock_guard<std::recursive_mutex> guard(records.GetLock());
    const gatherer::CompanyInfo* base = records.Find(company, false);
    if (base == nullptr) {
      kv::kvLog::Error(u"UICombatantHuman::SelectAffinityCompanies - can't get base company info");
      return;
    }
    const kv::kvString affinity = base->companyPrototype != nullptr ? base->companyPrototype->affinity : kv::kvString();
    for (const auto& [id, record] : records.GetCompanies()) {
      if (record.combatantID != m_combatantId || record.companyPrototype == nullptr) continue;
      if (record.companyPrototype->affinity != affinity) continue;
      if (std::hypot(record.centreX - base->centreX, record.centreY - base->centreY) > kAffinityRadius) continue;
      list.push_back(id);
    }
  }
  SelectCompanies(list);
}

void UICombatantHuman::SelectByRectangle(const kv::XRect& box) { SelectInRect(box.left, box.top, box.right, box.bottom); }

void UICombatantHuman::SelectInRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  std::vector<int32_t> list;
  if ((Modifiers() & kShiftBits) != 0) list = m_selection;
  const dsp::CmdDispatcher* dispatcher = dsp::CmdDispatcher::Instance();
  dsp::InterfaceGraphic* graphics = dsp::InterfaceGraphic::Instance();
  if (dispatcher != nullptr && graphics != nullptr) {
    gatherer::CompaniesBase& records = m_gatherers->GetCompanies();
    std::lock_guard<std::recursive_mutex> guard(records.GetLock());
    dispatcher->ForEachUnitEntity([&](const dsp::UnitEntity& unit) {
      dsp::BaseController* item = unit.GetItemController();
      if (item == nullptr) return;
      crvVec3 at{};
      if (const crvVec3* position = item->GetPosition()) {
        at = *position;
      } else {
        // The map's a and b are the engine's z and x.
        item->GetPosition2D(&at.z, &at.x);
      }
      crvVec3 screen{};
      graphics->GetScreenPosition(&screen, at.x, at.y, at.z);
      if (screen.x < static_cast<float>(left) || screen.x >= static_cast<float>(right) ||
          screen.y < static_cast<float>(top) || screen.y >= static_cast<float>(bottom) || screen.z < 0.0f ||
          screen.z > 1.0f)
        return;
      const gatherer::CompanyInfo* record = records.Find(unit.m_companyID, false);
      if (record != nullptr && record->combatantID == m_combatantId) list.push_back(unit.m_companyID);
    });
  }
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  SelectCompanies(list);
}

int32_t UICombatantHuman::HandleShortcutKeys(int32_t key, int32_t modifiers) {
  if (key == kKeyA && (modifiers == kv::XWinMain::kLeftCtrl || modifiers == kv::XWinMain::kRightCtrl)) {
    std::vector<int32_t> all;
    {
      gatherer::CompaniesBase& records = m_gatherers->GetCompanies();
      std::lock_guard<std::recursive_mutex> guard(records.GetLock());
      for (const auto& [id, record] : records.GetCompanies())
        if (record.combatantID == m_combatantId) all.push_back(id);
    }
    SelectCompanies(all);
    return 0;
  }
  if (key < 2 || key > 11) return 1;
  const int32_t slot = key - 1;
  if (modifiers == 0) {
    const auto group = m_shortcuts.find(slot);
    if (group == m_shortcuts.end()) {
      SelectCompanies({});
      return 0;
    }
    SelectCompanies(group->second);
    const float now = WallClock();
    auto* minimap = dynamic_cast<UIMinimap*>(FindChildByName(kv::kvString(UIMinimap::kName), false));
    if (slot == g_lastShortcutSlot && !group->second.empty() && minimap != nullptr &&
        now - g_lastShortcutTime < kDoubleClickSeconds) {
      float x = 0.0f;
      float y = 0.0f;
      int32_t count = 0;
      {
        gatherer::CompaniesBase& records = m_gatherers->GetCompanies();
        std::lock_guard<std::recursive_mutex> guard(records.GetLock());
        for (int32_t id : group->second) {
          if (const gatherer::CompanyInfo* record = records.Find(id, true)) {
            x += record->centreX;
            y += record->centreY;
            ++count;
          }
        }
      }
      // The company centres are map points, whose x and y are the engine's x and z.
      if (count > 0) minimap->MoveCameraTo(x / static_cast<float>(count), y / static_cast<float>(count));
      g_lastShortcutSlot = -1;
    } else {
      g_lastShortcutSlot = slot;
      g_lastShortcutTime = now;
    }
    return 0;
  }
  if ((modifiers & ~kCtrlBits) == 0) {
    m_shortcuts[slot] = m_selection;
    SaveCompanyShortcuts();
  }
  return 0;
}

void UICombatantHuman::SaveCompanyShortcuts() {
  WithBattleData([this](kv::kvDMNode& node) { WriteCompanyShortcuts(node); });
}

void UICombatantHuman::LoadCompanyShortcuts() {
  m_shortcuts.clear();
  WithBattleData([this](kv::kvDMNode& node) { ReadCompanyShortcuts(node); });
}

void UICombatantHuman::WriteCompanyShortcuts(kv::kvDMNode& node) const {
  const kv::kvString base = kv::kvString::Format(u"runtime_data/UICombatantHuman_%d/CompanyShortcuts", m_combatantId);
  node.SetValueByPath(base + u"/Count", Variant::fromInt(static_cast<int32_t>(m_shortcuts.size())));
  int32_t i = 0;
  for (const auto& [slot, ids] : m_shortcuts) {
    kv::kvString text;
    for (int32_t id : ids) text += kv::kvString::Format(u"%d,", id);
    node.SetValueByPath(kv::kvString::Format(u"%s/Key_%d", base.c_str(), i), Variant::fromInt(slot));
    node.SetValueByPath(kv::kvString::Format(u"%s/Company_%d", base.c_str(), i), Variant::fromWString(text));
    ++i;
  }
}

void UICombatantHuman::ReadCompanyShortcuts(kv::kvDMNode& node) {
  const kv::kvString base = kv::kvString::Format(u"runtime_data/UICombatantHuman_%d/CompanyShortcuts", m_combatantId);
  m_shortcuts.clear();
  // Saved games carry these values: a count or a key beyond the ten slots, or a piece that is no
  // number, is refused with its path, and the other groups still load.
  const int32_t count = node.GetValueByPath(base + u"/Count", Variant::fromInt(0)).toInt();
  if (count < 0 || count > kShortcutSlots) {
    kv::kvLog::Error(u"UICombatantHuman::LoadCompanyShortcuts: %s/Count is %d, not 0 to %d; no shortcut is loaded",
                     base.c_str(), count, kShortcutSlots);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const kv::kvString keyPath = kv::kvString::Format(u"%s/Key_%d", base.c_str(), i);
    const kv::kvString idsPath = kv::kvString::Format(u"%s/Company_%d", base.c_str(), i);
    const int32_t slot = node.GetValueByPath(keyPath, Variant::fromInt(0)).toInt();
    if (slot < 1 || slot > kShortcutSlots) {
      kv::kvLog::Error(u"UICombatantHuman::LoadCompanyShortcuts: %s is %d, not a key 1 to %d; the group is skipped",
                       keyPath.c_str(), slot, kShortcutSlots);
      continue;
    }
    std::vector<int32_t> ids;
    if (!ParseIds(node.GetValueByPath(idsPath, Variant::fromWString(kv::kvString())).toWString(), ids)) {
      kv::kvLog::Error(u"UICombatantHuman::LoadCompanyShortcuts: %s holds a piece that is no company id; the group is "
                       u"skipped",
                       idsPath.c_str());
      continue;
    }
    m_shortcuts[slot] = std::move(ids);
  }
}

// ---- The company buttons ----

UICompanyCtrl* UICombatantHuman::GetCompanyButton(int32_t company) const {
  const auto found = m_companyButtons.find(company);
  return found != m_companyButtons.end() ? dynamic_cast<UICompanyCtrl*>(kv::XWin::FindById(found->second)) : nullptr;
}

UICompaniesContainer* UICombatantHuman::GetCompaniesPanel() const {
  return dynamic_cast<UICompaniesContainer*>(kv::XWin::FindById(m_companiesPanel));
}

void UICombatantHuman::SyncCompanyButtons() {
  gatherer::CompaniesBase& records = m_gatherers->GetCompanies();
  std::lock_guard<std::recursive_mutex> guard(records.GetLock());
  // The buttons kept, in the map's order: while nothing below links, unlinks or selects, the last
  // pass updates them without looking every one up again. A button's update may tell the HUD at
  // once (a selected button hidden): once any window was deleted since, the rest are looked up.
  const uint64_t deaths = kv::XWin::GetDeaths();
  // The last pass's buttons stand for the map's entries, one by one, while no window was deleted
  // since: they are taken from there instead of by their ids, and the survivors moved up in place.
  const bool reuse = deaths == m_syncedDeaths && m_syncedButtons.size() == m_companyButtons.size();
  // No company came, went, changed sides, hands or transport since the last pass: the buttons are
  // the ones wanted and the records found then are where they were; each button takes its own.
  if (reuse && &records == m_syncedRoster.gatherer && records.GetRosterVersion() == m_syncedRoster.version &&
      m_syncedRecords.size() == m_syncedButtons.size()) {
    size_t updated = 0;
    for (; updated < m_syncedButtons.size() && kv::XWin::GetDeaths() == deaths; ++updated)
      static_cast<UICompanyCtrl*>(m_syncedButtons[updated].second)->UpdateFromGatherer(m_syncedRecords[updated]);
    if (updated == m_syncedButtons.size()) return;
    RelinkSyncedButtons(updated);
    return;
  }
  m_syncedRecords.clear();
  m_syncedRoster = {};
  size_t read = 0;
  size_t written = 0;
  gatherer::CompaniesBase::Finder finder(records);
  for (auto it = m_companyButtons.begin(); it != m_companyButtons.end(); ++read) {
    UICompanyCtrl* button = reuse && kv::XWin::GetDeaths() == deaths
                                ? static_cast<UICompanyCtrl*>(m_syncedButtons[read].second)
                                : CompanyButtonById(it->second);
    if (button != nullptr && finder.Find(it->first, false) != nullptr) {
      if (written < m_syncedButtons.size()) {
        m_syncedButtons[written] = {it->first, button};
      } else {
        m_syncedButtons.emplace_back(it->first, button);
      }
      ++written;
      ++it;
      continue;
    }
    if (button != nullptr) {
      // Hidden first, so a selected button drops out of the selection as it goes.
      button->ModifyFlags(0, kVisible);
      button->UpdateFromGatherer();
      button->Destroy();
    }
    m_buttonTransports.erase(it->first);
    it = m_companyButtons.erase(it);
  }
  m_syncedButtons.resize(written);
  UICompaniesContainer* panel = GetCompaniesPanel();
  bool synced = true;
  // The records, the buttons and the transports are all in company order: each map is walked
  // beside the records instead of searched per record (nothing below erases from them).
  auto buttonAt = m_companyButtons.begin();
  auto transportAt = m_buttonTransports.begin();
  for (const auto& [id, record] : records.GetCompanies()) {
    if (record.disabled || record.combatantID != m_combatantId) continue;
    // A selected company that boarded a transport since the last change brings the transport into
    // the selection (an unselected one leaves the selection alone: boarding is no reason to
    // select anything; a selection made of passengers alone stays as the player made it).
    const auto selected = [this](int32_t company) {
      return std::find(m_selection.begin(), m_selection.end(), company) != m_selection.end();
    };
    while (transportAt != m_buttonTransports.end() && transportAt->first < id) ++transportAt;
    const bool first = transportAt == m_buttonTransports.end() || transportAt->first != id;
    if (first) transportAt = m_buttonTransports.emplace_hint(transportAt, id, record.transportCompanyID);
    const bool boarded = !first && transportAt->second != record.transportCompanyID;
    transportAt->second = record.transportCompanyID;
    if (record.transportCompanyID != -1 && boarded && selected(id) && !selected(record.transportCompanyID)) {
      std::vector<int32_t> extended = m_selection;
      extended.push_back(record.transportCompanyID);
      SelectCompanies(extended, true);
      synced = false;
    }
    while (buttonAt != m_companyButtons.end() && buttonAt->first < id) ++buttonAt;
    if (panel == nullptr || (buttonAt != m_companyButtons.end() && buttonAt->first == id)) continue;
    synced = false;
    auto* made = new UICompanyCtrl(panel, this, id);
    made->ModifyFlags(0, kVisible);
    buttonAt = m_companyButtons.emplace_hint(buttonAt, id, made->GetId());
    if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
      const kv::kvString name = made->GetEventerName();
      events->AddListener(kv::kvString::Format(u"%s.%s", name.c_str(), u"OnClick"), GetEventerId(), this,
                          &UICombatantHuman::onCompanyButtonClick, GetEventQueue());
      events->AddListener(kv::kvString::Format(u"%s.%s", name.c_str(), u"RemoveSelection"), GetEventerId(), this,
                          &UICombatantHuman::onCompanyRemoveSelection, GetEventQueue());
    }
  }
  size_t updated = 0;
  if (synced) {
    gatherer::CompaniesBase::Finder again(records);
    for (; updated < m_syncedButtons.size() && kv::XWin::GetDeaths() == deaths; ++updated) {
      const auto& [company, button] = m_syncedButtons[updated];
      const gatherer::CompanyInfo* record = again.Find(company, false);
      m_syncedRecords.push_back(record);
      static_cast<UICompanyCtrl*>(button)->UpdateFromGatherer(record);
    }
  }
  m_syncedDeaths = deaths;
  if (!synced || updated < m_syncedButtons.size()) {
    // The map is as the first pass left it while synced: the buttons updated are its first ones.
    RelinkSyncedButtons(synced ? updated : 0);
    return;
  }
  m_syncedRoster = {&records, records.GetRosterVersion()};
}

void UICombatantHuman::RelinkSyncedButtons(size_t skip) {
  m_syncedButtons.clear();
  m_syncedRecords.clear();
  m_syncedRoster = {};
  m_syncedDeaths = kv::XWin::GetDeaths();
  size_t index = 0;
  for (const auto& [id, windowId] : m_companyButtons) {
    // Counted by the map's entries: a button updated and gone since takes its place in the count.
    const bool done = index++ < skip;
    UICompanyCtrl* button = CompanyButtonById(windowId);
    if (button == nullptr) continue;
    m_syncedButtons.emplace_back(id, button);
    if (!done) button->UpdateFromGatherer();
  }
}

UICompanyCtrl* UICombatantHuman::CompanyButtonById(int32_t windowId) {
  // Window ids are never reused: a live window under a button's id is the button made for it.
  return static_cast<UICompanyCtrl*>(kv::XWin::FindById(windowId));
}

UICompanyCtrl* UICombatantHuman::EventSenderButton() const {
  return dynamic_cast<UICompanyCtrl*>(kv::XWin::GetEventSender(GetEventQueue()));
}

void UICombatantHuman::onCompanyButtonClick() {
  const UICompanyCtrl* button = EventSenderButton();
  if (button == nullptr) return;
  const int32_t company = button->GetCompanyId();
  PickCompany(company);
  const float now = WallClock();
  if (company == m_lastButtonCompany && m_lastButtonClick >= 0.0f && now - m_lastButtonClick < kDoubleClickSeconds) {
    if (UIMinimap* minimap = GetMinimap()) minimap->CenterOnCompany(company);
  }
  m_lastButtonClick = now;
  m_lastButtonCompany = company;
}

void UICombatantHuman::onCompanyRemoveSelection() {
  if (const UICompanyCtrl* button = EventSenderButton()) SelectCompany(button->GetCompanyId(), true, true, true);
}
