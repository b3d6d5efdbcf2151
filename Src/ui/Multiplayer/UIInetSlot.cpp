/*
 * Connects one slot row to the staging room through its container. Reads go through the
 * container's WithPeer and copy what they need into locals before it returns; requests are passed
 * to the container, which decides how they are carried out. The player's nick is the key for the
 * lookups, and a row without a player or a room without the key gives an empty or "none" value.
 */
#include "ui/Multiplayer/UIInetSlot.h"

#include "online/Online/gsPeerWrapper.h"
#include "online/Services/gsPosts.h"
#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "ui/Multiplayer/NetworkPageControls.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Multiplayer/UIInetProfileLabel.h"
#include "ui/Multiplayer/UIInetSlotsContainer.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"

namespace {

using gs::PeerWrapper;

constexpr int32_t kStaging = PeerWrapper::kStagingRoom;
constexpr int32_t kGroup = PeerWrapper::kGroupRoom;
constexpr int32_t kClosed = 1;
constexpr int32_t kLastComputer = 4;

}  // namespace

UIInetSlot::UIInetSlot(UIInetSlotsContainer* container, const kv::kvString& name)
    : UISlotInfo(container, name), m_pContainer(container) {
  kv::UICreator::Instance().InitUI(this, kv::kvString(kScript));
}

void UIInetSlot::onGUICreate() {
  m_btnShowProfile = FindPageControl<kv::XButton>(*this, u"btnShowProfile");
  // Without the button the base's onGUICreate is not reached either.
  if (m_btnShowProfile == nullptr) return;
  ListenToControl(m_btnShowProfile, u"OnClick", this, &UIInetSlot::ShowPlayerProfile);
  UISlotInfo::onGUICreate();
}

void UIInetSlot::setPlayer(const kv::kvString& playerId) {
  // The base takes the player first, since SetProfile builds its hint from the label's text at
  // that moment. A profile of 0 clears the hint and hides the button.
  UISlotInfo::setPlayer(playerId);
  const int32_t profile = GetProfileId(playerId);
  if (auto* label = dynamic_cast<UIInetProfileLabel*>(GetNickLabel())) label->SetProfile(profile);
  SetWindowShown(m_btnShowProfile, profile != 0);
}

int32_t UIInetSlot::GetProfileId(const kv::kvString& nick) {
  if (nick.empty()) return 0;
  int32_t profile = 0;
  m_pContainer->WithPeer([&](PeerWrapper& peer) {
    // The first room that lists the nick decides, even when the profile id there is 0; the staging
    // room is asked only when the group room does not have the player.
    for (int32_t room : {kGroup, kStaging}) {
      const gs::PeerPlayer* player = nullptr;
      if (peer.FindPlayer(room, nick.c_str(), &player) == 3 && player != nullptr) {
        profile = player->profileId;
        return true;
      }
    }
    return false;
  });
  return profile;
}

void UIInetSlot::ShowPlayerProfile() {
  if (auto* screen = dynamic_cast<UIInetGame*>(UIMultiplayerGame::GetInstance()))
    screen->ShowFullProfilePage(GetProfileId(getPlayer()));
}

void UIInetSlot::kickPlayer(const kv::kvString& playerId, const kv::kvString& reason) {
  m_pContainer->kickPlayer(playerId, reason);
}

void UIInetSlot::requestPosition(int32_t position) {
  const kv::kvString self = m_pContainer->getLocalPlayerId();
  // The local id is empty when the peer wrapper cannot be read, and no move is requested then.
  if (!self.empty()) m_pContainer->movePlayer(self, position, false);
}

void UIInetSlot::requestRace(int32_t position, const kv::kvString& race) {
  // The reader does nothing but return true, so this only tests that the peer wrapper can be
  // reached before the race is changed.
  if (m_pContainer->WithPeer([](PeerWrapper&) { return true; })) m_pContainer->setRowRace(position, race);
}

bool UIInetSlot::requestStatus(int32_t position, int32_t status) {
  // The range 1 to 4 covers closing and the computers, so status 0 skips the ranked test. In a
  // room with "GR" 1, status 3 shows the warning and returns false; a missing key reads as 0 and
  // lets the request through.
  if (status >= kClosed && status <= kLastComputer && ReadKeyNumber(RoomKey(kv::kvString(u"GR")).c_str(), 0) == 1) {
    PostInterprocessMessage(kRankedRefusal, u"$MSG_WARNING_CAPTION", kOnlineBoxWarning);
    return false;
  }
  return m_pContainer->setRowStatus(position, status);
}

// Asks the peer service whether the local nick hosts the staging room, and does not use the
// container's isHost.
bool UIInetSlot::isHostView() {
  return m_pContainer->WithPeer([](PeerWrapper& peer) {
    const kv::kvString self = peer.GetNick();
    return peer.IsPlayerHost(kStaging, self.c_str());
  });
}

bool UIInetSlot::isOwnSlot() { return !getPlayer().empty() && getPlayer() == m_pContainer->getLocalPlayerId(); }

bool UIInetSlot::isReady() {
  return !getPlayer().empty() && m_pContainer->WithPeer([&](PeerWrapper& peer) {
    const gs::PeerPlayer* player = nullptr;
    return peer.FindPlayer(kStaging, getPlayer().c_str(), &player) == 3 && player != nullptr && player->ready;
  });
}

kv::kvString UIInetSlot::RoomKey(const kv::kvString& key) const {
  kv::kvString value;
  m_pContainer->WithPeer([&](PeerWrapper& peer) {
    const char16_t* found = peer.GetRoomKey(kStaging, key.c_str());
    // The text is copied inside the reader, while the wrapper that returned the pointer is still
    // held.
    if (found != nullptr) value = kv::kvString(found);
    return true;
  });
  return value;
}

int32_t UIInetSlot::getRemoteStatus() {
  const int32_t row = getPosition();
  if (row < 0) return kSlotStatusNone;
  const kv::kvString value = RoomKey(kv::kvString::Format(u"%s%d", UISlotsContainer::kStatusKey, row));
  const int32_t status = ReadKeyNumber(value.c_str(), kSlotStatusNone);
  // Room keys are text from outside, so the number is checked: one below 0 or from kSlotStatusNone
  // up counts as no status, just like a missing or unreadable key. Row 2 reads "SlSt2".
  return status >= 0 && status < kSlotStatusNone ? status : kSlotStatusNone;
}

kv::kvString UIInetSlot::getRemoteRace() {
  const int32_t row = getPosition();
  return row < 0 ? kv::kvString() : RoomKey(kv::kvString::Format(u"%s%d", UISlotsContainer::kRaceKey, row));
}

kv::kvString UIInetSlot::getRemoteNick() {
  kv::kvString nick;
  if (getPlayer().empty()) return nick;
  m_pContainer->WithPeer([&](PeerWrapper& peer) {
    const gs::PeerPlayer* player = nullptr;
    // The player is found by the nick used as the key, but the display nick is returned; a player
    // who has left the room gives an empty text.
    if (peer.FindPlayer(kStaging, getPlayer().c_str(), &player) == 3 && player != nullptr) nick = player->displayNick;
    return true;
  });
  return nick;
}
