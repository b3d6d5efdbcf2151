// What the loopback mix carries: 2D and 3D voices, volume, pause and stop, user sounds filled
// across their wrap, recording, and the WAV files the layer refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/FMOD/Fmod.h"
#include "platform/FMOD/FmodLayer.h"
#include "tests/Platform/FMOD/FmodTestSupport.h"

namespace fmodtest {
namespace {

// OpenAL Soft 1.19.1 pans a centred mono voice into each stereo channel at this share of its RMS.
constexpr double kCentreShare = 0.595;
// 16000 of 32768 is about 0.49 of full scale. Panned to the centre it peaks near 0.29, well above
// the 0.1 that the tests below take as "audible".
constexpr double kToneAmplitude = 16000.0;
// The RMS of a sine is its peak divided by the square root of two: 16000 / 32768 / 1.414 is about
// 0.345, in the mix's float scale where 1.0 is full scale.
const double kToneRms = kToneAmplitude / 32768.0 / std::sqrt(2.0);

// The loopback fixture with helpers to start a tone, make a user sound and measure a steady block.
// The helpers check with EXPECT, so after a failure they still return and may hand back a null
// pointer.
class MixTest : public LoopbackTest {
 protected:
  // Loops a one-second tone, so the voice does not end by itself however many blocks a test
  // renders. The caller's mode picks 2D or 3D.
  FMOD::Channel* PlayTone(FMOD_MODE mode) {
    tone = SoundFromBytes(WaveFile(1, 16, 48000, Bytes(Tone(48000, kToneAmplitude))), mode | FMOD_LOOP_NORMAL);
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, tone, false, &channel), FMOD_OK);
    return channel;
  }
  // An empty mono 16-bit user sound of `frames` frames.
  FMOD::Sound* UserSound(int rate, uint32_t frames, FMOD_MODE mode) {
    FMOD_CREATESOUNDEXINFO info;
    info.cbsize = sizeof(info);
    info.numchannels = 1;
    info.defaultfrequency = rate;
    info.format = FMOD_SOUND_FORMAT_PCM16;
    // The length is in bytes, two for each mono 16-bit frame: 4096 frames give 8192.
    info.length = frames * 2;
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(nullptr, FMOD_OPENUSER | mode, &info, &sound), FMOD_OK);
    return sound;
  }
  // One block to settle, then the block measured.
  std::vector<float> Settled() {
    // Gain and pan changes may be ramped in rather than applied at once. Dropping 4800 frames (0.1
    // s at 48000 Hz) keeps that transition out of the RMS.
    Render(4800);
    return Render(4800);
  }
  // The sound PlayTone made last, kept so that a test can play it again on another voice.
  FMOD::Sound* tone = nullptr;
};

TEST_F(MixTest, ACentredMonoToneIsEqualInBothChannelsAndVolumeScalesIt) {
  FMOD::Channel* channel = PlayTone(FMOD_2D);
  std::vector<float> block = Settled();
  const double left = ChannelRms(block, 0), right = ChannelRms(block, 1);
  // Far tighter than the level checks: a centred voice gets the same gain on both sides, so the
  // channels should agree almost to the bit.
  EXPECT_NEAR(left, right, 1e-6);
  EXPECT_NEAR(left / kToneRms, kCentreShare, 0.005);

  ASSERT_EQ(channel->setVolume(0.5f), FMOD_OK);
  block = Settled();
  // Measured against the level before the change and not against kToneRms, so the pan share
  // cancels out and the volume alone is tested.
  EXPECT_NEAR(ChannelRms(block, 0) / left, 0.5, 0.005);
  EXPECT_NEAR(ChannelRms(block, 1) / right, 0.5, 0.005);
}

