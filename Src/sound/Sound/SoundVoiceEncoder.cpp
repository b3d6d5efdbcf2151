#include "sound/Sound/SoundVoiceEncoder.h"

#include <speex/speex.h>

#include <algorithm>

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
  // A stream end or a damaged frame: nothing of it may reach the speaker.
  if (speex_decode(m_decoder, &frame.bits, frame.samples.data()) != 0) {
    std::fill(frame.samples.begin(), frame.samples.end(), 0.0f);
    return false;
  }
  return true;
}
