#pragma once
// The close-up layers the sound data makes.
// - SoundCloseupLayer: a layer with settings from its data node (load); itself it loads nothing,
//   so the data cannot use it alone.
// - InfantryCloseupLayer and ArtilleryCloseupLayer: battle chatter. During a sound update they
//   take the unit sources offered within a distance band around the listener (not inside a
//   transport, not destroyed), sorted into four quadrants around the listener by x and z and
//   weighted by the unit's "danger"; in their update each of max_playbacks slots waits a random
//   spawn delay and then speaks once for a unit picked from the quadrants in turn, at the unit's
//   position: the event "emotes_" + race + kind + "danger_N" with "_move", "_fight" and "_fort"
//   as the unit moves, fires and sits in a fortification. The two differ only in the kind
//   segment of the event name ("/infantry/", "/artillery/").
// Rules:
// - Main thread only; the voices' callbacks come from within the event system's calls.
// - The candidates are valid only between the offers of one sound update and the end of that
//   update's layer update, which forgets them.
// - Delays are drawn from app::SingletonRandom: chatter is no battle state.
// - A voice's callback is cleared before the layer stops or forgets it, and a layer removes its
//   slots before it goes, so no callback reaches a slot that no longer holds its event.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/FMOD/FmodEvent.h"
#include "sound/Sound/Events/snd_closeup_evt.h"
#include "zorez/Text/kvString.h"

namespace kv {
class kvDMNode;
}
namespace snd_evt {
class _snd_work_record;
}
class SoundSourceBase;

class SoundCloseupLayer : public snd_evt::_snd_closeup_layer {
 public:
  static constexpr const char* kTypeName = "class SoundCloseupLayer";

  // Reads the layer's settings from its data node; false here (no settings of its own).
  virtual bool load(kv::kvDMNode* node);
};

class SoundUnitCloseupLayer;

// One playback slot of a chatter layer.
struct CloseupPlayback {
  SoundUnitCloseupLayer* layer = nullptr;
  FMOD::Event* event = nullptr;  // null while the slot is silent
  int slot = 0;
  float timer = 0.0f;  // seconds; the slot may speak once it is at or below 0
};

// What the infantry and the artillery layers share.
class SoundUnitCloseupLayer : public SoundCloseupLayer {
 public:
  static constexpr int kQuadrants = 4;
  // Each candidate's weight above its danger, so that a danger of 0 still counts.
  static constexpr float kDangerBias = 0.0001f;
  // The bounds of a layer's settings: slots, and the least wait of a slot in seconds.
  static constexpr int kMaxPlaybacks = 64;
  static constexpr float kMaxTimeSpawn = 3600.0f;
  // What FMOD is answered when it wants to steal a voice: the voice is kept.
  static constexpr FMOD_RESULT kKeepVoice = static_cast<FMOD_RESULT>(82);

  using Candidates = std::multimap<float, SoundSourceBase*, std::greater<float>>;

  ~SoundUnitCloseupLayer() override;

  // reset, then as the base.
  bool initialize(snd_evt::_snd_system* system) override;
  void release() override;
  // Takes a unit source within [min_distance, max_distance) that is neither in a transport nor
  // destroyed, into its quadrant with its danger.
  bool accept_source(snd_evt::_snd_source* source, float distance_sq) override;
  // Silences every slot; with remove_slots the slots go too (their timers are kept otherwise).
  void stop_all(bool remove_slots) override;
  // Counts the slots down, lets ready ones speak (at most four picks, one quadrant each) and
  // forgets the candidates.
  void update(float now) override;
  // "min_distance", "max_distance", "time_spawn" (reals, 0) and "max_playbacks" (integer, 0; a
  // negative count is 0); true. Refused (false, one record naming the layer and its closeupper,
  // nothing kept): a distance that is negative or not finite, a time_spawn outside
  // [0, kMaxTimeSpawn] or not finite, a max_playbacks above kMaxPlaybacks.
  bool load(kv::kvDMNode* node) override;
  virtual FMOD_RESULT on_event_stolen(FMOD::Event* event, CloseupPlayback* playback, void* param1, void* param2);
  virtual FMOD_RESULT on_event_started(FMOD::Event* event, CloseupPlayback* playback, void* param1, void* param2);
  // Forgets the voice and gives the slot a new delay.
  virtual FMOD_RESULT on_event_finished(FMOD::Event* event, CloseupPlayback* playback, void* param1, void* param2);
  // The entry rule for events whose definition lets the program choose the entry: param2 points
  // to the number of entries and receives the choice, which turns voice and phrase on through
  // the event's properties. The event callback does not route FMOD's select notification here.
  virtual FMOD_RESULT select_entry(FMOD::Event* event, CloseupPlayback* playback, void* param1, void* param2);

  // Empties the candidates and sets the settings, the quadrant, the count and the sums to 0.
  void reset();
  // Plays the record's event in the slot of its index at that place; false when no voice started.
  bool start_voice(const snd_evt::_snd_work_record* record, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                   const FMOD_VECTOR* orientation);
  // Silences the slot and, with remove, deletes it.
  void stop_slot(int slot, bool remove);
  // The event name a speaker of this danger says with this applied state word and race.
  kv::kvString event_name(const kv::kvString& race, float danger, uint32_t state) const;
  // 1 for [0, 0.25), 2 for [0.25, 0.5) and so on, each boundary 0.0001 lower.
  static int danger_level(float danger);

  float min_distance() const { return m_minDistance; }
  float max_distance() const { return m_maxDistance; }
  float time_spawn() const { return m_timeSpawn; }
  int max_playbacks() const { return m_maxPlaybacks; }
  int current_quadrant() const { return m_quadrant; }
  int candidate_count() const { return m_candidateCount; }
  const Candidates& candidates(int quadrant) const { return m_candidates[static_cast<size_t>(quadrant)]; }
  const std::map<int, std::unique_ptr<CloseupPlayback>>& slots() const { return m_slots; }

 protected:
  // "/infantry/" or "/artillery/".
  virtual const char16_t* kind_segment() const = 0;

 private:
  static FMOD_RESULT event_callback(FMOD::Event* event, FMOD_EVENT_CALLBACKTYPE type, void* param1, void* param2,
                                    void* userdata);
  // time_spawn plus a random whole number of hundredths below it.
  float spawn_delay() const;
  // Picks the speaker of a quadrant and lets it speak in the slot; false when it has none.
  bool speak_from(int quadrant, int slot);
  // Clears the voice's callback, stops it (not at once) and forgets it.
  static void silence(CloseupPlayback& playback);

  float m_minDistance = 0.0f;
  float m_maxDistance = 0.0f;
  float m_timeSpawn = 0.0f;
  int m_maxPlaybacks = 0;
  std::map<int, std::unique_ptr<CloseupPlayback>> m_slots;
  int m_quadrant = 0;
  int m_candidateCount = 0;
  std::array<Candidates, kQuadrants> m_candidates;
  std::array<float, kQuadrants> m_dangerSums{};
};

class InfantryCloseupLayer : public SoundUnitCloseupLayer {
 public:
  static constexpr const char* kTypeName = "class InfantryCloseupLayer";

 protected:
  const char16_t* kind_segment() const override { return u"/infantry/"; }
};

class ArtilleryCloseupLayer : public SoundUnitCloseupLayer {
 public:
  static constexpr const char* kTypeName = "class ArtilleryCloseupLayer";

 protected:
  const char16_t* kind_segment() const override { return u"/artillery/"; }
};
