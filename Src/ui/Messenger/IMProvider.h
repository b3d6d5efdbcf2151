#pragma once
// IMProvider: a plug-in that turns the people one service reports into contacts and announces
// them to the messenger. The contacts are kept in a list whose elements never move while others
// come and go, since the messenger's buddies point at them; a contact's identity is dropped from
// the messenger before its record is destroyed. By default every change of availability drops
// all contacts (ResetContacts); concrete providers rebuild theirs there.
// Rules: main thread only.
#include <list>

#include "ui/Messenger/IMContact.h"
#include "ui/Messenger/IMPlugin.h"
#include "zorez/Text/kvString.h"

class IMProvider : public IMPluginProcessor {
 public:
  // Names other parts compare against.
  static constexpr const char16_t* kPresenceName = u"ProvGP";

  IMProvider(IMMessenger* messenger, const kv::kvString& name) : IMPluginProcessor(messenger), m_sName(name) {}
  // Removes every contact through the base RemoveContact (a derived class is gone by then).
  ~IMProvider() override;

  void OnAvailable() override { ResetContacts(); }
  void OnUnavailable() override { ResetContacts(); }

  // Keeps a copy, announces the copy to the messenger and returns it.
  virtual IMContact* AddContact(const IMContact& contact);
  // Tells the messenger first, then destroys every stored contact of that identity.
  virtual void RemoveContact(const IMContactId& id);
  virtual void RemoveAllContacts();
  virtual void ResetContacts() { RemoveAllContacts(); }

  // The first stored contact of that identity, null when none.
  IMContact* FindContact(const IMContactId& id);
  const kv::kvString& GetName() const { return m_sName; }
  const std::list<IMContact>& GetContacts() const { return m_Contacts; }

 protected:
  // Keeps a copy without announcing it (a derived provider announces once it is complete).
  IMContact* StoreContact(const IMContact& contact) { return &m_Contacts.emplace_back(contact); }

 private:
  void RemoveContactHere(const IMContactId& id);

  std::list<IMContact> m_Contacts;
  kv::kvString m_sName;
};
