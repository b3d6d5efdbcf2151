#pragma once
// UILANChat: the chat panel of the LAN pages. A typed line goes through the online engine's chat
// service to the browsed address of each recipient, as the text "from=%s\nmsg=%s\nroom=%d" with
// the name and the message escaped as the key/value store escapes values (a typed "%" or a pasted
// line break arrives as typed and adds no key); it is shown at once in the own list.
// A received line is shown when it is of the panel's room (a panel without a room shows none)
// and came from an address that the server browser lists, under that entry's nick: the "from" a
// line carries is the sender's own claim and is not believed. Other lines are dropped. The
// address is read from the connection the line came in on, while the GT2 layer still knows it.
// Rules: main thread only; the services are reached under the online engine's lock, the browsed
// list under the server browser's lock as well.
#include <cstdint>
#include <functional>
#include <vector>

#include "app/Transport/hrxSession.h"
#include "ui/Multiplayer/UIChat.h"

namespace gs {
class appNetLayerGT2;
}

class UILANChat : public UIChat {
 public:
  static constexpr int32_t kNoRoom = -1;
  // The query/report row of the local player's nick.
  static constexpr int32_t kNickKey = 0;
  // The "a.b.c.d:port" a message's transport route came from; "" when unknown. Asked only for a
  // message the chat service recorded no address for (SenderAddress).
  using SenderResolver = std::function<kv::kvString(const TransportRoute&)>;

  // Makes the chat service, the query/report and the server-browser wrappers when missing and
  // listens to the service's received messages.
  UILANChat(kv::XWin* parent, const kv::kvString& name);
  ~UILANChat() override;

  kv::kvString GetClassName() const override;

  void SetRoom(int32_t room) { m_nRoom = room; }
  int32_t GetRoom() const { return m_nRoom; }
  void ClearRecipients() { m_Recipients.clear(); }
  // Appends the unique id unless it is the local player's own.
  void AddRecipient(const kv::kvString& uniqueId);
  const std::vector<kv::kvString>& GetRecipients() const { return m_Recipients; }

  void OnChatMessage();

  // The text a line travels as.
  static kv::kvString FormatLine(const kv::kvString& name, const kv::kvString& text, int32_t room);
  // The address of a route of the published online engine's GT2 layer (or of the given layer),
  // "" for any other route or a connection the layer no longer knows.
  static kv::kvString GT2SenderAddress(const TransportRoute& route);
  static kv::kvString GT2SenderAddress(gs::appNetLayerGT2* layer, const TransportRoute& route);
  // Replaces the sender look-up (tests); an empty one restores GT2SenderAddress.
  void SetSenderResolver(SenderResolver resolver);

 protected:
  void SendText(const kv::kvString& text) override;

 private:
  // The nick of the browsed entry at the address; false when no entry has it.
  static bool FindBrowsedNick(const kv::kvString& address, kv::kvString& nick);

  std::vector<kv::kvString> m_Recipients;
  int32_t m_nRoom = kNoRoom;
  SenderResolver m_resolveSender;
};
