/*
 * Shows the players of the group room as rows and keeps the rows in step with the room and the
 * buddy list. Refill copies the nicks out of the peer wrapper and gives them to the rows as keys;
 * a row's Update then looks its player up again by that key and writes nick, hint, marks, skill
 * and buttons. The click handlers look the profile id up anew at the click, so they do not depend
 * on what Update last saw. In these reads 3 is the result taken as success.
 */
#include "ui/Multiplayer/UIInetPlayersList.h"

#include "app/Localization/Localization.h"
#include "online/Online/gsPresenceWrapper.h"
#include "ui/Messenger/IMBuddyAddDialog.h"
#include "ui/Messenger/IMBuddyRemoveDialog.h"
#include "ui/Multiplayer/ListRefill.h"
#include "ui/Multiplayer/NetworkPageControls.h"
#include "ui/Multiplayer/PeerReads.h"
#include "ui/Multiplayer/TypedHintTexts.h"
#include "ui/Multiplayer/Catalogue/SameVersionPlayer.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Multiplayer/UISlotInfo.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

constexpr int32_t kGroup = gs::PeerWrapper::kGroupRoom;

// A skill as a whole number grouped by thousands: the decimals go; "~" for no number.
kv::kvString GroupedWholeNumber(const kv::kvString& text) {
  // Only digits may follow the point: "1234.56" is formatted from "1234", while "12.x" becomes
  // "~". Without a point substr takes the whole text and the second test is skipped.
  const size_t point = text.find(u'.');
  kv::kvString grouped;
  app::FormatNumber(grouped, kv::kvString(text.substr(0, point)));
  if (point != kv::kvString::npos && text.find_first_not_of(u"0123456789", point + 1) != kv::kvString::npos)
    grouped = kv::kvString(u"~");
  return grouped;
}

// The typed hint of a player's profile (the profile label's own text); none for profile 0.
void SetProfileHint(kv::XLabel& label, int32_t profileId) {
  // The hint contains the label's text, so the nick must be set before this is called.
  label.SetHint(profileId == 0 ? kv::kvString() : inet_hint::ProfileHint(label.GetText(), profileId));
}

}  // namespace

UIInetPlayerInfo::UIInetPlayerInfo(kv::XScrollPane* list) : UIMultiplayerPlayerInfo(list) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
  gs::Engine* engine = gs::Engine::Instance();
  if (engine != nullptr) engine->GetPresenceWrapper();
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->AddListener(kv::kvString(u"GPWrapper.BuddyChanged"), GetEventerId(), this, &UIInetPlayerInfo::OnBuddyChanged,
                        GetEventQueue());
}

kv::kvString UIInetPlayerInfo::GetClassName() const { return kv::kvString(u"UIInetPlayerInfo"); }

void UIInetPlayerInfo::onGUICreate() {
  // The skill label doubles as the mark that binding is done. The three pointers are stored
  // together after all the lookups succeed, so a repeated call adds no second set of click
  // listeners, and a failed one leaves them all null. A missing control also returns before the
  // base's onGUICreate.
  if (m_pTacticalSkill == nullptr) {
    auto* add = FindPageControl<kv::XButton>(*this, u"btnAddPlayer");
    if (add == nullptr) return;
    auto* remove = FindPageControl<kv::XButton>(*this, u"btnRemovePlayer");
    if (remove == nullptr) return;
    auto* skill = FindPageControl<kv::XLabel>(*this, u"lblTacticalSkill");
    if (skill == nullptr) return;
    m_pAddButton = add;
    m_pRemoveButton = remove;
    m_pTacticalSkill = skill;
    ListenToNamedControl(*this, u"btnShowProfile", u"OnClick", this, &UIInetPlayerInfo::OnShowProfile);
    ListenToControl(m_pAddButton, u"OnClick", this, &UIInetPlayerInfo::OnAddPlayer);
    ListenToControl(m_pRemoveButton, u"OnClick", this, &UIInetPlayerInfo::OnRemovePlayer);
  }
  UIMultiplayerPlayerInfo::onGUICreate();
}

void UIInetPlayerInfo::OnBuddyChanged() { Update(); }

