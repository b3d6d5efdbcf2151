/*
 * Keeps an ordered list of borrowed contact pointers, whose first entry sets the identity that
 * unforced additions must match.
 */
#include "ui/Messenger/IMBuddy.h"

#include <algorithm>

#include "ui/Messenger/IMProvider.h"

bool IMBuddy::AddContact(IMContact* contact, bool force) {
  if (contact == nullptr) return false;
  if (m_Contacts.empty() || force || m_Contacts.front()->GetId() == contact->GetId()) {
    // Duplicates are not filtered: a pointer added twice is stored twice.
    m_Contacts.push_back(contact);
    return true;
  }
  return false;
}

void IMBuddy::RemoveContact(const IMContactId& id, const kv::kvString& providerName) {
  // The same identity from another provider stays, and a contact without a provider is not removed
  // here.
  std::erase_if(m_Contacts, [&](const IMContact* contact) {
    const IMProvider* provider = contact->GetProvider();
    return contact->GetId() == id && provider != nullptr && provider->GetName() == providerName;
  });
}

IMContact* IMBuddy::FindContact(const IMContactId& id) const {
  const auto found = std::find_if(m_Contacts.begin(), m_Contacts.end(),
                                  [&](const IMContact* contact) { return contact->GetId() == id; });
  return found != m_Contacts.end() ? *found : nullptr;
}

const kv::kvString* IMBuddy::FindAttribute(int32_t key) const {
  for (const IMContact* contact : m_Contacts) {
    const kv::kvString* text = nullptr;
    // A key present with an empty text still ends the search.
    if (contact->GetAttribute(key, text)) return text;
  }
  return nullptr;
}
