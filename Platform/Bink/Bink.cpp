#include "platform/Bink/Bink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "platform/System/MonotonicClock.h"

namespace platform::bink {
namespace {

std::string g_error;  // main thread
FileReader g_reader;  // main thread
int32_t g_soundChoices = 0;

bool Fail(std::string why) {
  g_error = std::move(why);
  return false;
}

bool ReadFromDisk(std::string_view name, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream file{std::string(name), std::ios::binary | std::ios::ate};
  if (!file) {
    error = "cannot open the file";
    return false;
  }
  const std::streamoff size = file.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kMaxMovieFileBytes) {
    error = "the file is larger than the layer reads";
    return false;
  }
  bytes.resize(static_cast<size_t>(size));
  file.seekg(0);
  if (size > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = "cannot read the file";
    return false;
  }
  return true;
}

// FFmpeg reads the file's bytes from memory through this cursor.
struct Cursor {
  const std::vector<uint8_t>* bytes = nullptr;
  size_t at = 0;
};

int ReadBytes(void* opaque, uint8_t* out, int size) {
  auto* cursor = static_cast<Cursor*>(opaque);
  const size_t left = cursor->bytes->size() - cursor->at;
  if (left == 0) return AVERROR_EOF;
  const size_t n = std::min(left, static_cast<size_t>(std::max(size, 0)));
  std::memcpy(out, cursor->bytes->data() + cursor->at, n);
  cursor->at += n;
  return static_cast<int>(n);
}

int64_t SeekBytes(void* opaque, int64_t offset, int whence) {
  auto* cursor = static_cast<Cursor*>(opaque);
  const auto size = static_cast<int64_t>(cursor->bytes->size());
  if ((whence & AVSEEK_SIZE) != 0) return size;
  int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(cursor->at); break;
    case SEEK_END: base = size; break;
    default: return -1;
  }
  if (offset > size || offset < -size) return -1;
  const int64_t to = base + offset;
  if (to < 0 || to > size) return -1;
  cursor->at = static_cast<size_t>(to);
  return to;
}

// One pass over one stream of the file: demuxer and decoder.
struct Decoder {
  Cursor cursor;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool draining = false;

  Decoder() = default;
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  ~Decoder() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    if (format != nullptr) avformat_close_input(&format);
    if (io != nullptr) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }
};

constexpr int kIoBufferBytes = 32 * 1024;

void QuietLibraries() {
  static bool quiet = false;
  if (!quiet) {
    // The layer answers with results and BinkGetError; the libraries' own lines would only
    // repeat them on stderr.
    av_log_set_level(AV_LOG_QUIET);
    quiet = true;
  }
}

// Opens the file's first stream of the type with a decoder; false with the reason.
bool OpenDecoder(const std::vector<uint8_t>& bytes, AVMediaType type, Decoder& d, std::string& error) {
  QuietLibraries();
  d.cursor.bytes = &bytes;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  if (buffer == nullptr) return (error = "out of memory", false);
  d.io = avio_alloc_context(buffer, kIoBufferBytes, 0, &d.cursor, &ReadBytes, nullptr, &SeekBytes);
  if (d.io == nullptr) {
    av_free(buffer);
    return (error = "out of memory", false);
  }
  d.format = avformat_alloc_context();
  if (d.format == nullptr) return (error = "out of memory", false);
  d.format->pb = d.io;
  d.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (avformat_open_input(&d.format, nullptr, nullptr, nullptr) < 0) {
    // avformat_open_input frees the context on failure.
    d.format = nullptr;
    return (error = "not a movie file", false);
  }
  if (avformat_find_stream_info(d.format, nullptr) < 0) return (error = "the file's streams cannot be read", false);
  const AVCodec* decoder = nullptr;
  d.stream = av_find_best_stream(d.format, type, -1, -1, &decoder, 0);
  if (d.stream < 0 || decoder == nullptr) {
    return (error = type == AVMEDIA_TYPE_VIDEO ? "no video stream the decoder knows" : "no sound stream", false);
  }
  d.codec = avcodec_alloc_context3(decoder);
  if (d.codec == nullptr) return (error = "out of memory", false);
  if (avcodec_parameters_to_context(d.codec, d.format->streams[d.stream]->codecpar) < 0 ||
      avcodec_open2(d.codec, decoder, nullptr) < 0) {
    return (error = "the decoder does not open", false);
  }
  d.packet = av_packet_alloc();
  d.frame = av_frame_alloc();
  if (d.packet == nullptr || d.frame == nullptr) return (error = "out of memory", false);
  return true;
}

