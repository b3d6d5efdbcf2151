#pragma once
// The voice settings: what the caller gives a voice chat (the first six fields) and what the chat
// derives from its codec; the recorder and the playbacks read them, the online voice service
// reads frame size and block align.
#include "zorez/Text/kvString.h"

// The voice clock: seconds, any thread.
using SoundVoiceClock = float (*)();

struct SoundVoiceSettings {
  int record_driver = 0;
  int codec_mode = 0;  // 0 Speex narrowband, 1 Speex wideband
  int quality = 0;
  float buffer_length = 0.0f;   // seconds held by the record sound, the ring buffer and each stream
  float playback_delay = 0.0f;  // seconds of lead before a speaker is heard
  SoundVoiceClock clock = nullptr;
  int channels = 0;
  int bits_per_sample = 0;
  int sample_rate = 0;
  int frame_size = 0;
  int sound_format = 0;  // FMOD_SOUND_FORMAT of the samples
  int block_align = 0;
  int bytes_per_second = 0;
  kv::kvString playback_event;

  // Bytes of buffer_length seconds, in whole sample frames: the size of the record sound and of
  // each stream; 0 when that is no size.
  unsigned int buffer_bytes() const {
    const float bytes = buffer_length * static_cast<float>(bytes_per_second);
    if (!(bytes > 0.0f && bytes < 1.0e9f) || block_align <= 0) return 0u;
    const auto whole = static_cast<unsigned int>(bytes);
    return whole - whole % static_cast<unsigned int>(block_align);
  }
};
