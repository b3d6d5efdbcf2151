#include "sound/Sound/SoundVoiceEncoder.h"

#include <speex/speex.h>

#include <algorithm>

namespace {

// The codec's layout of a frame: a wideband layer's submode is 3 bits after its flag bit, a
// narrowband layer's 4 bits after its own.
constexpr int kWidebandSubmodeBits = 3;
constexpr int kNarrowbandHeaderBits = 5;
constexpr unsigned kTerminator = 15, kInBandRequest = 14, kUserRequest = 13, kLastNarrowbandMode = 8;

// The frame's bits of that submode of the mode (its header included); negative for a submode the
// mode does not have.
int SubmodeBits(const SpeexMode& mode, unsigned submode) {
  int bits = static_cast<int>(submode);
  if (speex_mode_query(&mode, SPEEX_SUBMODE_BITS_PER_FRAME, &bits) != 0) return -1;
  return bits;
}

// Steps over a wideband layer whose flag bit was read; false for a submode the codec lacks, and
// for submode 0: the codec's own skip gives that layer no bits, steps back over its header and
// reads the same layer again until it calls the stream corrupted. Our encoders never send a
// wideband layer before the narrowband one.
bool SkipWidebandLayer(SpeexBits& bits) {
  const unsigned submode = speex_bits_unpack_unsigned(&bits, kWidebandSubmodeBits);
  const int layer = SubmodeBits(speex_wb_mode, submode);
  if (submode == 0 || layer < 0) return false;
  speex_bits_advance(&bits, layer - (kWidebandSubmodeBits + 1));
  return true;
}

enum class Layers { Decodable, QuietEnd, Corrupted };

// Reads the frame's layer headers as the decoder does, without decoding: the decoder prints
// "The stream is corrupted" on stderr for a mode it does not know, and a peer's damaged frames
// must cost nothing there. QuietEnd: the decoder stops without a word (too few bits, a
// terminator).
Layers ReadLayers(SpeexBits& bits, bool wideband) {
  unsigned mode = 0;
  do {
    if (speex_bits_remaining(&bits) < kNarrowbandHeaderBits) return Layers::QuietEnd;
    // Wideband layers before the narrowband one are skipped, two at most.
    if (speex_bits_unpack_unsigned(&bits, 1) != 0) {
      if (!SkipWidebandLayer(bits)) return Layers::Corrupted;
      if (speex_bits_remaining(&bits) < kNarrowbandHeaderBits) return Layers::QuietEnd;
      if (speex_bits_unpack_unsigned(&bits, 1) != 0) {
        if (!SkipWidebandLayer(bits)) return Layers::Corrupted;
        if (speex_bits_unpack_unsigned(&bits, 1) != 0) return Layers::Corrupted;
      }
    }
    if (speex_bits_remaining(&bits) < kNarrowbandHeaderBits - 1) return Layers::QuietEnd;
    mode = speex_bits_unpack_unsigned(&bits, kNarrowbandHeaderBits - 1);
    if (mode == kTerminator) return Layers::QuietEnd;
    if (mode == kInBandRequest) {
      // No handler is registered: the decoder steps over the request by its id.
      const unsigned id = speex_bits_unpack_unsigned(&bits, 4);
      speex_bits_advance(&bits, id < 2 ? 1 : id < 8 ? 4 : id < 10 ? 8 : id < 12 ? 16 : id < 14 ? 32 : 64);
    } else if (mode == kUserRequest) {
      const unsigned bytes = speex_bits_unpack_unsigned(&bits, 4);
      speex_bits_advance(&bits, static_cast<int>(5 + 8 * bytes));
    } else if (mode > kLastNarrowbandMode) {
      return Layers::Corrupted;
    }
  } while (mode > kLastNarrowbandMode);
  if (!wideband) return Layers::Decodable;
  const int narrowband = SubmodeBits(speex_nb_mode, mode);
  if (narrowband < 0) return Layers::Corrupted;
  speex_bits_advance(&bits, narrowband - kNarrowbandHeaderBits);
  // Then the high band's layer, when its flag is set.
  if (speex_bits_remaining(&bits) <= 0 || speex_bits_peek(&bits) == 0) return Layers::Decodable;
  speex_bits_unpack_unsigned(&bits, 1);
  const unsigned submode = speex_bits_unpack_unsigned(&bits, kWidebandSubmodeBits);
  return submode == 0 || SubmodeBits(speex_wb_mode, submode) >= 0 ? Layers::Decodable : Layers::Corrupted;
}

}  // namespace