// The next decoded frame of the stream in d.frame: 1, 0 at the end of the stream, -1 when the
// decoder fails.
int NextDecoded(Decoder& d) {
  for (;;) {
    const int received = avcodec_receive_frame(d.codec, d.frame);
    if (received == 0) return 1;
    if (received == AVERROR_EOF) return 0;
    if (received != AVERROR(EAGAIN)) return -1;
    if (d.draining) return 0;
    const int read = av_read_frame(d.format, d.packet);
    if (read < 0) {
      // The end of the file (or a file cut short): the decoder gives what it still holds.
      d.draining = true;
      if (avcodec_send_packet(d.codec, nullptr) < 0) return 0;
      continue;
    }
    if (d.packet->stream_index != d.stream) {
      av_packet_unref(d.packet);
      continue;
    }
    const int sent = avcodec_send_packet(d.codec, d.packet);
    av_packet_unref(d.packet);
    // A damaged packet is dropped; the next one may decode.
    if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) return -1;
  }
}

// One sample of the decoded frame's channel as a signed 16-bit value.
int16_t Sample16(const AVFrame& frame, AVSampleFormat format, int channel, int index, int channels) {
  const bool planar = av_sample_fmt_is_planar(format) != 0;
  const int plane = planar ? channel : 0;
  const int at = planar ? index : index * channels + channel;
  const uint8_t* data = frame.extended_data[plane];
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8: return static_cast<int16_t>((static_cast<int>(data[at]) - 128) << 8);
    case AV_SAMPLE_FMT_S16: return reinterpret_cast<const int16_t*>(data)[at];
    case AV_SAMPLE_FMT_S32: return static_cast<int16_t>(reinterpret_cast<const int32_t*>(data)[at] >> 16);
    case AV_SAMPLE_FMT_FLT: {
      const float v = std::clamp(reinterpret_cast<const float*>(data)[at], -1.0f, 1.0f);
      return static_cast<int16_t>(v * 32767.0f);
    }
    case AV_SAMPLE_FMT_DBL: {
      const double v = std::clamp(reinterpret_cast<const double*>(data)[at], -1.0, 1.0);
      return static_cast<int16_t>(v * 32767.0);
    }
    default: return 0;
  }
}

size_t g_soundTrackBudget = kDefaultSoundTrackBudget;  // main thread

// The seconds the stream says it lasts (its own duration, else the file's); 0 when neither says.
double DeclaredSeconds(const Decoder& d) {
  const AVStream* stream = d.format->streams[d.stream];
  if (stream->duration > 0 && stream->time_base.num > 0 && stream->time_base.den > 0)
    return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
  if (d.format->duration > 0) return static_cast<double>(d.format->duration) / AV_TIME_BASE;
  return 0.0;
}

// A track left out: the movie plays without sound, and the caller learns why.
SoundTrack Dropped(std::string why) {
  SoundTrack track;
  track.dropped = std::move(why);
  return track;
}

