/*
 * Turns unit sources offered around the listener into short spoken events, played in a limited
 * number of timed slots. accept_source files suitable units by quadrant; update then counts the
 * slots down and has speak_from choose a unit, build an event name and pass it to start_voice.
 * FMOD reports a voice's end through event_callback, and on_event_finished frees the slot and sets
 * its next wait. FMOD holds a pointer to the slot as user data, so silence must detach the
 * callback before a slot is erased. The settings must be loaded after initialize, because it
 * resets them.
 */
#include "sound/Sound/SoundCloseupLayers.h"

#include <cmath>

#include "app/Random/SingletonRandom.h"
#include "sound/Sound/Events/snd_category_evt.h"
#include "sound/Sound/Events/snd_prototype_evt.h"
#include "sound/Sound/Events/snd_system_evt.h"
#include "sound/Sound/SoundDataValues.h"
#include "sound/Sound/SoundSources.h"
#include "sound/Sound/SoundStateProcessor.h"
#include "zorez/Log/kvLog.h"

bool SoundCloseupLayer::load(kv::kvDMNode*) { return false; }

namespace {

// Numbers run around the listener, so consecutive ones are neighbours: 0 is +x +z, 1 is -x +z, 2
// is -x -z, 3 is +x -z. With the listener at the origin, a unit at x 5, z -3 falls in 3. Equal
// coordinates count as the lower side, so a unit at the listener's own spot falls in 2.
int Quadrant(const FMOD_VECTOR& at, const FMOD_VECTOR& listener) {
  if (at.z > listener.z) return at.x > listener.x ? 0 : 1;
  return at.x > listener.x ? 3 : 2;
}

}  // namespace

SoundUnitCloseupLayer::~SoundUnitCloseupLayer() {
  // The generator stops its layers before deleting them; a layer deleted on its own (the loader
  // refusing it) leaves no callback behind either.
  while (!m_slots.empty()) stop_slot(m_slots.begin()->first, true);
}

bool SoundUnitCloseupLayer::initialize(snd_evt::_snd_system* system) {
  reset();
  return SoundCloseupLayer::initialize(system);
}

void SoundUnitCloseupLayer::release() {
  reset();
  SoundCloseupLayer::release();
}

// Leaves m_slots alone: slots own running voices and go only through stop_slot. With both
// distances at 0 accept_source takes nothing, so a layer that has been reset stays silent until
// load succeeds.
void SoundUnitCloseupLayer::reset() {
  for (Candidates& quadrant : m_candidates) quadrant.clear();
  m_dangerSums.fill(0.0f);
  m_minDistance = m_maxDistance = m_timeSpawn = 0.0f;
  m_maxPlaybacks = 0;
  m_quadrant = 0;
  m_candidateCount = 0;
}

bool SoundUnitCloseupLayer::load(kv::kvDMNode* node) {
  const float minDistance = snd_data::ChildReal(node, u"min_distance", 0.0f);
  const float maxDistance = snd_data::ChildReal(node, u"max_distance", 0.0f);
  const float timeSpawn = snd_data::ChildReal(node, u"time_spawn", 0.0f);
  const int playbacks = snd_data::ChildInt(node, u"max_playbacks", 0);
  // Every slot is walked in each update and a delay becomes a whole number of hundredths: a huge
  // count or a delay beyond an int (or not a number) is a damaged file, refused whole.
  const char* wrong = nullptr;
  // The isfinite tests are needed beside the comparisons, because every ordered comparison with a
  // NaN is false and would let it through.
  if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0.0f || maxDistance < 0.0f) {
    wrong = "min_distance and max_distance must be finite and not negative";
  } else if (!std::isfinite(timeSpawn) || timeSpawn < 0.0f || timeSpawn > kMaxTimeSpawn) {
    wrong = "time_spawn must lie between 0 and 3600 seconds";
  } else if (playbacks > kMaxPlaybacks) {
    wrong = "max_playbacks must not exceed 64";
  }
  if (wrong != nullptr) {
    const kv::kvString* layerClass = node != nullptr ? node->GetAttribute(u"class_name") : nullptr;
    kv::kvDMNode* owner = node != nullptr ? node->GetParent() : nullptr;
    const kv::kvString* ownerName = owner != nullptr ? owner->GetAttribute(u"name") : nullptr;
    kv::kvLog::Error(u"SoundUnitCloseupLayer::load: the closeup layer '%s' of the closeupper '%s' is refused: %S",
                     layerClass != nullptr ? layerClass->c_str() : u"", ownerName != nullptr ? ownerName->c_str() : u"",
                     wrong);
    return false;
  }
  // The members are written only after all four values have passed, so a refused node leaves the
  // earlier settings whole.
  m_minDistance = minDistance;
  m_maxDistance = maxDistance;
  m_timeSpawn = timeSpawn;
  // A negative count is none (read as unsigned it would ask for billions of slots).
  m_maxPlaybacks = playbacks < 0 ? 0 : playbacks;
  return true;
}