TEST_F(MixTest, APausedOrStoppedVoiceMakesTheNextBlockSilent) {
  FMOD::Channel* channel = PlayTone(FMOD_2D);
  // Shows first that the tone is heard; otherwise the silence checked below could come from a
  // voice that never started.
  ASSERT_GT(PeakOf(Settled()), 0.1);
  ASSERT_EQ(channel->setPaused(true), FMOD_OK);
  // No settling block here: the very next block after the pause has to be exactly zero, with no
  // tail of a fade.
  EXPECT_EQ(PeakOf(Render(1024)), 0.0);
  ASSERT_EQ(channel->setPaused(false), FMOD_OK);
  EXPECT_GT(PeakOf(Render(1024)), 0.1);
  ASSERT_EQ(channel->stop(), FMOD_OK);
  EXPECT_EQ(PeakOf(Render(1024)), 0.0);
  // Starts as true, so the false expected below must have been written by the call.
  bool playing = true;
  EXPECT_EQ(channel->isPlaying(&playing), FMOD_OK);
  EXPECT_FALSE(playing);
  // A stopped channel still answers isPlaying, with false, but a call that would change the voice
  // finds its handle no longer valid.
  EXPECT_EQ(channel->setVolume(1.0f), FMOD_ERR_INVALID_HANDLE);
}

TEST_F(MixTest, AVoiceHandedOutAgainPlaysItsNewSound) {
  FMOD::Channel* channel = PlayTone(FMOD_2D);
  int index = -1;
  // The index is asked for while the voice plays, because the handle goes stale with stop().
  ASSERT_EQ(channel->getIndex(&index), FMOD_OK);
  ASSERT_GT(PeakOf(Settled()), 0.1);
  ASSERT_EQ(channel->stop(), FMOD_OK);
  // 4800 frames without a loop: 0.1 s, short enough to end inside the second round.
  FMOD::Sound* shot = SoundFromBytes(WaveFile(1, 16, 48000, Bytes(Tone(4800, kToneAmplitude))), FMOD_2D);
  // The same voice, stopped and then played to its end, sounds each time it is handed out again.
  for (int round = 0; round < 2; ++round) {
    FMOD::Channel* again = nullptr;
    // Round 0 starts the looping tone on the stopped voice. Round 1 asks for the same index while
    // that tone still runs, so the shot has to take the voice over from it.
    ASSERT_EQ(system->playSound(static_cast<FMOD_CHANNELINDEX>(index), round == 0 ? tone : shot, false, &again), FMOD_OK);
    EXPECT_EQ(again, channel);
    EXPECT_GT(PeakOf(Render(2400)), 0.1) << round;
    // With the 2400 frames above this makes 7200, which outlasts the 4800-frame shot but not the
    // looping tone.
    Render(4800);
  }
}

TEST_F(MixTest, AGroupsPauseAndVolumeReachItsVoices) {
  FMOD::Channel* channel = PlayTone(FMOD_2D);
  // The level outside the new group, as the base for both ratios below.
  const double full = ChannelRms(Settled(), 0);
  FMOD::ChannelGroup* group = nullptr;
  ASSERT_EQ(system->createChannelGroup("fx", &group), FMOD_OK);
  ASSERT_EQ(channel->setChannelGroup(group), FMOD_OK);
  ASSERT_EQ(group->setVolume(0.25f), FMOD_OK);
  // The channel's own volume was not touched, so the drop to a quarter comes from the group's gain
  // alone.
  EXPECT_NEAR(ChannelRms(Settled(), 0) / full, 0.25, 0.005);
  FMOD::ChannelGroup* master = nullptr;
  ASSERT_EQ(system->getMasterChannelGroup(&master), FMOD_OK);
  // The voice now belongs to "fx", so its silence shows that a pause on the master group reaches
  // down through the groups below it.
  ASSERT_EQ(master->setPaused(true), FMOD_OK);
  EXPECT_EQ(PeakOf(Render(1024)), 0.0);
  ASSERT_EQ(master->setPaused(false), FMOD_OK);
  ASSERT_EQ(group->release(), FMOD_OK);
  // Releasing the group neither stops its voice nor leaves the 0.25 behind: the channel plays on
  // at its first level.
  EXPECT_NEAR(ChannelRms(Settled(), 0) / full, 1.0, 0.005);
}

