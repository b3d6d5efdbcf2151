#pragma once
// SoundVoiceEncoder: the speech codec pair of voice chat (Speex narrowband or wideband), and the
// frame buffer a frame passes through on its way in or out: a Speex bit packer and one frame of
// float samples.
// Rules:
// - Mono 16-bit speech: a frame is frame_size() samples (160 narrowband, 320 wideband).
// - Encoded bytes come from peers: decode takes at most kMaxEncodedFrameBytes of them.
// - No lock of its own: the voice chat holds its lock around every call.
#include <speex/speex_bits.h>

#include <vector>

class SoundVoiceFrameBuffer {
 public:
  explicit SoundVoiceFrameBuffer(int frame_size);
  ~SoundVoiceFrameBuffer();
  SoundVoiceFrameBuffer(const SoundVoiceFrameBuffer&) = delete;
  SoundVoiceFrameBuffer& operator=(const SoundVoiceFrameBuffer&) = delete;

  SpeexBits bits;
  std::vector<float> samples;
};

class SoundVoiceEncoder {
 public:
  // One encoded frame is a few dozen bytes at any quality; a peer's frame beyond this is refused.
  static constexpr int kMaxEncodedFrameBytes = 1024;

  SoundVoiceEncoder() = default;
  SoundVoiceEncoder(const SoundVoiceEncoder&) = delete;
  SoundVoiceEncoder& operator=(const SoundVoiceEncoder&) = delete;
  virtual ~SoundVoiceEncoder();
  // Mode 0 narrowband, 1 wideband; quality 0 to 10. False (released) for another mode or when
  // Speex refuses.
  virtual bool initialize(int mode, int quality);
  virtual void release();

  // One frame of frame_size() samples into the frame's bit packer; false without the codec.
  bool encode(const short* samples, SoundVoiceFrameBuffer& frame);
  // One encoded frame into the frame's samples; false without the codec, for a length outside
  // 1..kMaxEncodedFrameBytes (nothing read) or for bytes that are no Speex frame (the samples
  // silent). A frame's layer headers are read before the codec decodes it: the codec would print
  // on stderr about each damaged frame a peer sends.
  bool decode(const char* data, int length, SoundVoiceFrameBuffer& frame);

  bool ready() const { return m_encoder != nullptr && m_decoder != nullptr; }
  int mode() const { return m_mode; }
  int quality() const { return m_quality; }
  int channels() const { return m_channels; }
  int bits_per_sample() const { return m_bitsPerSample; }
  int sample_rate() const { return m_sampleRate; }
  int frame_size() const { return m_frameSize; }

 private:
  int m_mode = 0;
  int m_quality = 0;
  void* m_encoder = nullptr;
  void* m_decoder = nullptr;
  int m_channels = 0;
  int m_bitsPerSample = 0;
  int m_sampleRate = 0;
  int m_frameSize = 0;
};
