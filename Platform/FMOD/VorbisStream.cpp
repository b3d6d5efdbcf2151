/*
 * Plays Ogg Vorbis from a memory buffer by giving libvorbisfile callbacks that read, seek and tell
 * over a byte cursor. Opening sets up the cursor and parses the headers; probing opens a temporary
 * decoder, checks the format against the limits shared with the WAV reader and closes it again.
 * Decoding and rewinding work on an open decoder and move the same cursor through the library, so
 * calls on one decoder must not overlap.
 */
#include "platform/FMOD/VorbisStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "platform/FMOD/WaveFile.h"

namespace platform::fmod::detail {

struct VorbisDecoder : Allocated {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t at = 0;
  OggVorbis_File file{};
  bool open = false;
};

namespace {

size_t Read(void* out, size_t size, size_t count, void* source) {
  auto* d = static_cast<VorbisDecoder*>(source);
  if (size == 0) return 0;
  // Only whole items are copied: with 10 bytes left and items of 4, n is 2. Seek keeps at within
  // size, so the subtraction cannot wrap.
  const size_t n = std::min(count, (d->size - d->at) / size);
  std::memcpy(out, d->data + d->at, n * size);
  d->at += n * size;
  return n;
}

int Seek(void* source, ogg_int64_t offset, int whence) {
  auto* d = static_cast<VorbisDecoder*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(d->at);
  if (whence == SEEK_END) base = static_cast<ogg_int64_t>(d->size);
  const ogg_int64_t to = base + offset;
  // The end itself is a valid position, since the library seeks there to learn the length.
  if (to < 0 || to > static_cast<ogg_int64_t>(d->size)) return -1;
  d->at = static_cast<size_t>(to);
  return 0;
}

long Tell(void* source) { return static_cast<long>(static_cast<VorbisDecoder*>(source)->at); }

// There is no close callback because the bytes belong to the caller.
const ov_callbacks kCallbacks = {Read, Seek, nullptr, Tell};

}  // namespace

VorbisDecoder* OpenVorbis(const uint8_t* data, size_t size) {
  VorbisDecoder* d = nullptr;
  try {
    d = new VorbisDecoder;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  d->data = data;
  d->size = size;
  if (ov_open_callbacks(d, &d->file, nullptr, 0, kCallbacks) != 0) {
    delete d;
    return nullptr;
  }
  d->open = true;
  return d;
}

void CloseVorbis(VorbisDecoder* decoder) {
  if (!decoder) return;
  if (decoder->open) ov_clear(&decoder->file);
  delete decoder;
}

bool ProbeVorbis(const Vector<uint8_t>& bytes, VorbisInfo& info, std::string& error) {
  VorbisDecoder* d = OpenVorbis(bytes.data(), bytes.size());
  if (!d) {
    error = "not an Ogg Vorbis stream";
    return false;
  }
  const vorbis_info* vi = ov_info(&d->file, -1);
  // Link -1 asks for the total over all links of a chained stream; a negative answer is an error
  // code.
  const ogg_int64_t total = ov_pcm_total(&d->file, -1);
  bool ok = false;
  if (!vi || (vi->channels != 1 && vi->channels != 2)) {
    error = "not mono or stereo";
  } else if (vi->rate < kMinSampleRate || vi->rate > kMaxSampleRate) {
    error = "sample rate out of 8000 to 96000 Hz";
  } else if (total < 0 || total > 0xFFFFFFFFll) {
    error = "stream length unknown or too long";
  } else {
    info.channels = vi->channels;
    info.rate = static_cast<int>(vi->rate);
    info.frames = static_cast<uint32_t>(total);
    ok = true;
  }
  CloseVorbis(d);
  return ok;
}

int64_t DecodeVorbis(VorbisDecoder* d, int16_t* out, uint32_t frames, int channels) {
  uint32_t done = 0;
  while (done < frames) {
    int section = 0;
    const int wanted = static_cast<int>((frames - done) * static_cast<uint32_t>(channels) * 2);
    // Asks for little-endian, 16-bit, signed samples. One call may return less than wanted, hence
    // the loop.
    const long got = ov_read(&d->file, reinterpret_cast<char*>(out + size_t{done} * static_cast<size_t>(channels)),
                             wanted, 0, 2, 1, &section);
    if (got == 0) break;
    // Frames decoded before the damage are still handed out; -1 is returned only when there are
    // none.
    if (got < 0) return done > 0 ? done : -1;
    const vorbis_info* vi = ov_info(&d->file, section);
    if (!vi || vi->channels != channels) return -1;
    // Bytes to frames: 4096 bytes of stereo are 4096 / 4 = 1024 frames.
    done += static_cast<uint32_t>(got) / static_cast<uint32_t>(channels * 2);
  }
  return done;
}

bool RewindVorbis(VorbisDecoder* d) { return ov_pcm_seek(&d->file, 0) == 0; }

}  // namespace platform::fmod::detail
