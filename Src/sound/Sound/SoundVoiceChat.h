#pragma once
// SoundVoiceChat: the sound side of voice chat, one per sound system: the Speex codec with its
// encode and decode frames, the microphone recorder and one playback per remote speaker. The
// online voice service reads recorded audio, encodes it and sends it; what it receives it
// decodes and pushes to the speaker's playback.
// Rules:
// - Every operation the online voice service calls, and update, enable and disable, hold the
//   chat's lock for their whole run, any thread; the recorder's and the playbacks' locks are
//   taken after it. initialize and release (the sound system's side) take it as well, so that a
//   call from another thread meanwhile finds the chat whole or without settings.
// - Until initialize succeeds (and after release without keep) the chat has no settings: the
//   codec operations answer false or 0 and add_playback -1.
// - Encoded frames from peers are bounded (SoundVoiceEncoder::kMaxEncodedFrameBytes).
#include <map>
#include <memory>

#include "app/Process/gsLocable.h"
#include "sound/Sound/SoundVoiceEncoder.h"
#include "sound/Sound/SoundVoicePlayback.h"
#include "sound/Sound/SoundVoiceRecorder.h"
#include "sound/Sound/SoundVoiceSettings.h"

namespace snd_evt {
class _snd_system;
}

class SoundVoiceChat : public gs::Locable {
 public:
  SoundVoiceChat() = default;
  ~SoundVoiceChat() override;

  // Takes the codec, the recorder and, with keep, the playbacks kept by an earlier release.
  // False (released) for a null system, settings without a clock, an empty playback event, a
  // codec mode other than 0 and 1, or a recorder or playback that does not initialize.
  virtual bool initialize(snd_evt::_snd_system* system, const char16_t* playback_event,
                          const SoundVoiceSettings* settings, bool keep);
  // Gives everything back; with keep the playbacks stay (released) under their ids.
  virtual void release(bool keep);
  // The recorder's polling, then every playback's filling, in id order.
  virtual void update();
  virtual void enable();
  virtual void disable();

  bool encode(const short* samples);
  int write_encoded(char* buffer, int capacity);
  bool decode(const char* data, int length);
  // Decoded samples clamped into 16 bits.
  int read_decoded(short* out, int capacity);
  int read_recorded(float* time, float* duration, unsigned char* data, int size);
  bool start_recording();
  void stop_recording();
  int add_playback();
  void remove_playback(int id);
  bool start_playback(int id);
  void stop_playback(int id);
  bool push_packet(int id, int sequence, float time, float duration, const void* data, int size);

  // All playbacks; false at the first one that fails.
  bool set_muted(bool muted);
  bool set_volume(float volume);
  // Starts every playback; when one fails, all are stopped.
  bool start_playbacks();
  bool get_muted(int id, bool* muted);
  bool set_muted(int id, bool muted);
  bool get_volume(int id, float* volume);
  bool set_volume(int id, float volume);

  // The settings, null until initialized.
  const SoundVoiceSettings* settings() const { return m_settings.get(); }
  SoundVoiceRecorder& recorder() { return m_recorder; }
  // The playback of that id, or null (tests and the sound system).
  SoundVoicePlayback* playback(int id);
  size_t playback_count() const { return m_playbacks.size(); }

 protected:
  // The decoded frame's samples as the codec left them (tests).
  SoundVoiceFrameBuffer* decode_frame() { return m_decodeFrame.get(); }

 private:
  snd_evt::_snd_system* m_system = nullptr;
  SoundVoiceEncoder m_encoder;
  std::unique_ptr<SoundVoiceFrameBuffer> m_encodeFrame;
  std::unique_ptr<SoundVoiceFrameBuffer> m_decodeFrame;
  std::unique_ptr<SoundVoiceSettings> m_settings;
  int m_nextPlaybackId = 0;
  std::map<int, std::unique_ptr<SoundVoicePlayback>> m_playbacks;
  SoundVoiceRecorder m_recorder;
  bool m_decodeRefusalLogged = false;  // a refused frame was reported since the chat started
};