// One side to test: x places the voice, and loud and quiet are channel indexes into the
// interleaved stereo block, 0 for left and 1 for right.
struct SideCase {
  const char* name;
  float x;
  int loud, quiet;
};

TEST_F(MixTest, A3DVoiceAtItsReferenceDistanceSitsInOneChannelAndHalvesAtTwice) {
  FMOD::Channel* channel = PlayTone(FMOD_3D);
  // With a minimum distance of 1 the voice has full gain at x = 1. From there the gain falls as
  // minimum over distance, so x = 2 gives 1/2.
  ASSERT_EQ(channel->set3DMinMaxDistance(1.0f, 1000.0f), FMOD_OK);
  // Looking along +z with +y up puts +x on the listener's right, which is the handedness the side
  // cases rely on.
  const FMOD_VECTOR origin{}, forward{0, 0, 1}, up{0, 1, 0};
  ASSERT_EQ(system->set3DListenerAttributes(0, &origin, nullptr, &forward, &up), FMOD_OK);
  for (const SideCase& side : {SideCase{"right", 1.0f, 1, 0}, SideCase{"left", -1.0f, 0, 1}}) {
    SCOPED_TRACE(side.name);
    FMOD_VECTOR at{side.x, 0, 0};
    ASSERT_EQ(channel->set3DAttributes(&at, nullptr), FMOD_OK);
    std::vector<float> block = Settled();
    const double loud = ChannelRms(block, side.loud);
    // The ratio is 1.0 and not kCentreShare: a voice straight to the side goes whole into one
    // channel instead of being shared between two.
    EXPECT_NEAR(loud / kToneRms, 1.0, 0.01);
    // One hundredth of the loud side, 40 dB down, stands for silence here.
    EXPECT_LT(ChannelRms(block, side.quiet), 0.01 * loud);
    // The same direction at twice the distance, so the pan stays and the distance gain alone
    // changes.
    at.x *= 2.0f;
    ASSERT_EQ(channel->set3DAttributes(&at, nullptr), FMOD_OK);
    EXPECT_NEAR(ChannelRms(Settled(), side.loud) / loud, 0.5, 0.01);
  }
}

TEST_F(MixTest, TheListenersTurnMovesTheVoiceToTheOtherSide) {
  // No distance range is set here, since the test compares the two channels with each other and
  // any distance gain cancels out.
  FMOD::Channel* channel = PlayTone(FMOD_3D);
  const FMOD_VECTOR at{1, 0, 0};
  ASSERT_EQ(channel->set3DAttributes(&at, nullptr), FMOD_OK);
  // Facing back (-z), the voice at +x is on the listener's left.
  const FMOD_VECTOR origin{}, back{0, 0, -1}, up{0, 1, 0};
  ASSERT_EQ(system->set3DListenerAttributes(0, &origin, nullptr, &back, &up), FMOD_OK);
  std::vector<float> block = Settled();
  EXPECT_LT(ChannelRms(block, 1), 0.01 * ChannelRms(block, 0));
}

