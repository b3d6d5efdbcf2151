#pragma once
// The video layer the interface plays movies through: our own calls in the shape of those the
// video window makes (open, wait, do frame, next frame, go to a frame, frame number and count,
// size, copy to a buffer rectangle, track volume, close, the sound-output choice). FFmpeg's
// libavformat reads the file, libavcodec decodes it and libswscale turns its pictures into 32-bit
// pixels; their headers stay inside this folder's sources.
//
// Rules:
// - Main thread: a handle is used by one thread; the file reader is process-wide.
// - What a file is comes from its content (probed), never from its name's extension.
// - Frames are due at the file's frame rate on the injectable clock (platform/System/Clock.h):
//   frame n is due (n - first) / rate seconds after the run began, a run beginning at the open
//   (first = 0) and at each BinkGoto (first = its frame).
// - A movie file is outside input: a picture wider or taller than kMaxFrameSide, a frame count
//   or a frame rate that is not positive (or beyond its limit), and a file without a video
//   stream the decoder knows are refused at the open (null; BinkGetError says why). A picture
//   the decoder cannot make, or the file ending before its last frame, makes BinkDoFrame answer
//   -1; the movie keeps its last picture. A file that gives no frame count has it worked out
//   from its duration; there the end of the file is the movie's end (the count becomes what was
//   decoded).
// - Every copy stays inside both the frame and the caller's buffer.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::bink {

struct Movie;
using HBINK = Movie*;

// The largest picture side the layer takes.
inline constexpr uint32_t kMaxFrameSide = 8192;
// A movie has at most this many frames, at most this many a second.
inline constexpr uint32_t kMaxFrameCount = 10'000'000;
inline constexpr uint32_t kMaxFrameRate = 1000;
// Files the layer reads are at most this large.
inline constexpr size_t kMaxMovieFileBytes = size_t{1} << 30;
// The movie's own sound track is decoded for at most this long (longer tracks are cut there).
inline constexpr uint32_t kMaxSoundSeconds = 600;
// The bytes the decoded sound track of one movie may take (16-bit samples): a small file can
// say minutes of many channels at a high rate, gigabytes decoded. A track beyond it is left out
// and the movie plays without sound; so is one whose memory cannot be had.
inline constexpr size_t kDefaultSoundTrackBudget = size_t{64} << 20;
// Sets the budget for the movies opened from now on; returns the one it replaced.
size_t SetSoundTrackBudget(size_t bytes);

// Surface flags of BinkCopyToBufferRect: 32-bit pixels (in memory blue, green, red, alpha: the
// engine's A8R8G8B8 and X8R8G8B8), the same red first (red, green, blue, alpha: the Direct3D 10
// shape's R8G8B8A8), and copy every pixel (the only way this layer copies).
inline constexpr uint32_t BINKSURFACE32 = 3;
inline constexpr uint32_t BINKSURFACE32R = 4;
inline constexpr uint32_t BINKCOPYALL = 0x80000000u;
// The open flags this layer knows: none (0).

// Reads a movie file by the name BinkOpen was given: true with its bytes, false with a short
// reason. An empty reader restores the default, which reads the path from the file system as it
// is (the caller's path). Returns the reader it replaced.
using FileReader = std::function<bool(std::string_view name, std::vector<uint8_t>& bytes, std::string& error)>;
FileReader SetFileReader(FileReader reader);

// Opens the movie: its first frame is current and due now. Null when it cannot be played.
HBINK BinkOpen(const char* name, uint32_t flags);
// Why the last BinkOpen, BinkDoFrame or BinkGoto failed ("" after a success).
const char* BinkGetError();
// Frees the movie (null is ignored).
void BinkClose(HBINK movie);

// What the file says: picture size in pixels, frame count, frames per second as a fraction.
uint32_t BinkGetWidth(HBINK movie);
uint32_t BinkGetHeight(HBINK movie);
uint32_t BinkGetFrameCount(HBINK movie);
void BinkGetFrameRate(HBINK movie, uint32_t* numerator, uint32_t* denominator);
// The current frame's number, 0 to frame count - 1.
uint32_t BinkGetFrameNumber(HBINK movie);

// 0 once the current frame is due, 1 while the caller should wait for it.
int32_t BinkWait(HBINK movie);
// Decodes the current frame into the movie's picture (frames between the last decoded one and it
// are decoded and dropped). 0: decoded, on time; 1: decoded, and the next frame is due as well,
// so the caller may move on without showing this one; -1: no new picture (see Rules).
int32_t BinkDoFrame(HBINK movie);
// The next frame becomes current (the last one stays current).
void BinkNextFrame(HBINK movie);
// The frame (at most the last) becomes current and due now: the movie starts a new run there.
// 0 on success, -1 when the file cannot be read again.
int32_t BinkGoto(HBINK movie, uint32_t frame);

// Copies the rectangle {srcX, srcY, srcWidth, srcHeight} of the last decoded picture to
// (destX, destY) of a buffer of destPitch bytes a row and destHeight rows. Only the part inside
// the picture and inside the buffer (destPitch / 4 pixels wide) is written. 0 when copied, -1
// without a decoded picture, with flags other than BINKSURFACE32 or BINKSURFACE32R (with or
// without BINKCOPYALL), or without a buffer.
int32_t BinkCopyToBufferRect(HBINK movie, void* dest, uint32_t destPitch, uint32_t destHeight, uint32_t destX,
                             uint32_t destY, uint32_t srcX, uint32_t srcY, uint32_t srcWidth, uint32_t srcHeight,
                             uint32_t flags);

// The volume of a sound track, 0 (silent) to 32768 (full) and at most 65536; kept for the player
// of the movie's own sound (BinkGetSoundTrack).
void BinkSetVolume(HBINK movie, uint32_t track, int32_t volume);
int32_t BinkGetVolume(HBINK movie, uint32_t track);

// The movie's own sound (its first sound stream), decoded at the open: signed 16-bit samples,
// interleaved; empty when the movie has none or it could not be decoded. `dropped` says why a
// track the movie has was left out (beyond the budget, out of memory); empty otherwise.
struct SoundTrack {
  int32_t channels = 0;
  int32_t rate = 0;
  std::vector<int16_t> samples;
  std::string dropped;
};
const SoundTrack& BinkGetSoundTrack(HBINK movie);

// The sound-output choice: the movie's sound is played by the program's own sound layer, so the
// choice changes nothing; it is counted.
using SoundOutputOpener = int32_t (*)(uintptr_t parameter);
int32_t BinkOpenDirectSound(uintptr_t parameter);
int32_t BinkSetSoundSystem(SoundOutputOpener opener, uintptr_t parameter);
int32_t BinkSoundSystemChoices();

}  // namespace platform::bink
