#pragma once
// IMGPProvider: the messenger's provider over the presence service ("ProvGP"): the local player's
// buddies and the profiles that ask to become one, as "GS" contacts of their profile, the
// messenger's friends. A contact names the unique nick (else the nick), is offline ("1") for the
// status 0, marks the local player's own profile, and carries the request kind: 1 a request from
// a profile that is no buddy, 2 a buddy that asked again. An incoming request and a revocation add
// a system line to the history, named after the messenger's buddy of that profile.
// - Available as the presence protocol is: the wrapper connected, the own status not offline.
// - While available the contacts mirror the wrapper's buddy and request tables; they go when it
//   stops being available.
// Rules: main thread only; every wrapper access takes the online engine's lock, then the
// wrapper's.
#include <cstdint>

#include "ui/Messenger/IMProvider.h"
#include "zorez/Events/kvEventer.h"

namespace gs {
struct BuddyInfo;
}

class IMGPProvider : public IMProvider, public kv::kvEventer {
 public:
  // The request kinds of the contacts' request attribute.
  static constexpr int32_t kNoRequest = 0;
  static constexpr int32_t kRequestFromOther = 1;
  static constexpr int32_t kRequestFromBuddy = 2;

  explicit IMGPProvider(IMMessenger* messenger);
  ~IMGPProvider() override;

  bool IsAvailable() override;
  // The contacts again, then the three buddy events are heard.
  void OnAvailable() override;
  // Nothing is heard any more; the contacts go.
  void OnUnavailable() override;
  // Every contact again from the tables: each buddy (kind 2 when it has a request), then each
  // request of a profile that is no buddy (kind 1).
  void ResetContacts() override;
  // The contact of a record: null without a record, for the profile 0 or without any nick.
  virtual IMContact* CreateContact(const gs::BuddyInfo* record, int32_t requestKind);
  // The profile's contact made again from the tables; null when neither lists it.
  virtual IMContact* RefreshBuddy(int32_t profile);

 private:
  void OnBuddyChanged();
  void OnBuddyRequest();
  void OnBuddyRevoke();
  // The "profile" of the event being handled, 0 when unavailable or without one.
  int32_t EventProfile();
  // The system line of the localised text filled with the display name of the profile's buddy;
  // nothing without a messenger or a buddy.
  void Announce(int32_t profile, const char16_t* key);
};
