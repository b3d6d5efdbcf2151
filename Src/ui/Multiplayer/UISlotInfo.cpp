#include "ui/Multiplayer/UISlotInfo.h"

#include <utility>
#include <vector>

#include "app/Localization/Localization.h"
#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "ui/Multiplayer/Catalogue/RaceCatalogue.h"
#include "ui/Screens/UIComboRefill.h"
#include "ui/Screens/UIScreenHider.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/NumberText.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XWinMain.h"

namespace {

constexpr int32_t kStatusCount = 5;  // 0 open .. 4 computer hard: what the list offers

// The direct or deeper child of that name and class; null (and the record) when missing.
template <class Control>
Control* Find(kv::XWin& row, const char16_t* name) {
  auto* control = dynamic_cast<Control*>(row.FindChildByName(kv::kvString(name), false));
  if (control == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return control;
}

// Selects the first item whose data is the value, without or with the change event; false
// when no item has it.
bool SelectByData(kv::XComboBox* list, int32_t data, bool notify) {
  if (list == nullptr) return false;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    if (list->GetItemData(i, -1) == data) {
      list->SetSelected(i, notify);
      return true;
    }
  }
  return false;
}

}  // namespace

void SetWindowShown(kv::XWin* window, bool visible) {
  const uint32_t flag = kv::XWin::kVisible;
  if (window != nullptr) window->ModifyFlags(visible ? flag : 0u, visible ? 0u : flag);
}

void SetWindowEnabled(kv::XWin* window, bool enabled) {
  const uint32_t flag = kv::XWin::kDisabled;
  if (window != nullptr) window->ModifyFlags(enabled ? 0u : flag, enabled ? flag : 0u);
}

UISlotInfo::UISlotInfo(kv::XWin* parent, const kv::kvString& name) : kv::XSprite(parent, name) {}

void UISlotInfo::setPlayer(const kv::kvString& playerId) {
  m_zPlayer = playerId;
  refresh();
}

void UISlotInfo::onGUICreate() {
  // The container creates its rows again with itself: a built row only lays out again, so its
  // handlers are bound once and its lists keep their selection.
  if (IsBuilt()) {
    kv::XSprite::onGUICreate();
    return;
  }
  // All or nothing: a row with a missing control stays unbound and empty.
  auto* pos = Find<kv::XLabel>(*this, u"lblPos");
  if (pos == nullptr) return;
  auto* status = Find<kv::XComboBox>(*this, u"cbSlotStatus");
  if (status == nullptr) return;
  auto* nick = Find<kv::XLabel>(*this, u"lblNick");
  if (nick == nullptr) return;
  auto* race = Find<kv::XComboBox>(*this, u"cbRace");
  if (race == nullptr) return;
  auto* change = Find<kv::XTextButton>(*this, u"btnChangePos");
  if (change == nullptr) return;
  auto* ready = Find<kv::XLabel>(*this, u"lblReady");
  if (ready == nullptr) return;
  auto* kick = Find<kv::XTextButton>(*this, u"btnKick");
  if (kick == nullptr) return;
  auto* background = Find<kv::XSprite>(*this, u"sptBackground");
  if (background == nullptr) return;
  auto* top = Find<kv::XSprite>(*this, u"sptTeamSeparator_top");
  if (top == nullptr) return;
  auto* bottom = Find<kv::XSprite>(*this, u"sptTeamSeparator_bottom");
  if (bottom == nullptr) return;
  m_lblPos = pos;
  m_cbSlotStatus = status;
  m_lblNick = nick;
  m_cbRace = race;
  m_btnChangePos = change;
  m_lblReady = ready;
  m_btnKick = kick;
  m_sptBackground = background;
  m_sptTeamSeparatorTop = top;
  m_sptTeamSeparatorBottom = bottom;

  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    auto bind = [&](kv::XWin* control, const char16_t* event, void (UISlotInfo::*method)()) {
      events->AddListener(kv::kvString::Format(u"%s.%s", control->GetEventerName().c_str(), event), GetEventerId(),
                          this, method, GetEventQueue());
    };
    bind(m_btnKick, u"OnClick", &UISlotInfo::onKickClicked);
    bind(m_btnChangePos, u"OnClick", &UISlotInfo::onChangePosClicked);
    bind(m_cbRace, u"OnChange", &UISlotInfo::onRaceChanged);
    bind(m_cbSlotStatus, u"OnChange", &UISlotInfo::onSlotStatusChanged);
  }
  kv::XSprite::onGUICreate();

  // Filled silently: the lists' first entries are no status or race the player chose.
  std::vector<std::pair<kv::kvString, int32_t>> statuses, races;
  for (int32_t s = 0; s < kStatusCount; ++s) statuses.emplace_back(app::Localize(kv::kvString(GetSlotStatusName(s))), s);
  RefillComboMuted(*m_cbSlotStatus, statuses);
  for (const RaceListEntry& entry : GetRaceListEntries())
    if (!entry.text.empty()) races.emplace_back(entry.text, entry.nodeId);
  RefillComboMuted(*m_cbRace, races);
}

