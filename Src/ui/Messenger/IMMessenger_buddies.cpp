// IMMessenger: the buddies made of the providers' contacts.
#include "app/Localization/Localization.h"
#include "ui/Messenger/IMMessenger.h"
#include "ui/Messenger/IMProvider.h"

IMBuddy* IMMessenger::CreateBuddy() {
  const uint32_t key = s_nNextBuddyKey;
  const auto [stored, inserted] = m_Buddies.try_emplace(key, key);
  if (!inserted) return nullptr;
  // The counter moves on with each buddy made, so erasing a buddy doesn't hand its key to the next
  // one.
  ++s_nNextBuddyKey;
  // The lists see the buddy before it has any contact. OnContactAdded therefore calls
  // UpdateBuddyItems once the contact is in, and only then can the rows reflect it.
  AddBuddyItems(stored->second);
  return &stored->second;
}

void IMMessenger::OnContactAdded(IMContact* contact) {
  if (contact == nullptr) return;
  for (auto& [key, buddy] : m_Buddies) {
    // With false, an existing buddy may decline the contact. The first one to take it ends the
    // search, so the contact joins one buddy at most.
    if (buddy.AddContact(contact, false)) {
      UpdateBuddyItems(buddy);
      UpdateIndicator();
      return;
    }
  }
  if (IMBuddy* buddy = CreateBuddy()) {
    if (buddy->AddContact(contact, true)) {
      UpdateBuddyItems(*buddy);
    } else {
      const uint32_t key = buddy->GetKey();
      // A buddy that refuses its first contact is undone: its rows go first, then the entry
      // itself.
      RemoveBuddyItems(key);
      m_Buddies.erase(key);
    }
  }
  UpdateIndicator();
}

void IMMessenger::OnContactRemoved(const IMContactId& id, const kv::kvString& providerName) {
  for (auto it = m_Buddies.begin(); it != m_Buddies.end();) {
    // Each buddy is asked to drop the contact. One left without contacts loses its rows and is
    // erased, and the loop goes on from the iterator that erase returns.
    it->second.RemoveContact(id, providerName);
    if (it->second.HasContacts()) {
      UpdateBuddyItems(it->second);
      ++it;
    } else {
      RemoveBuddyItems(it->first);
      it = m_Buddies.erase(it);
    }
  }
  UpdateIndicator();
}

IMBuddy* IMMessenger::FindBuddy(uint32_t key) {
  const auto found = m_Buddies.find(key);
  return found != m_Buddies.end() ? &found->second : nullptr;
}

IMBuddy* IMMessenger::FindBuddyByContact(const IMContactId& id) {
  for (auto& [key, buddy] : m_Buddies) {
    if (buddy.FindContact(id) != nullptr) return &buddy;
  }
  return nullptr;
}

bool IMMessenger::IsLocalUser(const IMContactId& id) const {
  for (const auto& [key, buddy] : m_Buddies) {
    for (const IMContact* contact : buddy.GetContacts()) {
      const kv::kvString* mark = nullptr;
      // The attribute's presence alone marks the local user; its value isn't read.
      if (contact->GetId() == id && contact->GetAttribute(IMContact::kAttrLocalUser, mark)) return true;
    }
  }
  return false;
}

kv::kvString IMMessenger::GetBuddyDisplayName(const IMBuddy* buddy) const {
  kv::kvString name = app::Localize(u"MESSENGER_UNKNOWN_BUDDY");
  if (buddy == nullptr) return name;
  for (const IMContact* contact : buddy->GetContacts()) {
    if (contact->GetId() == kIMAllPlayersId) return app::Localize(u"MESSENGER_ITEM_ALL");
    if (contact->GetId() == kIMOwnTeamId) return app::Localize(u"MESSENGER_ITEM_TEAM");
    const kv::kvString* nick = nullptr;
    // No early exit here: with several nicks the last contact's wins, and a later game chat
    // contact still overrides it. Without any nick the "unknown" text remains.
    if (contact->GetAttribute(IMContact::kAttrNick, nick)) name = *nick;
  }
  return name;
}