bool SoundUnitCloseupLayer::accept_source(snd_evt::_snd_source* source, float distance_sq) {
  auto* unit = dynamic_cast<SoundSourceBase*>(source);
  if (unit == nullptr || m_system == nullptr) return false;
  // Both sides are squared, which spares a square root: with distances 10 and 50 the squared
  // distance must be at least 100 and below 2500.
  if (distance_sq < m_minDistance * m_minDistance || distance_sq >= m_maxDistance * m_maxDistance) return false;
  const SoundStateProcessor* processor = unit->get_state_processor();
  if (processor == nullptr) return false;
  if (processor->applied() & (SoundStateProcessor::kInTransport | SoundStateProcessor::kDestroyed)) return false;
  const float danger = processor->value_float(u"danger", 0.0f);
  const snd_evt::_snd_listener* listener = m_system->get_listener(0);
  const FMOD_VECTOR at = listener != nullptr ? listener->position() : FMOD_VECTOR{};
  const size_t quadrant = static_cast<size_t>(Quadrant(unit->position, at));
  // The multimap sorts by falling danger and allows equal keys, so units with the same danger are
  // all kept. It stores bare pointers, which is why update empties it before returning.
  m_candidates[quadrant].emplace(danger, unit);
  m_dangerSums[quadrant] += danger;
  ++m_candidateCount;
  return true;
}

float SoundUnitCloseupLayer::spawn_delay() const {
  // For a time_spawn of 2.5 this is 250, so the wait lies between 2.5 and 4.99 seconds. The limit
  // of 3600 seconds gives 360000, well inside an int.
  const int hundredths = static_cast<int>(m_timeSpawn * 100.0f);
  return m_timeSpawn + static_cast<float>(app::SingletonRandom::Instance().Next(hundredths)) * 0.01f;
}

void SoundUnitCloseupLayer::update(float now) {
  // A last update of 0 means there is no earlier time yet; taking now makes dt 0, so the timers do
  // not lose the whole clock value at once.
  if (m_lastUpdate == 0.0f) m_lastUpdate = now;
  const float dt = now - m_lastUpdate;
  // Shared by all slots, not counted per slot: once four quadrants have been tried in this update,
  // the remaining ready slots wait for the next one.
  int attempts = 0;
  const unsigned int count = m_maxPlaybacks < 0 ? 0u : static_cast<unsigned int>(m_maxPlaybacks);
  for (unsigned int i = 0; i < count; ++i) {
    const int number = static_cast<int>(i);
    const auto found = m_slots.find(number);
    if (found == m_slots.end()) {
      // Slots are made on the first update with something to say; they wait before speaking.
      if (m_candidateCount == 0) continue;
      auto playback = std::make_unique<CloseupPlayback>();
      playback->layer = this;
      playback->slot = number;
      playback->timer = spawn_delay();
      m_slots.emplace(number, std::move(playback));
      continue;
    }
    CloseupPlayback& playback = *found->second;
    // The slot that runs out here still skips this round: a timer of 0.02 with a dt of 0.05
    // becomes -0.03, and the slot may speak from the next update on.
    if (playback.timer > 0.0f) {
      playback.timer -= dt;
      continue;
    }
    // The timer stays at or below 0 while a voice plays, so this test is what keeps the slot from
    // starting a second voice over it.
    if (playback.event != nullptr) continue;
    bool spoke = false;
    while (!spoke && attempts < 4) {
      const int quadrant = m_quadrant;
      spoke = speak_from(quadrant, number);
      // Moves on after a successful pick as well as after an empty quadrant, and is kept between
      // updates, so successive voices tend to come from different sides.
      m_quadrant = (quadrant + 1) % kQuadrants;
      ++attempts;
    }
  }
  for (Candidates& quadrant : m_candidates) quadrant.clear();
  m_dangerSums.fill(0.0f);
  m_candidateCount = 0;
  m_lastUpdate = now;
}