SoundVoiceFrameBuffer::SoundVoiceFrameBuffer(int frame_size) : samples(static_cast<size_t>(std::max(frame_size, 0))) {
  speex_bits_init(&bits);
}

SoundVoiceFrameBuffer::~SoundVoiceFrameBuffer() { speex_bits_destroy(&bits); }

SoundVoiceEncoder::~SoundVoiceEncoder() { release(); }

bool SoundVoiceEncoder::initialize(int mode, int quality) {
  release();
  m_mode = mode;
  m_quality = quality;
  const SpeexMode* speex = mode == 0 ? &speex_nb_mode : (mode == 1 ? &speex_wb_mode : nullptr);
  if (speex == nullptr) {
    release();
    return false;
  }
  m_channels = 1;
  m_bitsPerSample = 16;
  m_encoder = speex_encoder_init(speex);
  m_decoder = speex_decoder_init(speex);
  bool ok = m_encoder != nullptr && m_decoder != nullptr;
  if (ok) {
    int enhancement = 1;
    ok = speex_encoder_ctl(m_encoder, SPEEX_SET_QUALITY, &quality) == 0 &&
         speex_decoder_ctl(m_decoder, SPEEX_SET_ENH, &enhancement) == 0 &&
         speex_encoder_ctl(m_encoder, SPEEX_GET_FRAME_SIZE, &m_frameSize) == 0 &&
         speex_encoder_ctl(m_encoder, SPEEX_GET_SAMPLING_RATE, &m_sampleRate) == 0 && m_frameSize > 0 &&
         m_sampleRate > 0;
  }
  if (!ok) {
    release();
    return false;
  }
  return true;
}

void SoundVoiceEncoder::release() {
  if (m_encoder != nullptr) speex_encoder_destroy(m_encoder);
  if (m_decoder != nullptr) speex_decoder_destroy(m_decoder);
  m_encoder = m_decoder = nullptr;
  m_mode = m_quality = m_channels = m_bitsPerSample = m_sampleRate = m_frameSize = 0;
}

bool SoundVoiceEncoder::encode(const short* samples, SoundVoiceFrameBuffer& frame) {
  if (!ready() || samples == nullptr || frame.samples.size() < static_cast<size_t>(m_frameSize)) return false;
  speex_bits_reset(&frame.bits);
  for (int i = 0; i < m_frameSize; ++i) frame.samples[static_cast<size_t>(i)] = static_cast<float>(samples[i]);
  speex_encode(m_encoder, frame.samples.data(), &frame.bits);
  return true;
}

bool SoundVoiceEncoder::decode(const char* data, int length, SoundVoiceFrameBuffer& frame) {
  if (!ready() || data == nullptr || length <= 0 || length > kMaxEncodedFrameBytes ||
      frame.samples.size() < static_cast<size_t>(m_frameSize)) {
    return false;
  }
  speex_bits_reset(&frame.bits);
  // Speex takes the bytes as writable, but only copies them.
  speex_bits_read_from(&frame.bits, const_cast<char*>(data), length);
  const Layers layers = ReadLayers(frame.bits, m_mode == 1);
  speex_bits_rewind(&frame.bits);
  // A stream end or a damaged frame: nothing of it may reach the speaker.
  if (layers != Layers::Decodable || speex_decode(m_decoder, &frame.bits, frame.samples.data()) != 0) {
    std::fill(frame.samples.begin(), frame.samples.end(), 0.0f);
    return false;
  }
  return true;
}
