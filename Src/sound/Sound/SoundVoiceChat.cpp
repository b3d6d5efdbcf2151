/*
 * Runs voice chat in both directions as one locked front over a codec, a recorder and a map of
 * playbacks keyed by id. Outgoing sound passes through read_recorded, encode and write_encoded;
 * incoming bytes pass through decode and read_decoded, then push_packet for one speaker. Each
 * codec direction keeps its result in one frame buffer between two calls, and the lock is free in
 * between, so no other thread may use the same direction until the pair is done. A non-null
 * m_settings marks the chat as initialized.
 */
#include "sound/Sound/SoundVoiceChat.h"

#include <speex/speex.h>

#include <algorithm>
#include <cmath>

#include "platform/FMOD/Fmod.h"
#include "zorez/Log/kvLog.h"

// The recorder and the playbacks were handed the address of the settings object, so release lets
// go of them before it frees that object.
SoundVoiceChat::~SoundVoiceChat() { SoundVoiceChat::release(false); }

bool SoundVoiceChat::initialize(snd_evt::_snd_system* system, const char16_t* playback_event,
                                const SoundVoiceSettings* settings, bool keep) {
  // Under the lock too: the online service may call in from its thread meanwhile, and must find
  // the chat with its settings or without, never half made.
  gs::LocableGuard lock(*this);
  // Takes the lock a second time on the same thread, so the lock has to allow that. settings must
  // not be the object settings() returns: it is freed here, before its values are read below.
  release(keep);
  if (system == nullptr || settings == nullptr || settings->clock == nullptr || playback_event == nullptr ||
      playback_event[0] == 0) {
    return false;
  }
  if (!m_encoder.initialize(settings->codec_mode, settings->quality)) {
    release(false);
    return false;
  }
  m_encodeFrame = std::make_unique<SoundVoiceFrameBuffer>(m_encoder.frame_size());
  m_decodeFrame = std::make_unique<SoundVoiceFrameBuffer>(m_encoder.frame_size());
  m_system = system;
  auto made = std::make_unique<SoundVoiceSettings>();
  made->record_driver = settings->record_driver;
  made->codec_mode = settings->codec_mode;
  made->quality = settings->quality;
  made->buffer_length = settings->buffer_length;
  made->playback_delay = settings->playback_delay;
  made->clock = settings->clock;
  made->channels = m_encoder.channels();
  made->bits_per_sample = m_encoder.bits_per_sample();
  made->sample_rate = m_encoder.sample_rate();
  made->frame_size = m_encoder.frame_size();
  made->playback_event = playback_event;
  // With 16 bits and 1 channel a block is 16 / 8 * 1 = 2 bytes; at 8000 Hz that makes 16000 bytes
  // per second.
  made->block_align = made->bits_per_sample / 8 * made->channels;
  made->bytes_per_second = made->block_align * made->sample_rate;
  switch (made->bits_per_sample) {
    case 8:
      made->sound_format = FMOD_SOUND_FORMAT_PCM8;
      break;
    case 16:
      made->sound_format = FMOD_SOUND_FORMAT_PCM16;
      break;
    case 24:
      made->sound_format = FMOD_SOUND_FORMAT_PCM24;
      break;
    case 32:
      made->sound_format = FMOD_SOUND_FORMAT_PCM32;
      break;
    default:
      release(false);
      return false;
  }
  // Stored before the recorder and the playbacks are initialized, since they are given the address
  // of the stored object.
  m_settings = std::move(made);
  if (!m_recorder.initialize(system, m_settings.get(), keep)) {
    release(false);
    return false;
  }
  if (!keep) return true;
  for (auto& [id, playback] : m_playbacks) {
    if (!playback->initialize(system, m_settings.get(), keep, id)) {
      release(false);
      return false;
    }
  }
  return true;
}

// With keep, the ids and m_nextPlaybackId survive, so a playback added later cannot get the id of
// a kept one. Without it, numbering starts again at 0 and an old id may come to mean another
// speaker.
void SoundVoiceChat::release(bool keep) {
  gs::LocableGuard lock(*this);
  if (keep) {
    m_recorder.release(true);
    for (auto& [id, playback] : m_playbacks) playback->release(true);
  } else {
    m_recorder.release(false);
    m_playbacks.clear();
    m_system = nullptr;
    m_nextPlaybackId = 0;
  }
  m_encoder.release();
  m_decodeRefusalLogged = false;
  m_encodeFrame.reset();
  m_decodeFrame.reset();
  m_settings.reset();
}

void SoundVoiceChat::update() {
  gs::LocableGuard lock(*this);
  if (m_settings == nullptr) return;
  m_recorder.update();
  for (auto& [id, playback] : m_playbacks) playback->update();
}

void SoundVoiceChat::enable() {
  gs::LocableGuard lock(*this);
  for (auto& [id, playback] : m_playbacks) playback->enable();
  m_recorder.enable();
}

void SoundVoiceChat::disable() {
  gs::LocableGuard lock(*this);
  for (auto& [id, playback] : m_playbacks) playback->disable();
  m_recorder.disable();
}

// samples has to hold a whole frame, settings()->frame_size values, as no length is passed. The
// bits wait in m_encodeFrame for write_encoded until the next encode replaces them.
bool SoundVoiceChat::encode(const short* samples) {
  gs::LocableGuard lock(*this);
  if (m_settings == nullptr || m_encodeFrame == nullptr) return false;
  return m_encoder.encode(samples, *m_encodeFrame);
}