bool SoundUnitCloseupLayer::speak_from(int quadrant, int slot) {
  Candidates& candidates = m_candidates[static_cast<size_t>(quadrant)];
  float remaining = m_dangerSums[static_cast<size_t>(quadrant)];
  for (auto it = candidates.begin(); it != candidates.end(); ++it) {
    const float weight = it->first + kDangerBias;
    remaining -= weight;
    // The sum was gathered without kDangerBias while each weight includes it, so the remainder can
    // drop below 0. A lone candidate of danger 0.6 leaves 0.6 - 0.6001 = -0.0001 and is picked.
    // With 0.6 and 0.3 the walk leaves 0.2999, then -0.0002, and picks the second.
    if (!(remaining < 0.0f)) continue;
    SoundSourceBase* speaker = it->second;
    const SoundStateProcessor* processor = speaker->get_state_processor();
    const uint32_t state = processor != nullptr ? processor->applied() : 0;
    const kv::kvString race = processor != nullptr ? processor->value_text(u"race") : kv::kvString();
    const snd_evt::_snd_work_record record(event_name(race, it->first, state), slot, false);
    // A voice that does not start leaves the slot ready for the next update; the speaker is
    // used up all the same.
    (void)start_voice(&record, &speaker->position, &speaker->velocity, &speaker->orientation);
    // Erased only after the name and the voice are done, because it->first supplies the danger;
    // the count is lowered with it to match the entries left.
    candidates.erase(it);
    --m_candidateCount;
    return true;
  }
  return false;
}

int SoundUnitCloseupLayer::danger_level(float danger) {
  const float weight = danger + kDangerBias;
  // The cast and the division both truncate towards 0. A danger of 0.3 gives -30, then -30 / 25 =
  // -1, so level 2; 0.24 gives -24, then 0, so level 1; 1.0 gives level 5.
  const int n = static_cast<int>(-100.0f * weight);
  return 1 - n / 25;
}

// The suffix order is fixed, since the event is looked up by this exact text. Race "abc", danger
// 0.3, moving and firing in an infantry layer gives "emotes_abc/infantry/danger_2_move_fight".
kv::kvString SoundUnitCloseupLayer::event_name(const kv::kvString& race, float danger, uint32_t state) const {
  kv::kvString name = u"emotes_";
  name += race;
  name += kind_segment();
  name += kv::kvString::Format(u"danger_%d", danger_level(danger));
  if (state & SoundStateProcessor::kMoving) name += u"_move";
  if (state & SoundStateProcessor::kFiring) name += u"_fight";
  if (state & SoundStateProcessor::kInFortification) name += u"_fort";
  return name;
}

void SoundUnitCloseupLayer::silence(CloseupPlayback& playback) {
  if (playback.event == nullptr) return;
  // Detached before the stop, so that ending the voice cannot call back into on_event_finished and
  // give the slot a new delay.
  playback.event->setCallback(nullptr, nullptr);
  playback.event->stop(false);
  playback.event = nullptr;
}

bool SoundUnitCloseupLayer::start_voice(const snd_evt::_snd_work_record* record, const FMOD_VECTOR* position,
                                        const FMOD_VECTOR* velocity, const FMOD_VECTOR* orientation) {
  if (record == nullptr || m_system == nullptr) return false;
  if (record->event.empty()) return true;
  const auto found = m_slots.find(record->index);
  if (found == m_slots.end()) return false;
  CloseupPlayback& playback = *found->second;
  silence(playback);
  FMOD::Event* info = m_system->get_fmod_event(record->event.c_str(), true, true);
  if (info == nullptr) return false;
  // The place is set on this first handle before the voice is fetched; the voice gets no
  // set3DAttributes call of its own.
  if (info->set3DAttributes(position, velocity, orientation) != FMOD_OK) return false;
  FMOD::Event* voice = m_system->get_fmod_event(record->event.c_str(), false, true);
  if (voice == nullptr) return false;
  // A failure in this loop returns before the callback is set, so the dropped voice holds no
  // pointer to the slot.
  for (const auto& [index, entry] : record->parameters) {
    FMOD::EventParameter* parameter = nullptr;
    if (voice->getParameterByIndex(index, &parameter) != FMOD_OK || parameter == nullptr) return false;
    if (parameter->setValue(entry.value) != FMOD_OK) return false;
  }
  // No record of its own: a voice refused (FMOD keeping an older one) is ordinary here.
  if (voice->setCallback(&SoundUnitCloseupLayer::event_callback, &playback) != FMOD_OK) return false;
  if (voice->start() != FMOD_OK) {
    // The instance goes back to the event system; it must not call this slot later.
    voice->setCallback(nullptr, nullptr);
    return false;
  }
  // Stored only once the start has succeeded, so after a failure event is still null and update
  // can use the slot again.
  playback.event = voice;
  return true;
}

