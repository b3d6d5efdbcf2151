#pragma once
// Ogg Vorbis through libvorbisfile, decoded from bytes held in memory as a voice plays them.
// Rules: a decoder is used by one voice at a time, under its system's lock.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/FMOD/FmodMemory.h"

namespace platform::fmod::detail {

struct VorbisInfo {
  int channels = 0;   // 1 or 2
  int rate = 0;       // 8000 to 96000
  uint32_t frames = 0;
};

// True with the stream's format for a file the layer plays; false with the reason.
bool ProbeVorbis(const Vector<uint8_t>& bytes, VorbisInfo& info, std::string& error);

struct VorbisDecoder;
// A decoder at the start of the bytes (which must outlive it); null when they do not open.
VorbisDecoder* OpenVorbis(const uint8_t* data, size_t size);
// Up to `frames` frames of 16-bit samples of `channels` channels into `out`: the frames decoded,
// 0 at the end, -1 for damaged data or a change of format.
int64_t DecodeVorbis(VorbisDecoder* decoder, int16_t* out, uint32_t frames, int channels);
bool RewindVorbis(VorbisDecoder* decoder);
void CloseVorbis(VorbisDecoder* decoder);

}  // namespace platform::fmod::detail