TEST_F(MixTest, ALoopingUserSoundFilledAcrossTheWrapPlaysTheBytesInOrder) {
  constexpr uint32_t kFrames = 4096;
  // Made at 48000 Hz, the rate of the mix, so nothing is resampled and each output frame can be
  // compared with one frame of the sound.
  FMOD::Sound* sound = UserSound(48000, kFrames, FMOD_2D | FMOD_LOOP_NORMAL);
  ASSERT_NE(sound, nullptr);
  unsigned int length = 0;
  ASSERT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_PCM), FMOD_OK);
  EXPECT_EQ(length, kFrames);

  // The whole sound written in one lock from frame 3000: two regions, the second at the start.
  const auto pattern = [](uint32_t k) { return static_cast<int16_t>((static_cast<int>(k * 37 % 2001) - 1000) * 16); };
  constexpr uint32_t kFrom = 3000;
  void *p1 = nullptr, *p2 = nullptr;
  unsigned int n1 = 0, n2 = 0;
  // Offset and length are in bytes. A lock may run past the end as long as it is no longer than
  // the sound; the rest continues at the start.
  ASSERT_EQ(sound->lock(kFrom * 2, kFrames * 2, &p1, &p2, &n1, &n2), FMOD_OK);
  // From frame 3000 to the end are 1096 frames, or 2192 bytes. The other 3000 frames, 6000 bytes,
  // make the second region.
  ASSERT_EQ(n1, (kFrames - kFrom) * 2);
  ASSERT_EQ(n2, kFrom * 2);
  std::vector<int16_t> logical(kFrames);
  // The pattern steps through -16000 to 16000 and repeats after 2001 frames. Neighbours mostly
  // differ by 37 * 16 = 592, about 0.011 in the mix, which is more than the tolerance below (at
  // most 0.007), so even a shift by one frame fails.
  for (uint32_t k = 0; k < kFrames; ++k) logical[k] = pattern(k);
  std::memcpy(p1, logical.data(), n1);
  // The regions are sized in bytes but logical counts frames, hence n1 / 2: the second region goes
  // on with logical[1096].
  std::memcpy(p2, logical.data() + n1 / 2, n2);
  // A locked sound may not start; it has to be unlocked before the successful playSound below.
  EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, nullptr), FMOD_ERR_NOT_LOCKED);
  ASSERT_EQ(sound->unlock(p1, p2, n1, n2), FMOD_OK);

  FMOD::Channel* channel = nullptr;
  ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
  // Two laps and a half: each output frame carries the frame of the sound that plays then.
  const std::vector<float> block = Render(kFrames * 5 / 2);
  size_t compared = 0;
  // The first 64 frames are left out, so the level right at the voice's start is not judged.
  for (uint32_t i = 64; i < kFrames * 5 / 2; ++i) {
    const uint32_t frame = i % kFrames;
    // Undoes the rotation of the write: sound frame 3000 holds logical[0], frame 4095 holds
    // logical[1095] and frame 0 goes on with logical[1096].
    const double expected = (frame >= kFrom ? logical[frame - kFrom] : logical[frame + kFrames - kFrom]) / 32768.0;
    // Index 2 * i is the left channel. The tolerance has a fixed part for samples near zero and a
    // share for loud ones.
    ASSERT_NEAR(block[2 * i], kCentreShare * expected, 0.002 + 0.01 * std::fabs(expected)) << "frame " << i;
    ++compared;
  }
  // 10240 rendered frames less the 64 skipped are 10176, so this fails if the loop ever shrinks to
  // a token comparison.
  EXPECT_GT(compared, size_t{10000});
  unsigned int position = 0;
  ASSERT_EQ(channel->getPosition(&position, FMOD_TIMEUNIT_PCM), FMOD_OK);
  // 10240 frames into a 4096-frame loop is two laps and 2048 frames.
  EXPECT_EQ(position, (kFrames * 5 / 2) % kFrames);
}