int32_t UISlotInfo::SelectedStatus() const {
  return m_cbSlotStatus != nullptr ? m_cbSlotStatus->GetSelectedData() : kSlotStatusNone;
}

void UISlotInfo::refresh() {
  if (!IsBuilt()) return;
  const bool host = isHostView();
  const bool empty = m_zPlayer.empty();
  // The status list and the nick share the row's place: a row shows its status until a player
  // takes it, then the player's name alone (a taken row's status is not the host's to change).
  SetWindowShown(m_cbSlotStatus, empty);
  SetWindowEnabled(m_cbSlotStatus, empty && host);
  const int32_t status = host ? SelectedStatus() : getRemoteStatus();
  if (status != kSlotStatusNone && SelectByData(m_cbSlotStatus, status, false)) m_nStatus = status;
  if (empty) {
    SetWindowShown(m_lblNick, false);
    SetWindowShown(m_cbRace, false);
    if (IsAiSlotStatus(m_nStatus)) {
      SetWindowShown(m_cbRace, true);
      SetWindowEnabled(m_cbRace, host);
    }
    SetWindowShown(m_btnChangePos, !isTaken());
    SetWindowShown(m_btnKick, false);
    SetWindowShown(m_lblReady, false);
  }
  const kv::kvString race = host ? getRaceName() : getRemoteRace();
  if (!race.empty()) setRace(race, false);
  if (empty) return;
  const bool own = isOwnSlot();
  const kv::kvString nick = getRemoteNick();
  if (!nick.empty()) {
    m_lblNick->SetText(nick);
    SetWindowShown(m_lblNick, true);
  }
  SetWindowShown(m_cbRace, true);
  SetWindowEnabled(m_cbRace, own);
  SetWindowShown(m_btnChangePos, !own);
  SetWindowShown(m_btnKick, host && !own);
  SetWindowShown(m_lblReady, true);
  m_lblReady->SetText(app::Localize(kv::kvString(isReady() ? u"CLIENT_STATUS_READY" : u"CLIENT_STATUS_UNREADY")));
}

int32_t UISlotInfo::getPosition() const {
  if (m_lblPos == nullptr || m_lblPos->GetText().empty()) return -1;
  return kv::ParseLeadingInt32(m_lblPos->GetText()) - 1;
}

void UISlotInfo::setPosition(int32_t index) {
  if (m_lblPos != nullptr) m_lblPos->SetText(kv::kvString::Format(u"%d", index + 1));
}

bool UISlotInfo::hasPlayer() const { return !m_zPlayer.empty() && m_nStatus == kSlotStatusOpened; }
bool UISlotInfo::isTaken() const { return m_nStatus != kSlotStatusOpened || !m_zPlayer.empty(); }
bool UISlotInfo::isAI() const { return IsAiSlotStatus(m_nStatus); }
bool UISlotInfo::isClosed() const { return m_nStatus == kSlotStatusClosed; }

void UISlotInfo::setStatus(int32_t status, bool raiseEvent) {
  if (status < 0 || status >= kStatusCount) return;
  SelectByData(m_cbSlotStatus, status, raiseEvent);
  m_nStatus = status;
}

void UISlotInfo::setRace(const kv::kvString& race, bool raiseEvent) {
  const int32_t id = GetRaceIdByName(race);
  if (id >= 0) SelectByData(m_cbRace, id, raiseEvent);
}

kv::kvString UISlotInfo::getRaceName() const {
  if (m_cbRace == nullptr || m_cbRace->GetSelected() < 0) return kv::kvString();
  return GetRaceNameById(m_cbRace->GetSelectedData());
}

void UISlotInfo::BlockInput() {
  // Transparent: it only takes the mouse for a moment, as the staging pages do after a change.
  if (kv::XWin* root = kv::XWinMain::GetRoot()) new UIScreenHider(root, kBlockerHold, kBlockerFade, false, true);
}

void UISlotInfo::onChangePosClicked() {
  requestPosition(getPosition());
  BlockInput();
}

void UISlotInfo::onSlotStatusChanged() {
  const int32_t status = SelectedStatus();
  if (isHostView() && status >= 0 && status < kStatusCount && requestStatus(getPosition(), status)) {
    m_nStatus = status;
    BlockInput();
    return;
  }
  SelectByData(m_cbSlotStatus, m_nStatus, false);
}

void UISlotInfo::onRaceChanged() {
  if (!isHostView() && !isOwnSlot()) return;
  requestRace(getPosition(), getRaceName());
  BlockInput();
}

void UISlotInfo::onKickClicked() {
  if (m_zPlayer.empty()) return;
  kickPlayer(m_zPlayer, kv::kvString(kKickedByHost));
  BlockInput();
}
