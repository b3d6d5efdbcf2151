#pragma once
// The bytes the transport hands to a net layer and receives from one: the 8-byte packet header,
// the three control messages that open, accept and close sessions, and the XOR scrambler that
// covers every payload.
//
// Rules:
// - Every integer is a little-endian signed 32-bit value; text is UTF-16LE with a 0 unit at the end.
// - The header is never scrambled; the payload always is, with the same call in both directions.
// - Scrambling is obfuscation only. It gives no confidentiality and no integrity: nothing may rely
//   on it to keep data secret or to detect tampering.
// - Readers take bytes from a peer: every length, offset and text is checked before use and a
//   message that fails a check is reported as malformed, never read past its end.
// - Pure functions, no state: any thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TransportPacket {

// Header: {int32 kind, int32 target session id}.
constexpr int32_t kKind = 1;
constexpr size_t kHeaderSize = 8;
// The target id that addresses the receiver's control endpoint, and the id of no session.
constexpr int32_t kControlTarget = 0;
constexpr int32_t kNoSession = -1;
// Largest payload the transport sends or accepts (the same bound as the TCP framing).
constexpr size_t kMaxPayloadSize = 0x200000;
constexpr size_t kMaxPacketSize = kHeaderSize + kMaxPayloadSize;

// Control message types (first field of a packet addressed to target 0).
constexpr int32_t kConnectRequest = 1;
constexpr int32_t kClose = 2;
constexpr int32_t kAccept = 3;

// Fixed parts of the control messages; the text follows at the offset the message names.
constexpr size_t kConnectRequestTextOffset = 12;
constexpr size_t kCloseTextOffset = 16;
constexpr size_t kAcceptSize = 12;

// The close code the transport sends for an ordinary close and for a request it cannot read,
// and the code and text it sends when no endpoint has the requested service.
constexpr int32_t kCloseCodeNormal = 0;
constexpr int32_t kCloseCodeServiceNotFound = 2;
inline constexpr char16_t kServiceNotFoundText[] = u"$MSG_NETSERVICE_NOT_FOUND";

// The scrambling key: 64 bytes that every peer that is to talk to another must share.
constexpr size_t kScrambleKeySize = 64;
using ScrambleKey = std::array<uint8_t, kScrambleKeySize>;
// The key every copy of the program uses unless its configuration names another.
const ScrambleKey& DefaultScrambleKey();

void WriteInt32(uint8_t* at, int32_t value);
int32_t ReadInt32(const uint8_t* at);

// A data packet: header {1, target} followed by the payload, scrambled with the key.
// The caller's payload is not changed. Null payload with length 0 gives a header-only packet.
std::vector<uint8_t> BuildPacket(int32_t target, const uint8_t* payload, size_t length,
                                 const ScrambleKey& key);

// Control messages, unscrambled, exactly as long as their layout says (text with its 0 unit).
// Text is cut at its first 0 unit, so the message always ends with the single terminator.
std::vector<uint8_t> BuildConnectRequest(int32_t requesterId, std::u16string_view uri);
std::vector<uint8_t> BuildClose(int32_t target, int32_t code, std::u16string_view text);
std::vector<uint8_t> BuildAccept(int32_t target, int32_t acceptingId);

// Type of a control message, or nothing when it is too short to hold one.
std::optional<int32_t> ReadControlType(const uint8_t* message, size_t length);

// A connect request as read from a peer. The requester id is known whenever the message holds
// its first two fields, so that even a malformed request can be answered with a refusal.
struct ConnectRequest {
  std::optional<int32_t> requesterId;
  std::optional<std::u16string> uri;  // nothing when the request is malformed
};
ConnectRequest ReadConnectRequest(const uint8_t* message, size_t length);

struct CloseMessage {
  int32_t target = kNoSession;
  int32_t code = 0;
  std::u16string text;
};
// Nothing when the message is malformed (short, odd length, offset outside it, unterminated).
std::optional<CloseMessage> ReadClose(const uint8_t* message, size_t length);

struct AcceptMessage {
  int32_t target = kNoSession;
  int32_t acceptingId = kNoSession;
};
std::optional<AcceptMessage> ReadAccept(const uint8_t* message, size_t length);

}  // namespace TransportPacket

// XORs the buffer in place with the key; the same call scrambles and unscrambles. A buffer up to
// the key's length uses key bytes 0..n-1; a longer one then runs on with bytes 1..k-1 over and
// over, so key byte 0 covers only the first byte. A null or empty key or buffer changes nothing.
void ScrambleBuffer(const uint8_t* key, size_t keyLength, uint8_t* buffer, size_t length);