TEST_F(MixTest, WhatIsWrittenAFifthOfASecondAheadOfAPlayingUserSoundIsHeardThen) {
  // A voice stream: 8000 Hz, two seconds, looping, silent until the program writes into it.
  constexpr uint32_t kFrames = 16000;
  FMOD::Sound* sound = UserSound(8000, kFrames, FMOD_2D | FMOD_LOOP_NORMAL);
  ASSERT_NE(sound, nullptr);
  FMOD::Channel* channel = nullptr;
  ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
  // The voice must already be running when the write happens. 4800 output frames are 0.1 s, or 800
  // frames of this 8000 Hz sound.
  Render(4800);
  unsigned int position = 0;
  ASSERT_EQ(channel->getPosition(&position, FMOD_TIMEUNIT_PCM), FMOD_OK);
  // 0.1 s of full tone from 0.25 s ahead of the play position.
  constexpr uint32_t kAhead = 2000, kLength = 800;
  void *p1 = nullptr, *p2 = nullptr;
  unsigned int n1 = 0, n2 = 0;
  // The modulo works on frames before the doubling to bytes. At position 800 this locks from frame
  // 2800, byte 5600.
  ASSERT_EQ(sound->lock((position + kAhead) % kFrames * 2, kLength * 2, &p1, &p2, &n1, &n2), FMOD_OK);
  const std::vector<int16_t> tone = Tone(kLength, kToneAmplitude, 8000);
  std::memcpy(p1, tone.data(), n1);
  // The write fits in one region when it starts near frame 2800; the second copy covers a position
  // from which it would cross the end.
  if (n2 > 0) std::memcpy(p2, tone.data() + n1 / 2, n2);
  ASSERT_EQ(sound->unlock(p1, p2, n1, n2), FMOD_OK);
  // 9600 output frames are 0.2 s, or 1600 sound frames, which stops 400 short of the tone.
  EXPECT_EQ(PeakOf(Render(9600)), 0.0) << "silence until then";
  // Another 0.05 s brings playback to the tone's start, so the next block falls in its first half.
  Render(2400);
  EXPECT_GT(PeakOf(Render(2400)), 0.1) << "the tone where it was written";
}

TEST_F(MixTest, ALockIsBoundedByTheSoundAndOfferedOnUserSoundsOnly) {
  FMOD_CREATESOUNDEXINFO info;
  info.cbsize = sizeof(info);
  info.numchannels = 2;
  info.defaultfrequency = 8000;
  info.format = FMOD_SOUND_FORMAT_PCM8;
  // 100 bytes of 8-bit stereo are 50 frames, and valid offsets run from 0 to 99.
  info.length = 100;
  FMOD::Sound* user = nullptr;
  ASSERT_EQ(system->createSound(nullptr, FMOD_OPENUSER, &info, &user), FMOD_OK);
  void *p1 = nullptr, *p2 = nullptr;
  unsigned int n1 = 0, n2 = 0;
  // Offset 100 is one past the end and is refused even for a single byte; the wrap applies to the
  // length, not to the offset.
  EXPECT_EQ(user->lock(100, 1, &p1, &p2, &n1, &n2), FMOD_ERR_INVALID_PARAM);
  EXPECT_EQ(user->lock(0, 101, &p1, &p2, &n1, &n2), FMOD_ERR_INVALID_PARAM);
  ASSERT_EQ(user->lock(0, 100, &p1, &p2, &n1, &n2), FMOD_OK);
  // Starting at 0, the whole sound fits in one region, so the second comes back null and empty.
  EXPECT_EQ(p2, nullptr);
  EXPECT_EQ(n2, 0u);
  // One lock at a time. The refused call must leave the four outputs as they were, because the
  // unlock below still uses them.
  EXPECT_EQ(user->lock(0, 10, &p1, &p2, &n1, &n2), FMOD_ERR_NOT_LOCKED);
  // Unlock wants the sizes that lock gave. A refused unlock keeps the lock in place, so the
  // correct one after it still succeeds.
  EXPECT_EQ(user->unlock(p1, p2, n1 - 1, n2), FMOD_ERR_INVALID_PARAM);
  EXPECT_EQ(user->unlock(p1, p2, n1, n2), FMOD_OK);
  EXPECT_EQ(user->unlock(p1, p2, n1, n2), FMOD_ERR_NOT_LOCKED);

  info.length = 99;  // not whole frames
  // At two bytes per stereo frame, 99 bytes would end in half a frame.
  FMOD::Sound* odd = nullptr;
  EXPECT_EQ(system->createSound(nullptr, FMOD_OPENUSER, &info, &odd), FMOD_ERR_INVALID_PARAM);
  FMOD::Sound* sample = SoundFromBytes(WaveFile(1, 16, 8000, Bytes(Tone(80, 1000, 8000))), FMOD_2D);
  // The offset and length are valid here, so the refusal is about the kind of sound: one loaded
  // from a file image.
  EXPECT_EQ(sample->lock(0, 2, &p1, &p2, &n1, &n2), FMOD_ERR_UNSUPPORTED);
}

