/*
 * Turns the peer service's game list into rows and fills each row from keys read through the peer
 * wrapper. Refill copies the list and the own nick, sorts the copy, drops the own room and hands
 * the remaining names to RefillKeys. Such a name is the row's m_sKey, and Update and CanJoin look
 * the room up by it afresh on each call, so no pointer into the wrapper outlives a read.
 */
#include "ui/Multiplayer/UIInetStagesList.h"

#include <algorithm>
#include <vector>

#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "ui/Multiplayer/Catalogue/ScenarioCatalogue.h"
#include "ui/Multiplayer/Catalogue/WideBase64Star.h"
#include "ui/Multiplayer/NetworkPageControls.h"
#include "ui/Multiplayer/PeerReads.h"
#include "ui/Multiplayer/Catalogue/SameVersionPlayer.h"
#include "ui/Multiplayer/UISlotInfo.h"
#include "zorez/Text/NumberText.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

constexpr int32_t kGroup = gs::PeerWrapper::kGroupRoom;
constexpr int32_t kListingRunning = 1;
constexpr int32_t kListingDone = 3;

// A missing key, a value that does not parse and a number other than 1 all give false, so an
// absent mark hides its icon.
bool ReadsAsOne(const char16_t* value) {
  int32_t number = 0;
  return value != nullptr && kv::TryParseLeadingInt32(value, number) && number == 1;
}

kv::kvString OrDash(const char16_t* value) { return kv::kvString(value != nullptr ? value : u"-"); }

}  // namespace

UIInetStageInfo::UIInetStageInfo(kv::XScrollPane* list) : UIMultiplayerStageInfo(list) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
}

kv::kvString UIInetStageInfo::GetClassName() const { return kv::kvString(u"UIInetStageInfo"); }

// The members are set only after both sprites are found; a failed bind leaves neither of them half
// assigned.
bool UIInetStageInfo::BindOwnControls() {
  auto* passworded = FindPageControl<kv::XSprite>(*this, u"sprPassworded");
  if (passworded == nullptr) return false;
  auto* ranked = FindPageControl<kv::XSprite>(*this, u"sprRanked");
  if (ranked == nullptr) return false;
  m_pPassworded = passworded;
  m_pRanked = ranked;
  return true;
}

// The counts are compared as numbers, not as texts: "2" and "8" can be joined, "8" and "8" cannot,
// and a missing count means no.
bool UIInetStageInfo::CanJoin() {
  return ReadPeer([this](gs::PeerWrapper& peer) {
    const char16_t* players = peer.GetPlayerKey(kGroup, m_sKey.c_str(), u"NPl");
    const char16_t* maximum = peer.GetPlayerKey(kGroup, m_sKey.c_str(), u"MPl");
    return players != nullptr && maximum != nullptr && kv::ParseLeadingInt32(players) != kv::ParseLeadingInt32(maximum);
  });
}

// The result says whether the row may be shown. The labels are filled before the two counts are
// judged, so a false result can still come with refreshed labels.
bool UIInetStageInfo::Update() {
  if (!IsBound() || !IsSameVersionPlayer(m_sKey)) return false;
  return ReadPeer([this](gs::PeerWrapper& peer) {
    const gs::PeerGame* game = nullptr;
    if (peer.FindGame(m_sKey.c_str(), &game) != 3 || game == nullptr) return false;
    const gs::PeerPlayer* host = nullptr;
    if (peer.GetGameHostPlayer(kGroup, game, &host) != 3 || host == nullptr) return false;
    const auto key = [&](const char16_t* name) { return peer.GetPlayerKey(kGroup, host->nick.c_str(), name); };
    kv::kvString name;
    if (const char16_t* encoded = key(u"GN")) DecodeWideBase64Star(name, kv::kvString(encoded));
    // A missing "GN" and a name that decodes to nothing both end as an empty string here and show
    // as a dash.
    SetLabel(m_pName, name.empty() ? kv::kvString(u"-") : name);
    SetWindowShown(m_pPassworded, ReadsAsOne(key(u"GP")));
    SetWindowShown(m_pRanked, ReadsAsOne(key(u"GR")));
    SetWindowShown(m_pPlaying, !game->staging);
    const char16_t* scenario = key(u"MN");
    kv::kvString caption(u"-");
    kv::kvString type(u"-");
    if (scenario != nullptr) {
      GetScenarioCaption(caption, kv::kvString(scenario));
      const int32_t gameType = GetScenarioGameType(kv::kvString(scenario));
      if (gameType != kNoGameType) type = GetGameTypeText(gameType);
    }
    SetLabel(m_pMap, caption);
    SetLabel(m_pType, type);
    const char16_t* players = key(u"NPl");
    const char16_t* maximum = key(u"MPl");
    SetLabel(m_pPlayers, kv::kvString::Format(u"%s / %s", OrDash(players).c_str(), OrDash(maximum).c_str()));
    // A ping of -1 means unknown. A room at 40 shows 40 whatever the host's value; a room at -1
    // with a host at 55 shows 55.
    const int32_t ping = game->ping != -1 ? game->ping : host->ping;
    SetLabel(m_pPing, ping == -1 ? kv::kvString(u"-") : kv::kvString::Format(u"%d", ping));
    return players != nullptr && maximum != nullptr;
  });
}

UIInetStagesList::UIInetStagesList(kv::XWin* parent, const kv::kvString& name) : UIMultiplayerStagesList(parent, name) {}

kv::kvString UIInetStagesList::GetClassName() const { return kv::kvString(u"UIInetStagesList"); }

void UIInetStagesList::AddPlaceholderItem() { AddItem(new UIFakeStageInfo<UIInetStageInfo>(this), 0); }

// On false the present rows stay as they are. The list is copied because it belongs to the
// wrapper, while sorting and building rows happen after the read has ended.
bool UIInetStagesList::Refill() {
  std::vector<gs::PeerGame> games;
  kv::kvString own;
  const bool listed = ReadPeer([&](gs::PeerWrapper& peer) {
    const std::vector<gs::PeerGame>* list = nullptr;
    const int32_t state = peer.GetGameList(&list);
    if ((state != kListingRunning && state != kListingDone) || list == nullptr) return false;
    games = *list;
    own = peer.GetNick();
    return true;
  });
  if (!listed) return false;
  // Rooms still staging first; nothing promises an order within either group.
  std::sort(games.begin(), games.end(), [](const gs::PeerGame& a, const gs::PeerGame& b) { return a.staging && !b.staging; });
  std::vector<kv::kvString> keys;
  // A room's name is compared with the own nick, which is how the player's own room is recognised.
  for (const gs::PeerGame& game : games)
    if (game.name != own) keys.push_back(game.name);
  RefillKeys(keys, [this] { return new UIInetStageInfo(this); });
  return true;
}
