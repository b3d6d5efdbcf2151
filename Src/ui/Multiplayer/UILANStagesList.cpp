/*
 * Builds the stage list in two steps: the keys of hosted games are collected in one read of the
 * browser, then rows are made for them. A row looks its host up again by key for its labels and
 * for whether it can be joined, so it follows the browser's present entry and not the state at the
 * refill.
 */
#include "ui/Multiplayer/UILANStagesList.h"

#include <vector>

#include "online/Services/gsTexts.h"
#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "ui/Multiplayer/Catalogue/ScenarioCatalogue.h"
#include "ui/Multiplayer/LanBrowserReads.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"

namespace {

constexpr int32_t kStatusOpenWaiting = 1;
constexpr int32_t kStatusClosedPlaying = 3;

}  // namespace

UILANStageInfo::UILANStageInfo(kv::XScrollPane* list) : UIMultiplayerStageInfo(list) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
}

kv::kvString UILANStageInfo::GetClassName() const { return kv::kvString(u"UILANStageInfo"); }

bool UILANStageInfo::CanJoin() {
  return ReadBrowsedEntry(m_sKey, [](const gs::SBServerInfo& entry) {
    // Strictly below the maximum: 3 of 4 can be joined, 4 of 4 and 0 of 0 cannot.
    return entry.status == kStatusOpenWaiting && entry.players < entry.maxPlayers;
  });
}

bool UILANStageInfo::Update() {
  if (!IsBound()) return false;
  return ReadBrowsedEntry(m_sKey, [this](const gs::SBServerInfo& entry) {
    // Checked before any label is set, so an incomplete entry does not leave a half-written row.
    if (entry.nick.empty() || entry.mapName.empty()) return false;
    SetLabel(m_pName, entry.nick);
    kv::kvString caption;
    GetScenarioCaption(caption, entry.mapName);
    SetLabel(m_pMap, caption);
    SetLabel(m_pPlayers, kv::kvString::Format(u"%d / %d", entry.players, entry.maxPlayers));
    // The type is derived from the map name here, not taken from a value of the host's entry.
    const int32_t type = GetScenarioGameType(entry.mapName);
    SetLabel(m_pType, type == kNoGameType ? kv::kvString(u"-") : GetGameTypeText(type));
    SetLabel(m_pPing, entry.ping == -1 ? kv::kvString(u"-") : kv::kvString::Format(u"%d", entry.ping));
    return IsSameAppVersion(entry.version);
  });
}

UILANStagesList::UILANStagesList(kv::XWin* parent, const kv::kvString& name) : UIMultiplayerStagesList(parent, name) {}

kv::kvString UILANStagesList::GetClassName() const { return kv::kvString(u"UILANStagesList"); }

void UILANStagesList::AddPlaceholderItem() { AddItem(new UIFakeStageInfo<UILANStageInfo>(this), 0); }

bool UILANStagesList::Refill() {
  std::vector<kv::kvString> keys;
  const bool browsed = ReadBrowsedTable([&keys](const gs::SBWrapper::ServerTable& table, const kv::kvString& own) {
    for (const auto& [key, entry] : table)
      if ((entry.status == kStatusOpenWaiting || entry.status == kStatusClosedPlaying) && key != own) keys.push_back(key);
    return true;
  });
  // A failed read keeps the present rows. A readable table without hosted games goes on with no
  // keys instead.
  if (!browsed) return false;
  // The rows read the browser again, under its lock of their own.
  RefillKeys(keys, [this] { return new UILANStageInfo(this); });
  return true;
}
