/*
 * Runs the sound system's life cycle over FMOD's event system and carries every request to it.
 * initialize builds the FMOD objects step by step and rolls them back on failure, enable opens the
 * lookups and wakes the registered objects, and update then drives listener, sources and FMOD on
 * separate periods. Objects are made through class factories and entered in the registries only
 * once they have initialized. The lookups, the one-shot playing of works and the usage figures all
 * depend on the enabled flag and the FMOD pointers, which shutdown clears.
 */
#include "sound/Sound/Events/snd_system_evt.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "sound/Sound/Events/snd_closeup_evt.h"
#include "sound/Sound/Events/snd_source_evt.h"
#include "sound/Sound/Events/snd_supervisor_evt.h"
#include "sound/Sound/SoundClassRegistrations.h"

namespace snd_evt {

// One copy serves every instance. initialize also writes to it: an out-of-range driver index is
// replaced by 0 here.
_snd_system::_snd_settings _snd_system::settings;

namespace {

// Thrown by a failed step of initialize after its report; initialize turns it into false.
struct InitializeFailed {};

// Turns a failed FMOD result into a report and an exception, so initialize_steps can read as a
// straight list. The place is a default argument, evaluated where Check is called, so the report
// names the failing step and not this function. Call it only beneath initialize, which catches the
// exception.
void Check(FMOD_RESULT result, const char16_t* text,
           const snd_place& where = snd_place::current()) {
  if (result == FMOD_OK) return;
  snd_report_error(where.file_name(), static_cast<int>(where.line()), where.function_name(), result, text);
  throw InitializeFailed{};
}

struct SpeakerPlace {
  FMOD_SPEAKER speaker;
  float x, y;
};
// Indexed directly by the FMOD_SPEAKER value in set_speaker_positions, so the rows must stay in
// the order of that enumeration. x runs from left (-1) to right (1) and y from back (-1) to front
// (1); the low frequency speaker sits at the centre.
constexpr SpeakerPlace kLayout[FMOD_SPEAKER_COUNT] = {
    {FMOD_SPEAKER_FRONT_LEFT, -1, 1},   {FMOD_SPEAKER_FRONT_RIGHT, 1, 1}, {FMOD_SPEAKER_FRONT_CENTER, 0, 1},
    {FMOD_SPEAKER_LOW_FREQUENCY, 0, 0}, {FMOD_SPEAKER_BACK_LEFT, -1, -1}, {FMOD_SPEAKER_BACK_RIGHT, 1, -1},
    {FMOD_SPEAKER_SIDE_LEFT, -1, 0},    {FMOD_SPEAKER_SIDE_RIGHT, 1, 0},
};

const char16_t* ModeText(bool info_only) { return info_only ? u"FMOD_EVENT_INFOONLY" : u"FMOD_EVENT_DEFAULT"; }

}  // namespace

// Blocks of the program's allocator with a header that keeps the size, so that reallocation can
// copy what the block held.
namespace {
// Larger than the stored size needs, so that the address handed to FMOD keeps the alignment, up to
// 16 bytes, that operator new gave the raw block.
constexpr size_t kBlockHeader = 16;
}

// A request for 100 bytes takes 116: the size goes at the start and the caller gets the address 16
// bytes in. The nothrow form matters because FMOD expects null on exhaustion, not a C++ exception
// passing through it.
void* _snd_system::memory_allocate(unsigned int size, FMOD_MEMORY_TYPE) {
  auto* raw = static_cast<unsigned char*>(::operator new(size_t{size} + kBlockHeader, std::nothrow));
  if (raw == nullptr) return nullptr;
  std::memcpy(raw, &size, sizeof(size));
  return raw + kBlockHeader;
}

void* _snd_system::memory_reallocate(void* block, unsigned int size, FMOD_MEMORY_TYPE type) {
  if (block == nullptr) return memory_allocate(size, type);
  void* grown = memory_allocate(size, type);
  // The old block is left untouched and still belongs to the caller when no new one can be had.
  if (grown == nullptr) return nullptr;
  unsigned int old = 0;
  std::memcpy(&old, static_cast<unsigned char*>(block) - kBlockHeader, sizeof(old));
  // Copies only what both blocks can hold: going from 100 to 300 bytes copies 100, and so does
  // going from 300 to 100.
  std::memcpy(grown, block, std::min(old, size));
  memory_release(block, type);
  return grown;
}

// Accepts only addresses given out by the two functions above, since it steps back over the header
// to find the address that operator new returned. Null is ignored.
void _snd_system::memory_release(void* block, FMOD_MEMORY_TYPE) {
  if (block != nullptr) ::operator delete(static_cast<unsigned char*>(block) - kBlockHeader);
}

// The create functions look classes up by name in these factories, so registration has to come
// before the first of them.
_snd_system::_snd_system() { RegisterSoundClasses(); }

_snd_system::~_snd_system() {
  // Disabling comes first so that sources and close-up generators get their on_system_disable
  // while the FMOD event system still exists; shutdown releases it next. Clearing the registries
  // afterwards deletes none of the objects they point to.
  disable(false);
  shutdown(false);
  m_projects.clear();
  m_categories.clear();
  m_prototypes.clear();
  m_prototypesByCategory.clear();
  m_closeuppers.clear();
  m_supervisors.clear();
  m_sources.clear();
  m_freeSources.clear();
}

// A derived hook returning false stops initialize, shutdown or enable before anything has changed.
// For disable it only changes the returned value, because that hook runs after the work is done.
bool _snd_system::on_initialize(bool) { return true; }
bool _snd_system::on_shutdown(bool) { return true; }
bool _snd_system::on_enable(bool) { return true; }
bool _snd_system::on_disable(bool) { return true; }

bool _snd_system::get_memory_usage(int* current, int* maximum) {
  if (!m_enabled) return false;
  // The statistics belong to the FMOD library as a whole, so no system pointer is needed here,
  // unlike in the other figures.
  return FMOD_Memory_GetStats(current, maximum) == FMOD_OK;
}

bool _snd_system::get_cpu_usage(float* dsp, float* stream, float* update, float* total) {
  if (!m_enabled || m_system == nullptr) return false;
  return m_system->getCPUUsage(dsp, stream, update, total) == FMOD_OK;
}

bool _snd_system::get_channel_usage(int* channels, int* software_channels, int* playing) {
  if (!m_enabled || m_system == nullptr) return false;
  // These two are the configured limits from the settings; only the playing count is measured by
  // FMOD. Either limit may be passed as null when it is not wanted.
  if (channels) *channels = settings.channels;
  if (software_channels) *software_channels = settings.software_channels;
  return m_system->getChannelsPlaying(playing) == FMOD_OK;
}

bool _snd_system::get_mixer_usage(float* block_ms, float* total_ms, float* latency_ms) {
  if (!m_enabled || m_system == nullptr) return false;
  unsigned int length = 0;
  int count = 0, rate = 0;
  if (m_system->getDSPBufferSize(&length, &count) != FMOD_OK) return false;
  if (m_system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr) != FMOD_OK) return false;
  if (rate <= 0) return false;
  // Length is in samples, so one block lasts length * 1000 / rate milliseconds. With 1024 samples,
  // 10 blocks and 48000 Hz, a block is about 21.3 ms, the whole buffer 213.3 ms and the latency
  // 21.3 * 8.5, about 181.3 ms. The rate was checked above to avoid dividing by zero.
  const float block = static_cast<float>(length) * 1000.0f / static_cast<float>(rate);
  if (block_ms) *block_ms = block;
  if (total_ms) *total_ms = block * static_cast<float>(count);
  if (latency_ms) *latency_ms = block * (static_cast<float>(count) - 1.5f);
  return true;
}

