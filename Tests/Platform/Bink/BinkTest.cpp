// The video layer over FFmpeg on the sample's movie (data/video/intro.bik: 160 x 90, 12 frames a
// second, one flat colour a second: red, green, blue, yellow; a 440 Hz tone), read through the
// layer's file reader with a clock the test drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Bink/Bink.h"
#include "platform/System/MonotonicClock.h"

namespace {

namespace bink = platform::bink;

const std::string kMovie = std::string(FIELDRUN_SAMPLE_DATA) + "/video/intro.bik";
const std::string kTrack = std::string(FIELDRUN_SAMPLE_DATA) + "/video/intro.ogg";

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ManualClock : public platform::MonotonicClock {
 public:
  uint64_t Milliseconds() override { return micros / 1000; }
  uint64_t Microseconds() override { return micros; }
  void Advance(double seconds) { micros += static_cast<uint64_t>(std::llround(seconds * 1e6)); }
  uint64_t micros = 5'000'000;
};

bool Near(uint32_t pixel, uint32_t rgb) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((pixel >> shift) & 0xFFu) - static_cast<int>((rgb >> shift) & 0xFFu)) > 8) return false;
  }
  return true;
}

class BinkTest : public testing::Test {
 protected:
  void SetUp() override { platform::SetMonotonicClock(&clock); }
  void TearDown() override {
    bink::BinkClose(movie);
    bink::SetFileReader({});
    platform::SetMonotonicClock(nullptr);
  }
  // Serves every name from these bytes.
  void Serve(std::vector<uint8_t> bytes) {
    bink::SetFileReader([bytes](std::string_view, std::vector<uint8_t>& out, std::string&) {
      out = bytes;
      return true;
    });
  }
  // The centre pixel of the current frame, decoded.
  uint32_t CentreOfFrame() {
    EXPECT_GE(bink::BinkDoFrame(movie), 0) << bink::BinkGetError();
    std::vector<uint32_t> buffer(160 * 90, 0);
    EXPECT_EQ(bink::BinkCopyToBufferRect(movie, buffer.data(), 160 * 4, 90, 0, 0, 0, 0, 160, 90,
                                         bink::BINKSURFACE32 | bink::BINKCOPYALL), 0);
    return buffer[45 * 160 + 80];
  }

  ManualClock clock;
  bink::HBINK movie = nullptr;
};

TEST_F(BinkTest, TheSampleMovieGivesItsSizeFrameCountRateAndSoundTrack) {
  movie = bink::BinkOpen(kMovie.c_str(), 0);
  ASSERT_NE(movie, nullptr) << bink::BinkGetError();
  EXPECT_EQ(bink::BinkGetWidth(movie), 160u);
  EXPECT_EQ(bink::BinkGetHeight(movie), 90u);
  EXPECT_EQ(bink::BinkGetFrameCount(movie), 48u);
  uint32_t numerator = 0, denominator = 0;
  bink::BinkGetFrameRate(movie, &numerator, &denominator);
  EXPECT_EQ(static_cast<double>(numerator) / denominator, 12.0);
  EXPECT_EQ(bink::BinkGetFrameNumber(movie), 0u);
  const bink::SoundTrack& sound = bink::BinkGetSoundTrack(movie);
  EXPECT_EQ(sound.channels, 1);
  EXPECT_EQ(sound.rate, 22050);
  EXPECT_NEAR(static_cast<double>(sound.samples.size()) / 22050.0, 4.0, 0.1);
}