// The file's first sound stream, decoded whole (at most kMaxSoundSeconds); empty when there is
// none or its format is not one the layer converts. A decoder failure keeps what came before it.
// A track whose samples need more than the budget is left out whole (`dropped` says so): as the
// file says it at the open, before any decoding, or as the decoding reaches the budget.
SoundTrack DecodeSoundWithin(const std::vector<uint8_t>& bytes, size_t budget) {
  SoundTrack track;
  Decoder d;
  std::string ignored;
  if (!OpenDecoder(bytes, AVMEDIA_TYPE_AUDIO, d, ignored)) return track;
  const int channels = d.codec->ch_layout.nb_channels;
  const int rate = d.codec->sample_rate;
  if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) return track;
  const size_t limit = static_cast<size_t>(rate) * kMaxSoundSeconds * static_cast<size_t>(channels);
  const size_t budgetSamples = budget / sizeof(int16_t);
  const std::string beyond = "the sound track needs more than the layer's budget of " + std::to_string(budget) + " bytes";
  const double declared =
      std::min(DeclaredSeconds(d), static_cast<double>(kMaxSoundSeconds)) * rate * static_cast<double>(channels);
  if (declared > static_cast<double>(budgetSamples)) return Dropped(beyond);
  // Room for what the file says at once: growing by doubling would ask for twice the budget.
  track.samples.reserve(static_cast<size_t>(declared));
  while (track.samples.size() < limit && NextDecoded(d) == 1) {
    const AVFrame& frame = *d.frame;
    const auto format = static_cast<AVSampleFormat>(frame.format);
    if (frame.ch_layout.nb_channels != channels || frame.nb_samples < 0) break;
    const size_t wanted = static_cast<size_t>(frame.nb_samples) * static_cast<size_t>(channels);
    if (std::min(track.samples.size() + wanted, limit) > budgetSamples) return Dropped(beyond);
    for (int i = 0; i < frame.nb_samples && track.samples.size() < limit; ++i) {
      for (int c = 0; c < channels; ++c) track.samples.push_back(Sample16(frame, format, c, i, channels));
    }
  }
  if (!track.samples.empty()) {
    track.channels = channels;
    track.rate = rate;
  }
  return track;
}

SoundTrack DecodeSound(const std::vector<uint8_t>& bytes) {
  try {
    return DecodeSoundWithin(bytes, g_soundTrackBudget);
  } catch (const std::bad_alloc&) {
    return Dropped("out of memory for the sound track");
  }
}

}  // namespace

struct Movie {
  std::vector<uint8_t> bytes;
  std::unique_ptr<Decoder> video;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t frames = 0;
  bool framesEstimated = false;  // the file gave no count: worked out from its duration
  uint32_t rateNumerator = 0;
  uint32_t rateDenominator = 1;
  uint32_t current = 0;
  int64_t decoded = -1;  // the number of the frame in `picture`, -1 before the first
  uint64_t runStart = 0;  // microseconds of the clock
  uint32_t runFirst = 0;
  std::vector<uint32_t> picture;  // width x height pixels, 0xAARRGGBB
  bool hasPicture = false;
  SwsContext* scaler = nullptr;
  std::array<int32_t, 16> volumes{};
  SoundTrack sound;

  ~Movie() { sws_freeContext(scaler); }
};

namespace {

uint64_t DueAt(const Movie& movie, uint32_t frame) {
  const double seconds = static_cast<double>(frame - std::min(frame, movie.runFirst)) *
                         static_cast<double>(movie.rateDenominator) / static_cast<double>(movie.rateNumerator);
  return movie.runStart + static_cast<uint64_t>(seconds * 1e6);
}

// A fresh pass over the video from its first frame.
bool StartVideo(Movie& movie) {
  auto video = std::make_unique<Decoder>();
  std::string error;
  if (!OpenDecoder(movie.bytes, AVMEDIA_TYPE_VIDEO, *video, error)) return Fail(error);
  movie.video = std::move(video);
  movie.decoded = -1;
  return true;
}

// The file's frame rate and frame count, checked; false with the reason.
bool ReadTiming(Movie& movie) {
  const AVStream* stream = movie.video->format->streams[movie.video->stream];
  AVRational rate = stream->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = stream->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) return Fail("the frame rate is not positive");
  if (static_cast<double>(rate.num) / rate.den > kMaxFrameRate) return Fail("the frame rate is beyond the layer's limit");
  movie.rateNumerator = static_cast<uint32_t>(rate.num);
  movie.rateDenominator = static_cast<uint32_t>(rate.den);
  double count = static_cast<double>(stream->nb_frames);
  movie.framesEstimated = count <= 0;
  if (count <= 0 && stream->duration > 0 && stream->time_base.den > 0 && stream->time_base.num > 0) {
    count = static_cast<double>(stream->duration) * av_q2d(stream->time_base) * av_q2d(rate);
  }
  if (count <= 0 && movie.video->format->duration > 0) {
    count = static_cast<double>(movie.video->format->duration) / AV_TIME_BASE * av_q2d(rate);
  }
  count = std::floor(count + 0.5);
  if (!(count >= 1)) return Fail("the frame count is not positive");
  if (count > kMaxFrameCount) return Fail("the frame count is beyond the layer's limit");
  movie.frames = static_cast<uint32_t>(count);
  return true;
}

