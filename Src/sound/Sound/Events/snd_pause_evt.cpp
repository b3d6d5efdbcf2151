/*
 * Counts the holders of a category's pause and keeps a list of events that are paused together.
 */
#include "sound/Sound/Events/snd_pause_evt.h"

#include <algorithm>

#include "sound/Sound/Events/snd_category_evt.h"
#include "sound/Sound/Events/snd_common_evt.h"

namespace snd_evt {

void SoundPauseCounter::Change(bool up) {
  if (up) {
    ++m_count;
  } else if (m_count > 0) {
    --m_count;
  }
  // After two ups and one down the count is 1, so the category stays paused until the second down.
  if (m_category != nullptr) m_category->set_paused(m_count > 0);
}

void SoundEventGroup::Add(FMOD::Event* event) {
  if (event == nullptr || std::find(m_events.begin(), m_events.end(), event) != m_events.end()) return;
  m_events.push_back(event);
  if (m_paused) snd_set_paused(event, true);
}

void SoundEventGroup::Remove(FMOD::Event* event) { std::erase(m_events, event); }

void SoundEventGroup::SetPausedAll(bool paused, bool apply) {
  m_paused = paused;
  // Without apply the listed events keep their state.
  if (!apply) return;
  for (FMOD::Event* event : m_events) snd_set_paused(event, paused);
}

}  // namespace snd_evt
