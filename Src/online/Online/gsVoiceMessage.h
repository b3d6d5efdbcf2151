#pragma once
// The voice service's messages, the payload of one transport packet (little-endian):
//   type 0 (4 bytes): mute notice, the sender stops hearing us: we stop sending it speech;
//   type 1 (4 bytes): unmute notice;
//   type 3: float start time, float duration, int32 sequence at offsets 4, 8, 12, then from
//           offset 16 five frames, each a uint8 byte count n and n bytes of one encoded frame.
// Rules: pure, any thread. The reader takes bytes from a peer: a message shorter than its type
// needs, or a frame whose count runs past the end, is refused whole.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gs {

constexpr int32_t kVoiceMute = 0;
constexpr int32_t kVoiceUnmute = 1;
constexpr int32_t kVoiceSpeech = 3;
constexpr int32_t kVoiceFramesPerPacket = 5;
constexpr size_t kVoiceSpeechHeader = 16;

struct VoiceMessage {
  int32_t type = -1;
  // Speech only.
  float start = 0.0f;
  float duration = 0.0f;
  int32_t sequence = 0;
  struct Frame {
    const uint8_t* data = nullptr;  // into the message
    size_t size = 0;
  };
  std::array<Frame, kVoiceFramesPerPacket> frames{};
};

// False for a message shorter than 4 bytes, a speech message shorter than its header or one whose
// frames run past the end; other types are read as their type alone (the caller ignores them).
bool ReadVoiceMessage(const uint8_t* data, size_t size, VoiceMessage& out);
// The 4-byte notice of type 0 or 1.
std::vector<uint8_t> BuildVoiceNotice(int32_t type);
// A speech message: the header, then the five frames already in count-and-bytes form.
std::vector<uint8_t> BuildVoiceSpeech(float start, float duration, int32_t sequence, const uint8_t* frames,
                                      size_t size);

}  // namespace gs
