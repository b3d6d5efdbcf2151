#pragma once
// Sound categories and listeners of the event layer.
// _snd_category wraps one FMOD event category: volume, pitch, pause, a mute several requesters can
// hold at once (counted, so one requester's unmute does not undo another's mute) and an optional
// compressor DSP, owned, on the category's channel group. Without an FMOD category every FMOD
// operation answers false; only the compressor operations report.
// _snd_listener is one FMOD 3D listener: it takes the camera's position and axes and derives the
// velocity from how far the position moved since the last update.
// Rules: main thread only.
#include "platform/FMOD/FmodEvent.h"
#include "zorez/Text/kvString.h"

namespace snd_evt {

class _snd_system;

class _snd_listener {
 public:
  _snd_listener() = default;
  virtual ~_snd_listener() = default;
  _snd_listener(const _snd_listener&) = delete;
  _snd_listener& operator=(const _snd_listener&) = delete;

  // Binds the listener to FMOD listener `index` of the system, all vectors and the time at 0; true.
  virtual bool initialize(_snd_system* system, int index);
  // Unbinds it (index -1) and clears the vectors and the time.
  virtual void release();
  // Stores what is given (null: unchanged). The position change adds to the displacement; with
  // reset the displacement starts again from 0 at the given position.
  virtual void set_attributes(const FMOD_VECTOR* position, const FMOD_VECTOR* forward, const FMOD_VECTOR* up,
                              bool reset);
  // Velocity = displacement over the time since the last update (kept when none passed); the
  // displacement starts again, and the listener goes to FMOD.
  virtual void update(float now);

  _snd_system* system() const { return m_system; }
  int index() const { return m_index; }
  const FMOD_VECTOR& position() const { return m_position; }
  const FMOD_VECTOR& velocity() const { return m_velocity; }
  const FMOD_VECTOR& forward() const { return m_forward; }
  const FMOD_VECTOR& up() const { return m_up; }
  const FMOD_VECTOR& displacement() const { return m_displacement; }
  float last_update() const { return m_lastUpdate; }

 private:
  void clear();

  _snd_system* m_system = nullptr;
  int m_index = -1;
  FMOD_VECTOR m_position{};
  FMOD_VECTOR m_velocity{};
  FMOD_VECTOR m_forward{};
  FMOD_VECTOR m_up{};
  FMOD_VECTOR m_displacement{};
  float m_lastUpdate = 0.0f;
};

class _snd_category {
 public:
  _snd_category() = default;
  // Releases.
  virtual ~_snd_category();
  _snd_category(const _snd_category&) = delete;
  _snd_category& operator=(const _snd_category&) = delete;

  // Releases, stores the three values, no mute requests; true. The loader enters it in the table.
  virtual bool initialize(_snd_system* system, const char16_t* name, FMOD::EventCategory* category = nullptr);
  // Leaves the system's table, releases the compressor, forgets the rest (the mute count stays).
  virtual void release();

  // Releases the old compressor (a failure keeps it and refuses the new one) and puts the new one,
  // when there is one, on the category's channel group.
  bool set_compressor(FMOD::DSP* compressor);
  // Threshold, attack, release and gain make-up (parameters 0 to 3); true without a compressor.
  bool set_compressor_params(float threshold, float attack, float release, float gain_makeup);
  // False without a compressor.
  bool get_compressor_params(float* threshold, float* attack, float* release, float* gain_makeup);
  bool set_volume(float volume);
  bool get_volume(float* volume);
  // Raw pitch units.
  bool set_pitch(float pitch);
  bool get_pitch(float* pitch);
  bool set_paused(bool paused);
  bool get_paused(bool* paused);
  // One more (mute) or one fewer (unmute, never below 0) mute request; the category is muted
  // while any is open. True without an FMOD category.
  bool set_muted(bool mute);
  // FMOD's mute, or without an FMOD category whether a request is open.
  bool get_muted(bool* muted);

  const kv::kvString& name() const { return m_name; }
  FMOD::EventCategory* category() const { return m_category; }
  FMOD::DSP* compressor() const { return m_compressor; }
  int mute_count() const { return m_muteCount; }

 private:
  bool release_compressor();

  _snd_system* m_system = nullptr;
  kv::kvString m_name;
  FMOD::EventCategory* m_category = nullptr;
  FMOD::DSP* m_compressor = nullptr;
  int m_muteCount = 0;
};

}  // namespace snd_evt
