#pragma once
// IMSBProvider: the messenger's provider over the LAN server browser ("ProvSB"): the browsed
// copies that only browse (status 0) as "SB" contacts of their unique id, named by their published
// name, online, the local copy marked, with the address the id resolves to. Copies of another
// version, without a name (the browser lists a copy that publishes none as "unnamed") or without an
// id are not listed. A derived provider (the LAN game's) takes other statuses.
// - Available while browsing runs and the copy sits in no LAN lobby; every new browsed list
//   rebuilds the contacts.
// Rules: main thread only; every wrapper access takes the online engine's lock, then the
// browser's.
#include <cstdint>

#include "ui/Messenger/IMProvider.h"
#include "zorez/Events/kvEventer.h"

namespace gs {
struct SBServerInfo;
}

class IMSBProvider : public IMProvider, public kv::kvEventer {
 public:
  static constexpr const char16_t* kName = u"ProvSB";

  explicit IMSBProvider(IMMessenger* messenger);
  // A derived provider's own name (its eventer's too).
  IMSBProvider(IMMessenger* messenger, const kv::kvString& name);
  ~IMSBProvider() override;

  bool IsAvailable() override;
  void OnAvailable() override;
  void OnUnavailable() override;
  void ResetContacts() override;
  // The contact of a browsed entry; null for an empty key, another version or an empty name.
  virtual IMContact* CreateContact(const kv::kvString& key, const gs::SBServerInfo& entry);
  // The host statuses whose copies are listed: 0 ("browse") only.
  virtual bool AcceptsStatus(int32_t status) { return status == 0; }

 private:
  void OnListUpdated();
};
