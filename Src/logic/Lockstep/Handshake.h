#pragma once
// logic::protocol::Handshake: the key/value record of the join handshake, one request or one
// response at a time. A request names itself under "_cmd"; a response carries its result code
// under "_code" (1 success) and may give a reason under "_responce". The record travels inside a
// ServerHandshake (request) or a ClientHandshake (response), written with the record's own
// simple archive. HandshakeSync adds the blocking exchange of one request for its response.
// Rules: one thread, the one that processes the stream's events. A record is reused for every
// step: MakeRequest and MakeResponse empty it first, Send empties it after building the command.
#include <cstdint>

#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Text/kvDataStorage.h"

namespace logic {
class CommunicationStream;
}

namespace logic::protocol {

class Handshake : public kv::kvDataStorage {
 public:
  // Record kinds.
  static constexpr int32_t kEmpty = 0;
  static constexpr int32_t kResponse = 1;
  static constexpr int32_t kRequest = 2;
  // Result codes.
  static constexpr int32_t kCodeSuccess = 1;
  // No free client slot; also what a response without "_code" counts as.
  static constexpr int32_t kCodeNoFreeSlot = static_cast<int32_t>(0x80010000u);
  static constexpr int32_t kCodeRefused = static_cast<int32_t>(0x80020000u);

  Handshake();
  Handshake(const Handshake&) = delete;
  Handshake& operator=(const Handshake&) = delete;

  // Empties the record and names the request; kind request.
  void MakeRequest(const char16_t* name);
  // Empties the record and sets the code and, when given, the reason text; kind response.
  void MakeResponse(int32_t code, const char16_t* text = nullptr);
  // True when "_cmd" (">Empty<" when missing) equals the name exactly.
  bool IsCommand(const char16_t* name) const;
  // The response's code; kCodeNoFreeSlot when it has none.
  int32_t GetCode() const { return GetInt(u"_code", kCodeNoFreeSlot); }

  // Sends the record as a ClientHandshake (kind response) or a ServerHandshake (kind request) to
  // the session and empties it (kind empty). False for any other kind, an archive failure or a
  // failed transport send.
  bool Send(int32_t session);
  // Send to the stream's session; false when it has none.
  bool SendToStream(CommunicationStream& stream);
  // Waits for one packet of the stream (at most its time-out) and, when this record waits for a
  // response (kind request) and the packet is a ClientHandshake, takes its text. False otherwise.
  bool Receive(CommunicationStream& stream);

  int32_t GetKind() const { return m_kind; }
  // The result of the last send or receive.
  bool IsDone() const { return m_done; }

 protected:
  bool m_done = false;
  int32_t m_kind = kEmpty;
  ArchiveHolder m_archive;  // the simple archive that writes and reads the carrying command
};

class HandshakeSync : public Handshake {
 public:
  // Sends the request and waits for its response; true only when one arrived with code 1.
  bool Exchange(CommunicationStream& stream);
};

}  // namespace logic::protocol
