// The voice service's reader of a peer's message: the type, the speech header and five frames of
// count-and-bytes. An accepted speech message's frames must lie inside the message, one after
// another from its header on; each accepted frame then goes through the decoder as the service
// does, which must take or refuse it without reading past it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "online/Online/gsVoiceMessage.h"
#include "sound/Sound/Events/snd_system_evt.h"
#include "sound/Sound/SoundVoiceChat.h"

namespace {

float ZeroClock() { return 0.0f; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bytes as their own buffer, so that a read past the message is a read past the buffer.
  const std::vector<uint8_t> message(data, data + size);
  gs::VoiceMessage read;
  if (!gs::ReadVoiceMessage(message.data(), message.size(), read)) return 0;
  if (size < 4) std::abort();
  if (read.type != gs::kVoiceSpeech) return 0;
  size_t at = gs::kVoiceSpeechHeader;
  for (const gs::VoiceMessage::Frame& frame : read.frames) {
    if (frame.data != message.data() + at + 1 || frame.size != message[at] || at + 1 + frame.size > size) std::abort();
    at += 1 + frame.size;
  }
  // A sound system that never starts: the codec needs no output.
  static snd_evt::_snd_system system;
  static SoundVoiceChat chat;
  static bool ready = [] {
    static SoundVoiceSettings settings;
    settings.codec_mode = 0;
    settings.quality = 8;
    settings.buffer_length = 2.0f;
    settings.clock = &ZeroClock;
    return chat.initialize(&system, u"voicechat/playbacks/playback_event", &settings, false);
  }();
  if (!ready) std::abort();
  std::vector<short> out(static_cast<size_t>(chat.settings()->frame_size));
  for (const gs::VoiceMessage::Frame& frame : read.frames) {
    if (!chat.decode(reinterpret_cast<const char*>(frame.data), static_cast<int>(frame.size))) break;
    chat.read_decoded(out.data(), static_cast<int>(out.size()));
  }
  return 0;
}
