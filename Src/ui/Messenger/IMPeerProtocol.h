#pragma once
// IMPeerProtocol: the messenger's protocol over the peer chat's private messages ("ProtPeer"): it
// sends to "GS" contacts whose profile is in the group room, and hands received private messages
// to the messenger as messages from the sender's group-room profile to nobody. The text travels
// as target, U+00A0, text: the target is empty for a private message and names the game chat's
// receivers otherwise ("all", "myteam"), which only the game protocol handles. A U+00A0 typed
// into a text is dropped before sending, so it cannot make a target.
// - Available while the player is in the group room.
// Rules: main thread only; every wrapper access takes the online engine's lock, then the
// wrapper's.
#include <cstdint>

#include "ui/Messenger/IMProtocol.h"
#include "zorez/Events/kvEventer.h"
#include "zorez/Text/kvString.h"

class IMPeerProtocol : public IMProtocol, public kv::kvEventer {
 public:
  static constexpr const char16_t* kName = u"ProtPeer";
  static constexpr char16_t kSeparator = u'\u00A0';

  explicit IMPeerProtocol(IMMessenger* messenger);
  ~IMPeerProtocol() override;

  bool IsAvailable() override;
  void OnAvailable() override;
  void OnUnavailable() override;
  // False when unavailable, for another kind than "GS" or a profile not in the group room.
  bool SendMessage(const IMContact& to, const char16_t* text) override;
  // A received message split at its first U+00A0; a message with a target is dropped here.
  virtual void OnIncomingMessage(const char16_t* nick, const char16_t* text, const char16_t* target, int32_t messageId);

  // The wire text (target, U+00A0, text) to the nick; true when the wrapper answered 3.
  bool SendToPlayer(const char16_t* nick, const char16_t* text, const char16_t* target);
  // The group-room player of that nick's profile, 0 when none.
  static int32_t GetProfileByNick(const char16_t* nick);
  // The room nick of the group-room player with that profile, empty when none.
  static kv::kvString GetNickByProfile(int32_t profile);

 private:
  // "PeerWrapper.Message": a private message has no "room".
  void OnPeerMessage();
};