// The sound track is decoded within the layer's budget: the sample's track (4 s of 22050 Hz mono,
// about 176 KB decoded) beyond a budget of 64 KiB, or of a few bytes, is left out whole and the
// movie plays without sound, saying why; within the budget it is there. (A 297 KB movie with a
// 600 s track of 7.1 channels at 384 kHz took 37 s and 4.1 GB to open, or ended the program.)
TEST_F(BinkTest, ASoundTrackBeyondTheBudgetIsLeftOutAndTheMoviePlaysWithoutSound) {
  EXPECT_EQ(bink::SetSoundTrackBudget(64 << 10), bink::kDefaultSoundTrackBudget);
  for (const size_t budget : {size_t{64} << 10, size_t{2}, size_t{0}}) {
    SCOPED_TRACE(budget);
    bink::SetSoundTrackBudget(budget);
    movie = bink::BinkOpen(kMovie.c_str(), 0);
    ASSERT_NE(movie, nullptr) << bink::BinkGetError();
    const bink::SoundTrack& sound = bink::BinkGetSoundTrack(movie);
    EXPECT_TRUE(sound.samples.empty());
    EXPECT_EQ(sound.channels, 0);
    EXPECT_NE(sound.dropped.find("budget"), std::string::npos) << sound.dropped;
    EXPECT_EQ(bink::BinkGetFrameCount(movie), 48u) << "the pictures play on";
    EXPECT_GE(bink::BinkDoFrame(movie), 0);
    bink::BinkClose(movie);
    movie = nullptr;
  }
  bink::SetSoundTrackBudget(200 << 10);
  movie = bink::BinkOpen(kMovie.c_str(), 0);
  ASSERT_NE(movie, nullptr) << bink::BinkGetError();
  EXPECT_EQ(bink::BinkGetSoundTrack(movie).channels, 1) << "within the budget";
  EXPECT_EQ(bink::BinkGetSoundTrack(movie).dropped, "");
  bink::SetSoundTrackBudget(bink::kDefaultSoundTrackBudget);
}

// The movie of the fault (scripts/make_long_track_movie.py): a second of the sample's pictures
// with a FLAC track that says 600 s of 7.1 channels at 384 kHz, 218 KB. It opened in 37 s and
// 4.1 GB, or threw std::bad_alloc that ended the program; now at once, its pictures without the
// track.
TEST_F(BinkTest, AShortMovieWithATenMinuteTrackOpensAtOnceWithoutItsSound) {
  movie = bink::BinkOpen(FIELDRUN_MOVIE_SEEDS "/long_flac_track.avi", 0);
  ASSERT_NE(movie, nullptr) << bink::BinkGetError();
  const bink::SoundTrack& sound = bink::BinkGetSoundTrack(movie);
  EXPECT_TRUE(sound.samples.empty());
  EXPECT_EQ(sound.samples.capacity(), 0u) << "nothing reserved for it either";
  EXPECT_NE(sound.dropped.find("budget"), std::string::npos) << sound.dropped;
  EXPECT_EQ(bink::BinkGetWidth(movie), 160u);
  EXPECT_GE(bink::BinkDoFrame(movie), 0) << bink::BinkGetError();
}

TEST_F(BinkTest, FramesAreDueOnlyAsTheClockAdvances) {
  movie = bink::BinkOpen(kMovie.c_str(), 0);
  ASSERT_NE(movie, nullptr) << bink::BinkGetError();
  EXPECT_EQ(bink::BinkWait(movie), 0) << "the first frame is due at the open";
  EXPECT_EQ(bink::BinkDoFrame(movie), 0);
  bink::BinkNextFrame(movie);
  EXPECT_EQ(bink::BinkGetFrameNumber(movie), 1u);
  EXPECT_EQ(bink::BinkWait(movie), 1);
  clock.Advance(1.0 / 12.0 - 0.001);
  EXPECT_EQ(bink::BinkWait(movie), 1);
  clock.Advance(0.002);
  EXPECT_EQ(bink::BinkWait(movie), 0);
  // Far behind: the frame decodes and says that the next is due too.
  clock.Advance(0.5);
  EXPECT_EQ(bink::BinkDoFrame(movie), 1);
  // A new run from frame 0 is due now, its next frame a frame's time later.
  ASSERT_EQ(bink::BinkGoto(movie, 0), 0);
  EXPECT_EQ(bink::BinkGetFrameNumber(movie), 0u);
  EXPECT_EQ(bink::BinkWait(movie), 0);
  EXPECT_EQ(bink::BinkDoFrame(movie), 0);
  bink::BinkNextFrame(movie);
  EXPECT_EQ(bink::BinkWait(movie), 1);
}

TEST_F(BinkTest, EachSecondShowsItsColourAndFramesGoBackToTheStart) {
  movie = bink::BinkOpen(kMovie.c_str(), 0);
  ASSERT_NE(movie, nullptr) << bink::BinkGetError();
  const uint32_t colours[] = {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u};
  for (uint32_t second : {2u, 3u, 0u, 1u}) {
    ASSERT_EQ(bink::BinkGoto(movie, second * 12 + 6), 0);
    const uint32_t pixel = CentreOfFrame();
    EXPECT_TRUE(Near(pixel, colours[second])) << "second " << second << ": " << std::hex << pixel;
    EXPECT_EQ(pixel >> 24, 0xFFu) << "opaque";
  }
  ASSERT_EQ(bink::BinkGoto(movie, 1000), 0);
  EXPECT_EQ(bink::BinkGetFrameNumber(movie), 47u) << "at most the last frame";
  bink::BinkNextFrame(movie);
  EXPECT_EQ(bink::BinkGetFrameNumber(movie), 47u);
}