int SoundVoiceChat::write_encoded(char* buffer, int capacity) {
  gs::LocableGuard lock(*this);
  if (m_settings == nullptr || m_encodeFrame == nullptr || buffer == nullptr || capacity <= 0) return 0;
  return speex_bits_write(&m_encodeFrame->bits, buffer, capacity);
}

// read_decoded does not know this result, so it should be called only after true; after false the
// buffer holds either silence or an earlier frame.
bool SoundVoiceChat::decode(const char* data, int length) {
  gs::LocableGuard lock(*this);
  if (m_settings == nullptr || m_decodeFrame == nullptr) return false;
  if (m_encoder.decode(data, length, *m_decodeFrame)) return true;
  // Once per start of the chat: a peer's bad frames do not fill the log.
  if (!m_decodeRefusalLogged) {
    kv::kvLog::ErrorA("SoundVoiceChat::decode: a frame of %d bytes is no Speex frame of this chat", length);
    m_decodeRefusalLogged = true;
  }
  return false;
}

int SoundVoiceChat::read_decoded(short* out, int capacity) {
  gs::LocableGuard lock(*this);
  if (m_settings == nullptr || m_decodeFrame == nullptr || out == nullptr || capacity <= 0) return 0;
  // A smaller capacity loses the rest of the frame: with 160 samples decoded and room for 100, a
  // second call gives the same first 100 again.
  const int count = std::min(m_settings->frame_size, capacity);
  for (int i = 0; i < count; ++i) {
    // A loud frame may decode beyond full scale: clamped, it clips; wrapped, it would click.
    const float sample = std::trunc(m_decodeFrame->samples[static_cast<size_t>(i)]);
    out[i] = static_cast<short>(std::clamp(sample, -32768.0f, 32767.0f));
  }
  return count;
}

int SoundVoiceChat::read_recorded(float* time, float* duration, unsigned char* data, int size) {
  gs::LocableGuard lock(*this);
  return m_recorder.read(time, duration, data, size);
}

bool SoundVoiceChat::start_recording() {
  gs::LocableGuard lock(*this);
  return m_recorder.start();
}

void SoundVoiceChat::stop_recording() {
  gs::LocableGuard lock(*this);
  m_recorder.stop();
}

int SoundVoiceChat::add_playback() {
  gs::LocableGuard lock(*this);
  if (m_settings == nullptr) return -1;
  // The id is used up even when the playback fails to initialize: if 1 fails after 0, the next one
  // is 2.
  const int id = m_nextPlaybackId++;
  auto playback = std::make_unique<SoundVoicePlayback>();
  if (!playback->initialize(m_system, m_settings.get(), false, id)) return -1;
  m_playbacks.emplace(id, std::move(playback));
  return id;
}

void SoundVoiceChat::remove_playback(int id) {
  gs::LocableGuard lock(*this);
  m_playbacks.erase(id);
}

// Takes no lock itself; the methods here call it with the lock held. The pointer lasts until
// remove_playback or a release without keep deletes the playback.
SoundVoicePlayback* SoundVoiceChat::playback(int id) {
  const auto found = m_playbacks.find(id);
  return found == m_playbacks.end() ? nullptr : found->second.get();
}

bool SoundVoiceChat::start_playback(int id) {
  gs::LocableGuard lock(*this);
  SoundVoicePlayback* found = playback(id);
  return found != nullptr && found->start();
}

void SoundVoiceChat::stop_playback(int id) {
  gs::LocableGuard lock(*this);
  if (SoundVoicePlayback* found = playback(id)) found->stop();
}

bool SoundVoiceChat::push_packet(int id, int sequence, float time, float duration, const void* data, int size) {
  gs::LocableGuard lock(*this);
  SoundVoicePlayback* found = playback(id);
  return found != nullptr && found->push_packet(sequence, time, duration, data, size);
}

// Stops at the first failure without undoing anything: if the second of three refuses, the first
// has the new state and the third was not asked.
bool SoundVoiceChat::set_muted(bool muted) {
  gs::LocableGuard lock(*this);
  for (auto& [id, playback] : m_playbacks)
    if (!playback->set_muted(muted)) return false;
  return true;
}

bool SoundVoiceChat::set_volume(float volume) {
  gs::LocableGuard lock(*this);
  for (auto& [id, playback] : m_playbacks)
    if (!playback->set_volume(volume)) return false;
  return true;
}

bool SoundVoiceChat::start_playbacks() {
  gs::LocableGuard lock(*this);
  for (auto& [id, playback] : m_playbacks) {
    if (playback->start()) continue;
    // Stops the whole map, including playbacks that were already running before this call.
    for (auto& [other, started] : m_playbacks) started->stop();
    return false;
  }
  return true;
}

bool SoundVoiceChat::get_muted(int id, bool* muted) {
  gs::LocableGuard lock(*this);
  SoundVoicePlayback* found = playback(id);
  // On false the output is left as it was, so the caller has to check the result before using it.
  if (found == nullptr || muted == nullptr) return false;
  *muted = found->muted();
  return true;
}

bool SoundVoiceChat::set_muted(int id, bool muted) {
  gs::LocableGuard lock(*this);
  SoundVoicePlayback* found = playback(id);
  return found != nullptr && found->set_muted(muted);
}

bool SoundVoiceChat::get_volume(int id, float* volume) {
  gs::LocableGuard lock(*this);
  SoundVoicePlayback* found = playback(id);
  if (found == nullptr || volume == nullptr) return false;
  *volume = found->volume();
  return true;
}

bool SoundVoiceChat::set_volume(int id, float volume) {
  gs::LocableGuard lock(*this);
  SoundVoicePlayback* found = playback(id);
  return found != nullptr && found->set_volume(volume);
}
