// The system around the mix: drivers without a device, speaker modes, memory hooks, the
// compressor DSP, 3D settings, the sound capture, Ogg Vorbis streams and the microphone levels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/FMOD/Fmod.h"
#include "platform/FMOD/FmodLayer.h"
#include "platform/FMOD/WaveFile.h"
#include "platform/System/Files.h"
#include "tests/Platform/FMOD/FmodTestSupport.h"

namespace fmodtest {
namespace {

// Releases its system when the scope ends, also when a failed ASSERT returns early, so one test's
// system does not live on into the next.
struct SystemGuard {
  ~SystemGuard() {
    // Still null when System_Create failed or was never reached.
    if (system) system->release();
  }
  FMOD::System* system = nullptr;
};

TEST(FmodSystem, WithoutADeviceThereAreNoDriversAndTheNoSoundOutputRunsSilently) {
  SystemGuard guard;
  ASSERT_EQ(FMOD::System_Create(&guard.system), FMOD_OK);
  FMOD::System& system = *guard.system;
  unsigned int version = 0;
  ASSERT_EQ(system.getVersion(&version), FMOD_OK);
  EXPECT_EQ(version, 0x00042401u);
  int drivers = -1;
  ASSERT_EQ(system.getNumDrivers(&drivers), FMOD_OK);
  EXPECT_EQ(drivers, 0);
  EXPECT_EQ(system.setDriver(0), FMOD_ERR_INVALID_PARAM);
  // The failed init does not use the system up: another output is chosen below and init then
  // succeeds on the same object.
  EXPECT_EQ(system.init(32, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_OUTPUT);

  ASSERT_EQ(system.setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
  ASSERT_EQ(system.init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
  // A second init is refused while the first is in force.
  EXPECT_EQ(system.init(32, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INITIALIZED);
  // Voices still play and end: the mix is made on update and thrown away.
  FMOD_CREATESOUNDEXINFO info;
  info.cbsize = sizeof(info);
  // 800 frames at 8000 Hz, 0.1 s of tone.
  const std::vector<uint8_t> wave = WaveFile(1, 16, 8000, Bytes(Tone(800, 4000, 8000)));
  info.length = static_cast<uint32_t>(wave.size());
  FMOD::Sound* sound = nullptr;
  ASSERT_EQ(system.createSound(reinterpret_cast<const char*>(wave.data()), FMOD_OPENMEMORY, &info, &sound), FMOD_OK);
  FMOD::Channel* channel = nullptr;
  ASSERT_EQ(system.playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
  float none[2];
  // Rendering on demand belongs to the loopback device. The no-sound output has no mix to hand
  // out, even though its voices run.
  EXPECT_EQ(platform::fmod::RenderLoopback(&system, none, 1), FMOD_ERR_UNSUPPORTED);
  EXPECT_FALSE(platform::fmod::PlayWaveFile("any.wav"));
  ASSERT_EQ(system.update(), FMOD_OK);
}

TEST(FmodSystem, ASpeakerModeTheOutputCannotOpenAnswers57AndStereoThenOpens) {
  // The switch is read when a system is created. Turning it off again right after keeps it from
  // reaching later systems, while this one keeps its driver.
  platform::fmod::SetLoopbackDriver(true);
  SystemGuard guard;
  ASSERT_EQ(FMOD::System_Create(&guard.system), FMOD_OK);
  platform::fmod::SetLoopbackDriver(false);
  FMOD::System& system = *guard.system;
  FMOD_CAPS caps = 0;
  // Starts at a mode the driver does not report, so STEREO below must have been written by the
  // call.
  FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
  ASSERT_EQ(system.getDriverCaps(0, &caps, nullptr, nullptr, &mode), FMOD_OK);
  EXPECT_EQ(caps & FMOD_CAPS_HARDWARE_EMULATED, FMOD_CAPS_HARDWARE_EMULATED);
  EXPECT_EQ(mode, FMOD_SPEAKERMODE_STEREO);
  for (FMOD_SPEAKERMODE bad : {FMOD_SPEAKERMODE_RAW, FMOD_SPEAKERMODE_SURROUND}) {
    ASSERT_EQ(system.setSpeakerMode(bad), FMOD_OK);
    // A refused mode leaves the system uninitialised, which is why the loop can set another mode
    // and, after it, stereo can still open.
    EXPECT_EQ(system.init(100, FMOD_INIT_ENABLE_PROFILE | FMOD_INIT_VOL0_BECOMES_VIRTUAL, nullptr), 57);
  }
  ASSERT_EQ(system.setSpeakerMode(FMOD_SPEAKERMODE_STEREO), FMOD_OK);
  // Channel count and buffer size are set between the failed inits and the good one; once init
  // succeeds, the channel count can no longer be changed.
  ASSERT_EQ(system.setSoftwareChannels(16), FMOD_OK);
  ASSERT_EQ(system.setDSPBufferSize(1024, 10), FMOD_OK);
  ASSERT_EQ(system.init(100, FMOD_INIT_ENABLE_PROFILE | FMOD_INIT_VOL0_BECOMES_VIRTUAL, nullptr), FMOD_OK);
  EXPECT_EQ(system.setSoftwareChannels(8), FMOD_ERR_INITIALIZED);
  int rate = 0, outputs = 0;
  ASSERT_EQ(system.getSoftwareFormat(&rate, nullptr, &outputs, nullptr, nullptr, nullptr), FMOD_OK);
  EXPECT_EQ(rate, 48000);
  EXPECT_EQ(outputs, 2);
  unsigned int length = 0;
  int count = 0;
  ASSERT_EQ(system.getDSPBufferSize(&length, &count), FMOD_OK);
  EXPECT_EQ(length, 1024u);
  EXPECT_EQ(count, 10);
  FMOD::Channel* channel = nullptr;
  // Channel indexes are bounded by the 16 software channels, 0 to 15, and not by the 100 passed to
  // init.
  EXPECT_EQ(system.getChannel(16, &channel), FMOD_ERR_INVALID_PARAM);
  EXPECT_EQ(system.getChannel(15, &channel), FMOD_OK);
}

TEST(FmodSystem, SimulatedDriversTellTheirOwnCapabilitiesAndMixThroughTheLoopbackDevice) {
  // Three drivers, each with one trait changed: no capabilities, a 7.1 speaker mode, and one that
  // cannot be selected.
  platform::fmod::SimulatedDriver plain, surround, refusing;
  plain.caps = 0;
  surround.speaker_mode = FMOD_SPEAKERMODE_7POINT1;
  refusing.selectable = false;
  platform::fmod::SetSimulatedDrivers({plain, surround, refusing});
  SystemGuard guard;
  ASSERT_EQ(FMOD::System_Create(&guard.system), FMOD_OK);
  // The system took the list when it was created, so clearing it here keeps the setting away from
  // other systems without changing this one.
  platform::fmod::ClearSimulatedDrivers();
  FMOD::System& system = *guard.system;
  int drivers = 0;
  ASSERT_EQ(system.getNumDrivers(&drivers), FMOD_OK);
  EXPECT_EQ(drivers, 3);
  // Starts non-zero, so the zero expected from the plain driver must have been written.
  FMOD_CAPS caps = 1;
  FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
  ASSERT_EQ(system.getDriverCaps(0, &caps, nullptr, nullptr, &mode), FMOD_OK);
  EXPECT_EQ(caps, FMOD_CAPS{0});
  ASSERT_EQ(system.getDriverCaps(1, &caps, nullptr, nullptr, &mode), FMOD_OK);
  EXPECT_EQ(mode, FMOD_SPEAKERMODE_7POINT1);
  EXPECT_EQ(system.getDriverCaps(3, &caps, nullptr, nullptr, &mode), FMOD_ERR_INVALID_PARAM);
  // A driver that cannot be selected is still listed and counted. Choosing it is an output error,
  // unlike an index beyond the list, which is a bad parameter.
  EXPECT_EQ(system.setDriver(2), FMOD_ERR_OUTPUT);
  ASSERT_EQ(system.setDriver(1), FMOD_OK);
  // mode still holds the 7.1 that driver 1 reported; the mix then has eight interleaved channels.
  ASSERT_EQ(system.setSpeakerMode(mode), FMOD_OK);
  ASSERT_EQ(system.init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
  // 16 frames of eight channels, 128 floats.
  std::vector<float> block(8 * 16);
  EXPECT_EQ(platform::fmod::RenderLoopback(&system, block.data(), 16), FMOD_OK) << "eight channels";

  SystemGuard none;
  // An empty list is a setting of its own: the system is created with no drivers at all.
  platform::fmod::SetSimulatedDrivers({});
  ASSERT_EQ(FMOD::System_Create(&none.system), FMOD_OK);
  platform::fmod::ClearSimulatedDrivers();
  ASSERT_EQ(none.system->getNumDrivers(&drivers), FMOD_OK);
  EXPECT_EQ(drivers, 0);
}

// Counting hooks: the bytes they hand out now.
std::int64_t g_hookBytes = 0;
// Puts a 16-byte header in front of the block and keeps the size in its first word, so that the
// free hook can subtract it. Two 8-byte words keep the returned pointer as aligned as malloc's: a
// request for 100 bytes takes 116 and counts 100.
void* CountingAllocate(unsigned int size, FMOD_MEMORY_TYPE) {
  auto* block = static_cast<uint64_t*>(std::malloc(size + 16));
  block[0] = size;
  g_hookBytes += size;
  return block + 2;
}
// Hands back null, so a layer that relied on reallocation would get no memory and the test would
// show it.
void* CountingReallocate(void*, unsigned int, FMOD_MEMORY_TYPE) { return nullptr; }
// The pointer must come from CountingAllocate: the header with the size lies 16 bytes before it,
// and that is the address malloc gave.
void CountingFree(void* p, FMOD_MEMORY_TYPE) {
  auto* block = static_cast<uint64_t*>(p) - 2;
  g_hookBytes -= static_cast<std::int64_t>(block[0]);
  std::free(block);
}

TEST(FmodSystem, TheMemoryHooksServeTheLayerAndItsFiguresCountCurrentAndPeakBytes) {
  // The hooks go in before any system exists; with one alive the call is refused, as checked
  // below.
  ASSERT_EQ(FMOD_Memory_Initialize(nullptr, 0, CountingAllocate, CountingReallocate, CountingFree), FMOD_OK);
  // Hooks come as a set. A partial set is refused and leaves the three installed ones at work,
  // since g_hookBytes is relied on further down.
  EXPECT_EQ(FMOD_Memory_Initialize(nullptr, 0, CountingAllocate, nullptr, nullptr), FMOD_ERR_INVALID_PARAM);
  char pool[64];
  EXPECT_EQ(FMOD_Memory_Initialize(pool, 64, nullptr, nullptr, nullptr), FMOD_ERR_UNSUPPORTED);
  // The base the figures must return to once the system is gone.
  int before = 0, peakBefore = 0;
  ASSERT_EQ(FMOD_Memory_GetStats(&before, &peakBefore), FMOD_OK);
  {
    platform::fmod::SetLoopbackDriver(true);
    SystemGuard guard;
    ASSERT_EQ(FMOD::System_Create(&guard.system), FMOD_OK);
    platform::fmod::SetLoopbackDriver(false);
    // Changing hooks now would free blocks with another pair than the one that allocated them, so
    // a live system blocks it.
    EXPECT_EQ(FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr), FMOD_ERR_INITIALIZED);
    ASSERT_EQ(guard.system->init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    EXPECT_GT(g_hookBytes, 0);
    FMOD_CREATESOUNDEXINFO info;
    info.cbsize = sizeof(info);
    info.numchannels = 2;
    info.defaultfrequency = 44100;
    info.format = FMOD_SOUND_FORMAT_PCM16;
    // One mebibyte, large enough to stand out from the layer's small allocations.
    info.length = 1 << 20;
    FMOD::Sound* sound = nullptr;
    int current = 0, peak = 0;
    ASSERT_EQ(FMOD_Memory_GetStats(&current, nullptr), FMOD_OK);
    // Taken after init, so the differences below measure the sound and not the system.
    const int withSystem = current;
    ASSERT_EQ(guard.system->createSound(nullptr, FMOD_OPENUSER, &info, &sound), FMOD_OK);
    ASSERT_EQ(FMOD_Memory_GetStats(&current, &peak), FMOD_OK);
    // At least the sample bytes; the sound's own bookkeeping may come on top.
    EXPECT_GE(current - withSystem, 1 << 20);
    EXPECT_GE(g_hookBytes, int64_t{1} << 20);
    ASSERT_EQ(sound->release(), FMOD_OK);
    ASSERT_EQ(FMOD_Memory_GetStats(&current, &peak), FMOD_OK);
    // The system's list of sounds keeps the room it grew to.
    EXPECT_LE(current - withSystem, 64);
    // The peak keeps the high mark after the sound has been released.
    EXPECT_GE(peak, withSystem + (1 << 20));
  }
  int after = 0;
  ASSERT_EQ(FMOD_Memory_GetStats(&after, nullptr), FMOD_OK);
  // The guard has released the system at the end of the block, so a difference here would be
  // memory it left behind.
  EXPECT_EQ(after, before);
  EXPECT_EQ(g_hookBytes, 0);
  // Removes the hooks so that later tests do not allocate through them. This works because no
  // system is alive.
  ASSERT_EQ(FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr), FMOD_OK);
}

class FmodLoopback : public LoopbackTest {};

TEST_F(FmodLoopback, ACompressorKeepsItsFourParametersWithinTheirRanges) {
  FMOD::DSP* dsp = nullptr;
  EXPECT_EQ(system->createDSPByType(FMOD_DSP_TYPE_UNKNOWN, &dsp), FMOD_ERR_UNSUPPORTED);
  ASSERT_EQ(system->createDSPByType(FMOD_DSP_TYPE_COMPRESSOR, &dsp), FMOD_OK);
  // The values a new compressor holds in parameters 0 to 3 before anything is set.
  const float defaults[4] = {0.0f, 50.0f, 50.0f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    float value = -1;
    ASSERT_EQ(dsp->getParameter(i, &value, nullptr, 0), FMOD_OK);
    EXPECT_EQ(value, defaults[i]) << i;
  }
  const float set[4] = {-10.0f, 43.0f, 170.0f, 15.0f};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(dsp->setParameter(i, set[i]), FMOD_OK);
  // Each parameter has its own range: 0 takes -10 but not 5, and 1 takes 43 but not 5. Index 4 is
  // past the last parameter.
  EXPECT_EQ(dsp->setParameter(0, 5.0f), FMOD_ERR_INVALID_PARAM);
  EXPECT_EQ(dsp->setParameter(1, 5.0f), FMOD_ERR_INVALID_PARAM);
  EXPECT_EQ(dsp->setParameter(4, 0.0f), FMOD_ERR_INVALID_PARAM);
  char text[16];
  float value = 0;
  ASSERT_EQ(dsp->getParameter(2, &value, text, sizeof(text)), FMOD_OK);
  EXPECT_EQ(value, 170.0f);
  // The text form has two decimals.
  EXPECT_STREQ(text, "170.00");
  FMOD::ChannelGroup* group = nullptr;
  ASSERT_EQ(system->createChannelGroup("music", &group), FMOD_OK);
  ASSERT_EQ(group->addDSP(dsp, nullptr), FMOD_OK);
  // The unit may be released while it is still attached to the group.
  ASSERT_EQ(dsp->release(), FMOD_OK);
}

TEST_F(FmodLoopback, ThreeDSettingsAndListenersAreBounded) {
  EXPECT_EQ(system->set3DSettings(2.0f, 1.0f, 1.0f), FMOD_OK);
  float doppler = 0, distance = 0, rolloff = 0;
  ASSERT_EQ(system->get3DSettings(&doppler, &distance, &rolloff), FMOD_OK);
  EXPECT_EQ(doppler, 2.0f);
  // A distance factor of zero is refused, and so is a value that is not a number in the next
  // check.
  EXPECT_EQ(system->set3DSettings(1.0f, 0.0f, 1.0f), FMOD_ERR_INVALID_PARAM);
  EXPECT_EQ(system->set3DSettings(NAN, 1.0f, 1.0f), FMOD_ERR_INVALID_PARAM);
  int listeners = 0;
  ASSERT_EQ(system->get3DNumListeners(&listeners), FMOD_OK);
  EXPECT_EQ(listeners, 1);
  const FMOD_VECTOR at{1, 2, 3};
  // With one listener the valid index is 0. After the count is raised to 4, index 3 is accepted.
  EXPECT_EQ(system->set3DListenerAttributes(1, &at, nullptr, nullptr, nullptr), FMOD_ERR_INVALID_PARAM);
  ASSERT_EQ(system->set3DNumListeners(4), FMOD_OK);
  // The null vectors leave those attributes as they were, so the forward read back below is still
  // the default, (0, 0, 1).
  ASSERT_EQ(system->set3DListenerAttributes(3, &at, nullptr, nullptr, nullptr), FMOD_OK);
  FMOD_VECTOR got, forward;
  ASSERT_EQ(system->get3DListenerAttributes(3, &got, nullptr, &forward, nullptr), FMOD_OK);
  EXPECT_EQ(got.z, 3.0f);
  EXPECT_EQ(forward.z, 1.0f);
  EXPECT_EQ(system->set3DNumListeners(5), FMOD_ERR_INVALID_PARAM);
  for (int speaker = 0; speaker < 8; ++speaker)
    EXPECT_EQ(system->set3DSpeakerPosition(static_cast<FMOD_SPEAKER>(speaker), 0, 1, true), FMOD_OK);
  EXPECT_EQ(system->set3DSpeakerPosition(FMOD_SPEAKER_COUNT, 0, 1, true), FMOD_ERR_INVALID_PARAM);
}

// An Ogg Vorbis file of a mono tone, encoded here.
std::vector<uint8_t> EncodeVorbis(const std::vector<int16_t>& samples, int rate) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  EXPECT_EQ(vorbis_encode_init_vbr(&vi, 1, rate, 0.6f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The serial number is arbitrary; the file holds a single logical stream.
  ogg_stream_init(&os, 7);
  std::vector<uint8_t> out;
  // A page's memory belongs to the stream and is reused by later calls, so header and body are
  // copied out at once.
  const auto append = [&](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  // Vorbis fixes the order of the three headers: identification, comments, codebooks.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing, unlike pageout, also writes pages that are not full, so the headers are complete
  // before audio begins on a page of its own.
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) append(page);
  size_t at = 0;
  bool done = false;
  // Ends with the page that carries the end-of-stream flag, not with the last sample, because the
  // encoder still holds data then.
  while (!done) {
    // 24000 samples make 23 chunks of 1024 and one of 448; the next pass finds 0 left and sends
    // the end mark.
    const size_t n = std::min<size_t>(1024, samples.size() - at);
    if (n == 0) {
      // Writing zero samples tells the encoder that the input is over. It then pads and marks the
      // last packet, which leads to the end page.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      // The encoder takes floats from -1 to 1.
      for (size_t i = 0; i < n; ++i) buffer[0][i] = samples[at + i] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      at += n;
    }
    // One chunk may yield no block or several, so blocks are drawn until none is ready.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page)) {
          append(page);
          if (ogg_page_eos(&page)) done = true;
        }
      }
    }
  }
  // Torn down from the inside out: the block refers to the DSP state and that refers to the info,
  // which therefore goes last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

TEST_F(FmodLoopback, AnOggVorbisStreamPlaysItsToneAndEnds) {
  // 24000 samples at 48000 Hz, half a second.
  const std::vector<uint8_t> ogg = EncodeVorbis(Tone(24000, 16000), 48000);
  FMOD::Sound* sound = SoundFromBytes(ogg, FMOD_2D | FMOD_CREATESTREAM);
  ASSERT_NE(sound, nullptr);
  FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
  ASSERT_EQ(sound->getFormat(&type, nullptr, nullptr, nullptr), FMOD_OK);
  EXPECT_EQ(type, FMOD_SOUND_TYPE_OGGVORBIS);
  unsigned int frames = 0;
  ASSERT_EQ(sound->getLength(&frames, FMOD_TIMEUNIT_PCM), FMOD_OK);
  EXPECT_EQ(frames, 24000u);
  FMOD::Channel* channel = nullptr;
  ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
  // Skips the start, so the RMS covers frames 4800 to 14399, well inside the tone.
  Render(4800);
  const double rms = ChannelRms(Render(9600), 0);
  // The same centre share as for a WAV voice, with a wider tolerance since Vorbis is lossy.
  EXPECT_NEAR(rms / (16000.0 / 32768.0 / std::sqrt(2.0)), 0.595, 0.03);
  // Brings the total to 26400 frames, past the stream's 24000.
  Render(12000);
  bool playing = true;
  ASSERT_EQ(channel->isPlaying(&playing), FMOD_OK);
  EXPECT_FALSE(playing);

  // 20 bytes are less than one Ogg page header, which takes at least 27, so no page can be read.
  std::vector<uint8_t> damaged(ogg.begin(), ogg.begin() + 20);
  LogCapture log;
  FMOD_CREATESOUNDEXINFO info;
  info.cbsize = sizeof(info);
  info.length = static_cast<uint32_t>(damaged.size());
  FMOD::Sound* bad = nullptr;
  EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(damaged.data()), FMOD_OPENMEMORY, &info, &bad),
            FMOD_ERR_FORMAT);
  EXPECT_EQ(log.records.size(), 1u);
}

TEST(FmodSystem, TheSoundCaptureWritesTheMixTheClockAdvancedIntoAWaveFile) {
  ManualClock clock;
  // Set before the system is created, since the capture takes its length from this clock. It is
  // taken out again below before the local object dies.
  platform::SetMonotonicClock(&clock);
  const std::string name = "fmod_capture_test/mix.wav";
  const std::string path = platform::JoinPath(platform::ExecutableDirectory(), name);
  // Removes what an earlier run may have left, so the file read below comes from this one.
  platform::RemoveFile(path);
  // A name that leads out of the executable's folder is refused.
  EXPECT_FALSE(platform::fmod::SetSoundCapture("../outside.wav"));
  ASSERT_TRUE(platform::fmod::SetSoundCapture(name));
  {
    SystemGuard guard;
    ASSERT_EQ(FMOD::System_Create(&guard.system), FMOD_OK);
    // The system took the capture over when it was created. This second call changes the setting
    // for later systems, and the file read below shows that this one still writes.
    ASSERT_TRUE(platform::fmod::SetSoundCapture(""));
    FMOD::System& system = *guard.system;
    int drivers = 0;
    ASSERT_EQ(system.getNumDrivers(&drivers), FMOD_OK);
    // The capture counts as a driver, so init works without a real device.
    EXPECT_EQ(drivers, 1);
    ASSERT_EQ(system.init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    const std::vector<uint8_t> wave = WaveFile(1, 16, 48000, Bytes(Tone(48000, 16000)));
    FMOD_CREATESOUNDEXINFO info;
    info.cbsize = sizeof(info);
    info.length = static_cast<uint32_t>(wave.size());
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(system.createSound(reinterpret_cast<const char*>(wave.data()), FMOD_OPENMEMORY | FMOD_LOOP_NORMAL,
                                 &info, &sound),
              FMOD_OK);
    ASSERT_EQ(system.playSound(FMOD_CHANNEL_FREE, sound, false, nullptr), FMOD_OK);
    // Ten updates of 0.01 s make 0.1 s: 4800 frames at 48000 Hz, the count checked below. The tone
    // lasts a second, so it does not run out.
    for (int frame = 0; frame < 10; ++frame) {
      clock.Advance(0.01);
      ASSERT_EQ(system.update(), FMOD_OK);
    }
    // Closed before the file is read, so that the header and the last samples are in place.
    ASSERT_EQ(system.close(), FMOD_OK);
  }
  platform::SetMonotonicClock(nullptr);
  const std::optional<std::string> file = platform::ReadWholeFile(path);
  ASSERT_TRUE(file.has_value());
  // Removed before the content is checked, so a failing check leaves no file behind.
  platform::RemoveFile(path);
  platform::fmod::WaveData data;
  std::string error;
  const auto* bytes = reinterpret_cast<const uint8_t*>(file->data());
  ASSERT_TRUE(platform::fmod::ReadWave(std::span<const uint8_t>(bytes, file->size()), data, error)) << error;
  EXPECT_EQ(data.channels, 2);
  EXPECT_EQ(data.bitsPerSample, 16);
  EXPECT_EQ(data.sampleRate, 48000);
  EXPECT_EQ(data.frames, 4800u);
  // The tone is there: the RMS of the left channel of the second half.
  double sum = 0;
  // The first half is passed over to keep the start of the voice out of the RMS.
  for (uint32_t i = 2400; i < 4800; ++i) {
    // A 16-bit stereo frame takes four bytes, the left sample first and low byte first. The cast
    // restores the sign: bytes 00 C0 give 49152, which becomes -16384.
    const auto s = static_cast<int16_t>(data.samples[4 * i] | data.samples[4 * i + 1] << 8);
    sum += static_cast<double>(s) * s;
  }
  // The sum is in 16-bit units, so the tone's amplitude is not divided by 32768 here.
  EXPECT_NEAR(std::sqrt(sum / 2400) / (16000.0 / std::sqrt(2.0)), 0.595, 0.01);
}

// Four voices of a loud tone at once sum to about three times full scale. The capture mixes as a
// sound card does, with its output limiter: the peaks are brought down, not cut flat (without it
// a capture of the sample battle had a sample at full scale 2.3 s in, and runs of them).
TEST(FmodSystem, TheSoundCaptureLimitsAMixBeyondFullScaleInsteadOfClippingIt) {
  ManualClock clock;
  platform::SetMonotonicClock(&clock);
  const std::string name = "fmod_capture_test/loud.wav";
  const std::string path = platform::JoinPath(platform::ExecutableDirectory(), name);
  platform::RemoveFile(path);
  ASSERT_TRUE(platform::fmod::SetSoundCapture(name));
  {
    SystemGuard guard;
    ASSERT_EQ(FMOD::System_Create(&guard.system), FMOD_OK);
    ASSERT_TRUE(platform::fmod::SetSoundCapture(""));
    FMOD::System& system = *guard.system;
    ASSERT_EQ(system.init(32, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    // One voice alone peaks at about 30000 / 32768 * 0.595 = 0.55 of full scale per channel, so it
    // is the sum of the voices that goes over.
    const std::vector<uint8_t> wave = WaveFile(1, 16, 48000, Bytes(Tone(48000, 30000)));
    FMOD_CREATESOUNDEXINFO info;
    info.cbsize = sizeof(info);
    info.length = static_cast<uint32_t>(wave.size());
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(system.createSound(reinterpret_cast<const char*>(wave.data()), FMOD_OPENMEMORY | FMOD_LOOP_NORMAL,
                                 &info, &sound),
              FMOD_OK);
    for (int voice = 0; voice < 4; ++voice)
      ASSERT_EQ(system.playSound(FMOD_CHANNEL_FREE, sound, false, nullptr), FMOD_OK);
    // 50 updates of 0.01 s make half a second, 24000 frames.
    for (int frame = 0; frame < 50; ++frame) {
      clock.Advance(0.01);
      ASSERT_EQ(system.update(), FMOD_OK);
    }
    ASSERT_EQ(system.close(), FMOD_OK);
  }
  platform::SetMonotonicClock(nullptr);
  const std::optional<std::string> file = platform::ReadWholeFile(path);
  ASSERT_TRUE(file.has_value());
  platform::RemoveFile(path);
  platform::fmod::WaveData data;
  std::string error;
  const auto* bytes = reinterpret_cast<const uint8_t*>(file->data());
  ASSERT_TRUE(platform::fmod::ReadWave(std::span<const uint8_t>(bytes, file->size()), data, error)) << error;
  ASSERT_EQ(data.frames, 24000u);
  // After the first 50 ms: the longest run of samples at full scale (a limited peak touches it,
  // a clipped one stays there for most of each half wave), and how loud the tone still is.
  int run = 0, longest = 0;
  double sum = 0;
  // 2400 frames are 50 ms, time for the limiter to bring its gain down.
  const uint32_t from = 2400;
  for (uint32_t i = from; i < data.frames; ++i) {
    const auto s = static_cast<int16_t>(data.samples[4 * i] | data.samples[4 * i + 1] << 8);
    // Counts consecutive samples at either limit and starts over at the first one below. -32767 is
    // included because a symmetric conversion to 16 bits may stop there.
    run = s >= 32767 || s <= -32767 ? run + 1 : 0;
    longest = std::max(longest, run);
    sum += static_cast<double>(s) * s;
  }
  EXPECT_LT(longest, 8) << "samples in a row at full scale";
  // Keeps the run check honest, as silence would pass it too. A full-scale sine has an RMS of
  // about 23170.
  EXPECT_GT(std::sqrt(sum / (data.frames - from)), 10000.0) << "the tone, brought down, is there";
}

TEST(FmodSystem, MicrophoneLevelsAreKeptPerDevice) {
  float level = 0;
  // 63 is the last valid device. Nothing has set it, so it shows the default level of 1.
  ASSERT_TRUE(platform::fmod::GetMicrophoneLevel(63, &level));
  EXPECT_EQ(level, 1.0f);
  ASSERT_TRUE(platform::fmod::SetMicrophoneLevel(2, 0.5f));
  ASSERT_TRUE(platform::fmod::GetMicrophoneLevel(2, &level));
  EXPECT_EQ(level, 0.5f);
  // A level above the range is accepted and held at 1, while a device number out of range is
  // refused below.
  ASSERT_TRUE(platform::fmod::SetMicrophoneLevel(2, 7.0f));
  ASSERT_TRUE(platform::fmod::GetMicrophoneLevel(2, &level));
  EXPECT_EQ(level, 1.0f);
  EXPECT_FALSE(platform::fmod::SetMicrophoneLevel(64, 0.5f));
  EXPECT_FALSE(platform::fmod::SetMicrophoneLevel(-1, 0.5f));
  // Device 0 is valid, so it is the missing output pointer that makes this call fail.
  EXPECT_FALSE(platform::fmod::GetMicrophoneLevel(0, nullptr));
}

}  // namespace
}  // namespace fmodtest
