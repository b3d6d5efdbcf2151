// The sound side of voice chat on the loopback driver: the Speex codec and its bounds, the
// recorder over injected record samples and a driven clock, the playbacks' timing, queue bounds
// and stream filling, what the mix lets a listener hear, the chat called from two threads, and
// the microphone level.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/FMOD/Fmod.h"
#include "platform/FMOD/FmodLayer.h"
#include "sound/Sound/SoundMicrophone.h"
#include "sound/Sound/SoundVoiceChat.h"
#include "sound/Sound/SoundVoiceEncoder.h"
#include "tests/Support/StderrCapture.h"
#include "tests/sound/Sound/Events/SoundEventsFixture.h"
#include "zorez/Text/kvString.h"

namespace {

// The voice clock of the tests: the fixture's clock, readable from any thread.
std::atomic<uint64_t> g_micros{0};
// Divides in double before narrowing, so the float loses precision only once. The settings take a
// plain function pointer, which is why the time lives in a global, and it is atomic because the
// two-thread test pushes packets while the main thread advances it.
float TestClock() { return static_cast<float>(static_cast<double>(g_micros.load()) / 1e6); }

// The project, group and event names form the path that StartChat passes,
// voicechat/playbacks/playback_event. instances="8" is the limit on which the test of a speaker
// beyond the event's instances rests.
const char* kVoiceProject = R"(<?xml version="1.0" encoding="UTF-8"?>
<project name="voicechat">
  <group name="playbacks"><event name="playback_event" instances="8"><programmer name="speaker"/></event></group>
</project>
)";

// The decoded frame is open to the tests.
class TestChat : public SoundVoiceChat {
 public:
  using SoundVoiceChat::decode_frame;
};

// `from` is the index of the first sample within the whole tone, so blocks made with successive
// values join without a jump in phase. The amplitude must stay within 32767, since the cast to 16
// bits does not clamp.
std::vector<int16_t> Tone(size_t count, double hz, int rate, double amplitude, size_t from = 0) {
  std::vector<int16_t> out(count);
  for (size_t i = 0; i < count; ++i)
    out[i] =
        static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(from + i) / rate)));
  return out;
}

