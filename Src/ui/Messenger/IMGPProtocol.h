#pragma once
// IMGPProtocol: the messenger's protocol over the presence service ("ProtPeer"): it sends buddy
// messages to "GS" contacts and hands received buddy messages to the messenger as messages from
// the profile to nobody, with the wrapper's message uid. While it is not listening the presence
// wrapper queues the buddy messages; becoming available it listens and lets the wrapper deliver
// them in the order they came.
// - Available while the online engine's presence wrapper is connected and the local player's own
//   status is not offline (0).
// - A profile that is no buddy gets nothing: the wrapper would send nothing and still answer
//   done, so the protocol declines and the messenger tries the next protocol.
// Rules: main thread only; every wrapper access takes the online engine's lock first.
#include "ui/Messenger/IMProtocol.h"
#include "zorez/Events/kvEventer.h"

// The presence plug-ins' availability: the online engine's presence wrapper is connected and the
// local player's own status is not offline. Takes the engine's lock.
bool IsPresenceUsable();

class IMGPProtocol : public IMProtocol, public kv::kvEventer {
 public:
  static constexpr const char16_t* kName = u"ProtPeer";

  explicit IMGPProtocol(IMMessenger* messenger);
  ~IMGPProtocol() override;

  bool IsAvailable() override;
  void OnAvailable() override;
  void OnUnavailable() override;
  // False when unavailable, for another kind than "GS", an id that is no profile, a profile that
  // is no buddy, or when the wrapper does not answer 3.
  bool SendMessage(const IMContact& to, const char16_t* text) override;

 private:
  // "GPWrapper.BuddyMessage": "profile", "message", "uid".
  void OnBuddyMessage();
};