TEST_F(MixTest, TheRecordPositionFollowsTheClockWrapsAndCarriesInjectedSamples) {
  constexpr uint32_t kFrames = 1600;  // 0.2 s at 8000 Hz
  FMOD_CREATESOUNDEXINFO info;
  info.cbsize = sizeof(info);
  info.numchannels = 1;
  info.defaultfrequency = 8000;
  info.format = FMOD_SOUND_FORMAT_PCM16;
  info.length = kFrames * 2;
  FMOD::Sound* sound = nullptr;
  ASSERT_EQ(system->createSound(nullptr, FMOD_OPENUSER | FMOD_2D, &info, &sound), FMOD_OK);
  int drivers = 0;
  ASSERT_EQ(system->getRecordNumDrivers(&drivers), FMOD_OK);
  ASSERT_EQ(drivers, 1);

  std::vector<int16_t> injected(2000);
  // Sample i holds i + 1, so each value tells its place and none is zero, which keeps recorded
  // samples apart from silence.
  for (size_t i = 0; i < injected.size(); ++i) injected[i] = static_cast<int16_t>(i + 1);
  // Queued before recording starts, so frame 0 of the recording is the first injected sample. The
  // size is in bytes.
  ASSERT_EQ(platform::fmod::InjectRecordSamples(system, 0, injected.data(), injected.size() * 2), FMOD_OK);
  ASSERT_EQ(system->recordStart(0, sound, true), FMOD_OK);
  unsigned int position = 99;
  ASSERT_EQ(system->getRecordPosition(0, &position), FMOD_OK);
  EXPECT_EQ(position, 0u);
  // The record position moves with the clock and not with rendering: 0.15 s at 8000 Hz is 1200
  // frames.
  clock.Advance(0.15);
  ASSERT_EQ(system->getRecordPosition(0, &position), FMOD_OK);
  EXPECT_EQ(position, 1200u);
  clock.Advance(0.10);
  ASSERT_EQ(system->getRecordPosition(0, &position), FMOD_OK);
  EXPECT_EQ(position, 400u);  // 2000 frames into a 1600-frame loop

  // The last 800 frames, across the wrap: injected samples 1200 to 1999, in order.
  void *p1 = nullptr, *p2 = nullptr;
  unsigned int n1 = 0, n2 = 0;
  // 400 frames remain before the end and 400 follow at the start. Frames 0 to 399 were recorded
  // twice and now hold injected samples 1600 to 1999.
  ASSERT_EQ(sound->lock(1200 * 2, 800 * 2, &p1, &p2, &n1, &n2), FMOD_OK);
  ASSERT_EQ(n1, 400u * 2);
  ASSERT_EQ(n2, 400u * 2);
  std::vector<int16_t> got(800);
  std::memcpy(got.data(), p1, n1);
  std::memcpy(got.data() + 400, p2, n2);
  ASSERT_EQ(sound->unlock(p1, p2, n1, n2), FMOD_OK);
  EXPECT_EQ(got, std::vector<int16_t>(injected.begin() + 1200, injected.end()));

  // Past the injected samples the driver records silence.
  clock.Advance(0.05);
  // The last 0.05 s recorded 400 frames, at 400 to 799, where injected samples lay before; zeros
  // show they were overwritten. No position was asked for in between, so the lock itself must
  // bring the recording up to date.
  ASSERT_EQ(sound->lock(400 * 2, 400 * 2, &p1, &p2, &n1, &n2), FMOD_OK);
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(p1), static_cast<uint8_t*>(p1) + n1),
            std::vector<uint8_t>(n1, 0));
  ASSERT_EQ(sound->unlock(p1, p2, n1, n2), FMOD_OK);
  bool recording = false;
  ASSERT_EQ(system->isRecording(0, &recording), FMOD_OK);
  EXPECT_TRUE(recording);
  ASSERT_EQ(system->recordStop(0), FMOD_OK);
  ASSERT_EQ(system->isRecording(0, &recording), FMOD_OK);
  EXPECT_FALSE(recording);
}