// Decodes the next frame of the pass into the picture; false (with the reason) when there is none.
bool DecodeOne(Movie& movie) {
  const int got = NextDecoded(*movie.video);
  if (got == 0) return Fail("the file ends before its last frame");
  if (got < 0) return Fail("the decoder fails");
  const AVFrame& frame = *movie.video->frame;
  if (frame.width != static_cast<int>(movie.width) || frame.height != static_cast<int>(movie.height)) {
    return Fail("a picture does not have the movie's size");
  }
  movie.scaler = sws_getCachedContext(movie.scaler, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                      frame.width, frame.height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
  if (movie.scaler == nullptr) return Fail("the picture's pixel format cannot be converted");
  uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(movie.picture.data()), nullptr, nullptr, nullptr};
  const int pitches[4] = {static_cast<int>(movie.width * 4), 0, 0, 0};
  if (sws_scale(movie.scaler, frame.data, frame.linesize, 0, frame.height, planes, pitches) != frame.height) {
    return Fail("the picture's pixel format cannot be converted");
  }
  ++movie.decoded;
  movie.hasPicture = true;
  return true;
}

}  // namespace

size_t SetSoundTrackBudget(size_t bytes) {
  const size_t previous = g_soundTrackBudget;
  g_soundTrackBudget = bytes;
  return previous;
}

FileReader SetFileReader(FileReader reader) {
  FileReader previous = std::move(g_reader);
  g_reader = std::move(reader);
  return previous;
}

HBINK BinkOpen(const char* name, uint32_t /*flags*/) {
  g_error.clear();
  if (name == nullptr || *name == '\0') return (Fail("no file name"), nullptr);
  auto movie = std::make_unique<Movie>();
  std::string error;
  const bool read = g_reader ? g_reader(name, movie->bytes, error) : ReadFromDisk(name, movie->bytes, error);
  if (!read) return (Fail(error.empty() ? "cannot read the file" : error), nullptr);
  if (movie->bytes.size() > kMaxMovieFileBytes) return (Fail("the file is larger than the layer reads"), nullptr);
  if (!StartVideo(*movie)) return nullptr;
  const AVCodecParameters* parameters = movie->video->format->streams[movie->video->stream]->codecpar;
  if (parameters->width <= 0 || parameters->height <= 0) return (Fail("the picture size is not positive"), nullptr);
  if (static_cast<uint32_t>(parameters->width) > kMaxFrameSide || static_cast<uint32_t>(parameters->height) > kMaxFrameSide) {
    return (Fail("the picture is larger than the layer takes"), nullptr);
  }
  movie->width = static_cast<uint32_t>(parameters->width);
  movie->height = static_cast<uint32_t>(parameters->height);
  if (!ReadTiming(*movie)) return nullptr;
  try {
    movie->picture.assign(static_cast<size_t>(movie->width) * movie->height, 0xFF000000u);
  } catch (const std::bad_alloc&) {
    return (Fail("out of memory"), nullptr);
  }
  movie->volumes.fill(32768);
  movie->sound = DecodeSound(movie->bytes);
  movie->runStart = Microseconds();
  g_error.clear();
  return movie.release();
}

const char* BinkGetError() { return g_error.c_str(); }

void BinkClose(HBINK movie) { delete movie; }

uint32_t BinkGetWidth(HBINK movie) { return movie != nullptr ? movie->width : 0; }
uint32_t BinkGetHeight(HBINK movie) { return movie != nullptr ? movie->height : 0; }
uint32_t BinkGetFrameCount(HBINK movie) { return movie != nullptr ? movie->frames : 0; }
uint32_t BinkGetFrameNumber(HBINK movie) { return movie != nullptr ? movie->current : 0; }

void BinkGetFrameRate(HBINK movie, uint32_t* numerator, uint32_t* denominator) {
  if (numerator != nullptr) *numerator = movie != nullptr ? movie->rateNumerator : 0;
  if (denominator != nullptr) *denominator = movie != nullptr ? movie->rateDenominator : 1;
}

int32_t BinkWait(HBINK movie) {
  if (movie == nullptr) return 1;
  return Microseconds() >= DueAt(*movie, movie->current) ? 0 : 1;
}

