#pragma once
// IMChatProtocol: the messenger's protocol over the LAN chat service ("ProtChat", eventer
// "IMProtocolChat"): a text to an "SB" contact goes as one line to the browsed address of its
// unique id, "uid=%s\nid=%d\nmsg=%s\nparams=%s\nroom=%d\n" with the own unique id, a random message
// id, the text, the target (empty for a direct line; "all" or "myteam" for the game chat) and the
// room 4. Uid, text and target are escaped as the key/value store escapes values, so a pasted line
// break or "params=all" stays inside its value and a typed "%25" arrives as typed.
// - A received line of room 4 with a uid is passed on only when the browser lists that uid at the
//   very address the line came from: the uid is the sender's own claim. A line with a target is a
//   game message and dropped here (the LAN game protocol takes it).
// - Available while the chat service exists and browsing and reporting run.
// Rules: main thread only; every service access takes the online engine's lock, then the
// service's.
#include <cstdint>
#include <functional>

#include "app/Transport/hrxSession.h"
#include "ui/Messenger/IMProtocol.h"
#include "zorez/Events/kvEventer.h"
#include "zorez/Text/kvString.h"

class IMChatProtocol : public IMProtocol, public kv::kvEventer {
 public:
  static constexpr const char16_t* kName = u"ProtChat";
  static constexpr int32_t kRoom = 4;
  // The "a.b.c.d:port" a line's transport route came from; "" when unknown. Asked only for a line
  // the chat service recorded no address for (SenderAddress).
  using SenderResolver = std::function<kv::kvString(const TransportRoute&)>;

  explicit IMChatProtocol(IMMessenger* messenger);
  ~IMChatProtocol() override;

  bool IsAvailable() override;
  void OnAvailable() override;
  void OnUnavailable() override;
  // False when unavailable or for another kind than "SB"; else SendToPlayer.
  bool SendMessage(const IMContact& to, const char16_t* text) override;
  // A received line that passed the checks; one with a target is dropped here.
  virtual void OnIncomingMessage(const char16_t* uid, const char16_t* text, const char16_t* target, int32_t messageId);

  // One line to the browsed address of the key; false without the services or the entry.
  bool SendToPlayer(const char16_t* key, const char16_t* text, const char16_t* target);
  // The text a line travels as.
  static kv::kvString FormatLine(const kv::kvString& uid, int32_t messageId, const kv::kvString& text,
                                 const kv::kvString& target);
  // Replaces the sender look-up (tests: several copies share one process); an empty one restores
  // the published engine's GT2 layer.
  void SetSenderResolver(SenderResolver resolver);

 private:
  void OnChatMessage();
  // The browser lists the uid at that address.
  static bool IsBrowsedAt(const kv::kvString& uid, const kv::kvString& address);

  SenderResolver m_resolveSender;
};
