#pragma once
// The packet form of the lock-step protocol. A packet, as the transport delivers it, is the
// 8-byte transport header {int32 1, int32 receiver's session} followed by a simple archive of one
// top-level owned command: a container of the receiver's family, or a single handshake command.
// Decoding is all or nothing: a short packet, truncated data, an unregistered class id, a class
// of the other family or a count beyond the bytes left drops the whole packet (one error record
// naming the caller) and nothing of it is applied; the receiver then closes the session.
// Rules: any thread; the archive passed in is used for one pass and left bound to nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logic/Core/Command.h"
#include "logic/Lockstep/ProtocolContext.h"
#include "zorez/Archive/Archive.h"

namespace logic::cmd::protocol {

// Bytes of the transport header before the archive.
inline constexpr size_t kPacketHeaderBytes = 8;

namespace detail {
// One saving or loading pass of a top-level owned pointer over the bytes; false when it failed.
// `where` names the caller in the error record of a failed load.
bool SaveTopLevel(kv::Archive& ar, std::vector<uint8_t>& out, void (*item)(kv::Archive&, void*), void* var);
// With `reason`, a failed load writes no record: the reason goes there for the caller's own.
bool LoadTopLevel(kv::Archive& ar, const uint8_t* data, size_t size, void (*item)(kv::Archive&, void*), void* var,
                  const char* where, std::string* reason = nullptr);
template <class T>
void OwnedItem(kv::Archive& ar, void* var) {
  ar.Member("", *static_cast<std::unique_ptr<T>*>(var));
}
}  // namespace detail

// The object as one top-level owned pointer (node word, object number, class id, its fields);
// false (out empty) when it cannot be archived.
template <class T>
bool EncodeOwned(kv::Archive& ar, std::unique_ptr<T>& object, std::vector<uint8_t>& out) {
  return detail::SaveTopLevel(ar, out, &detail::OwnedItem<T>, &object);
}

// The top-level owned pointer in the bytes, null when they do not decode (logged under `where`).
template <class T>
std::unique_ptr<T> DecodeOwned(kv::Archive& ar, const uint8_t* data, size_t size, const char* where) {
  std::unique_ptr<T> object;
  if (!detail::LoadTopLevel(ar, data, size, &detail::OwnedItem<T>, &object, where)) object.reset();
  return object;
}

// A command of family P sent as one packet payload with a simple archive (the transport puts its
// header before it).
template <class P>
bool EncodeCommand(std::unique_ptr<Command<P>>& command, std::vector<uint8_t>& out);

// Sends the commands, in order, in as many container packets as they need: each packet's payload
// fits `payloadLimit` bytes and holds at most a container's kMaxCommands commands, the most a
// receiver reads from one packet. `send` gets each packet's bytes and answers whether the transport
// took them. A command that cannot be written, or that alone is larger than a packet, is left out,
// and so is a packet the transport refused; each gets one error record naming `where`. The
// commands are taken (the list is empty afterwards); the answer is how many of them were sent.
using PacketSend = std::function<bool(const std::vector<uint8_t>& payload)>;
template <class P>
size_t SendInPackets(std::vector<std::unique_ptr<Command<P>>>& commands, size_t payloadLimit, const PacketSend& send,
                     const char16_t* where);

// Decodes a packet with its transport header into the command and the context's header words;
// null when the packet must be dropped. With `reason`, a dropped packet writes no record of its
// own: why it was dropped goes there, for the receiver's one record that names the sender too.
template <class P>
std::unique_ptr<Command<P>> DecodePacket(const uint8_t* data, size_t size, P& context, std::string* reason = nullptr);

// Decodes a packet and applies it with the context (the receiver set, the header words taken
// from the packet); the decoded command is deleted afterwards. False when the packet was dropped:
// nothing was applied and the caller closes the session.
template <class P>
bool ApplyPacket(const uint8_t* data, size_t size, P& context, std::string* reason = nullptr) {
  std::unique_ptr<Command<P>> command = DecodePacket(data, size, context, reason);
  if (!command) return false;
  command->Apply(context);
  return true;
}

extern template bool EncodeCommand<ServerParam>(std::unique_ptr<Command<ServerParam>>&, std::vector<uint8_t>&);
extern template bool EncodeCommand<ClientParam>(std::unique_ptr<Command<ClientParam>>&, std::vector<uint8_t>&);
extern template size_t SendInPackets<ServerParam>(std::vector<std::unique_ptr<Command<ServerParam>>>&, size_t,
                                                 const PacketSend&, const char16_t*);
extern template size_t SendInPackets<ClientParam>(std::vector<std::unique_ptr<Command<ClientParam>>>&, size_t,
                                                 const PacketSend&, const char16_t*);
extern template std::unique_ptr<Command<ServerParam>> DecodePacket<ServerParam>(const uint8_t*, size_t, ServerParam&,
                                                                                std::string*);
extern template std::unique_ptr<Command<ClientParam>> DecodePacket<ClientParam>(const uint8_t*, size_t, ClientParam&,
                                                                                std::string*);

}  // namespace logic::cmd::protocol