// The amplitude of one frequency in mono samples.
double MonoLevel(const std::vector<int16_t>& samples, size_t from, double hz, int rate) {
  // This is the Goertzel recurrence, one bin of a Fourier transform kept in two running values. A
  // sine of amplitude A gives a magnitude of about A x n / 2, hence the factor 2 / n at the end.
  // The max with 0 keeps a rounding error from reaching sqrt as a negative number. `samples` must
  // hold more than `from` entries, or n is not positive.
  const double w = 2.0 * M_PI * hz / rate, c = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < samples.size(); ++i) {
    const double s0 = samples[i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double n = static_cast<double>(samples.size() - from);
  return 2.0 * std::sqrt(std::max(s1 * s1 + s2 * s2 - c * s1 * s2, 0.0)) / n;
}

class VoiceChat : public soundtest::SoundEvents {
 protected:
  void SetUp() override {
    SoundEvents::SetUp();
    // Taken after the base set-up, so that the voice clock starts equal to the fixture's; from
    // then on only Tick moves it.
    g_micros = clock.micros;
    // The range ends at strlen, which leaves the terminating zero out of the file. StartChat loads
    // the project by its bare name, voicechat.xml, without the sound/ directory used here.
    files["sound/voicechat.xml"] = std::vector<uint8_t>(kVoiceProject, kVoiceProject + std::strlen(kVoiceProject));
  }
  void TearDown() override {
    // The chat was initialized with the fixture's sound system, so it has to go before the fixture
    // takes its own state down. A test that calls TearDown itself must make a new chat before it
    // starts again.
    chat.reset();
    SoundEvents::TearDown();
  }
  // Sound on with the voice project, and the chat: `mode`, quality 8, 2 seconds, `delay`.
  bool StartChat(float delay = 0.5f, int mode = 0) {
    if (!Start() || system->event_system()->load("voicechat.xml", nullptr, nullptr) != FMOD_OK) return false;
    settings.codec_mode = mode;
    settings.quality = 8;
    // With the narrowband codec these 2 seconds are 16000 samples or 32000 bytes, the sizes that
    // the ring, stream and modulo arithmetic in the tests below rely on.
    settings.buffer_length = 2.0f;
    settings.playback_delay = delay;
    settings.clock = &TestClock;
    return chat->initialize(system.get(), u"voicechat/playbacks/playback_event", &settings, false);
  }
  void Tick(double seconds) {
    // Both clocks move together here. Advancing the fixture's clock alone would leave packet times
    // and recording times behind the mix.
    clock.Advance(seconds);
    g_micros = clock.micros;
  }
  // 50 ms of mix, the clock going with it, then the chat's update; the mix.
  std::vector<float> Step() {
    // 2400 frames are 50 ms at 48000 Hz, in which a narrowband stream plays about 400 samples. The
    // order matters: the mix moves the play position first, then the clock catches up, and only
    // then does the update see both at the same moment.
    std::vector<float> block = Render(2400);
    Tick(0.05);
    chat->update();
    return block;
  }
  // A started playback of the chat.
  SoundVoicePlayback& Speaker() {
    const int id = chat->add_playback();
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that returns a reference.
    EXPECT_GE(id, 0);
    EXPECT_TRUE(chat->start_playback(id));
    return *chat->playback(id);
  }
  // The playback's stream, whole.
  static std::vector<int16_t> Stream(SoundVoicePlayback& playback) {
    FMOD::Sound* sound = nullptr;
    playback.get_sound(&sound);
    std::vector<int16_t> out;
    unsigned int bytes = 0;
    if (sound == nullptr || sound->getLength(&bytes, FMOD_TIMEUNIT_PCMBYTES) != FMOD_OK) return out;
    // Locking from offset 0 for the whole length does not wrap, so the first region holds
    // everything and the second is not copied. Any failure on the way gives an empty vector, which
    // the callers catch by checking for 16000 samples.
    void *p1 = nullptr, *p2 = nullptr;
    unsigned int n1 = 0, n2 = 0;
    if (sound->lock(0, bytes, &p1, &p2, &n1, &n2) != FMOD_OK) return out;
    out.resize(n1 / 2);
    std::memcpy(out.data(), p1, n1);
    sound->unlock(p1, p2, n1, n2);
    return out;
  }

  // The log records naming this text since the test began.
  size_t Records(const char* text) const {
    // Each line adds 0 or 1, so a record that holds the text twice still counts once. Lines are
    // UTF-16 and are converted before the search. A shorter text counts more kinds of record,
    // which the tests use to show that no other message was logged.
    size_t count = 0;
    for (const std::u16string& line : log->Lines())
      count += kv::kvString(line).ToUtf8().find(text) != std::string::npos;
    return count;
  }

  SoundVoiceSettings settings;
  std::unique_ptr<TestChat> chat = std::make_unique<TestChat>();
};

// ---- codec ------------------------------------------------------------------------------------

TEST(SoundVoiceEncoder, EachModeGivesItsFrameAndRateAndAnUnknownModeNothing) {
  struct Row {
    int mode;
    bool ok;
    int frame, rate;
  };
  // Both accepted modes have frames of 20 ms: 160 / 8000 and 320 / 16000. Speex itself has a mode
  // 2, ultra-wideband, but this encoder refuses it. A refused mode has to report zeros, not values
  // left from a partial set-up.
  for (const Row& row :
       {Row{0, true, 160, 8000}, Row{1, true, 320, 16000}, Row{2, false, 0, 0}, Row{-1, false, 0, 0}}) {
    SCOPED_TRACE(row.mode);
    SoundVoiceEncoder encoder;
    EXPECT_EQ(encoder.initialize(row.mode, 5), row.ok);
    EXPECT_EQ(encoder.ready(), row.ok);
    EXPECT_EQ(encoder.frame_size(), row.frame);
    EXPECT_EQ(encoder.sample_rate(), row.rate);
    EXPECT_EQ(encoder.channels(), row.ok ? 1 : 0);
    EXPECT_EQ(encoder.bits_per_sample(), row.ok ? 16 : 0);
  }
}

TEST_F(VoiceChat, CodecModeTwoLeavesTheChatWithoutSettings) {
  ASSERT_FALSE(StartChat(0.5f, 2));
  EXPECT_EQ(chat->settings(), nullptr);
  const std::vector<int16_t> frame(160, 100);
  char bytes[64] = {};
  short out[160] = {};
  // After a failed initialize, every call has to fail by its return value and not by touching a
  // missing codec: false, a count of 0, or -1 where an id is expected.
  EXPECT_FALSE(chat->encode(frame.data()));
  EXPECT_EQ(chat->write_encoded(bytes, sizeof bytes), 0);
  EXPECT_FALSE(chat->decode(bytes, 10));
  EXPECT_EQ(chat->read_decoded(out, 160), 0);
  EXPECT_EQ(chat->add_playback(), -1);
  EXPECT_FALSE(chat->start_recording());
}

TEST_F(VoiceChat, NarrowbandSettingsAndTheirSoundsOfTwoSeconds) {
  ASSERT_TRUE(StartChat());
  const SoundVoiceSettings* s = chat->settings();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->frame_size, 160);
  EXPECT_EQ(s->sample_rate, 8000);
  EXPECT_EQ(s->channels, 1);
  EXPECT_EQ(s->bits_per_sample, 16);
  // The derived fields follow from the codec's: 1 channel x 16 bits / 8 = 2 bytes a sample, and
  // 8000 samples x 2 = 16000 bytes a second. Over 2 seconds that gives the 32000 bytes expected of
  // both the ring and the stream.
  EXPECT_EQ(s->block_align, 2);
  EXPECT_EQ(s->bytes_per_second, 16000);
  EXPECT_EQ(s->sound_format, FMOD_SOUND_FORMAT_PCM16);
  EXPECT_EQ(s->playback_event, u"voicechat/playbacks/playback_event");
  EXPECT_EQ(s->clock, &TestClock);
  ASSERT_TRUE(chat->start_recording());
  // The ring is asked for only after an update, since reading before the first one yields nothing.
  chat->update();
  ASSERT_NE(chat->recorder().ring(), nullptr);
  EXPECT_EQ(chat->recorder().ring()->capacity(), 32000u);
  FMOD::Sound* stream = nullptr;
  Speaker().get_sound(&stream);
  ASSERT_NE(stream, nullptr);
  unsigned int bytes = 0;
  ASSERT_EQ(stream->getLength(&bytes, FMOD_TIMEUNIT_PCMBYTES), FMOD_OK);
  EXPECT_EQ(bytes, 32000u);
}

TEST_F(VoiceChat, AToneSurvivesEncodingAndDecoding) {
  ASSERT_TRUE(StartChat());
  // 30 frames make 0.6 seconds. The level is measured from the sixth frame on, which leaves 25
  // frames, or 4000 samples.
  const std::vector<int16_t> tone = Tone(160 * 30, 440.0, 8000, 8000.0);
  std::vector<int16_t> decoded;
  // Frames go through one at a time and in order, because the codec carries state from each frame
  // to the next on both sides.
  for (size_t at = 0; at < tone.size(); at += 160) {
    ASSERT_TRUE(chat->encode(tone.data() + at));
    char packet[200];
    const int n = chat->write_encoded(packet, sizeof packet);
    ASSERT_GT(n, 0);
    ASSERT_LT(n, 100) << "a narrowband frame is a few dozen bytes";
    ASSERT_TRUE(chat->decode(packet, n));
    short out[160];
    ASSERT_EQ(chat->read_decoded(out, 160), 160);
    decoded.insert(decoded.end(), out, out + 160);
  }
  // After the codec settles: the tone at about its level, nothing much elsewhere.
  const double level = MonoLevel(decoded, 160 * 5, 440.0, 8000);
  // The bounds are half and one and a half times the input amplitude of 8000. Speex is lossy, so
  // samples cannot be compared one by one. The check at 1250 Hz, which is no harmonic of 440,
  // tells a tone from noise that happens to be loud.
  EXPECT_GT(level, 4000.0);
  EXPECT_LT(level, 12000.0);
  EXPECT_LT(MonoLevel(decoded, 160 * 5, 1250.0, 8000), level * 0.1);
}