bool _snd_system::set_listener_attributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                          const FMOD_VECTOR* forward, const FMOD_VECTOR* up) {
  if (!m_enabled || m_eventSystem == nullptr) return false;
  return m_eventSystem->set3DListenerAttributes(listener, position, velocity, forward, up) == FMOD_OK;
}

bool _snd_system::get_listener_attributes(int listener, FMOD_VECTOR* position, FMOD_VECTOR* velocity,
                                          FMOD_VECTOR* forward, FMOD_VECTOR* up) {
  if (!m_enabled || m_eventSystem == nullptr) return false;
  return m_eventSystem->get3DListenerAttributes(listener, position, velocity, forward, up) == FMOD_OK;
}

void _snd_system::update_system(float) {
  if (m_eventSystem != nullptr) m_eventSystem->update();
}

// Does nothing in the base, but update still calls it on the listener period, so a derived class
// can override it to feed set_listener_attributes.
void _snd_system::update_listener(float) {}

void _snd_system::update_sources(float now) {
  // Audibility is refreshed from the master supervisor before the sources run, so their updates in
  // this pass come after it.
  if (m_masterSupervisor != nullptr) m_masterSupervisor->update_audibility();
  // A source's update may release others: walk by index.
  for (size_t i = 0; i < m_sources.size(); ++i) {
    if (m_sources[i] != nullptr) m_sources[i]->update(now);
  }
  // This walk uses map iterators, so a generator must not take itself out of m_closeuppers from
  // within its own update.
  for (const auto& [name, closeupper] : m_closeuppers) {
    if (closeupper != nullptr) closeupper->update(now);
  }
}