TEST_F(MixTest, ARecordingWithoutLoopStopsAtTheSoundsEnd) {
  FMOD_CREATESOUNDEXINFO info;
  info.cbsize = sizeof(info);
  info.numchannels = 1;
  info.defaultfrequency = 8000;
  info.format = FMOD_SOUND_FORMAT_PCM8;
  // 800 bytes of 8-bit mono are 800 frames, 0.1 s of recording.
  info.length = 800;
  FMOD::Sound* sound = nullptr;
  ASSERT_EQ(system->createSound(nullptr, FMOD_OPENUSER, &info, &sound), FMOD_OK);
  ASSERT_EQ(system->recordStart(0, sound, false), FMOD_OK);
  clock.Advance(3600.0);  // a long stall costs one lap, not an hour of samples
  bool recording = true;
  // Nothing else queries the recording after the clock moved, so isRecording must notice the end
  // on its own.
  ASSERT_EQ(system->isRecording(0, &recording), FMOD_OK);
  EXPECT_FALSE(recording);
}

// One malformed file. Each case departs in one respect from 16-bit mono at 48000 Hz, so the
// refusal can be laid to that respect.
struct BadWave {
  const char* name;
  int channels, bits, rate;
  int32_t dataSizeDelta;  // added to the data chunk's declared size
};

TEST_F(MixTest, ABadWaveFileIsAFormatErrorWithOneRecord) {
  for (const BadWave& bad : {BadWave{"data chunk larger than the file", 1, 16, 48000, 1000},
                             BadWave{"zero rate", 1, 16, 0, 0}, BadWave{"24-bit samples", 1, 24, 48000, 0},
                             BadWave{"three channels", 3, 16, 48000, 0}, BadWave{"rate above 96000", 1, 16, 192000, 0}}) {
    SCOPED_TRACE(bad.name);
    // 600 bytes are whole frames in each case: 300 of 16-bit mono, 200 of 24-bit mono, 100 of
    // three 16-bit channels. A partial frame is therefore not the cause of a refusal.
    std::vector<uint8_t> bytes = WaveFile(bad.channels, bad.bits, bad.rate, std::vector<uint8_t>(600, 0));
    const uint32_t declared = 600u + static_cast<uint32_t>(bad.dataSizeDelta);
    // Writes the data chunk's size, little-endian, at bytes 40 to 43 of the header. For the first
    // case 600 + 1000 = 1600 becomes 40 06 00 00 in hex; a delta of 0 puts 600 back.
    for (int i = 0; i < 4; ++i) bytes[40 + static_cast<size_t>(i)] = static_cast<uint8_t>(declared >> (8 * i));
    LogCapture log;
    FMOD_CREATESOUNDEXINFO info;
    info.cbsize = sizeof(info);
    info.length = static_cast<uint32_t>(bytes.size());
    // Any non-null value would do. It is never followed, and finding null afterwards shows that
    // the failed call cleared it.
    FMOD::Sound* sound = reinterpret_cast<FMOD::Sound*>(&info);
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(bytes.data()), FMOD_OPENMEMORY, &info, &sound),
              FMOD_ERR_FORMAT);
    EXPECT_EQ(sound, nullptr);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_THAT(log.records[0], ::testing::StartsWith("FMOD::System::createSound: "));
  }
}

