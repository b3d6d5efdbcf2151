#pragma once
// IMContact: one provider's record of one person: its identity and numbered attribute texts.
// Contacts are values: a provider fills one and hands it to IMProvider::AddContact, which keeps
// the copy that the messenger's buddies point at.
// Rules: main thread only.
#include <cstdint>
#include <map>

#include "ui/Messenger/IMContactId.h"
#include "zorez/Text/kvString.h"

class IMProvider;

class IMContact {
 public:
  // Attribute keys (what each text means is written where the providers set them).
  static constexpr int32_t kAttrProvider = 0;     // the provider's name
  static constexpr int32_t kAttrKind = 1;         // the identity's kind
  static constexpr int32_t kAttrId = 2;           // the identity's id text
  static constexpr int32_t kAttrNick = 3;         // the name shown for the person
  static constexpr int32_t kAttrStatus = 4;       // "0" online, "1" offline
  static constexpr int32_t kAttrLocalUser = 5;    // present only on the local user's contact
  static constexpr int32_t kAttrAddress = 6;      // session address as key/value text
  static constexpr int32_t kAttrRoomNick = 0x1101;
  static constexpr int32_t kAttrAllPlayers = 0x1201;
  static constexpr int32_t kAttrOwnTeam = 0x1202;
  static constexpr int32_t kAttrTeam = 0x1203;
  static constexpr int32_t kAttrFriendRequest = 0x1301;  // "1" asks to become a buddy, "2" asks again

  // Sets attributes 1 and 2 from the identity and 0 from the provider's name (none without one).
  IMContact(IMProvider* provider, const IMContactId& id);
  IMContact(const IMContact&) = default;
  IMContact& operator=(const IMContact&) = default;
  virtual ~IMContact() = default;

  // Inserts the key or replaces its text.
  void SetAttribute(int32_t key, const kv::kvString& text);
  // True and `out` pointing at the stored text when the key is present; else false, `out` untouched.
  bool GetAttribute(int32_t key, const kv::kvString*& out) const;

  const IMContactId& GetId() const { return m_Id; }
  IMProvider* GetProvider() const { return m_pProvider; }

 private:
  IMProvider* m_pProvider;
  std::map<int32_t, kv::kvString> m_Attributes;
  IMContactId m_Id;
};
