// IMMessenger: sending, received messages and their history lines.
#include <algorithm>

#include "app/Hooks/AppHooks.h"
#include "app/Localization/Localization.h"
#include "ui/Messenger/IMMessenger.h"
#include "ui/Messenger/IMProtocol.h"

namespace {

// The target brings its own " > ": sender "Ann", target " > Bob" and text "hi" give "[Ann > Bob]
// hi", while an empty target gives "[Ann] hi".
kv::kvString HistoryLine(const kv::kvString& sender, const kv::kvString& target, const kv::kvString& text) {
  return kv::kvString::Format(u"[%s%s] %s", sender.c_str(), target.c_str(), text.c_str());
}

}  // namespace

// Returns false for an id still remembered. Beyond kRecentMessageIds the oldest id is dropped, so
// a repeat that comes after that counts as new.
bool IMMessenger::RememberMessageId(int32_t id) {
  if (std::find(m_RecentMessageIds.begin(), m_RecentMessageIds.end(), id) != m_RecentMessageIds.end()) return false;
  m_RecentMessageIds.push_back(id);
  while (m_RecentMessageIds.size() > kRecentMessageIds) m_RecentMessageIds.pop_front();
  return true;
}

void IMMessenger::AddSystemLine(const kv::kvString& text) {
  AddHistoryLine(HistoryLine(app::Localize(u"MESSENGER_SYSTEM_NICK"), kv::kvString(), text), kColorSystem, false);
  AppPlayGuiSound(u"chat_incoming");
}

bool IMMessenger::SendMessage(uint32_t buddyKey, const kv::kvString& text) {
  const IMBuddy* buddy = FindBuddy(buddyKey);
  if (buddy == nullptr) return false;
  bool sent = false;
  for (const std::unique_ptr<IMProtocol>& protocol : m_Protocols) {
    // Protocols are tried in order, each with all of the buddy's contacts. The first accepted send
    // ends both loops, so the text goes out once even if the buddy can be reached in several ways.
    if (!protocol->IsAvailable()) continue;
    for (const IMContact* contact : buddy->GetContacts()) {
      if (protocol->SendMessage(*contact, text.c_str())) {
        sent = true;
        break;
      }
    }
    if (sent) break;
  }
  // A failed send leaves no history line and plays no sound; the caller learns of it only from the
  // result.
  if (!sent) return false;
  int32_t color = kColorPrivate;
  if (buddy->FindContact(kIMAllPlayersId) != nullptr) {
    color = kColorAllPlayers;
  } else if (buddy->FindContact(kIMOwnTeamId) != nullptr) {
    color = kColorOwnTeam;
  }
  const kv::kvString target = kv::kvString::Format(u" > %s", GetBuddyDisplayName(buddy).c_str());
  AddHistoryLine(HistoryLine(GetLocalUserName(), target, text), color, true);
  AppPlayGuiSound(u"chat_send");
  return true;
}

bool IMMessenger::SendGameChat(bool all, const kv::kvString& text) { return SendMessage(GetGameChatKey(all), text); }

void IMMessenger::OnMessageReceived(const IMContactId& from, const IMContactId& to, const kv::kvString& text,
                                    int32_t messageId) {
  // The own echo of a message is shown only while the own entry is listed.
  if (IsLocalUser(from) && !IsListed(from)) return;
  // Id 0 means no id, and such messages are never checked for repeats. The check comes after the
  // echo test, so a hidden echo doesn't use up its id: if the own entry is listed later, the same
  // id can still be shown.
  if (messageId != 0 && !RememberMessageId(messageId)) return;
  kv::kvString target;
  int32_t color = kColorOthers;
  if (to == kIMAllPlayersId) {
    target = u" > " + app::Localize(u"MESSENGER_ITEM_ALL");
    color = kColorAllPlayers;
  } else if (to == kIMOwnTeamId) {
    target = u" > " + app::Localize(u"MESSENGER_ITEM_TEAM");
    color = kColorOwnTeam;
  } else if (to == kIMNobodyId) {
    target = u" > " + GetLocalUserName();
    color = kColorPrivate;
  }
  AddHistoryLine(HistoryLine(GetBuddyDisplayName(FindBuddyByContact(from)), target, text), color, false);
  AppPlayGuiSound(u"chat_incoming");
  if (!IsOpened()) {
    // Set only while the body is closed, since with it open the line is already in view.
    m_bUnread = true;
    UpdateIndicator();
  }
}