bool _snd_system::initialize(bool reinitialize) {
  if (m_initialized) return true;
  if (!on_initialize(reinitialize)) return false;
  try {
    return initialize_steps();
  } catch (const InitializeFailed&) {
    // What was made is given back, so that a later initialize starts from nothing.
    if (m_eventSystem != nullptr) m_eventSystem->release();
    m_eventSystem = nullptr;
    // The low-level system was obtained from the event system and goes with it, so it is only
    // forgotten here and never released on its own.
    m_system = nullptr;
    return false;
  }
}

bool _snd_system::initialize_steps() {
  // FMOD takes its memory hooks only before any of its objects exists, so this must remain the
  // first call.
  Check(FMOD_Memory_Initialize(settings.memory_pool, settings.pool_length, settings.allocate, settings.reallocate,
                               settings.release, 0x00100000),
        u"Fail on FMOD::Memory_Initialize()!");
  Check(FMOD::EventSystem_Create(&m_eventSystem), u"Fail on FMOD::EventSystem_Create()!");
  unsigned int version = 0;
  Check(m_eventSystem->getVersion(&version), u"Fail on FMOD::EventSystem::getVersion()!");
  if (version < kRequiredVersion) {
    // No FMOD call failed here, so the report carries FMOD_OK and the exception is thrown by hand.
    snd_report(FMOD_OK, u"You are using an old version of FMOD %08x. This program requires %08x\n", version,
               kRequiredVersion);
    throw InitializeFailed{};
  }
  Check(m_eventSystem->getSystemObject(&m_system), u"Fail on FMOD::EventSystem::getSystemObject()!");
  int count = 0;
  Check(m_system->getNumDrivers(&count), u"Fail on FMOD::System::getNumDrivers()!");
  // A machine without an output device does not count as a failure: FMOD is switched to its silent
  // output, initialize answers true, and the driver choice below is skipped.
  if (count == 0) {
    Check(m_system->setOutput(FMOD_OUTPUTTYPE_NOSOUND), u"Fail on FMOD::System::setOutput(FMOD_OUTPUTTYPE_NOSOUND)!");
    m_initialized = true;
    return true;
  }
  // A saved index may name a device that is gone: with 2 drivers, an index of 5 or -1 becomes 0.
  if (settings.driver < 0 || settings.driver >= count) settings.driver = 0;
  int driver = settings.driver;
  if (const FMOD_RESULT r = m_system->setDriver(driver); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::System::setDriver(%d)!", driver);
    // Driver 0 is the last resort, so its failure ends the initialization. Any other driver falls
    // back to 0 for this run only; settings.driver keeps the chosen index.
    if (driver == 0) throw InitializeFailed{};
    driver = 0;
    if (const FMOD_RESULT again = m_system->setDriver(0); again != FMOD_OK) {
      snd_report(again, u"Fail on FMOD::System::setDriver(%d)!", 0);
      throw InitializeFailed{};
    }
  }
  FMOD_CAPS caps = 0;
  FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_STEREO;
  Check(m_system->getDriverCaps(driver, &caps, nullptr, nullptr, &mode), u"Fail on FMOD::System::getDriverCaps()!");
  // The speaker mode, the buffer size and the software channel count must all be set before init,
  // because FMOD refuses to change them on a running system.
  Check(m_system->setSpeakerMode(mode), u"Fail on FMOD::System::setSpeakerMode()!");
  // Emulated hardware means that acceleration is off in the system's sound settings, which makes
  // small buffers stutter. 1024 samples in 10 blocks is about 213 ms at 48000 Hz, trading latency
  // for steady output.
  if (caps & FMOD_CAPS_HARDWARE_EMULATED)
    Check(m_system->setDSPBufferSize(1024, 10), u"Fail on FMOD::System::setDSPBufferSize(1024, 10)!");
  if (const FMOD_RESULT r = m_system->setSoftwareChannels(settings.software_channels); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::System::setSoftwareChannels(%d)!", settings.software_channels);
    throw InitializeFailed{};
  }
  constexpr FMOD_INITFLAGS kFlags = FMOD_INIT_ENABLE_PROFILE | FMOD_INIT_VOL0_BECOMES_VIRTUAL;
  FMOD_RESULT opened = m_eventSystem->init(settings.channels, kFlags, nullptr, FMOD_EVENT_INIT_NORMAL);
  // The device can refuse the speaker mode its own driver reported. Stereo is then tried once, and
  // mode is changed as well so that the speaker positions below match what was really opened.
  if (opened == FMOD_ERR_OUTPUT_SPEAKERMODE) {
    Check(m_system->setSpeakerMode(FMOD_SPEAKERMODE_STEREO),
          u"Fail on FMOD::System::setSpeakerMode(FMOD_SPEAKERMODE_STEREO)!");
    mode = FMOD_SPEAKERMODE_STEREO;
    opened = m_eventSystem->init(settings.channels, kFlags, nullptr, FMOD_EVENT_INIT_NORMAL);
  }
  if (opened != FMOD_OK) {
    snd_report(opened,
               u"Fail on FMOD::EventSystem::init(%d, FMOD_INIT_NORMAL|FMOD_INIT_ENABLE_PROFILE|"
               u"FMOD_INIT_VOL0_BECOMES_VIRTUAL, NULL, FMOD_EVENT_INIT_NORMAL)!",
               settings.channels);
    throw InitializeFailed{};
  }
  // Also false for a speaker mode that has no case in set_speaker_positions, so such a mode makes
  // the whole initialization fail.
  if (!set_speaker_positions(mode)) {
    snd_report(FMOD_OK, u"Fail on FMOD::System::set3DSpeakerPosition()!");
    throw InitializeFailed{};
  }
  int listeners = 0;
  Check(m_eventSystem->get3DNumListeners(&listeners), u"Fail on FMOD::EventSystem::get3DNumListeners()!");
  // The system has four listener slots; FMOD listeners beyond them stay unbound.
  for (int i = 0; i < listeners && i < kListenerCount; ++i) {
    if (!get_listener(i)->initialize(this, i)) {
      snd_report(FMOD_OK, u"Fail on snd::_snd_listener::initialize(%d)!", i);
      throw InitializeFailed{};
    }
  }
  m_initialized = true;
  return true;
}