int32_t BinkDoFrame(HBINK movie) {
  if (movie == nullptr) return -1;
  g_error.clear();
  if (movie->video == nullptr && !StartVideo(*movie)) return -1;
  // A frame before the decoded one needs a new pass from the start.
  if (movie->decoded > static_cast<int64_t>(movie->current) && !StartVideo(*movie)) return -1;
  while (movie->decoded < static_cast<int64_t>(movie->current)) {
    if (DecodeOne(*movie)) continue;
    // A count worked out from the duration may be a frame or two more than there are: the end of
    // the file is then the movie's end, its last picture the last frame.
    if (!movie->framesEstimated || movie->decoded < 0 || std::string_view(g_error) != "the file ends before its last frame") {
      return -1;
    }
    g_error.clear();
    movie->frames = static_cast<uint32_t>(movie->decoded) + 1;
    movie->current = movie->frames - 1;
    return 0;
  }
  const uint32_t next = movie->current + 1;
  return next < movie->frames && Microseconds() >= DueAt(*movie, next) ? 1 : 0;
}

void BinkNextFrame(HBINK movie) {
  if (movie != nullptr && movie->current + 1 < movie->frames) ++movie->current;
}

int32_t BinkGoto(HBINK movie, uint32_t frame) {
  if (movie == nullptr) return -1;
  g_error.clear();
  movie->current = std::min(frame, movie->frames - 1);
  movie->runFirst = movie->current;
  movie->runStart = Microseconds();
  if (movie->decoded > static_cast<int64_t>(movie->current) && !StartVideo(*movie)) return -1;
  return 0;
}

int32_t BinkCopyToBufferRect(HBINK movie, void* dest, uint32_t destPitch, uint32_t destHeight, uint32_t destX,
                             uint32_t destY, uint32_t srcX, uint32_t srcY, uint32_t srcWidth, uint32_t srcHeight,
                             uint32_t flags) {
  if (movie == nullptr || !movie->hasPicture || dest == nullptr) return -1;
  const uint32_t surface = flags & ~BINKCOPYALL;
  if (surface != BINKSURFACE32 && surface != BINKSURFACE32R) return -1;
  const uint64_t destWidth = destPitch / 4;
  if (srcX >= movie->width || srcY >= movie->height || destX >= destWidth || destY >= destHeight) return 0;
  const uint64_t columns = std::min<uint64_t>({srcWidth, movie->width - srcX, destWidth - destX});
  const uint64_t rows = std::min<uint64_t>({srcHeight, movie->height - srcY, destHeight - destY});
  auto* out = static_cast<uint8_t*>(dest);
  for (uint64_t row = 0; row < rows; ++row) {
    const uint32_t* from = movie->picture.data() + (srcY + row) * movie->width + srcX;
    uint8_t* to = out + (destY + row) * destPitch + destX * 4;
    if (surface == BINKSURFACE32) {
      std::memcpy(to, from, columns * 4);
      continue;
    }
    // Red first: the words' red and blue bytes change places.
    for (uint64_t column = 0; column < columns; ++column) {
      const uint32_t w = from[column];
      const uint32_t swapped = (w & 0xFF00FF00u) | ((w >> 16) & 0xFFu) | ((w & 0xFFu) << 16);
      std::memcpy(to + column * 4, &swapped, 4);
    }
  }
  return 0;
}

void BinkSetVolume(HBINK movie, uint32_t track, int32_t volume) {
  if (movie != nullptr && track < movie->volumes.size()) movie->volumes[track] = std::clamp(volume, 0, 65536);
}

int32_t BinkGetVolume(HBINK movie, uint32_t track) {
  return movie != nullptr && track < movie->volumes.size() ? movie->volumes[track] : 0;
}

const SoundTrack& BinkGetSoundTrack(HBINK movie) {
  static const SoundTrack kNone;
  return movie != nullptr ? movie->sound : kNone;
}

int32_t BinkOpenDirectSound(uintptr_t /*parameter*/) { return 1; }

int32_t BinkSetSoundSystem(SoundOutputOpener opener, uintptr_t parameter) {
  ++g_soundChoices;
  return opener != nullptr ? opener(parameter) : 0;
}

int32_t BinkSoundSystemChoices() { return g_soundChoices; }

}  // namespace platform::bink
