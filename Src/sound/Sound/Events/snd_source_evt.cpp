/*
 * Turns work records into FMOD events and remembers, slot by slot, what was applied, so that a
 * source can be silenced and started again later. A record goes through apply, which either fires
 * it once without a slot or fetches, prepares and starts an instance and ties it to its slot
 * through the event callback. While the source is inactive the record is only stored; suspend
 * saves the values reached, and resume applies the stored records again. Callbacks come back
 * through the slot's playback and clear its event by way of stop.
 */
#include "sound/Sound/Events/snd_source_evt.h"

#include <algorithm>

#include "sound/Sound/Events/snd_common_evt.h"
#include "sound/Sound/Events/snd_supervisor_evt.h"
#include "sound/Sound/Events/snd_system_evt.h"

namespace snd_evt {

_snd_source::~_snd_source() { _snd_source::release(); }

// The system index is the key in the supervisor's table, so a supervisor is to be set after this
// call; the release at the start drops any earlier one.
bool _snd_source::initialize(_snd_system* system, int system_index, const char16_t* prototype_name) {
  release();
  m_system = system;
  m_systemIndex = system_index;
  m_prototypeName = kv::kvString(prototype_name);
  m_prototype = lookup_prototype();
  return true;
}

void _snd_source::release() {
  stop_all(true);
  if (m_system != nullptr) m_system->remove_source(m_systemIndex);
  // This looks the source up by m_systemIndex, so it must run before the index is reset to -1.
  set_supervisor(nullptr);
  m_system = nullptr;
  m_systemIndex = -1;
  active = paused = muted = false;
  volume = 1.0f;
  pitch = 0.0f;
  position = velocity = orientation = FMOD_VECTOR{};
  m_prototypeName.clear();
  m_prototype = nullptr;
}

void _snd_source::set_position(const FMOD_VECTOR* new_position, const FMOD_VECTOR* new_orientation, bool) {
  if (new_position != nullptr) position = *new_position;
  if (new_orientation != nullptr) orientation = *new_orientation;
}

_snd_prototype* _snd_source::lookup_prototype() const {
  if (m_system == nullptr || m_prototypeName.empty()) return nullptr;
  return m_system->find_prototype(m_prototypeName.c_str());
}

_snd_playback* _snd_source::playback(int slot) const {
  const auto found = m_slots.find(slot);
  return found == m_slots.end() ? nullptr : found->second.get();
}

_snd_playback& _snd_source::slot_for(int slot) {
  auto& entry = m_slots[slot];
  // A new entry in the map is a null pointer and is filled here. The record takes the slot number
  // as its index because the event callbacks pass record.index to stop.
  if (!entry) {
    entry = std::make_unique<_snd_playback>();
    entry->source = this;
    entry->record = _snd_work_record(kv::kvString(), slot, false);
  }
  return *entry;
}

bool _snd_source::play_once(const _snd_work_record& record) {
  // A record without an event counts as done, so a work goes on to its next record.
  if (record.event.empty()) return true;
  if (m_system == nullptr) return false;
  // What is set on the info-only event carries over to the instance handed out next.
  if (!prepare_event(m_system->get_fmod_event(record.event.c_str(), true, true))) return false;
  FMOD::Event* instance = m_system->get_fmod_event(record.event.c_str(), false, true);
  if (instance == nullptr) return false;
  // Only value is used here: with no slot there is no stored record that could take value_to
  // later, and no callback is set.
  for (const auto& [index, entry] : record.parameters) {
    if (!snd_set_parameter(instance, index, entry.value)) return false;
  }
  if (const FMOD_RESULT r = instance->start(); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::Event::start()!");
    return false;
  }
  return true;
}

bool _snd_source::apply(const _snd_work_record* record) {
  if (record == nullptr) return false;
  if (record->index == -1) return play_once(*record);
  if (record->index < -1) {
    // A slot table holds no such number; the data that asked for it is at fault.
    snd_report(FMOD_OK, u"A record for the slot %d is refused: slots are numbered from 0, -1 plays once!",
               record->index);
    return false;
  }
  const int slot = record->index;
  _snd_playback& playback = slot_for(slot);
  if (record->stop) {
    stop(slot, false);
    return true;
  }
  // A record without an event changes what already plays in the slot. With value 0.5 and value_to
  // 1, the live event is set to 0.5 while the stored record settles on 1 for the next resume.
  if (record->event.empty()) {
    for (const auto& [index, entry] : record->parameters) {
      if (!entry.keyoff) {
        if (!set_parameter(slot, index, entry)) return false;
        playback.record.settle_values();
      } else if (!snd_evt::snd_key_off(playback.event, index)) {
        return false;
      }
    }
    if (!active) playback.record.settle_values();
    return true;
  }
  // The old event ends before its record is replaced. Erase must be false here, as the reference
  // taken from slot_for would otherwise point to a deleted playback.
  stop(slot, false);
  playback.record = *record;
  // Nothing is started for an inactive source. The stored values jump to value_to, so a later
  // resume begins where the change would have ended.
  if (!active) {
    playback.record.settle_values();
    return true;
  }
  if (m_system == nullptr) return false;
  if (!prepare_event(m_system->get_fmod_event(record->event.c_str(), true, true))) return false;
  FMOD::Event* instance = m_system->get_fmod_event(record->event.c_str(), false, true);
  if (instance == nullptr) return false;
  for (const auto& [index, entry] : record->parameters) {
    if (!entry.keyoff) {
      if (!snd_set_parameter(instance, index, entry.value)) return false;
      // This settles the slot's copy, not the caller's record being walked, so the parameters
      // still to come are sent with their own value.
      playback.record.settle_values();
    } else if (!snd_evt::snd_key_off(instance, index)) {
      return false;
    }
  }
  // The callback is set before the start so that notifications from the start on can find the
  // playback. Its address stays fixed while the slot exists, because the map holds it through a
  // unique_ptr.
  if (const FMOD_RESULT r = instance->setCallback(&_snd_source::event_callback, &playback); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::Event::fmod_event_callback()!");
    return false;
  }
  if (const FMOD_RESULT r = instance->start(); r != FMOD_OK) {
    // The instance must not keep a pointer to a playback that does not track it.
    instance->setCallback(nullptr, nullptr);
    snd_report(r, u"Fail on FMOD::Event::start()!");
    return false;
  }
  // Stored last, so each failing return above leaves the slot with its record but no live event.
  playback.event = instance;
  return true;
}

bool _snd_source::apply(const _snd_work* work) {
  if (work == nullptr) return false;
  for (const auto& record : work->records()) {
    // Records applied before the failing one stay in effect.
    if (!apply(record.get())) return false;
  }
  return true;
}

void _snd_source::update(float) {
  for (const auto& [slot, playback] : m_slots) {
    // Only the 3D attributes are sent on here; pause, mute, volume and pitch are put on an event
    // by prepare_event.
    if (playback->event != nullptr) playback->event->set3DAttributes(&position, &velocity, &orientation);
  }
}

void _snd_source::on_system_enable() {
  if (m_system == nullptr) return;
  // Disabling the system cleared the pointer, so the prototype is looked up again by its stored
  // name before anything resumes.
  m_prototype = lookup_prototype();
  if (m_prototype == nullptr && !m_prototypeName.empty())
    snd_report(FMOD_OK, u"Can't find a prototype with the name '%s'!", m_prototypeName.c_str());
  if (active) resume();
}

void _snd_source::on_system_disable() {
  suspend();
  m_prototype = nullptr;
}

void _snd_source::resume() {
  // Applying may add no slot, but a callback may empty one: walk by slot number.
  std::vector<int> numbers;
  for (const auto& [slot, playback] : m_slots) numbers.push_back(slot);
  for (int slot : numbers) {
    _snd_playback* p = playback(slot);
    if (p == nullptr) continue;
    // The copy matters: apply settles the slot's record while it walks the one passed in. With two
    // entries of value 0.5 and value_to 0, walking the slot's own record would send 0.5 for the
    // first and 0 for the second.
    const _snd_work_record record = p->record;
    apply(&record);
  }
}

void _snd_source::suspend() {
  for (const auto& [slot, playback] : m_slots) {
    for (auto& [index, entry] : playback->record.parameters) {
      float reached = 0.0f;
      // With value_to 0.2, a reached 0.7 is kept as 0.7 and a reached 0.1 becomes 0.2. The next
      // resume sends this value to the new instance. It has to be read before the stop below,
      // which lets go of the event.
      if (playback->event != nullptr && snd_evt::snd_get_parameter(playback->event, index, &reached))
        entry.value = std::max(reached, entry.value_to);
    }
    stop(slot, false);
  }
}

FMOD_RESULT _snd_source::on_event_stolen(FMOD::Event*, _snd_playback* playback, void*, void*) {
  // An active source refuses to give the event up and leaves its slot as it is; an inactive one
  // clears the slot's event and agrees.
  if (active) return FMOD_ERR_EVENT_KEEP;
  if (playback != nullptr) stop(playback->record.index, false);
  return FMOD_OK;
}

FMOD_RESULT _snd_source::on_event_started(FMOD::Event*, _snd_playback*, void*, void*) { return FMOD_OK; }

FMOD_RESULT _snd_source::on_event_finished(FMOD::Event*, _snd_playback* playback, void*, void*) {
  // The slot is not erased, since its playback is still in use by the callback that led here.
  if (playback != nullptr) stop(playback->record.index, false);
  return FMOD_OK;
}

bool _snd_source::prepare_event(FMOD::Event* event) {
  if (event == nullptr) return false;
  if (const FMOD_RESULT r = event->set3DAttributes(&position, &velocity, &orientation); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::Event::set3DAttributes()!");
    return false;
  }
  // The chain ends at the first setting that fails, and the callers then give up before starting
  // or measuring the event.
  return snd_set_paused(event, paused) && snd_set_muted(event, muted) && snd_set_volume(event, volume) &&
         snd_set_pitch(event, pitch);
}

void _snd_source::stop(int slot, bool erase) {
  const auto found = m_slots.find(slot);
  if (found == m_slots.end() || !found->second) return;
  _snd_playback& playback = *found->second;
  if (FMOD::Event* event = playback.event) {
    // The callback goes first: the stop tells its end, and nothing is to come back here.
    playback.event = nullptr;
    if (const FMOD_RESULT r = event->setCallback(nullptr, nullptr); r != FMOD_OK)
      snd_report(r, u"Fail on FMOD::Event::setCallback()!");
    // With false, FMOD may let the event fade out; the slot already counts as empty meanwhile.
    if (const FMOD_RESULT r = event->stop(false); r != FMOD_OK) snd_report(r, u"Fail on FMOD::Event::stop()!");
  }
  if (erase) m_slots.erase(slot);
}

void _snd_source::stop_all(bool erase) {
  if (erase) {
    while (!m_slots.empty()) stop(m_slots.begin()->first, true);
    return;
  }
  for (const auto& [slot, playback] : m_slots) stop(slot, false);
}

// The return value tells whether the question could be answered, the answer itself goes to
// playing: a live event with no channels gives true and sets playing to false.
bool _snd_source::is_playing(int slot, bool* playing) {
  _snd_playback* p = playback(slot);
  if (p == nullptr || p->event == nullptr) return false;
  FMOD_EVENT_INFO info{};
  if (const FMOD_RESULT r = p->event->getInfo(nullptr, nullptr, &info); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::Event::getInfo()!");
    return false;
  }
  if (playing != nullptr) *playing = info.channelsplaying != 0;
  return true;
}

bool _snd_source::get_audibility(int slot, float* audibility) {
  _snd_playback* p = playback(slot);
  if (p == nullptr || m_system == nullptr) return false;
  // The info-only event is measured instead of a live one, so this also works for a suspended slot
  // and starts nothing.
  FMOD::Event* info_event = m_system->get_fmod_event(p->record.event.c_str(), true, true);
  if (!prepare_event(info_event)) return false;
  for (const auto& [index, entry] : p->record.parameters) {
    if (!snd_set_parameter(info_event, index, entry.value_to)) return false;
  }
  FMOD_EVENT_INFO info{};
  if (const FMOD_RESULT r = info_event->getInfo(nullptr, nullptr, &info); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::Event::getInfo()!");
    return false;
  }
  if (audibility != nullptr) *audibility = info.audibility;
  return true;
}

bool _snd_source::set_parameter(int slot, int parameter, const _snd_work_parameter& entry) {
  _snd_playback* p = playback(slot);
  if (p == nullptr) return false;
  // The entry is stored first, so a slot without a live event still succeeds and uses it at the
  // next resume. A negative parameter index is refused before FMOD is reached.
  if (!p->record.set_parameter(parameter, entry)) return false;
  return p->event == nullptr || snd_set_parameter(p->event, parameter, entry.value);
}

bool _snd_source::snd_get_parameter(int slot, int parameter, float* value) {
  _snd_playback* p = playback(slot);
  if (p == nullptr || p->event == nullptr) return false;
  // The namespace is needed, because the member of the same name hides the free function.
  return snd_evt::snd_get_parameter(p->event, parameter, value);
}

bool _snd_source::snd_key_off(int slot, int parameter) {
  _snd_playback* p = playback(slot);
  if (p == nullptr || p->event == nullptr) return false;
  return snd_evt::snd_key_off(p->event, parameter);
}

bool _snd_source::set_supervisor(_snd_supervisor* supervisor) {
  if (m_supervisor != nullptr) {
    auto& table = m_supervisor->sources();
    const auto found = table.find(m_systemIndex);
    // The pointer is compared because emplace below leaves a taken key alone, so the entry under
    // this index may belong to another source.
    if (found != table.end() && found->second == this) table.erase(found);
  }
  m_supervisor = supervisor;
  if (supervisor != nullptr) supervisor->sources().emplace(m_systemIndex, this);
  return true;
}

FMOD_RESULT _snd_source::event_callback(FMOD::Event* event, FMOD_EVENT_CALLBACKTYPE type, void* param1, void* param2,
                                        void* userdata) {
  auto* playback = static_cast<_snd_playback*>(userdata);
  // The userdata is the playback given to setCallback, which leads from this static function back
  // to the source and its virtual handlers.
  if (playback == nullptr || playback->source == nullptr) return FMOD_OK;
  switch (type) {
    case FMOD_EVENT_CALLBACKTYPE_STOLEN: return playback->source->on_event_stolen(event, playback, param1, param2);
    case FMOD_EVENT_CALLBACKTYPE_EVENTFINISHED:
      return playback->source->on_event_finished(event, playback, param1, param2);
    case FMOD_EVENT_CALLBACKTYPE_EVENTSTARTED:
      return playback->source->on_event_started(event, playback, param1, param2);
    default: return FMOD_OK;
  }
}

}  // namespace snd_evt