bool _snd_system::set_speaker_positions(FMOD_SPEAKERMODE mode) {
  if (m_system == nullptr) return false;
  // Every speaker is first switched off, so nothing from an earlier mode stays active. Results are
  // ignored here; only the speakers that the mode needs are checked below.
  for (const SpeakerPlace& place : kLayout) m_system->set3DSpeakerPosition(place.speaker, place.x, place.y, false);
  m_system->set3DSpeakerPosition(FMOD_SPEAKER_FRONT_LEFT, 0, 0, false);
  const auto on = [this](FMOD_SPEAKER speaker) {
    const SpeakerPlace& place = kLayout[speaker];
    return m_system->set3DSpeakerPosition(speaker, place.x, place.y, true) == FMOD_OK;
  };
  const auto all = [&](std::initializer_list<FMOD_SPEAKER> speakers) {
    for (FMOD_SPEAKER speaker : speakers) {
      if (!on(speaker)) return false;
    }
    return true;
  };
  switch (mode) {
    case FMOD_SPEAKERMODE_MONO:
      // Mono plays through the front left speaker alone, placed at the centre instead of at its
      // layout position of -1, 1.
      return m_system->set3DSpeakerPosition(FMOD_SPEAKER_FRONT_LEFT, 0, 0, true) == FMOD_OK;
    case FMOD_SPEAKERMODE_STEREO: return all({FMOD_SPEAKER_FRONT_LEFT, FMOD_SPEAKER_FRONT_RIGHT});
    case FMOD_SPEAKERMODE_QUAD:
      return all({FMOD_SPEAKER_BACK_LEFT, FMOD_SPEAKER_BACK_RIGHT, FMOD_SPEAKER_FRONT_LEFT, FMOD_SPEAKER_FRONT_RIGHT});
    case FMOD_SPEAKERMODE_SURROUND:
      return all({FMOD_SPEAKER_FRONT_CENTER, FMOD_SPEAKER_BACK_LEFT, FMOD_SPEAKER_BACK_RIGHT, FMOD_SPEAKER_FRONT_LEFT,
                  FMOD_SPEAKER_FRONT_RIGHT});
    case FMOD_SPEAKERMODE_5POINT1:
    case FMOD_SPEAKERMODE_PROLOGIC:
      return all({FMOD_SPEAKER_LOW_FREQUENCY, FMOD_SPEAKER_FRONT_CENTER, FMOD_SPEAKER_BACK_LEFT,
                  FMOD_SPEAKER_BACK_RIGHT, FMOD_SPEAKER_FRONT_LEFT, FMOD_SPEAKER_FRONT_RIGHT});
    case FMOD_SPEAKERMODE_7POINT1:
      return all({FMOD_SPEAKER_SIDE_LEFT, FMOD_SPEAKER_SIDE_RIGHT, FMOD_SPEAKER_LOW_FREQUENCY,
                  FMOD_SPEAKER_FRONT_CENTER, FMOD_SPEAKER_BACK_LEFT, FMOD_SPEAKER_BACK_RIGHT, FMOD_SPEAKER_FRONT_LEFT,
                  FMOD_SPEAKER_FRONT_RIGHT});
    default: return false;
  }
}

