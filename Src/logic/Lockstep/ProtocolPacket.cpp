/*
 * Packs commands into archive payloads and unpacks received packets. Sending wraps runs of
 * commands in containers, encodes each through SaveTopLevel and hands the bytes to the transport
 * callback; receiving reads the transport header into the context and passes the rest to
 * LoadTopLevel. Both passes reach the object through a plain function pointer and an untyped
 * variable, so only the thin templates know the command family.
 */
#include "logic/Lockstep/ProtocolPacket.h"

#include <algorithm>
#include <optional>
#include <string>

#include "logic/Core/CommandContainer.h"

#include "zorez/Archive/ArchiveFailureCapture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Stream/kvMemStream.h"

namespace logic::cmd::protocol {

namespace detail {

// OwnedItem casts var straight back to a unique_ptr of its own type, so item and var must be
// chosen for the same type.
bool SaveTopLevel(kv::Archive& ar, std::vector<uint8_t>& out, void (*item)(kv::Archive&, void*), void* var) {
  kv::kvMemStream stream;
  bool ok = false;
  {
    kv::Rebind(ar, stream, false);
    kv::ArchiveScope scope(ar);
    item(ar, var);
    scope.End();
    ok = kv::Archive::SerializeVersioned(ar) == 0;
  }
  kv::kvMemStream idle;
  kv::Rebind(ar, idle, true);
  out = ok ? stream.ToBytes() : std::vector<uint8_t>{};
  return ok;
}

bool LoadTopLevel(kv::Archive& ar, const uint8_t* data, size_t size, void (*item)(kv::Archive&, void*), void* var,
                  const char* where, std::string* reason) {
  // The stream's size is 32 bits wide; without the upper limit, 4294967297 bytes would be taken as
  // 1.
  if (data == nullptr || size == 0 || size > UINT32_MAX) {
    if (reason != nullptr) *reason = "an empty or oversized message";
    else kv::kvLog::ErrorA("%s: an empty or oversized message was dropped", where);
    return false;
  }
  // The stream reads the caller's bytes in place and never writes them.
  kv::kvMemStream stream(const_cast<uint8_t*>(data), static_cast<uint32_t>(size), false);
  bool ok = false;
  std::optional<kv::ArchiveFailureCapture> capture;
  // Set up before the pass, so that a failure inside it can be collected for the caller.
  if (reason != nullptr) capture.emplace();
  {
    kv::Rebind(ar, stream, true);
    kv::ArchiveScope scope(ar);
    item(ar, var);
    scope.End();
    ok = kv::Archive::SerializeVersioned(ar) == 0;
  }
  kv::kvMemStream idle;
  kv::Rebind(ar, idle, true);
  if (ok) return true;
  if (reason != nullptr) *reason = capture->Reason().empty() ? std::string("the message does not decode") : capture->Reason();
  else kv::kvLog::ErrorA("%s: a message that does not decode was dropped", where);
  return false;
}

}  // namespace detail

template <class P>
bool EncodeCommand(std::unique_ptr<Command<P>>& command, std::vector<uint8_t>& out) {
  SimpleArchive ar;
  return EncodeOwned(ar, command, out);
}

template <class P>
size_t SendInPackets(std::vector<std::unique_ptr<Command<P>>>& commands, size_t payloadLimit, const PacketSend& send,
                     const char16_t* where) {
  // Null entries go first, so that the counts and the returned total cover real commands only.
  std::erase(commands, nullptr);
  const size_t most = CommandContainer<P>::kMaxCommands;
  size_t sent = 0;
  // Commands of one burst are mostly alike: the next packet starts with as many as the last one
  // that fitted, and a packet too large (or one that cannot be written) takes its commands back
  // and tries half as many.
  size_t fitted = most;
  // With 10 like commands, a container limit of at least 10 and packets that hold 4, the sizes
  // tried are 10, 5 and 3; the 3 fits, and the rest go as 3, 3 and 1. The starting size never
  // grows again during the call.
  for (size_t at = 0; at < commands.size();) {
    size_t count = std::min(commands.size() - at, fitted);
    std::vector<uint8_t> bytes;
    for (;;) {
      auto container = std::make_unique<CommandContainer<P>>();
      for (size_t i = at; i < at + count; ++i) container->Add(std::move(commands[i]));
      std::unique_ptr<Command<P>> packet = std::move(container);
      const bool encoded = EncodeCommand(packet, bytes);
      if (encoded && bytes.size() <= payloadLimit) break;
      // The container owns the commands by now, so they must return to their slots before a
      // smaller try. The cast holds because packet was made from a container just above.
      std::vector<std::unique_ptr<Command<P>>> taken = static_cast<CommandContainer<P>*>(packet.get())->TakeCommands();
      for (size_t i = 0; i < taken.size(); ++i) commands[at + i] = std::move(taken[i]);
      bytes.clear();
      // Halving 1 with rounding up gives 1 again, so a single command has to leave the loop here.
      if (count == 1) {
        kv::kvLog::Error(u"%s: a command %s; it is not sent", where,
                         encoded ? u"is larger than a packet" : u"cannot be written");
        break;
      }
      count = (count + 1) / 2;
    }
    if (!bytes.empty()) {
      fitted = count;
      if (send(bytes)) {
        sent += count;
      } else {
        kv::kvLog::Error(u"%s: the transport did not send a packet of %u commands (%u bytes)", where,
                         static_cast<uint32_t>(count), static_cast<uint32_t>(bytes.size()));
      }
    }
    // Moves on after a refusal too: the container was destroyed with its commands when the inner
    // loop ended, so none are left to pack again.
    at += count;
  }
  commands.clear();
  return sent;
}

template <class P>
std::unique_ptr<Command<P>> DecodePacket(const uint8_t* data, size_t size, P& context, std::string* reason) {
  constexpr const char* kWhere = "logic::cmd::protocol::DecodePacket";
  if (data == nullptr || size < kPacketHeaderBytes) {
    if (reason != nullptr) *reason = "the packet is shorter than its header";
    else kv::kvLog::ErrorA("%s: a packet shorter than its header was dropped", kWhere);
    return nullptr;
  }
  // Little-endian: bytes 01 00 00 00 give 1. The top byte is made unsigned first, as 0x80 or more
  // shifted by 24 would not fit an int. Both words stay set even if the body then fails to decode.
  context.header = static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24);
  context.session = static_cast<int32_t>(data[4] | data[5] << 8 | data[6] << 16 | static_cast<uint32_t>(data[7]) << 24);
  SimpleArchive ar;
  std::unique_ptr<Command<P>> command;
  if (!detail::LoadTopLevel(ar, data + kPacketHeaderBytes, size - kPacketHeaderBytes, &detail::OwnedItem<Command<P>>,
                            &command, kWhere, reason)) {
    command.reset();
  }
  return command;
}

// The template bodies are visible only here, so another command family needs its own
// instantiations here and extern declarations in the header.
template bool EncodeCommand<ServerParam>(std::unique_ptr<Command<ServerParam>>&, std::vector<uint8_t>&);
template bool EncodeCommand<ClientParam>(std::unique_ptr<Command<ClientParam>>&, std::vector<uint8_t>&);
template size_t SendInPackets<ServerParam>(std::vector<std::unique_ptr<Command<ServerParam>>>&, size_t,
                                          const PacketSend&, const char16_t*);
template size_t SendInPackets<ClientParam>(std::vector<std::unique_ptr<Command<ClientParam>>>&, size_t,
                                          const PacketSend&, const char16_t*);
template std::unique_ptr<Command<ServerParam>> DecodePacket<ServerParam>(const uint8_t*, size_t, ServerParam&, std::string*);
template std::unique_ptr<Command<ClientParam>> DecodePacket<ClientParam>(const uint8_t*, size_t, ClientParam&, std::string*);

}  // namespace logic::cmd::protocol
