#pragma once
// IMBuddy: one person as the messenger shows it: the contacts of every provider whose identity
// equals that of the buddy's first contact, in the order they came. The contacts belong to their
// providers; a provider tells the messenger before it drops one, so no pointer here outlives its
// contact.
// Rules: main thread only.
#include <cstdint>
#include <vector>

#include "ui/Messenger/IMContact.h"

class IMBuddy {
 public:
  explicit IMBuddy(uint32_t key) : m_nKey(key) {}
  IMBuddy(const IMBuddy&) = default;
  IMBuddy& operator=(const IMBuddy&) = default;
  virtual ~IMBuddy() = default;

  // Takes the contact when the buddy is empty, when its identity equals the first contact's, or
  // when forced; false (nothing changed) otherwise.
  virtual bool AddContact(IMContact* contact, bool force);
  // Drops every contact of that identity made by the provider of that name.
  virtual void RemoveContact(const IMContactId& id, const kv::kvString& providerName);
  virtual bool HasContacts() const { return !m_Contacts.empty(); }
  // Forgets the contacts (they stay with their providers).
  virtual void Clear() { m_Contacts.clear(); }

  // The first contact of that identity, null when none.
  IMContact* FindContact(const IMContactId& id) const;
  // The text of the first contact, in order, that has the key; null when none has it.
  const kv::kvString* FindAttribute(int32_t key) const;
  uint32_t GetKey() const { return m_nKey; }
  const std::vector<IMContact*>& GetContacts() const { return m_Contacts; }

 private:
  uint32_t m_nKey;
  std::vector<IMContact*> m_Contacts;
};
