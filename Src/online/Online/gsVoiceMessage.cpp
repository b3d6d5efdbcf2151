/*
 * Encodes voice messages into byte vectors and decodes received ones. Both directions share one
 * little-endian layout, and floats travel as their raw bit patterns. The reader copies no speech
 * data: its frames point into the caller's buffer, so that buffer must outlive the decoded
 * message.
 */
#include "online/Online/gsVoiceMessage.h"

#include <cstring>

namespace gs {

namespace {

uint32_t U32(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }

void Put(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

float AsFloat(uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

bool ReadVoiceMessage(const uint8_t* data, size_t size, VoiceMessage& out) {
  // Starts from defaults, but a refusal further down can leave some fields filled, so use the
  // result only after true.
  out = VoiceMessage{};
  if (data == nullptr || size < 4) return false;
  out.type = static_cast<int32_t>(U32(data));
  if (out.type != kVoiceSpeech) return true;
  if (size < kVoiceSpeechHeader) return false;
  out.start = AsFloat(U32(data + 4));
  out.duration = AsFloat(U32(data + 8));
  out.sequence = static_cast<int32_t>(U32(data + 12));
  size_t at = kVoiceSpeechHeader;
  for (VoiceMessage::Frame& frame : out.frames) {
    if (at >= size) return false;
    const size_t count = data[at++];
    // Compared with the bytes left, not as a sum that could overflow: in a 20-byte message with
    // first count 4, only 3 bytes remain, so it is refused.
    if (count > size - at) return false;
    frame.data = data + at;
    frame.size = count;
    at += count;
  }
  // Zero counts are accepted, so the shortest speech message has 21 bytes; bytes after the fifth
  // frame are ignored.
  return true;
}

std::vector<uint8_t> BuildVoiceNotice(int32_t type) {
  std::vector<uint8_t> out;
  Put(out, static_cast<uint32_t>(type));
  return out;
}

std::vector<uint8_t> BuildVoiceSpeech(float start, float duration, int32_t sequence, const uint8_t* frames,
                                      size_t size) {
  std::vector<uint8_t> out;
  out.reserve(kVoiceSpeechHeader + size);
  Put(out, static_cast<uint32_t>(kVoiceSpeech));
  Put(out, Bits(start));
  Put(out, Bits(duration));
  Put(out, static_cast<uint32_t>(sequence));
  if (frames != nullptr) out.insert(out.end(), frames, frames + size);
  return out;
}

}  // namespace gs
