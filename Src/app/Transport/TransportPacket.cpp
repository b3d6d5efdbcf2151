#include "app/Transport/TransportPacket.h"

#include <cstring>

namespace TransportPacket {
namespace {

// Chosen once for this program; peers interoperate only when they share it.
constexpr ScrambleKey kDefaultKey = {
    0xc9, 0xc4, 0x5c, 0x6f, 0x68, 0x1d, 0xbf, 0x70, 0x95, 0x35, 0x7f, 0x97, 0xa7, 0x7b, 0xa6, 0x53,
    0xec, 0x3a, 0x47, 0x97, 0x2f, 0x63, 0x60, 0xe4, 0x05, 0x77, 0x72, 0xf8, 0x9e, 0x4a, 0x5e, 0xc0,
    0x0f, 0xf8, 0xf3, 0xc0, 0xea, 0x31, 0xb8, 0xf6, 0x10, 0xee, 0x87, 0xc6, 0x83, 0x31, 0xcb, 0xfe,
    0xe0, 0xd9, 0x38, 0xda, 0x4f, 0x80, 0xcf, 0x68, 0x65, 0xac, 0x9a, 0x3a, 0x28, 0xe3, 0x2b, 0x6e,
};

// Text up to its first 0 unit (the whole view when there is none).
std::u16string_view UpToTerminator(std::u16string_view text) {
  const size_t end = text.find(u'\0');
  return end == std::u16string_view::npos ? text : text.substr(0, end);
}

void WriteText(uint8_t* at, std::u16string_view text) {
  for (char16_t unit : text) {
    at[0] = static_cast<uint8_t>(unit & 0xff);
    at[1] = static_cast<uint8_t>(unit >> 8);
    at += 2;
  }
  at[0] = 0;
  at[1] = 0;
}

char16_t ReadUnit(const uint8_t* at) {
  return static_cast<char16_t>(at[0] | (at[1] << 8));
}

// The text of a control message whose fixed part is fixedSize bytes and whose text offset is the
// field at offsetField. The message must be of even length, the offset must point at a whole unit
// inside it, at or behind the fixed part, and the last unit must be 0.
std::optional<std::u16string> ReadText(const uint8_t* message, size_t length, size_t fixedSize,
                                       size_t offsetField) {
  if (message == nullptr || length < fixedSize + 2 || length % 2 != 0) return std::nullopt;
  const int32_t offset = ReadInt32(message + offsetField);
  if (offset < 0 || static_cast<size_t>(offset) < fixedSize ||
      static_cast<size_t>(offset) > length - 2 || offset % 2 != 0) {
    return std::nullopt;
  }
  if (ReadUnit(message + length - 2) != 0) return std::nullopt;
  std::u16string text;
  for (size_t at = static_cast<size_t>(offset); at < length; at += 2) {
    const char16_t unit = ReadUnit(message + at);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

}  // namespace

const ScrambleKey& DefaultScrambleKey() { return kDefaultKey; }

void WriteInt32(uint8_t* at, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  at[0] = static_cast<uint8_t>(bits);
  at[1] = static_cast<uint8_t>(bits >> 8);
  at[2] = static_cast<uint8_t>(bits >> 16);
  at[3] = static_cast<uint8_t>(bits >> 24);
}

int32_t ReadInt32(const uint8_t* at) {
  const uint32_t bits = static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                        (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
  return static_cast<int32_t>(bits);
}

std::vector<uint8_t> BuildPacket(int32_t target, const uint8_t* payload, size_t length,
                                 const ScrambleKey& key) {
  std::vector<uint8_t> packet(kHeaderSize + length);
  WriteInt32(packet.data(), kKind);
  WriteInt32(packet.data() + 4, target);
  if (length != 0 && payload != nullptr) {
    std::memcpy(packet.data() + kHeaderSize, payload, length);
    ScrambleBuffer(key.data(), key.size(), packet.data() + kHeaderSize, length);
  }
  return packet;
}

std::vector<uint8_t> BuildConnectRequest(int32_t requesterId, std::u16string_view uri) {
  const std::u16string_view text = UpToTerminator(uri);
  std::vector<uint8_t> message(kConnectRequestTextOffset + 2 * (text.size() + 1));
  WriteInt32(message.data(), kConnectRequest);
  WriteInt32(message.data() + 4, requesterId);
  WriteInt32(message.data() + 8, static_cast<int32_t>(kConnectRequestTextOffset));
  WriteText(message.data() + kConnectRequestTextOffset, text);
  return message;
}

std::vector<uint8_t> BuildClose(int32_t target, int32_t code, std::u16string_view text) {
  const std::u16string_view body = UpToTerminator(text);
  std::vector<uint8_t> message(kCloseTextOffset + 2 * (body.size() + 1));
  WriteInt32(message.data(), kClose);
  WriteInt32(message.data() + 4, target);
  WriteInt32(message.data() + 8, code);
  WriteInt32(message.data() + 12, static_cast<int32_t>(kCloseTextOffset));
  WriteText(message.data() + kCloseTextOffset, body);
  return message;
}

std::vector<uint8_t> BuildAccept(int32_t target, int32_t acceptingId) {
  std::vector<uint8_t> message(kAcceptSize);
  WriteInt32(message.data(), kAccept);
  WriteInt32(message.data() + 4, target);
  WriteInt32(message.data() + 8, acceptingId);
  return message;
}

std::optional<int32_t> ReadControlType(const uint8_t* message, size_t length) {
  if (message == nullptr || length < 4) return std::nullopt;
  return ReadInt32(message);
}

ConnectRequest ReadConnectRequest(const uint8_t* message, size_t length) {
  ConnectRequest request;
  if (message == nullptr || length < 8) return request;
  request.requesterId = ReadInt32(message + 4);
  request.uri = ReadText(message, length, kConnectRequestTextOffset, 8);
  return request;
}

std::optional<CloseMessage> ReadClose(const uint8_t* message, size_t length) {
  std::optional<std::u16string> text = ReadText(message, length, kCloseTextOffset, 12);
  if (!text) return std::nullopt;
  CloseMessage close;
  close.target = ReadInt32(message + 4);
  close.code = ReadInt32(message + 8);
  close.text = std::move(*text);
  return close;
}

std::optional<AcceptMessage> ReadAccept(const uint8_t* message, size_t length) {
  if (message == nullptr || length < kAcceptSize || length % 2 != 0) return std::nullopt;
  AcceptMessage accept;
  accept.target = ReadInt32(message + 4);
  accept.acceptingId = ReadInt32(message + 8);
  return accept;
}

}  // namespace TransportPacket

void ScrambleBuffer(const uint8_t* key, size_t keyLength, uint8_t* buffer, size_t length) {
  if (key == nullptr || keyLength == 0 || buffer == nullptr || length == 0) return;
  if (keyLength >= length) {
    for (size_t i = 0; i < length; ++i) buffer[i] ^= key[i];
    return;
  }
  if (keyLength == 1) {
    // A one-byte key has no byte 1 to wrap to, so it covers every byte.
    for (size_t i = 0; i < length; ++i) buffer[i] ^= key[0];
    return;
  }
  // Past the end of the key the position wraps to 1, not 0: key byte 0 covers only the first
  // byte and bytes 1..k-1 then repeat with period k - 1. Peers depend on this exact sequence.
  buffer[0] ^= key[0];
  const uint8_t* cycle = key + 1;
  const size_t period = keyLength - 1;
  for (size_t at = 1; at < length; at += period) {
    const size_t run = length - at < period ? length - at : period;
    for (size_t j = 0; j < run; ++j) buffer[at + j] ^= cycle[j];
  }
}
