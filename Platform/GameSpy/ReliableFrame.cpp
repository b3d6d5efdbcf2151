#include "platform/GameSpy/ReliableFrame.h"

#include <cstring>

#include "platform/GameSpy/GameSpy.h"

namespace platform::gamespy {

ReadResult ReadFrame(const uint8_t* bytes, size_t size, size_t maxPayload, Frame& frame) {
  if (size == 0 || bytes[0] != kFrameMark) return ReadResult::kNotOurs;
  if (size < kHeaderBytes) return ReadResult::kMalformed;
  frame = Frame{};
  frame.session = GetU32(bytes + 2);
  if (frame.session == 0) return ReadResult::kMalformed;
  switch (bytes[1]) {
    case static_cast<uint8_t>(FrameType::kConnect):
    case static_cast<uint8_t>(FrameType::kAccept):
    case static_cast<uint8_t>(FrameType::kReject):
    case static_cast<uint8_t>(FrameType::kClose):
      if (size != kHeaderBytes) return ReadResult::kMalformed;
      frame.type = static_cast<FrameType>(bytes[1]);
      return ReadResult::kFrame;
    case static_cast<uint8_t>(FrameType::kPiece):
    case static_cast<uint8_t>(FrameType::kPieceMore): {
      if (size < kPieceHeaderBytes) return ReadResult::kMalformed;
      frame.type = static_cast<FrameType>(bytes[1]);
      frame.sequence = GetU32(bytes + kHeaderBytes);
      frame.payload = bytes + kPieceHeaderBytes;
      frame.payloadSize = size - kPieceHeaderBytes;
      if (frame.payloadSize > maxPayload) return ReadResult::kMalformed;
      if (frame.type == FrameType::kPieceMore && frame.payloadSize == 0) return ReadResult::kMalformed;
      return ReadResult::kFrame;
    }
    case static_cast<uint8_t>(FrameType::kUnreliable):
      frame.type = FrameType::kUnreliable;
      frame.payload = bytes + kHeaderBytes;
      frame.payloadSize = size - kHeaderBytes;
      if (frame.payloadSize > maxPayload) return ReadResult::kMalformed;
      return ReadResult::kFrame;
    case static_cast<uint8_t>(FrameType::kAck):
      if (size != kAckBytes) return ReadResult::kMalformed;
      frame.type = FrameType::kAck;
      frame.sequence = GetU32(bytes + kHeaderBytes);
      frame.received = GetU32(bytes + kHeaderBytes + 4);
      return ReadResult::kFrame;
    default:
      return ReadResult::kMalformed;
  }
}

size_t WriteHeader(uint8_t* out, FrameType type, uint32_t session) {
  out[0] = kFrameMark;
  out[1] = static_cast<uint8_t>(type);
  PutU32(out + 2, session);
  return kHeaderBytes;
}

size_t WritePieceHeader(uint8_t* out, bool last, uint32_t session, uint32_t sequence) {
  WriteHeader(out, last ? FrameType::kPiece : FrameType::kPieceMore, session);
  PutU32(out + kHeaderBytes, sequence);
  return kPieceHeaderBytes;
}

size_t WriteAck(uint8_t* out, uint32_t session, uint32_t nextExpected, uint32_t received) {
  WriteHeader(out, FrameType::kAck, session);
  PutU32(out + kHeaderBytes, nextExpected);
  PutU32(out + kHeaderBytes + 4, received);
  return kAckBytes;
}

bool ReadNatPacket(const uint8_t* bytes, size_t size, NatPacket& packet) {
  if (size < kNatPacketBytes || size > 512) return false;
  if (std::memcmp(bytes, kNatMagic, sizeof kNatMagic) != 0) return false;
  packet.version = bytes[6];
  packet.type = bytes[7];
  packet.cookie = static_cast<int32_t>(GetU32(bytes + 8));
  packet.clientIndex = bytes[12];
  return true;
}

size_t WriteNatPacket(uint8_t* out, const NatPacket& packet) {
  std::memcpy(out, kNatMagic, sizeof kNatMagic);
  out[6] = packet.version;
  out[7] = packet.type;
  PutU32(out + 8, static_cast<uint32_t>(packet.cookie));
  out[12] = packet.clientIndex;
  return kNatPacketBytes;
}

}  // namespace platform::gamespy