TEST_F(VoiceChat, DecodedSamplesBeyondFullScaleAreClampedAndBadLengthsTouchNothing) {
  ASSERT_TRUE(StartChat());
  const std::vector<int16_t> tone = Tone(160, 440.0, 8000, 8000.0);
  ASSERT_TRUE(chat->encode(tone.data()));
  char packet[200];
  const int n = chat->write_encoded(packet, sizeof packet);
  ASSERT_TRUE(chat->decode(packet, n));
  // Writing over the decoded frame gives the conversion to 16 bits exact values to work on,
  // whatever the codec made of the packet.
  std::vector<float>& samples = chat->decode_frame()->samples;
  // 65541 is the telling value: cut to its low 16 bits it would come out as a harmless 5, while
  // clamping gives 32767. 100.9 and -100.9 become 100 and -100, so fractions are cut toward zero
  // and not rounded.
  const float loud[] = {40000.7f, -40000.2f, 32767.9f, -32768.9f, 100.9f, -100.9f, 65536.0f + 5.0f};
  std::copy(std::begin(loud), std::end(loud), samples.begin());
  short out[160];
  ASSERT_EQ(chat->read_decoded(out, 7), 7) << "no more than asked";
  EXPECT_EQ(std::vector<short>(out, out + 7), (std::vector<short>{32767, -32768, 32767, -32768, 100, -100, 32767}));

  // Lengths and capacities of 0 or less, or beyond a frame's bound: nothing read or written.
  short untouched[4] = {1, 2, 3, 4};
  EXPECT_EQ(chat->read_decoded(untouched, 0), 0);
  EXPECT_EQ(chat->read_decoded(untouched, -3), 0);
  EXPECT_EQ(untouched[0], 1);
  char written[4] = {9, 9, 9, 9};
  EXPECT_EQ(chat->write_encoded(written, 0), 0);
  EXPECT_EQ(chat->write_encoded(written, -1), 0);
  EXPECT_EQ(written[0], 9);
  // One byte more than the longest accepted length, so the refusal of the last length in the loop
  // is tested right at the bound, with real memory behind it.
  std::vector<char> big(SoundVoiceEncoder::kMaxEncodedFrameBytes + 1, 0x55);
  for (int length : {0, -1, SoundVoiceEncoder::kMaxEncodedFrameBytes + 1})
    EXPECT_FALSE(chat->decode(big.data(), length));
  EXPECT_FALSE(chat->decode(nullptr, 10));
  // The single record names 0 bytes, the first length refused. The next count uses only the
  // function's name, which shows that the other lengths and the null data logged nothing more.
  EXPECT_EQ(Records("SoundVoiceChat::decode: a frame of 0 bytes is no Speex frame of this chat"), 1u);
  EXPECT_EQ(Records("SoundVoiceChat::decode"), 1u);
  // Reading does not use the decoded frame up, so a second read returns the same samples, and a
  // refused packet must not disturb them.
  ASSERT_EQ(chat->read_decoded(out, 7), 7);
  EXPECT_EQ(out[0], 32767) << "the refused frames left the decoded one as it was";
}