// Does not disable by itself: m_enabled keeps its value, and lookups then answer null because the
// event system pointer is gone. If the hook refuses or FMOD fails to release, the system stays
// initialized. The update times return to 0 for the next start.
bool _snd_system::shutdown(bool reinitialize) {
  if (!m_initialized) return true;
  if (!on_shutdown(reinitialize)) return false;
  if (m_eventSystem->release() != FMOD_OK) return false;
  m_eventSystem = nullptr;
  m_system = nullptr;
  m_lastSystemUpdate = m_lastListenerUpdate = m_lastSourcesUpdate = 0.0f;
  m_initialized = false;
  return true;
}

bool _snd_system::enable(bool reinitialize) {
  if (m_enabled) return true;
  if (!on_enable(reinitialize)) return false;
  // Set before the objects are told, because lookups made from their on_system_enable would
  // otherwise answer null.
  m_enabled = true;
  enable_sources();
  for (const auto& [name, closeupper] : m_closeuppers) {
    if (closeupper != nullptr) closeupper->on_system_enable();
  }
  return true;
}

bool _snd_system::disable(bool reinitialize) {
  if (!m_enabled) return true;
  // Cleared before the objects are told, so none of them can obtain a new event while it is
  // winding down.
  m_enabled = false;
  disable_sources();
  for (const auto& [name, closeupper] : m_closeuppers) {
    if (closeupper != nullptr) closeupper->on_system_disable();
  }
  return on_disable(reinitialize);
}

void _snd_system::update(float now) {
  if (!m_enabled) return;
  // A period of 0 is due on every call. With a last time of 5.0 and a period of 0.25, 5.125 is not
  // due and 5.25 is. A time earlier than the last one, as after a clock restart, is due at once
  // instead of waiting for the old time to come round again.
  const auto due = [now](float last, float period) { return now - last < 0.0f || now - last >= period; };
  if (due(m_lastListenerUpdate, settings.listener_period)) {
    update_listener(now);
    m_lastListenerUpdate = now;
  }
  if (due(m_lastSourcesUpdate, settings.sources_period)) {
    update_sources(now);
    m_lastSourcesUpdate = now;
  }
  // FMOD's own update comes last, so changes made by the listener and source steps reach it in the
  // same call when all are due.
  if (due(m_lastSystemUpdate, settings.system_period)) {
    update_system(now);
    m_lastSystemUpdate = now;
  }
}

