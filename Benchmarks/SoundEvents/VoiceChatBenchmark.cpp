// One frame of voice chat as the online voice service handles it: encoded into the chat's frame,
// written out, decoded and read back as 16-bit samples through SoundVoiceChat (its lock, bounds
// and clamping included), against the same Speex calls made directly on a codec pair of the same
// mode and quality.
#include <benchmark/benchmark.h>
#include <speex/speex.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "sound/Sound/Events/snd_system_evt.h"
#include "sound/Sound/SoundVoiceChat.h"

namespace {

// Shared by both codecs; the ratio means nothing if they encode at different qualities.
constexpr int kQuality = 8;

// Time stands still for the chat, so nothing it derives from the clock changes between iterations.
float ZeroClock() { return 0.0f; }

// A spoken-like signal: two tones and a slow swell, narrowband.
std::vector<short> Speech(int frames, int frame_size) {
  // Fifty narrowband frames of 160 samples make 8000 samples, one second at 8 kHz. The tones and
  // the swell complete whole cycles in that second, so the signal also joins smoothly when the
  // benchmarks wrap around to its start.
  std::vector<short> out(static_cast<size_t>(frames * frame_size));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / 8000.0;
    const double swell = 0.5 + 0.5 * std::sin(2.0 * M_PI * 3.0 * t);
    // The swell stays between 0 and 1 and the tones add up to at most 9000, well inside the range
    // of a short.
    out[i] = static_cast<short>(
        std::lround(swell * (6000.0 * std::sin(2.0 * M_PI * 220.0 * t) + 3000.0 * std::sin(2.0 * M_PI * 1330.0 * t))));
  }
  return out;
}

// Sends each frame through the chat's whole path in order: encode, write the packet, decode that
// packet, read the samples back. Every decoded frame is read at once, so the chat's buffer does
// not fill up over the iterations.
void ChatFrame(benchmark::State& state) {
  snd_evt::_snd_system system;  // never started: the codec needs no output
  SoundVoiceChat chat;
  SoundVoiceSettings settings;
  settings.quality = kQuality;
  settings.buffer_length = 2.0f;
  settings.clock = &ZeroClock;
  if (!chat.initialize(&system, u"voicechat/playbacks/playback_event", &settings, false)) {
    state.SkipWithError("the chat does not initialize");
    return;
  }
  // The frame size is taken from the chat after initialize, so the speech and the output buffer
  // match its codec.
  const int frame = chat.settings()->frame_size;
  const std::vector<short> speech = Speech(50, frame);
  std::vector<short> out(static_cast<size_t>(frame));
  char packet[256];
  size_t at = 0;
  for (auto _ : state) {
    chat.encode(speech.data() + at);
    const int n = chat.write_encoded(packet, sizeof packet);
    chat.decode(packet, n);
    benchmark::DoNotOptimize(chat.read_decoded(out.data(), frame));
    // The speech holds a whole number of frames, so the offset always leaves a full frame to read:
    // with 160 samples, 7840 is followed by 0.
    at = (at + static_cast<size_t>(frame)) % speech.size();
  }
}

// The baseline keeps one encoder and one decoder across all iterations, since Speex carries state
// from frame to frame.
void PlainSpeexFrame(benchmark::State& state) {
  void* encoder = speex_encoder_init(&speex_nb_mode);
  void* decoder = speex_decoder_init(&speex_nb_mode);
  int quality = kQuality, enhancement = 1, frame = 0;
  speex_encoder_ctl(encoder, SPEEX_SET_QUALITY, &quality);
  speex_decoder_ctl(decoder, SPEEX_SET_ENH, &enhancement);
  speex_encoder_ctl(encoder, SPEEX_GET_FRAME_SIZE, &frame);
  SpeexBits in, outBits;
  speex_bits_init(&in);
  speex_bits_init(&outBits);
  const std::vector<short> speech = Speech(50, frame);
  std::vector<float> samples(static_cast<size_t>(frame));
  std::vector<float> decoded(static_cast<size_t>(frame));
  std::vector<short> out(static_cast<size_t>(frame));
  char packet[256];
  size_t at = 0;
  for (auto _ : state) {
    // Without the reset, the new frame's bits would be appended to those of the frame before and
    // the packet would grow.
    speex_bits_reset(&in);
    // This Speex call takes float samples, so the conversion from 16 bits is part of the measured
    // work.
    for (int i = 0; i < frame; ++i) samples[static_cast<size_t>(i)] = speech[at + static_cast<size_t>(i)];
    speex_encode(encoder, samples.data(), &in);
    const int n = speex_bits_write(&in, packet, sizeof packet);
    speex_bits_reset(&outBits);
    speex_bits_read_from(&outBits, packet, n);
    speex_decode(decoder, &outBits, decoded.data());
    // The cast drops the fraction, so 12.9 becomes 12.
    for (int i = 0; i < frame; ++i) out[static_cast<size_t>(i)] = static_cast<short>(decoded[static_cast<size_t>(i)]);
    benchmark::DoNotOptimize(out.data());
    at = (at + static_cast<size_t>(frame)) % speech.size();
  }
  // The bit buffers and codec states own memory that Speex releases only through these calls.
  speex_bits_destroy(&in);
  speex_bits_destroy(&outBits);
  speex_encoder_destroy(encoder);
  speex_decoder_destroy(decoder);
}

BENCHMARK(ChatFrame);
BENCHMARK(PlainSpeexFrame);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 30, true, 0.05);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double chat = reporter.Median("ChatFrame");
  const double plain = reporter.Median("PlainSpeexFrame");
  // A benchmark that was filtered out or failed leaves no usable pair, so no ratio is printed.
  if (chat <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  std::printf(
      "\none narrowband frame encoded, written, decoded and read: chat %.2f us, plain Speex %.2f us, ratio %.2f "
      "(goal at most 1.1)\n",
      chat * 1e6, plain * 1e6, chat / plain);
  return 0;
}