// A peer's 20,000 damaged frames: the codec printed "stream is corrupted" on stderr for thousands
// of them. Each is refused with nothing on stderr and one record for the chat, in both modes;
// good frames still decode between them. The damage: random bytes, the good frame with its
// first byte or a later one changed, and frames made of mode words the codec lacks.
TEST_F(VoiceChat, DamagedFramesCostNothingOnStderrAndOneRecord) {
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    // The first pass used the fixture's own start. For wideband everything is rebuilt, with a new
    // chat made before SetUp because TearDown has destroyed the old one, so the limit of one
    // record is tested on a chat that has refused nothing yet.
    if (mode == 1) {
      TearDown();
      chat = std::make_unique<TestChat>();
      SetUp();
    }
    ASSERT_TRUE(StartChat(0.5f, mode));
    const int frame = chat->settings()->frame_size;
    // Frames last 20 ms in both modes, so the rate is 50 times the frame size: 160 gives 8000 and
    // 320 gives 16000.
    const std::vector<int16_t> tone = Tone(static_cast<size_t>(frame), 440.0, frame * 50, 8000.0);
    ASSERT_TRUE(chat->encode(tone.data()));
    char good[200];
    const int goodLength = chat->write_encoded(good, sizeof good);
    // The damage below picks a byte after the first by a remainder of length - 1, which needs at
    // least 2 bytes.
    ASSERT_GT(goodLength, 4);
    // A fixed seed for each mode makes every run send the same damaged frames, so a failure can be
    // repeated.
    std::mt19937 random(7u + static_cast<unsigned>(mode));
    int refused = 0, decoded = 0;
    std::string printed;
    {
      // The capture lasts only for this block. Its text is copied out before the block ends and
      // checked afterwards.
      test::StderrCapture capture;
      for (int i = 0; i < 20000; ++i) {
        char bytes[200];
        int length = 0;
        // The four kinds take turns, so each makes up 5000 of the 20000 frames.
        switch (i % 4) {
          case 0:  // random bytes
            length = 1 + static_cast<int>(random() % 64);
            for (int k = 0; k < length; ++k) bytes[k] = static_cast<char>(random());
            break;
          case 1:  // the good frame with its header byte changed
          case 2:  // or a byte further in
            length = goodLength;
            std::memcpy(bytes, good, static_cast<size_t>(length));
            // Kind 1 changes byte 0, kind 2 one of bytes 1 to length - 1. The random byte can
            // equal the one it replaces, and a changed frame can still be valid Speex, so some of
            // these decode; the test therefore sets only a lower bound on refusals.
            bytes[i % 4 == 1 ? 0 : 1 + static_cast<int>(random() % static_cast<unsigned>(length - 1))] =
                static_cast<char>(random());
            break;
          default:  // mode words 9 to 12 (none), or wideband submodes 5 to 7 (none)
            length = 8;
            std::memset(bytes, 0, static_cast<size_t>(length));
            // A Speex frame opens with a wideband flag bit, then a 4-bit narrowband mode or a
            // 3-bit wideband submode. At i = 3 the byte is 9 << 3 = 0x48: flag 0, mode 9. At i = 7
            // it is 0x80 | 5 << 4 = 0xD0: flag 1, submode 5.
            bytes[0] = static_cast<char>((i / 4) % 2 == 0 ? (9 + (i / 8) % 4) << 3 : 0x80 | (5 + (i / 8) % 3) << 4);
            break;
        }
        if (chat->decode(bytes, length)) {
          ++decoded;
        } else {
          ++refused;
        }
        // Decoder state that a damaged frame had spoiled would show here, as the same good frame
        // must be accepted 20 times along the way.
        if (i % 1000 == 0) {
          ASSERT_TRUE(chat->decode(good, goodLength)) << "a good frame between the damaged ones";
        }
      }
      printed = capture.Text();
    }
    EXPECT_EQ(printed, "") << "the codec's words on stderr";
    // The frames with missing mode words number 5000, so passing this bound takes refusals among
    // the other kinds of damage too.
    EXPECT_GT(refused, 5000) << decoded << " decoded";
    EXPECT_EQ(Records("SoundVoiceChat::decode"), 1u);
  }
}

// ---- recorder ---------------------------------------------------------------------------------

TEST(SoundVoiceRingBuffer, DropsTheOldestKeepsTheLastAndTimesWhatItHolds) {
  // The arguments are the capacity, the time of the first byte and the bytes a second. time() is
  // the time of the oldest byte held: reading 4 bytes moves it from 10 to 11 seconds.
  SoundVoiceRingBuffer ring(8, 10.0f, 4);  // 4 bytes a second
  const auto text = [](const char* t) { return std::vector<uint8_t>(t, t + std::strlen(t)); };
  std::vector<uint8_t> out(16);
  EXPECT_EQ(ring.write(text("abcdef").data(), 6, true), 6u);
  ASSERT_EQ(ring.read(out.data(), 4), 4u);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), text("abcd"));
  EXPECT_FLOAT_EQ(ring.time(), 11.0f);
  EXPECT_EQ(ring.write(text("ghijklmn").data(), 8, true), 8u) << "wraps, dropping the two oldest";
  // "ef" was still held, so 8 more bytes make 10 in a ring of 8. The 2 dropped bytes move the time
  // by 2 / 4 = 0.5 seconds, just as if they had been read.
  EXPECT_FLOAT_EQ(ring.time(), 11.5f);
  EXPECT_EQ(ring.write(text("xy").data(), 2, false), 0u) << "full, and no overwrite";
  ASSERT_EQ(ring.read(out.data(), 16), 8u);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 8), text("ghijklmn"));
  EXPECT_FLOAT_EQ(ring.time(), 13.5f);
  EXPECT_EQ(ring.write(text("0123456789").data(), 10, true), 8u) << "only the last capacity bytes";
  // The ring was empty at 13.5. The first 2 of the 10 bytes never fit, yet they count as time
  // passed: 13.5 + 2 / 4 = 14.
  EXPECT_FLOAT_EQ(ring.time(), 14.0f);
  ASSERT_EQ(ring.read(out.data(), 16), 8u);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 8), text("23456789"));
  // A null source writes zeros, which are silence in 16-bit samples, and still counts as 3 bytes
  // written.
  EXPECT_EQ(ring.write(nullptr, 3, true), 3u);
  ASSERT_EQ(ring.read(out.data(), 3), 3u);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 3), std::vector<uint8_t>(3, 0));
}

// Values run from 1 to 30000 and are never 0, so silence cannot pass for recorded data. Up to
// 30000 samples each value occurs once, and any loss, repeat or swap shows in a comparison.
std::vector<int16_t> Counting(size_t count) {
  std::vector<int16_t> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(i % 30000 + 1);
  return out;
}