FMOD::Event* _snd_system::get_fmod_event(unsigned int system_id, bool info_only) {
  if (!m_enabled || m_eventSystem == nullptr) return nullptr;
  FMOD::Event* event = nullptr;
  const FMOD_RESULT r =
      m_eventSystem->getEventBySystemID(system_id, info_only ? FMOD_EVENT_INFOONLY : FMOD_EVENT_DEFAULT, &event);
  if (r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::EventSystem::getEventBySystemID(%d, %s)!", static_cast<int>(system_id),
               ModeText(info_only));
    return nullptr;
  }
  return event;
}

FMOD::Event* _snd_system::get_fmod_event(const char16_t* name, bool info_only, bool resolve) {
  if (!m_enabled || m_eventSystem == nullptr) return nullptr;
  const kv::kvString given(name);
  kv::kvString path = given;
  // Works on a copy, so that the report below shows the name the caller gave and not the resolved
  // path.
  if (resolve) resolve_event_path(path);
  FMOD::Event* event = nullptr;
  const FMOD_RESULT r =
      m_eventSystem->getEvent(snd_narrow(path).c_str(), info_only ? FMOD_EVENT_INFOONLY : FMOD_EVENT_DEFAULT, &event);
  if (r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::EventSystem::getEvent('%s', %s)!", given.c_str(), ModeText(info_only));
    return nullptr;
  }
  return event;
}

unsigned int _snd_system::get_fmod_event_id(const char16_t* name, bool resolve) {
  if (!m_enabled || m_eventSystem == nullptr) return 0;
  const kv::kvString given(name);
  kv::kvString path = given;
  if (resolve) resolve_event_path(path);
  FMOD::Event* event = nullptr;
  // Asking for information only avoids taking a playing instance of the event just to read its id.
  if (const FMOD_RESULT r = m_eventSystem->getEvent(snd_narrow(path).c_str(), FMOD_EVENT_INFOONLY, &event);
      r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::EventSystem::getEvent('%s', FMOD_EVENT_INFOONLY)!", given.c_str());
    return 0xFFFFFFFFu;
  }
  FMOD_EVENT_INFO info{};
  if (const FMOD_RESULT r = event->getInfo(nullptr, nullptr, &info); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::EventSystem::getInfo()!");
    return 0xFFFFFFFFu;
  }
  return info.systemid;
}

// If project "a" lists "b/c" under "_p02", then "a/b/c" is split at the first slash and becomes
// "a_p02/b/c". A path without a slash, an unknown project or an unlisted event leaves the path as
// it was, and an empty suffix rebuilds the same path.
void _snd_system::resolve_event_path(kv::kvString& path) const {
  const size_t slash = path.find(u'/');
  if (slash == kv::kvString::npos) return;
  const kv::kvString head = path.substr(0, slash);
  const kv::kvString tail = path.substr(slash + 1);
  const auto project = m_projects.find(head);
  if (project == m_projects.end()) return;
  const auto part = project->second.event_index.find(tail);
  if (part == project->second.event_index.end()) return;
  path = head + part->second + u"/" + tail;
}

bool _snd_system::get_fmod_reverb(const char16_t* preset, FMOD_REVERB_PROPERTIES& properties) {
  if (!m_enabled || m_eventSystem == nullptr) return false;
  if (const FMOD_RESULT r = m_eventSystem->getReverbPreset(snd_narrow(preset).c_str(), &properties, nullptr);
      r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::System::getReverbPreset('%s')", preset ? preset : u"");
    return false;
  }
  return true;
}

bool _snd_system::set_fmod_reverb(const char16_t* preset) {
  FMOD_REVERB_PROPERTIES properties;
  if (!get_fmod_reverb(preset, properties)) return false;
  return set_fmod_reverb(&properties);
}

