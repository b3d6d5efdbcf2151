#pragma once
// SoundVoicePlayback: one remote speaker of voice chat. While started it plays the settings'
// playback event, whose sound is a looping FMOD user sound this playback fills: received packets
// are timed on the local clock (the speaker's clock offset plus the playback delay) and each
// update writes the span the play position moved over, the playback delay ahead of it, from the
// packets due then; what no packet covers is silence, and packets already passed are dropped.
// Rules:
// - State bits as the recorder's: initialized, enabled, started; an FMOD failure stops it.
// - push_packet, update and get_sound run under the playback's lock; any thread. The event
//   system asks get_sound from inside the event's start, on the thread that holds the lock.
// - Packets come from a peer: each is bounded, and the queue holds at most the stream's size in
//   bytes (buffer length seconds of audio).
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/FMOD/FmodEvent.h"
#include "sound/Sound/SoundVoiceSettings.h"
#include "sound/Sound/SoundVoiceStream.h"

namespace snd_evt {
class _snd_system;
}

class SoundVoicePlayback : public SoundVoiceSwitch {
 public:
  // Packets after which the speaker's clock offset is taken again, as their mean.
  static constexpr int kClockPackets = 100;

  struct Packet {
    int sequence = 0;
    float local_time = 0.0f;
    float duration = 0.0f;
    int size = 0;
    std::unique_ptr<uint8_t[]> data;
  };

  SoundVoicePlayback() = default;
  ~SoundVoicePlayback() override;

  virtual bool initialize(snd_evt::_snd_system* system, const SoundVoiceSettings* settings, bool keep, int id);
  virtual void release(bool keep);
  virtual void update();
  virtual void get_sound(FMOD::Sound** out);

  // Queues a speaker's packet of 16-bit samples, sent at the speaker's `time`. False unless
  // started, and for a packet out of bounds: a size of 0 or less, beyond the stream or not whole
  // samples, a time or duration that is not finite, or one that would pass the queue's cap.
  bool push_packet(int sequence, float time, float duration, const void* data, int size);

  bool set_muted(bool muted);
  bool set_volume(float volume);
  bool muted() const { return m_muted; }
  float volume() const { return m_volume; }

  int id() const { return m_id; }
  // What the tests look at.
  float play_cursor() const { return m_playCursor; }
  float clock_offset() const { return m_clockOffset; }
  uint64_t write_position() const { return m_writePosition; }
  unsigned int last_play_position() const { return m_lastPosition; }
  size_t queued_packets() const { return m_packets.size(); }
  size_t queued_bytes() const { return m_queuedBytes; }

 private:
  static FMOD_RESULT event_callback(FMOD::Event* event, FMOD_EVENT_CALLBACKTYPE type, void* param1, void* param2,
                                    void* userdata);
  bool begin() override;
  void end() override;
  // Fills one locked region of the stream from the queue, silence for the rest.
  void fill(uint8_t* region, unsigned int bytes);
  void drop_oldest();
  unsigned int queue_cap() const;

  int m_id = -1;
  snd_evt::_snd_system* m_system = nullptr;
  const SoundVoiceSettings* m_settings = nullptr;
  float m_volume = 0.0f;
  bool m_muted = false;
  FMOD::Event* m_event = nullptr;
  FMOD::Sound* m_sound = nullptr;
  FMOD::Channel* m_channel = nullptr;
  unsigned int m_soundLength = 0;   // samples
  unsigned int m_lastPosition = 0;  // samples
  std::deque<Packet> m_packets;     // oldest first
  size_t m_queuedBytes = 0;
  float m_clockOffset = 0.0f;
  float m_playCursor = 0.0f;     // 0: not yet set
  uint64_t m_writePosition = 0;  // samples, not wrapped; 0: writing has not begun
  int m_given = 0;               // bytes of the oldest packet already written
  int m_packetCounter = 0;
  float m_offsetSum = 0.0f;
  bool m_refusalLogged = false;  // a refused packet was reported during this stream
};