TEST_F(VoiceChat, AWrappedRecordPositionWritesBothRegionsInOrder) {
  ASSERT_TRUE(StartChat());
  const std::vector<int16_t> injected = Counting(20000);
  ASSERT_EQ(platform::fmod::InjectRecordSamples(system->low_level_system(), 0, injected.data(), injected.size() * 2),
            FMOD_OK);
  float time = -1, duration = -1;
  unsigned char none[4];
  EXPECT_EQ(chat->read_recorded(&time, &duration, none, 4), 0) << "nothing before the first update";
  ASSERT_TRUE(chat->start_recording());
  // Recording is timed from the first update after start_recording, so the clock is read before
  // that update and does not move in between.
  const float t0 = TestClock();
  chat->update();
  // 1.5 seconds at 8000 Hz are 12000 samples or 24000 bytes, which end before the 16000-sample
  // loop does. Only the next step wraps.
  Tick(1.5);
  chat->update();
  EXPECT_EQ(chat->read_recorded(nullptr, nullptr, nullptr, 0), 24000) << "null data: the bytes held";
  std::vector<int16_t> got(12000);
  ASSERT_EQ(chat->read_recorded(&time, &duration, reinterpret_cast<unsigned char*>(got.data()), 24000), 24000);
  EXPECT_FLOAT_EQ(time, t0);
  EXPECT_FLOAT_EQ(duration, 1.5f);
  EXPECT_EQ(got, std::vector<int16_t>(injected.begin(), injected.begin() + 12000));

  Tick(1.0);  // 12000 + 8000 samples into a 16000-sample loop
  chat->update();
  got.assign(8000, 0);
  // Of these 8000 samples, 4000 lie at the end of the record loop and 4000 at its start. Writing
  // the two regions in the wrong order would swap the halves in the comparison below. The count
  // returned is what was held, not what was asked for.
  ASSERT_EQ(chat->read_recorded(&time, &duration, reinterpret_cast<unsigned char*>(got.data()), 64000), 16000);
  EXPECT_FLOAT_EQ(time, t0 + 1.5f);
  EXPECT_FLOAT_EQ(duration, 1.0f);
  EXPECT_EQ(got, std::vector<int16_t>(injected.begin() + 12000, injected.end()));
  EXPECT_EQ(chat->read_recorded(&time, &duration, none, 0), 0);
  chat->stop_recording();
  EXPECT_EQ(chat->recorder().ring(), nullptr);
}

// The microphone level was stored and read back, and a peer heard no change: it scales what is
// recorded, from the update after it is set.
TEST_F(VoiceChat, TheMicrophoneLevelScalesWhatIsRecorded) {
  ASSERT_TRUE(StartChat());
  const std::vector<int16_t> tone = Tone(16000, 440.0, 8000, 20000.0);
  ASSERT_EQ(platform::fmod::InjectRecordSamples(system->low_level_system(), 0, tone.data(), tone.size() * 2), FMOD_OK);
  ASSERT_TRUE(SetRecordMicrophoneLevel(0.25f));
  // The level is process-wide: the other tests record at full level, also after a failure here.
  struct FullLevelAfter {
    ~FullLevelAfter() { SetRecordMicrophoneLevel(1.0f); }
  } fullLevelAfter;
  float time = -1, duration = -1;
  ASSERT_TRUE(chat->start_recording());
  chat->update();
  Tick(0.5);
  chat->update();
  std::vector<int16_t> got(4000);
  ASSERT_EQ(chat->read_recorded(&time, &duration, reinterpret_cast<unsigned char*>(got.data()), 8000), 8000);
  // The level as the control keeps it (a 16-bit step near 0.25).
  float level = 0.0f;
  ASSERT_TRUE(GetRecordMicrophoneLevel(&level));
  ASSERT_NEAR(level, 0.25f, 1e-4f);
  // The expected value uses the level read back and not 0.25. One 16-bit step of the level moves a
  // sample of 20000 by about 0.3, enough to round it to the neighbouring value.
  for (size_t i = 0; i < got.size(); ++i)
    ASSERT_EQ(got[i], static_cast<int16_t>(std::lround(tone[i] * level))) << "sample " << i;

  ASSERT_TRUE(SetRecordMicrophoneLevel(1.0f));
  // The next 4000 samples are fetched by an update that runs after the level was raised, so none
  // of them may carry the old scale.
  Tick(0.5);
  chat->update();
  ASSERT_EQ(chat->read_recorded(&time, &duration, reinterpret_cast<unsigned char*>(got.data()), 8000), 8000);
  EXPECT_EQ(got, std::vector<int16_t>(tone.begin() + 4000, tone.begin() + 8000)) << "at full level as recorded";
  chat->stop_recording();
}

TEST_F(VoiceChat, ARingWrittenFasterThanReadDropsTheOldestAndItsTime) {
  ASSERT_TRUE(StartChat());
  const std::vector<int16_t> injected = Counting(24000);
  ASSERT_EQ(platform::fmod::InjectRecordSamples(system->low_level_system(), 0, injected.data(), injected.size() * 2),
            FMOD_OK);
  ASSERT_TRUE(chat->start_recording());
  const float t0 = TestClock();
  chat->update();
  // Time moves in two steps of 1.5 seconds, each shorter than the 2-second record loop. The
  // overflow then happens in the ring, and not by the record position lapping the reader unseen.
  Tick(1.5);
  chat->update();
  Tick(1.5);  // 3 seconds recorded into a ring of 2
  chat->update();
  std::vector<int16_t> got(16000);
  float time = 0, duration = 0;
  ASSERT_EQ(chat->read_recorded(&time, &duration, reinterpret_cast<unsigned char*>(got.data()), 64000), 32000);
  // 48000 bytes went into a ring of 32000. The 16000 oldest are gone, which is 1 second or 8000
  // samples, so both the time and the data start there.
  EXPECT_FLOAT_EQ(time, t0 + 1.0f) << "the dropped second";
  EXPECT_FLOAT_EQ(duration, 2.0f);
  EXPECT_EQ(got, std::vector<int16_t>(injected.begin() + 8000, injected.end()));
}

// ---- playbacks --------------------------------------------------------------------------------