bool _snd_system::set_fmod_reverb(FMOD_REVERB_PROPERTIES* properties) {
  if (properties == nullptr || !m_enabled || m_eventSystem == nullptr) return false;
  if (const FMOD_RESULT r = m_eventSystem->setReverbProperties(properties); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::System::setReverbProperties()");
    return false;
  }
  return true;
}

// Stops at the first failure, and records started before it go on playing. The started instances
// are not kept, so the caller has no handle with which to stop them.
bool _snd_system::apply(_snd_work* work, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                        const FMOD_VECTOR* orientation) {
  if (work == nullptr) return false;
  for (const auto& record : work->records()) {
    if (record == nullptr) continue;
    if (record->event.empty()) return true;
    // The information-only event is fetched and positioned first, so a missing event or a refused
    // position ends the call before a playing instance is requested.
    FMOD::Event* info = get_fmod_event(record->event.c_str(), true, true);
    if (info == nullptr) return false;
    if (!snd_set_position(info, position, velocity, orientation)) return false;
    FMOD::Event* instance = get_fmod_event(record->event.c_str(), false, true);
    if (instance == nullptr) return false;
    for (const auto& [index, entry] : record->parameters) {
      if (!snd_set_parameter(instance, index, entry.value)) return false;
    }
    if (const FMOD_RESULT r = instance->start(); r != FMOD_OK) {
      snd_report(r, u"Fail on FMOD::Event::start()!");
      return false;
    }
  }
  return true;
}

// Reuses the most recently freed slot, or else grows the table. With 3 slots and slot 1 free it
// gives 1, and the next call gives 3. The slot stays null until the caller stores the source, so
// walks over the table skip it meanwhile.
int _snd_system::reserve_source_index() {
  if (!m_freeSources.empty()) {
    const int index = m_freeSources.back();
    m_freeSources.pop_back();
    return index;
  }
  m_sources.push_back(nullptr);
  return static_cast<int>(m_sources.size()) - 1;
}

_snd_source* _snd_system::create_source(const char16_t* prototype_name) {
  _snd_prototype* prototype = find_prototype(prototype_name);
  if (prototype == nullptr) {
    snd_report(FMOD_OK, u"Can't find a prototype with the name '%s'!", prototype_name ? prototype_name : u"");
    return nullptr;
  }
  const auto* record = kv::PatternFactory<_snd_source>::getInstance().GetFactoryInfo(snd_narrow(prototype->class_name()));
  _snd_source* source = record ? record->Create() : nullptr;
  if (source == nullptr) return nullptr;
  const int index = reserve_source_index();
  if (!source->initialize(this, index, prototype_name)) {
    delete source;
    // The slot is still null at this point, so a remove_source call for it would have done nothing
    // and the index enters the free list only once.
    m_freeSources.push_back(index);
    return nullptr;
  }
  m_sources[static_cast<size_t>(index)] = source;
  return source;
}

// Same path as create_source, but the source is initialized with a null prototype name.
_snd_source* _snd_system::create_source_by_class(const char* class_name) {
  const auto* record = kv::PatternFactory<_snd_source>::getInstance().GetFactoryInfo(class_name ? class_name : "");
  _snd_source* source = record ? record->Create() : nullptr;
  if (source == nullptr) return nullptr;
  const int index = reserve_source_index();
  if (!source->initialize(this, index, nullptr)) {
    delete source;
    m_freeSources.push_back(index);
    return nullptr;
  }
  m_sources[static_cast<size_t>(index)] = source;
  return source;
}

_snd_supervisor* _snd_system::create_supervisor(const char* class_name, _snd_supervisor* parent,
                                                const char16_t* name) {
  const kv::kvString key(name);
  // A living supervisor of that name is returned as it is, whatever class or parent was asked for.
  if (const auto found = m_supervisors.find(key); found != m_supervisors.end() && found->second != nullptr)
    return found->second;
  const auto* record = kv::PatternFactory<_snd_supervisor>::getInstance().GetFactoryInfo(class_name ? class_name : "");
  _snd_supervisor* supervisor = record ? record->Create() : nullptr;
  if (supervisor == nullptr) return nullptr;
  if (!supervisor->initialize(this, key.c_str()) ||
      !supervisor->set_parent(parent != nullptr ? parent : m_masterSupervisor)) {
    delete supervisor;
    return nullptr;
  }
  // An empty name is not registered, so unnamed supervisors never replace one another and each
  // call makes a new one.
  if (!key.empty()) m_supervisors[key] = supervisor;
  return supervisor;
}