TEST_F(BinkTest, ACopyStaysInsideTheFrameAndTheBuffer) {
  movie = bink::BinkOpen(kMovie.c_str(), 0);
  ASSERT_NE(movie, nullptr) << bink::BinkGetError();
  std::vector<uint32_t> buffer(64 * 32 + 64, 0x12345678u);
  EXPECT_EQ(bink::BinkCopyToBufferRect(movie, buffer.data(), 64 * 4, 32, 0, 0, 0, 0, 160, 90, bink::BINKSURFACE32), -1)
      << "nothing decoded yet";
  ASSERT_EQ(bink::BinkDoFrame(movie), 0);
  // The whole frame into a 64 x 32 buffer at (40, 20), from the frame's far corner on.
  EXPECT_EQ(bink::BinkCopyToBufferRect(movie, buffer.data(), 64 * 4, 32, 40, 20, 150, 85, 160, 90,
                                       bink::BINKSURFACE32 | bink::BINKCOPYALL), 0);
  int written = 0;
  for (size_t i = 0; i < buffer.size(); ++i) {
    if (buffer[i] != 0x12345678u) {
      ++written;
      EXPECT_LT(i, 64u * 32u) << "past the buffer";
      EXPECT_GE(i % 64, 40u);
      EXPECT_TRUE(Near(buffer[i], 0xFF0000u));
    }
  }
  EXPECT_EQ(written, 10 * 5) << "the frame's last 10 x 5 pixels";
  EXPECT_EQ(bink::BinkCopyToBufferRect(movie, buffer.data(), 64 * 4, 32, 0, 0, 0, 0, 160, 90, 1), -1) << "16-bit surfaces";
  EXPECT_EQ(bink::BinkCopyToBufferRect(movie, nullptr, 64 * 4, 32, 0, 0, 0, 0, 160, 90, bink::BINKSURFACE32), -1);
}

TEST_F(BinkTest, ARedFirstCopyTurnsEachWordsRedAndBlueAround) {
  movie = bink::BinkOpen(kMovie.c_str(), 0);
  ASSERT_NE(movie, nullptr) << bink::BinkGetError();
  ASSERT_EQ(bink::BinkDoFrame(movie), 0);
  // One row of the red first second: blue first its bytes are 00 00 FF, red first FF 00 00.
  std::vector<uint8_t> blueFirst(160 * 4), redFirst(160 * 4, 0xAB);
  ASSERT_EQ(bink::BinkCopyToBufferRect(movie, blueFirst.data(), 160 * 4, 1, 0, 0, 0, 45, 160, 1, bink::BINKSURFACE32), 0);
  ASSERT_EQ(bink::BinkCopyToBufferRect(movie, redFirst.data(), 160 * 4, 1, 0, 0, 0, 45, 160, 1,
                                       bink::BINKSURFACE32R | bink::BINKCOPYALL), 0);
  for (size_t x = 0; x < 160; ++x) {
    const uint8_t* b = blueFirst.data() + x * 4;
    const uint8_t* r = redFirst.data() + x * 4;
    ASSERT_EQ(r[0], b[2]) << x;
    ASSERT_EQ(r[1], b[1]) << x;
    ASSERT_EQ(r[2], b[0]) << x;
    ASSERT_EQ(r[3], b[3]) << x;
  }
  EXPECT_GT(redFirst[80 * 4], 240);
  EXPECT_LT(redFirst[80 * 4 + 2], 16);
}

TEST_F(BinkTest, ATruncatedFileDecodesItsFirstFramesThenEnds) {
  std::vector<uint8_t> bytes = ReadBytes(kMovie);
  ASSERT_GT(bytes.size(), 4000u);
  bytes.resize(bytes.size() / 3);
  Serve(bytes);
  movie = bink::BinkOpen("intro.bik", 0);
  ASSERT_NE(movie, nullptr) << bink::BinkGetError();
  EXPECT_EQ(bink::BinkGetFrameCount(movie), 48u) << "as the header says";
  uint32_t decoded = 0;
  for (; decoded < 48; ++decoded) {
    if (bink::BinkDoFrame(movie) < 0) break;
    bink::BinkNextFrame(movie);
  }
  EXPECT_GT(decoded, 0u);
  EXPECT_LT(decoded, 48u);
  EXPECT_STREQ(bink::BinkGetError(), "the file ends before its last frame");
  std::vector<uint32_t> buffer(160 * 90, 0);
  EXPECT_EQ(bink::BinkCopyToBufferRect(movie, buffer.data(), 160 * 4, 90, 0, 0, 0, 0, 160, 90, bink::BINKSURFACE32), 0)
      << "the last picture stays";
  const uint32_t last = buffer[45 * 160 + 80];
  EXPECT_TRUE(Near(last, 0xFF0000u) || Near(last, 0x00FF00u)) << std::hex << last;
}