TEST_F(VoiceChat, TheFirstPacketTimesTheSpeakerAndWritingBeginsAtItsLocalTime) {
  ASSERT_TRUE(StartChat(0.5f));
  SoundVoicePlayback& speaker = Speaker();
  for (int i = 0; i < 2; ++i) Step();
  const float arrival = TestClock();
  const float sent = 100.0f;
  const std::vector<int16_t> frame(160, 1000);
  ASSERT_TRUE(chat->push_packet(speaker.id(), 0, sent, 0.02f, frame.data(), 320));
  // The first packet ties the sender's clock to the local one. Its offset is arrival - 100, and a
  // packet stamped t is due at t + offset + delay, which for this one is arrival + 0.5. The two
  // clocks need not share an origin.
  EXPECT_FLOAT_EQ(speaker.play_cursor(), arrival + 0.5f);
  EXPECT_FLOAT_EQ(speaker.clock_offset(), arrival - sent);
  int steps = 0;
  unsigned int before = speaker.last_play_position();
  // The limit of 40 steps, 2 seconds, ends the loop if writing never begins; the assertion after
  // it then reports that. `before` keeps the play position from ahead of the step in which writing
  // began.
  while (speaker.write_position() == 0 && steps < 40) {
    EXPECT_LT(TestClock(), arrival + 0.5f + 1e-3f) << "nothing is written before the packet's local time";
    before = speaker.last_play_position();
    Step();
    ++steps;
  }
  ASSERT_NE(speaker.write_position(), 0u);
  EXPECT_GE(TestClock(), arrival + 0.5f - 1e-3f);
  const unsigned int position = speaker.last_play_position();
  // Play positions wrap at 16000 samples, so 16000 is added before the subtraction to keep the
  // unsigned difference right across the wrap. The write position does not wrap: it begins 0.5 x
  // 8000 = 4000 samples ahead and has moved on by what was played in that step.
  const unsigned int played = (position + 16000 - before) % 16000;
  ASSERT_GT(played, 0u);
  EXPECT_EQ(speaker.write_position(), uint64_t{position} + 4000 + played)
      << "begun at the play position + rate x delay";
  const std::vector<int16_t> stream = Stream(speaker);
  ASSERT_EQ(stream.size(), 16000u);
  const size_t at = (position + 4000) % 16000;
  EXPECT_EQ(stream[at], 1000);
  EXPECT_EQ(stream[(at + 159) % 16000], 1000);
  // The update wrote more than the packet's 160 samples, and the rest of its span has to be
  // silence.
  EXPECT_EQ(stream[(at + 160) % 16000], 0);
  EXPECT_EQ(speaker.queued_packets(), 0u);
}

TEST_F(VoiceChat, PassedPacketsAreDroppedUnplayedAndGapsAreSilence) {
  ASSERT_TRUE(StartChat(0.5f));
  SoundVoicePlayback& speaker = Speaker();
  Step();
  const float sent = 100.0f;
  const auto push = [&](float time, int16_t value) {
    const std::vector<int16_t> frame(160, value);
    return chat->push_packet(speaker.id(), 0, time, 0.02f, frame.data(), 320);
  };
  ASSERT_TRUE(push(sent, 1000));
  ASSERT_TRUE(push(sent + 0.02f, 2000));
  // Pushed third but stamped earliest, so the packets do not arrive in time order and the queue
  // must cope with one that is already past.
  ASSERT_TRUE(push(sent - 1.0f, -7));  // its span passed long before the speaker began
  ASSERT_TRUE(push(sent + 0.5f, 3000));
  unsigned int position = 0;
  while (speaker.write_position() == 0) {
    position = speaker.last_play_position();
    Step();
    position = speaker.last_play_position();
  }
  // Writing began 4000 samples, the 0.5-second delay, ahead of the play position seen by that
  // update. All later offsets count from here.
  const size_t begin = (position + 4000) % 16000;
  // 24 steps write about 9600 samples more. That covers the 6000 examined below and stays under
  // 16000, so the start of the stream is not yet overwritten.
  for (int i = 0; i < 24; ++i) Step();
  EXPECT_EQ(speaker.queued_packets(), 0u);
  const std::vector<int16_t> stream = Stream(speaker);
  ASSERT_EQ(stream.size(), 16000u);
  const auto at = [&](size_t offset) { return stream[(begin + offset) % 16000]; };
  EXPECT_EQ(at(0), 1000);
  EXPECT_EQ(at(160), 2000) << "the next packet follows at once";
  size_t third = 0;
  for (size_t i = 320; i < 6000; ++i) {
    EXPECT_NE(at(i), -7) << "the passed packet is never written";
    if (at(i) == 3000 && third == 0) third = i;
    if (third == 0) {
      EXPECT_EQ(at(i), 0) << "silence in the gap, at " << i;
    }
  }
  // Half a second is 4000 samples. The tolerance is a little over one step of 400 samples, the
  // grain in which the stream is filled.
  EXPECT_NEAR(static_cast<double>(third), 4000.0, 450.0) << "the packet after the gap comes half a second on";
  EXPECT_EQ(at(third + 159), 3000);
  EXPECT_EQ(at(third + 160), 0);
}

TEST_F(VoiceChat, TheHundredthPacketTakesTheSpeakersClockAgain) {
  ASSERT_TRUE(StartChat(0.5f));
  SoundVoicePlayback& speaker = Speaker();
  const std::vector<int16_t> frame(80, 5);
  const float first = TestClock();
  double sum = 0;
  for (int i = 0; i < 100; ++i) {
    const float now = TestClock();
    // The difference grows from 0.200 to 0.299 seconds, so its mean, 0.2495, differs from both the
    // first and the last value. An offset taken from a single packet would fail the check after
    // the loop.
    const float difference = 0.2f + 0.001f * static_cast<float>(i);
    sum += difference;
    ASSERT_TRUE(chat->push_packet(speaker.id(), i, now - difference, 0.01f, frame.data(), 160));
    if (i == 98) {
      EXPECT_FLOAT_EQ(speaker.play_cursor(), first + 0.5f) << "kept from the first packet";
      EXPECT_NEAR(speaker.clock_offset(), 0.2, 1e-5);
    }
    // No tick follows the last packet, so TestClock() still gives its time of arrival when the
    // cursor is compared.
    if (i < 99) Tick(0.01);
  }
  EXPECT_FLOAT_EQ(speaker.play_cursor(), TestClock()) << "the 100th packet: the cursor is now";
  EXPECT_NEAR(speaker.clock_offset(), sum / 100.0, 1e-4) << "and the offset the mean difference";
  // Nothing calls update in this test, so no packet has left the queue.
  EXPECT_EQ(speaker.queued_packets(), 100u);
}

