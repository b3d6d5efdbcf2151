#include "ui/Messenger/IMProvider.h"

#include <algorithm>

#include "ui/Messenger/IMMessenger.h"

IMProvider::~IMProvider() {
  while (!m_Contacts.empty()) RemoveContactHere(IMContactId(m_Contacts.front().GetId()));
}

IMContact* IMProvider::AddContact(const IMContact& contact) {
  IMContact* stored = StoreContact(contact);
  if (m_pMessenger != nullptr) m_pMessenger->OnContactAdded(stored);
  return stored;
}

void IMProvider::RemoveContact(const IMContactId& id) { RemoveContactHere(id); }

void IMProvider::RemoveContactHere(const IMContactId& id) {
  if (m_pMessenger != nullptr) m_pMessenger->OnContactRemoved(id, m_sName);
  m_Contacts.remove_if([&](const IMContact& contact) { return contact.GetId() == id; });
}

void IMProvider::RemoveAllContacts() {
  while (!m_Contacts.empty()) {
    // A copy: the removal destroys the record the identity is read from.
    const IMContactId id(m_Contacts.front().GetId());
    const size_t before = m_Contacts.size();
    RemoveContact(id);
    // An override that kept the contacts must not hold the loop forever: the base removes them.
    if (m_Contacts.size() >= before) RemoveContactHere(id);
  }
}

IMContact* IMProvider::FindContact(const IMContactId& id) {
  const auto found = std::find_if(m_Contacts.begin(), m_Contacts.end(),
                                  [&](const IMContact& contact) { return contact.GetId() == id; });
  return found != m_Contacts.end() ? &*found : nullptr;
}
