/*
 * Turns a key/value record into a command, encodes it with the record's own archive and hands the
 * bytes to the transport; the way back decodes a packet and copies its text into the record. The
 * kind field steers both directions: MakeRequest or MakeResponse must come before Send, which
 * resets the kind to empty. Receive accepts an answer only while the kind is request, so a caller
 * that waits for one has to set it again after sending.
 */
#include "logic/Lockstep/Handshake.h"

#include <memory>
#include <vector>

#include "app/Transport/hrxTransport.h"
#include "logic/Game/CommunicationStream.h"
#include "logic/Lockstep/HandshakeCommands.h"
#include "logic/Lockstep/ProtocolPacket.h"
#include "zorez/Containers/kvBuffer.h"

namespace logic::protocol {

using cmd::protocol::ClientHandshake;
using cmd::protocol::ClientParam;
using cmd::protocol::ServerHandshake;
using cmd::protocol::ServerParam;

Handshake::Handshake() { m_archive.CreateSimple(); }

void Handshake::MakeRequest(const char16_t* name) {
  Clear();
  Set(u"_cmd", name);
  m_kind = kRequest;
}

void Handshake::MakeResponse(int32_t code, const char16_t* text) {
  Clear();
  SetInt(u"_code", code);
  if (text != nullptr) Set(u"_responce", text);
  m_kind = kResponse;
}

bool Handshake::IsCommand(const char16_t* name) const { return Get(u"_cmd", u">Empty<") == name; }

bool Handshake::Send(int32_t session) {
  std::vector<uint8_t> bytes;
  bool encoded = false;
  if (m_kind == kResponse) {
    // Built before Clear, which would otherwise leave the command an empty record. The record is
    // gone even if the send then fails, so a retry has to make it anew.
    std::unique_ptr<cmd::Command<ClientParam>> command = std::make_unique<ClientHandshake>(*this);
    Clear();
    m_kind = kEmpty;
    encoded = cmd::protocol::EncodeOwned(*m_archive.Get(), command, bytes);
  } else if (m_kind == kRequest) {
    std::unique_ptr<cmd::Command<ServerParam>> command = std::make_unique<ServerHandshake>(*this);
    Clear();
    m_kind = kEmpty;
    encoded = cmd::protocol::EncodeOwned(*m_archive.Get(), command, bytes);
  } else {
    // This exit leaves m_done at the result of the previous operation.
    return false;
  }
  hrxTransport* transport = hrxTransport::Instance();
  m_done = encoded && transport != nullptr &&
           transport->Send(session, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return m_done;
}

bool Handshake::SendToStream(CommunicationStream& stream) {
  if (stream.GetSession() == -1) return false;
  return Send(stream.GetSession());
}

bool Handshake::Receive(CommunicationStream& stream) {
  m_done = false;
  kv::kvBuffer packet;
  if (!stream.Receive(packet)) return false;
  std::unique_ptr<cmd::Command<ClientParam>> command = cmd::protocol::DecodeOwned<cmd::Command<ClientParam>>(
      *m_archive.Get(), reinterpret_cast<const uint8_t*>(packet.Data()), packet.Size(),
      "logic::protocol::Handshake::Receive");
  // The cast of a null pointer is null, so a packet that does not decode and one of another class
  // fail alike. The packet has been taken from the stream either way.
  const auto* answer = dynamic_cast<const ClientHandshake*>(command.get());
  if (m_kind != kRequest || answer == nullptr) return false;
  // Only the text is assigned through the base class; the archive and the kind stay, so the kind
  // is still request afterwards.
  static_cast<kv::kvDataStorage&>(*this) = answer->Record();
  m_done = true;
  return true;
}

bool HandshakeSync::Exchange(CommunicationStream& stream) {
  if (!SendToStream(stream)) return false;
  m_kind = kRequest;
  // After a refusal this is false, but the record keeps the received code and reason for the
  // caller to read.
  return Receive(stream) && GetCode() == kCodeSuccess;
}

}  // namespace logic::protocol