// The sample's AVI header without its frame counts (the stream's length, the file's total): the
// count comes from the duration, and the movie plays to its end.
TEST_F(BinkTest, AFileWithoutAFrameCountHasItFromItsDuration) {
  std::vector<uint8_t> bytes = ReadBytes(kMovie);
  const std::string text(bytes.begin(), bytes.end());
  const size_t stream = text.find("strh");
  const size_t header = text.find("avih");
  ASSERT_NE(stream, std::string::npos);
  ASSERT_NE(header, std::string::npos);
  for (size_t at : {stream + 40, header + 24}) std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), 4, 0);
  Serve(bytes);
  movie = bink::BinkOpen("intro.bik", 0);
  ASSERT_NE(movie, nullptr) << bink::BinkGetError();
  const uint32_t count = bink::BinkGetFrameCount(movie);
  EXPECT_GE(count, 47u);
  EXPECT_LE(count, 49u);
  uint32_t shown = 0;
  while (bink::BinkGetFrameNumber(movie) + 1 < bink::BinkGetFrameCount(movie)) {
    ASSERT_GE(bink::BinkDoFrame(movie), 0) << bink::BinkGetError() << " at " << bink::BinkGetFrameNumber(movie);
    bink::BinkNextFrame(movie);
    ASSERT_LT(++shown, 100u);
  }
  EXPECT_GE(bink::BinkDoFrame(movie), 0) << "the last frame";
  EXPECT_EQ(bink::BinkGetFrameCount(movie), 48u) << "as many as the file holds";
}

TEST_F(BinkTest, FilesWithoutAVideoOpenAsNone) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  std::vector<uint8_t> header = ReadBytes(kMovie);
  header.resize(64);
  const std::vector<Case> cases = {
      {"a sound file", ReadBytes(kTrack), "no video stream the decoder knows"},
      {"text", std::vector<uint8_t>(600, 'x'), "not a movie file"},
      {"nothing", {}, "not a movie file"},
      {"the header alone", header, nullptr},
  };
  for (const Case& c : cases) {
    Serve(c.bytes);
    EXPECT_EQ(bink::BinkOpen("intro.bik", 0), nullptr) << c.what;
    if (c.error != nullptr) {
      EXPECT_STREQ(bink::BinkGetError(), c.error) << c.what;
    }
    EXPECT_STRNE(bink::BinkGetError(), "") << c.what;
  }
  bink::SetFileReader({});
  EXPECT_EQ(bink::BinkOpen("no/such/movie.bik", 0), nullptr);
  EXPECT_STREQ(bink::BinkGetError(), "cannot open the file");
  EXPECT_EQ(bink::BinkOpen("", 0), nullptr);
}

TEST_F(BinkTest, VolumesAreKeptWithinTheirRangeAndTheSoundChoiceIsCounted) {
  movie = bink::BinkOpen(kMovie.c_str(), 0);
  ASSERT_NE(movie, nullptr) << bink::BinkGetError();
  EXPECT_EQ(bink::BinkGetVolume(movie, 0), 32768);
  bink::BinkSetVolume(movie, 0, 16384);
  bink::BinkSetVolume(movie, 1, 1 << 20);
  bink::BinkSetVolume(movie, 99, 5);
  EXPECT_EQ(bink::BinkGetVolume(movie, 0), 16384);
  EXPECT_EQ(bink::BinkGetVolume(movie, 1), 65536);
  EXPECT_EQ(bink::BinkGetVolume(movie, 99), 0);
  const int32_t before = bink::BinkSoundSystemChoices();
  EXPECT_EQ(bink::BinkSetSoundSystem(&bink::BinkOpenDirectSound, 0), 1);
  EXPECT_EQ(bink::BinkSoundSystemChoices(), before + 1);
}

}  // namespace