TEST_F(VoiceChat, PacketsOutOfBoundsAreRefusedAndUnknownIdsDoNothing) {
  ASSERT_TRUE(StartChat(0.5f));
  const int id = chat->add_playback();
  ASSERT_EQ(id, 0);
  // 16001 samples back the oversized row with real data. Its 32002 bytes are an even number just
  // past the stream's 32000, so only the size can be the reason for refusing it.
  std::vector<int16_t> samples(16001, 1);
  EXPECT_FALSE(chat->push_packet(id, 0, 1.0f, 0.02f, samples.data(), 320)) << "not started";
  ASSERT_TRUE(chat->start_playback(id));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    const char* why;
    float time, duration;
    int size;
    bool data;
  };
  for (const Row& row : {Row{"size 0", 1.0f, 0.02f, 0, true}, Row{"negative size", 1.0f, 0.02f, -2, true},
                         Row{"beyond the stream", 1.0f, 0.02f, 32002, true}, Row{"half a sample", 1.0f, 0.02f, 3, true},
                         Row{"NaN time", nan, 0.02f, 320, true}, Row{"endless time", inf, 0.02f, 320, true},
                         Row{"NaN duration", 1.0f, nan, 320, true}, Row{"no data", 1.0f, 0.02f, 320, false}}) {
    EXPECT_FALSE(chat->push_packet(id, 0, row.time, row.duration, row.data ? samples.data() : nullptr, row.size))
        << row.why;
  }
  SoundVoicePlayback& speaker = *chat->playback(id);
  EXPECT_EQ(speaker.queued_packets(), 0u);
  EXPECT_EQ(Records("SoundVoicePlayback::push_packet: speaker 0: a packet of 0 bytes is refused"), 1u)
      << "one record for the stream, whatever the peer keeps sending";
  EXPECT_EQ(speaker.play_cursor(), 0.0f) << "a refused packet times nothing";
  // 100 packets of 320 bytes fill the queue to exactly 32000, which is still allowed. The 2-byte
  // packet after them is the smallest that can overflow it.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(chat->push_packet(id, i, 1.0f + 0.02f * i, 0.02f, samples.data(), 320));
  EXPECT_EQ(speaker.queued_bytes(), 32000u);
  EXPECT_FALSE(chat->push_packet(id, 100, 3.0f, 0.001f, samples.data(), 2)) << "the queue holds the stream's size";
  EXPECT_EQ(speaker.queued_packets(), 100u);

  EXPECT_FALSE(chat->push_packet(42, 0, 1.0f, 0.02f, samples.data(), 320));
  EXPECT_FALSE(chat->start_playback(42));
  // These two return nothing, so the check is that the one real playback is still there and is the
  // same object.
  chat->stop_playback(42);
  chat->remove_playback(42);
  EXPECT_EQ(chat->playback_count(), 1u);
  EXPECT_EQ(chat->playback(id), &speaker);
  chat->remove_playback(id);
  EXPECT_EQ(chat->playback_count(), 0u);
  EXPECT_EQ(chat->add_playback(), 1) << "ids are not given again";
}

TEST_F(VoiceChat, ASpeakerBeyondTheEventsInstancesTakesNoneFromAnother) {
  ASSERT_TRUE(StartChat(0.5f));
  std::vector<SoundVoicePlayback*> speakers;
  for (int i = 0; i < 8; ++i) speakers.push_back(&Speaker());
  const int extra = chat->add_playback();
  ASSERT_GE(extra, 0);
  EXPECT_FALSE(chat->start_playback(extra)) << "the project lets eight play";
  for (int i = 0; i < 3; ++i) Step();
  // All eight states are compared whole, so a speaker that lost its instance to the ninth would
  // fail here. The ninth is checked only for its started bit.
  for (SoundVoicePlayback* speaker : speakers) EXPECT_EQ(speaker->state(), SoundVoicePlayback::kRunning);
  EXPECT_EQ(chat->playback(extra)->state() & SoundVoicePlayback::kStarted, 0u);
}

TEST_F(VoiceChat, ASpeakersToneIsHeardAfterTheDelayWithSilenceInItsGap) {
  ASSERT_TRUE(StartChat(0.5f));
  SoundVoicePlayback& speaker = Speaker();
  Step();
  const float arrival = TestClock();
  const float sent = 50.0f;
  // 0.4 s of a 440 Hz tone in 20 ms packets, 0.4 s of nothing, 0.4 s more.
  for (int k = 0; k < 40; ++k) {
    // Each half restarts the tone at phase 0 and is continuous within itself, so packet joins add
    // no clicks that could blur the measured level.
    const size_t from = static_cast<size_t>(k % 20) * 160;
    const std::vector<int16_t> frame = Tone(160, 440.0, 8000, 16000.0, from);
    const float time = sent + (k < 20 ? 0.0f : 0.8f) + 0.02f * static_cast<float>(k % 20);
    ASSERT_TRUE(chat->push_packet(speaker.id(), k, time, 0.02f, frame.data(), 320));
  }
  std::vector<std::pair<float, double>> heard;  // block start after the arrival, its 440 Hz level
  for (int i = 0; i < 50; ++i) {
    // Read before Step moves the clock, so the label is the start of the block and not its end.
    const float at = TestClock() - arrival;
    heard.emplace_back(at, soundtest::ToneLevel(Step(), 440.0));
  }
  for (const auto& [at, level] : heard) {
    SCOPED_TRACE(at);
    // Writing begins 0.5 seconds after the arrival and 0.5 seconds ahead of the play position, so
    // sound starts at about 1.0. The parts then lie at 1.0 to 1.4 and 1.8 to 2.2. Each window
    // keeps clear of those edges, as a block covers 50 ms and may straddle one.
    if (at < 0.9f) {
      EXPECT_LT(level, 0.01) << "nothing before the delay has passed twice";
    }
    if (at > 1.05f && at < 1.3f) {
      EXPECT_GT(level, 0.1) << "the first part";
    }
    if (at > 1.45f && at < 1.7f) {
      EXPECT_LT(level, 0.01) << "the gap";
    }
    if (at > 1.85f && at < 2.1f) {
      EXPECT_GT(level, 0.1) << "the second part";
    }
  }
}