TEST_F(MixTest, SoundFilesAreReadBelowTheExecutablesFolderOrThroughTheInstalledReader) {
  // A step to the parent, an absolute path, an empty path part, a drive letter, and a well-formed
  // name with no file. The caller gets the same error for all five.
  for (const char* name : {"../escape.wav", "/etc/passwd", "sounds//a.wav", "C:\\a.wav", "missing/none.wav"}) {
    SCOPED_TRACE(name);
    LogCapture log;
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(name, FMOD_2D, nullptr, &sound), FMOD_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(log.records.size(), 1u);
  }
  // 44100 bytes of 8-bit stereo are 22050 frames, one second at this rate. 0x80 is the zero level
  // of unsigned 8-bit samples.
  const std::vector<uint8_t> wave = WaveFile(2, 8, 22050, std::vector<uint8_t>(44100, 0x80));
  std::string asked;
  // The reader refers to the locals asked and wave, so it has to be taken out before the test
  // returns.
  platform::fmod::SetFileReader([&](std::string_view name, std::vector<uint8_t>& bytes, std::string&) {
    asked = name;
    bytes = wave;
    return true;
  });
  FMOD::Sound* sound = nullptr;
  // EXPECT rather than ASSERT, so a failure still reaches the line that removes the reader.
  EXPECT_EQ(system->createSound("data\\sounds\\a.wav", FMOD_2D, nullptr, &sound), FMOD_OK);
  platform::fmod::SetFileReader({});
  // The reader gets the name as the caller wrote it, backslashes included.
  EXPECT_EQ(asked, "data\\sounds\\a.wav");
  unsigned int ms = 0;
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(sound->getLength(&ms, FMOD_TIMEUNIT_MS), FMOD_OK);
  EXPECT_EQ(ms, 1000u);
}

TEST_F(MixTest, AOneShotSampleFreesItsVoiceWhenItEnds) {
  FMOD::Sound* shot = SoundFromBytes(WaveFile(1, 16, 48000, Bytes(Tone(2400, 8000))), FMOD_2D);
  FMOD::Channel* channel = nullptr;
  ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, shot, false, &channel), FMOD_OK);
  int playing = 0;
  ASSERT_EQ(system->getChannelsPlaying(&playing), FMOD_OK);
  EXPECT_EQ(playing, 1);
  // Twice the length of the 2400-frame shot, so the voice ends within this block and leaves the
  // count without a stop().
  Render(4800);
  ASSERT_EQ(system->getChannelsPlaying(&playing), FMOD_OK);
  EXPECT_EQ(playing, 0);
  EXPECT_EQ(PeakOf(Render(256)), 0.0);
}

TEST_F(MixTest, TheWavePlayerPlaysOnceAndGivesUpWhileBusy) {
  const std::vector<uint8_t> wave = WaveFile(1, 16, 48000, Bytes(Tone(4800, 8000)));
  // Captures wave by reference and stays installed until the last line, so that both successful
  // plays find the file.
  platform::fmod::SetFileReader([&](std::string_view, std::vector<uint8_t>& bytes, std::string&) {
    bytes = wave;
    return true;
  });
  EXPECT_TRUE(platform::fmod::PlayWaveFile("skin/enter.wav"));
  EXPECT_TRUE(platform::fmod::WaveFileBusy());
  // A second request during playback is turned down, not queued: the player is free again once the
  // first file has ended.
  EXPECT_FALSE(platform::fmod::PlayWaveFile("skin/enter.wav"));
  // The file is heard in the fixture's loopback mix. At amplitude 8000 a centred voice peaks near
  // 0.145, not far above the limit.
  EXPECT_GT(PeakOf(Render(2400)), 0.1);
  // 7200 frames in all, past the end of the 4800-frame file.
  Render(4800);
  EXPECT_FALSE(platform::fmod::WaveFileBusy());
  EXPECT_TRUE(platform::fmod::PlayWaveFile("skin/enter.wav"));
  platform::fmod::SetFileReader({});
}

}  // namespace
}  // namespace fmodtest
