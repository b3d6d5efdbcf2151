#pragma once
// The pause overlay's sound side on the event layer:
// - SoundPauseCounter: the pause counter of one sound category; the category is paused exactly
//   while the counter is above 0, so several holders can pause it at once.
// - SoundEventGroup: a group of events paused and resumed together (the interface's events while
//   the game is paused). Events enter while they play and leave when they are released.
// Rules: main thread only. Neither owns the category or the events.
#include <cstddef>
#include <vector>

#include "platform/FMOD/FmodEvent.h"

namespace snd_evt {

class _snd_category;

class SoundPauseCounter {
 public:
  explicit SoundPauseCounter(_snd_category* category = nullptr) : m_category(category) {}
  // Up adds 1; down subtracts 1, never below 0. Then the category is paused while the count is
  // above 0 (nothing without a category).
  void Change(bool up);
  int Count() const { return m_count; }
  _snd_category* category() const { return m_category; }
  void set_category(_snd_category* category) { m_category = category; }

 private:
  _snd_category* m_category;
  int m_count = 0;
};

class SoundEventGroup {
 public:
  // Enters the event (null and an event already in are ignored); with the group paused, the event
  // is paused at once.
  void Add(FMOD::Event* event);
  void Remove(FMOD::Event* event);
  // Stores the paused state; with apply, sets it on every event (a failure reaches the error hook).
  void SetPausedAll(bool paused, bool apply);
  bool IsPaused() const { return m_paused; }
  std::size_t Size() const { return m_events.size(); }

 private:
  std::vector<FMOD::Event*> m_events;
  bool m_paused = false;
};

}  // namespace snd_evt
