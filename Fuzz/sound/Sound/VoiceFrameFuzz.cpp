// The voice chat's decoder over a peer's frames: the first byte picks the codec (narrowband or
// wideband), then frames follow, each a 16-bit little-endian length and its bytes (the last one
// cut to what is left). Every frame is decoded and read out; the samples handed out must be the
// frame's count, and a refused frame must leave the output untouched.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "sound/Sound/Events/snd_system_evt.h"
#include "sound/Sound/SoundVoiceChat.h"

namespace {

float ZeroClock() { return 0.0f; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // A sound system that never starts: the codec needs no output.
  static snd_evt::_snd_system system;
  SoundVoiceChat chat;
  SoundVoiceSettings settings;
  settings.codec_mode = data[0] & 1;
  settings.quality = (data[0] >> 1) & 15;
  settings.buffer_length = 2.0f;
  settings.clock = &ZeroClock;
  if (!chat.initialize(&system, u"voicechat/playbacks/playback_event", &settings, false)) std::abort();
  const int frame = chat.settings()->frame_size;
  std::vector<short> out(static_cast<size_t>(frame) + 8);
  size_t at = 1;
  while (at + 2 <= size) {
    size_t length = size_t{data[at]} | size_t{data[at + 1]} << 8;
    at += 2;
    if (length > size - at) length = size - at;
    const bool decoded = chat.decode(reinterpret_cast<const char*>(data + at), static_cast<int>(length));
    if (decoded && (length == 0 || length > SoundVoiceEncoder::kMaxEncodedFrameBytes)) std::abort();
    out.back() = 0x1234;
    if (chat.read_decoded(out.data(), static_cast<int>(out.size())) != frame || out.back() != 0x1234) std::abort();
    at += length;
  }
  return 0;
}