_snd_closeupper* _snd_system::create_closeupper(const char* class_name, const char16_t* name) {
  if (class_name == nullptr || name == nullptr) return nullptr;
  const kv::kvString key(name);
  if (const auto found = m_closeuppers.find(key); found != m_closeuppers.end() && found->second != nullptr)
    return found->second;
  const auto* record = kv::PatternFactory<_snd_closeupper>::getInstance().GetFactoryInfo(class_name);
  _snd_closeupper* closeupper = record ? record->Create() : nullptr;
  if (closeupper == nullptr) return nullptr;
  if (!closeupper->initialize(this, name)) {
    delete closeupper;
    return nullptr;
  }
  // Entered only after a successful initialize, so update and enable never meet a half-made
  // generator through this map.
  m_closeuppers[key] = closeupper;
  return closeupper;
}

// Layers have no registry here: the caller receives the only pointer this function leaves behind.
_snd_closeup_layer* _snd_system::create_closeup_layer(const char* class_name) {
  const auto* record = kv::PatternFactory<_snd_closeup_layer>::getInstance().GetFactoryInfo(class_name ? class_name : "");
  return record ? record->Create() : nullptr;
}

_snd_prototype* _snd_system::find_prototype(const char16_t* name) const {
  if (name == nullptr) return nullptr;
  const auto found = m_prototypes.find(kv::kvString(name));
  return found == m_prototypes.end() ? nullptr : found->second;
}

_snd_listener* _snd_system::get_listener(int index) {
  if (index < 0 || index >= kListenerCount) return nullptr;
  return &m_listeners[static_cast<size_t>(index)];
}

void _snd_system::remove_category(const char16_t* name) {
  if (name != nullptr) m_categories.erase(kv::kvString(name));
}

void _snd_system::remove_supervisor(const char16_t* name, _snd_supervisor* supervisor) {
  if (name == nullptr) return;
  const auto found = m_supervisors.find(kv::kvString(name));
  if (found == m_supervisors.end()) return;
  // The pointer is compared so that an object released late cannot remove a newer one registered
  // under the same name.
  if (supervisor == nullptr || found->second == supervisor) m_supervisors.erase(found);
  if (m_masterSupervisor == supervisor && supervisor != nullptr) m_masterSupervisor = nullptr;
}

// A prototype can stand in two indexes, by name and by category with logic reference. Each entry
// goes only if it still points to this object, and one without a name is still taken out of the
// category index.
void _snd_system::remove_prototype(_snd_prototype* prototype) {
  if (prototype == nullptr) return;
  if (!prototype->name().empty()) {
    const auto found = m_prototypes.find(prototype->name());
    if (found != m_prototypes.end() && found->second == prototype) m_prototypes.erase(found);
  }
  const auto category = m_prototypesByCategory.find(prototype->category());
  if (category != m_prototypesByCategory.end()) {
    const auto found = category->second.find(prototype->logic_reference());
    if (found != category->second.end() && found->second == prototype) category->second.erase(found);
  }
}

void _snd_system::remove_source(int system_index) {
  if (system_index < 0 || static_cast<size_t>(system_index) >= m_sources.size()) return;
  // An already empty slot is left alone; a second removal would put its index in the free list
  // twice and hand one slot to two sources.
  if (m_sources[static_cast<size_t>(system_index)] == nullptr) return;
  m_sources[static_cast<size_t>(system_index)] = nullptr;
  m_freeSources.push_back(system_index);
}

void _snd_system::enable_sources() {
  // Walks by index because a source's reaction may create or release others. Growing the vector
  // would invalidate iterators, while a released source only leaves a null to skip.
  for (size_t i = 0; i < m_sources.size(); ++i) {
    if (m_sources[i] != nullptr) m_sources[i]->on_system_enable();
  }
}

void _snd_system::disable_sources() {
  for (size_t i = 0; i < m_sources.size(); ++i) {
    if (m_sources[i] != nullptr) m_sources[i]->on_system_disable();
  }
}

}  // namespace snd_evt