bool UIInetPlayerInfo::Update() {
  if (!IsBound() || m_pTacticalSkill == nullptr || !IsSameVersionPlayer(m_sKey)) return false;
  // Both buttons are hidden before the read, so they stay hidden when the player is not found or
  // there is no presence wrapper.
  SetWindowShown(m_pAddButton, false);
  SetWindowShown(m_pRemoveButton, false);
  return ReadPeer([this](gs::PeerWrapper& peer) {
    const gs::PeerPlayer* player = nullptr;
    if (peer.FindPlayer(kGroup, m_sKey.c_str(), &player) != 3 || player == nullptr) return false;
    SetWindowShown(m_pPlaying, player->flag0 || player->flag2);
    m_pNickname->SetText(player->displayNick.empty() ? kv::kvString(u"-") : player->displayNick);
    SetProfileHint(*m_pNickname, player->profileId);
    gs::Engine* engine = gs::Engine::Instance();
    if (gs::PresenceWrapper* presence = engine != nullptr ? engine->FindPresenceWrapper() : nullptr) {
      // The comparison uses the full nick, not the display nick, which can differ from it. The
      // local player makes other false, and that hides both buttons whatever the buddy list says.
      const bool other = player->nick != peer.GetNick();
      const bool buddy = other && presence->IsBuddy(player->profileId);
      SetWindowShown(m_pAddButton, other && !buddy);
      SetWindowShown(m_pRemoveButton, other && buddy);
    }
    const char16_t* skill = peer.GetPlayerKey(kGroup, m_sKey.c_str(), u"TS");
    m_pTacticalSkill->SetText(skill != nullptr ? GroupedWholeNumber(kv::kvString(skill)) : kv::kvString(u"-"));
    return true;
  });
}

// The result of ReadPeer can be ignored: when the read fails, profileId keeps its starting 0,
// which the callers take as unknown.
int32_t UIInetPlayerInfo::FindProfileId() const {
  int32_t profileId = 0;
  ReadPeer([&](gs::PeerWrapper& peer) {
    const gs::PeerPlayer* player = nullptr;
    if (peer.FindPlayer(kGroup, m_sKey.c_str(), &player) != 3 || player == nullptr) return false;
    profileId = player->profileId;
    return true;
  });
  return profileId;
}

void UIInetPlayerInfo::OnShowProfile() {
  const int32_t profileId = FindProfileId();
  if (profileId == 0) return;
  // The cast gives null when there is no current screen or it is not the Internet one, and the
  // click then does nothing.
  if (auto* screen = dynamic_cast<UIInetGame*>(UIMultiplayerGame::GetInstance())) screen->ShowFullProfilePage(profileId);
}

void UIInetPlayerInfo::OnAddPlayer() {
  const int32_t profileId = FindProfileId();
  if (profileId != 0 && m_pNickname != nullptr) new IMBuddyAddDialog(profileId, m_pNickname->GetText().c_str(), false);
}

void UIInetPlayerInfo::OnRemovePlayer() {
  const int32_t profileId = FindProfileId();
  if (profileId != 0 && m_pNickname != nullptr) new IMBuddyRemoveDialog(profileId, m_pNickname->GetText().c_str(), false);
}

UIInetPlayersList::UIInetPlayersList(kv::XWin* parent, const kv::kvString& name) : UIMultiplayerPlayersList(parent, name) {}

kv::kvString UIInetPlayersList::GetClassName() const { return kv::kvString(u"UIInetPlayersList"); }

bool UIInetPlayersList::Refill() {
  std::vector<kv::kvString> nicks;
  // The nicks are copied, because the player list belongs to the wrapper and the rows are made and
  // keyed after the read has returned.
  const bool listed = ReadPeer([&nicks](gs::PeerWrapper& peer) {
    const std::vector<gs::PeerPlayer>* players = nullptr;
    if (peer.GetRoomPlayers(kGroup, &players) != 3 || players == nullptr) return false;
    for (const gs::PeerPlayer& player : *players) nicks.push_back(player.nick);
    return true;
  });
  // A failed read leaves before ListRefill is created, so the present rows are not touched.
  if (!listed) return false;
  ListRefill refill(*this);
  int32_t index = 0;
  for (const kv::kvString& nick : nicks) {
    UIMultiplayerPlayerInfo* row = GetPlayer(index);
    if (row == nullptr) {
      row = new UIInetPlayerInfo(this);
      AddItem(row, 0);
    }
    // The index moves on only when the row accepts the nick, so a refused nick leaves its row for
    // the next one. With A, B and C where B is refused, A takes row 0, B tries row 1, C gets row
    // 1, and Finish receives 2.
    if (row->SetKey(nick)) ++index;
  }
  refill.Finish(index);
  return true;
}