TEST_F(VoiceChat, TheChatTakesPacketsAndReadsOnOneThreadWhileAnotherUpdates) {
  ASSERT_TRUE(StartChat(0.3f));
  SoundVoicePlayback& speaker = Speaker();
  ASSERT_TRUE(chat->start_recording());
  const std::vector<int16_t> tone = Tone(160, 440.0, 8000, 8000.0);
  std::atomic<bool> done{false};
  std::atomic<int> pushed{0}, recorded{0};
  std::thread network([&] {
    // The loop is finite and does not wait for the updating thread, so join returns even if that
    // thread stops first. Pushes may be refused when the queue is full, so the test asks for some
    // successes and not for 400.
    for (int i = 0; i < 400; ++i) {
      if (chat->encode(tone.data())) {
        char packet[200];
        const int n = chat->write_encoded(packet, sizeof packet);
        short out[160];
        if (chat->decode(packet, n) && chat->read_decoded(out, 160) == 160 &&
            chat->push_packet(speaker.id(), i, 10.0f + 0.02f * i, 0.02f, out, 320)) {
          ++pushed;
        }
      }
      unsigned char block[640];
      float time = 0, duration = 0;
      recorded += chat->read_recorded(&time, &duration, block, sizeof block);
      if (i % 50 == 0) std::this_thread::yield();
    }
    done = true;
  });
  for (int i = 0; i < 3000 && !done; ++i) {
    Render(480);
    Tick(0.01);
    chat->update();
  }
  network.join();
  EXPECT_GT(pushed.load(), 0);
  for (int i = 0; i < 5; ++i) Step();
  // The network thread may finish before much has been recorded, so the bytes it read are added to
  // those still held in the ring.
  EXPECT_GT(recorded.load() + chat->read_recorded(nullptr, nullptr, nullptr, 0), 0);
}

// ---- microphone -------------------------------------------------------------------------------

class FakeMixer : public SoundMicrophoneMixer {
 public:
  bool open(int mixer_id) override {
    opened = mixer_id;
    return opens;
  }
  bool find_microphone_volume(unsigned int* max) override {
    *max = maximum;
    return has_control;
  }
  bool read_value(unsigned int* out) override {
    *out = value;
    return true;
  }
  bool write_value(unsigned int in) override {
    value = in;
    ++writes;
    return true;
  }
  void close() override { ++closes; }
  bool opens = true, has_control = true;
  unsigned int maximum = 65535, value = 0;
  int opened = -1, writes = 0, closes = 0;
};

TEST(SoundMicrophone, TheLevelIsAFractionOfTheControlsMaximum) {
  FakeMixer mixer;
  SetMicrophoneMixer(&mixer);
  float level = 0.5f;
  EXPECT_TRUE(SetMicrophoneLevel(3, 1, &level));
  EXPECT_EQ(mixer.opened, 3);
  // 0.5 x 65535 is 32767.5, and the fraction is cut.
  EXPECT_EQ(mixer.value, 32767u);
  mixer.value = 16384;
  float read = 0.0f;
  EXPECT_TRUE(SetMicrophoneLevel(3, 0, &read));
  EXPECT_FLOAT_EQ(read, 16384.0f / 65535.0f);
  float untouched = 7.0f;
  EXPECT_TRUE(SetMicrophoneLevel(3, 2, &untouched)) << "another mode reads";
  EXPECT_EQ(untouched, 7.0f);
  EXPECT_EQ(mixer.writes, 1);
  mixer.has_control = false;
  EXPECT_FALSE(SetMicrophoneLevel(3, 1, &level));
  mixer.opens = false;
  EXPECT_FALSE(SetMicrophoneLevel(3, 0, &read));
  // Five calls were made. Four opened the mixer, including the one that found no control, and each
  // must close it; the fifth failed to open and has nothing to close.
  EXPECT_EQ(mixer.closes, 4) << "closed whenever it opened";
  // The mixer is a local of this test, so its pointer is withdrawn before it goes out of scope.
  // The calls after this reach the sound layer's own levels.
  SetMicrophoneMixer(nullptr);

  // The layer's own level of a record device.
  EXPECT_TRUE(SetMicrophoneLevel(1, 1, &level));
  float stored = 0.0f;
  ASSERT_TRUE(platform::fmod::GetMicrophoneLevel(1, &stored));
  EXPECT_FLOAT_EQ(stored, 32767.0f / 65535.0f);
  EXPECT_TRUE(SetMicrophoneLevel(1, 0, &read));
  EXPECT_NEAR(read, 0.5f, 1e-4f);
  EXPECT_FALSE(SetMicrophoneLevel(64, 1, &level)) << "no such device";
  float wild = 1.5f;
  EXPECT_FALSE(SetMicrophoneLevel(1, 1, &wild)) << "beyond the control";
  EXPECT_TRUE(SetRecordMicrophoneLevel(0.25f));
  EXPECT_TRUE(GetRecordMicrophoneLevel(&read));
  EXPECT_NEAR(read, 0.25f, 1e-4f);
  // The layer's levels outlive the test, so devices 0 and 1 go back to full for the tests that
  // compare recorded samples exactly.
  EXPECT_TRUE(platform::fmod::SetMicrophoneLevel(0, 1.0f));
  EXPECT_TRUE(platform::fmod::SetMicrophoneLevel(1, 1.0f));
}

}  // namespace