void SoundUnitCloseupLayer::stop_slot(int slot, bool remove) {
  const auto found = m_slots.find(slot);
  if (found == m_slots.end()) return;
  silence(*found->second);
  if (remove) m_slots.erase(found);
}

void SoundUnitCloseupLayer::stop_all(bool remove_slots) {
  if (remove_slots) {
    while (!m_slots.empty()) stop_slot(m_slots.begin()->first, true);
    return;
  }
  // The map keeps its entries here, so silencing inside the loop is valid; the removing branch
  // cannot iterate this way because stop_slot erases.
  for (const auto& [slot, playback] : m_slots) silence(*playback);
}

FMOD_RESULT SoundUnitCloseupLayer::event_callback(FMOD::Event* event, FMOD_EVENT_CALLBACKTYPE type, void* param1,
                                                  void* param2, void* userdata) {
  // The user data is the CloseupPlayback given to setCallback in start_voice; its layer pointer
  // leads from this static function back to the object.
  auto* playback = static_cast<CloseupPlayback*>(userdata);
  if (playback == nullptr || playback->layer == nullptr) return FMOD_OK;
  SoundUnitCloseupLayer& layer = *playback->layer;
  switch (type) {
    case FMOD_EVENT_CALLBACKTYPE_STOLEN: return layer.on_event_stolen(event, playback, param1, param2);
    case FMOD_EVENT_CALLBACKTYPE_EVENTFINISHED: return layer.on_event_finished(event, playback, param1, param2);
    case FMOD_EVENT_CALLBACKTYPE_EVENTSTARTED: return layer.on_event_started(event, playback, param1, param2);
    default: return FMOD_OK;
  }
}

FMOD_RESULT SoundUnitCloseupLayer::on_event_stolen(FMOD::Event*, CloseupPlayback*, void*, void*) { return kKeepVoice; }

FMOD_RESULT SoundUnitCloseupLayer::on_event_started(FMOD::Event*, CloseupPlayback*, void*, void*) { return FMOD_OK; }

FMOD_RESULT SoundUnitCloseupLayer::on_event_finished(FMOD::Event*, CloseupPlayback* playback, void*, void*) {
  if (playback == nullptr) return FMOD_OK;
  const auto found = m_slots.find(playback->slot);
  if (found == m_slots.end()) return FMOD_OK;
  silence(*found->second);
  // The wait is counted from the end of the voice, not from its start, so a long phrase does not
  // use up the pause after it.
  found->second->timer = spawn_delay();
  return FMOD_OK;
}

FMOD_RESULT SoundUnitCloseupLayer::select_entry(FMOD::Event* event, CloseupPlayback*, void*, void* param2) {
  if (event == nullptr || param2 == nullptr) return FMOD_OK;
  int voices = 0, phrases = 0, voice = 0, phrase = 0, loops = 0;
  if (event->getProperty("voice_count", &voices) != FMOD_OK || event->getProperty("phrase_count", &phrases) != FMOD_OK ||
      event->getProperty("current_voice", &voice) != FMOD_OK ||
      event->getProperty("current_phrase", &phrase) != FMOD_OK || event->getProperty("loop_count", &loops) != FMOD_OK) {
    return FMOD_OK;
  }
  int& entries = *static_cast<int*>(param2);
  // Rules out a division by zero below and any event whose entries do not form a full voice by
  // phrase grid; param2 then stays as FMOD passed it.
  if (voices == 0 || phrases == 0 || entries != voices * phrases) return FMOD_OK;
  voice = (voice + 1) % voices;
  phrase = (loops + phrase + 1) % phrases;
  if (phrase == phrases - 1) loops = (loops + 1) % phrases;
  // Entries lie phrase by phrase. With 3 voices, 4 phrases, voice 2, phrase 1 and loops 0, the new
  // voice is 0, the phrase 2 and the entry 2 * 3 + 0 = 6. The next call gives voice 1, phrase 3,
  // entry 10 and raises loops to 1, which shifts the phrase step after it.
  entries = phrase * voices + voice;
  if (event->setProperty("current_voice", &voice) != FMOD_OK) return FMOD_OK;
  if (event->setProperty("current_phrase", &phrase) != FMOD_OK) return FMOD_OK;
  event->setProperty("loop_count", &loops);
  return FMOD_OK;
}
