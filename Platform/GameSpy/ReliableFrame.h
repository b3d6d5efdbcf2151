#pragma once
// The frames of the kit's reliable UDP protocol (docs/ReliableUdp.md): writing them and reading
// them from outside bytes. Every datagram whose first byte is kFrameMark is the kit's; the mark is
// none of the first bytes of the traffic that shares the socket (0xFE of queries, ';' of reports,
// 0xFD of NAT negotiation).
// Rules: ReadFrame checks the size and every field before it gives a frame; the payload points
// into the given bytes.
#include <cstddef>
#include <cstdint>

namespace platform::gamespy {

inline constexpr uint8_t kFrameMark = 0xC7;

enum class FrameType : uint8_t {
  kConnect = 1,     // header only: asks for a connection under the sender's session number
  kAccept = 2,      // header only
  kReject = 3,      // header only
  kPiece = 4,       // reliable: sequence number, the last (or only) piece of a message
  kPieceMore = 5,   // reliable: sequence number, a piece that more pieces of the message follow
  kUnreliable = 6,  // a whole message, no sequence number
  kAck = 7,         // next expected sequence number, then a bit per piece received after it
  kClose = 8,       // header only
};

inline constexpr size_t kHeaderBytes = 6;            // mark, type, session (uint32 little-endian)
inline constexpr size_t kPieceHeaderBytes = 10;      // header, sequence number
inline constexpr size_t kAckBytes = 14;              // header, next expected, 32 bits of pieces after it
inline constexpr size_t kMaxFrameBytes = kPieceHeaderBytes + 1400;

struct Frame {
  FrameType type = FrameType::kConnect;
  uint32_t session = 0;
  uint32_t sequence = 0;   // kPiece, kPieceMore: the piece's number; kAck: the next expected
  uint32_t received = 0;   // kAck: bit i set when piece (next expected + 1 + i) has arrived
  const uint8_t* payload = nullptr;
  size_t payloadSize = 0;
};

enum class ReadResult { kFrame, kNotOurs, kMalformed };

// Reads one datagram: kNotOurs when it does not begin with the mark (an empty one too),
// kMalformed when it has the mark but a wrong size, type or field (session 0, an empty kPieceMore,
// a payload over `maxPayload`).
ReadResult ReadFrame(const uint8_t* bytes, size_t size, size_t maxPayload, Frame& frame);

// Writes the header of a frame into `out` (kHeaderBytes) and returns kHeaderBytes.
size_t WriteHeader(uint8_t* out, FrameType type, uint32_t session);
// Writes a piece's header (kPieceHeaderBytes); the payload follows it.
size_t WritePieceHeader(uint8_t* out, bool last, uint32_t session, uint32_t sequence);
// Writes a whole acknowledgement (kAckBytes).
size_t WriteAck(uint8_t* out, uint32_t session, uint32_t nextExpected, uint32_t received);

inline void PutU32(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
  out[2] = static_cast<uint8_t>(value >> 16);
  out[3] = static_cast<uint8_t>(value >> 24);
}
inline uint32_t GetU32(const uint8_t* in) {
  return uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
}

// Sequence numbers wrap: a is before b when the signed distance from a to b is positive.
inline int32_t SequenceDistance(uint32_t from, uint32_t to) { return static_cast<int32_t>(to - from); }

// NAT-negotiation packets: the magic, a version byte, a type byte, the cookie (int32
// little-endian), the client index; the punch (type kNatPunch) is the only one the kit sends.
inline constexpr uint8_t kNatVersion = 3;
inline constexpr uint8_t kNatPunch = 0x80;
inline constexpr size_t kNatPacketBytes = 13;
struct NatPacket {
  uint8_t version = 0;
  uint8_t type = 0;
  int32_t cookie = 0;
  uint8_t clientIndex = 0;
};
// Reads a NAT-negotiation packet: false unless it has the magic, is at least kNatPacketBytes and
// at most 512 bytes long.
bool ReadNatPacket(const uint8_t* bytes, size_t size, NatPacket& packet);
size_t WriteNatPacket(uint8_t* out, const NatPacket& packet);

}  // namespace platform::gamespy
