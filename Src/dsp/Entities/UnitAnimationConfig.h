#pragma once
// dsp::UnitAnimationConfig: per unit prototype, the clips a unit plays for each of its states and
// each animation kind (UA_ constants 1..25), in up to four subsets, and the transition clips
// between any two clips. Built once per prototype from the data tree
// ("/root/preferences/animations/units/unit[@prototype='%s']") by matching the data's clip names
// against the first controller's clip list; every unit of the prototype shares it.
// Rules: main thread (built when a unit entity gets its controller); the data tree is read under
// the data lock. Prototype states after the eighth are ignored (one log record per build).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "zorez/Text/kvString.h"

namespace dsp {

class BaseController;

struct AnimationEntry {
  int32_t animation = -1;  // index in the controller's clip list; -1 none
  float speed = 1.0f;
  float speedDeviation = 0.0f;
  float blend = 0.2f;  // seconds
  friend bool operator==(const AnimationEntry&, const AnimationEntry&) = default;
};

class UnitAnimationConfig {
 public:
  static constexpr int32_t kStates = 8;
  static constexpr int32_t kKinds = 26;  // kind 0 is never filled
  static constexpr int32_t kSubsets = 4;
  using List = std::vector<AnimationEntry>;

  struct State {
    uint32_t subsetCount = 1;
    std::array<std::array<List, kSubsets>, kKinds> lists;
  };

  // The configurations of the prototypes by prototype index; owns them.
  using Table = std::map<int32_t, std::unique_ptr<UnitAnimationConfig>>;

  // The stored configuration of the prototype, or a new one built with the controller and stored
  // (also when the build finds nothing, so that it is not retried). Never null; a negative index
  // gives one shared empty configuration.
  static UnitAnimationConfig* Load(Table& table, int32_t prototypeIndex, BaseController* controller);
  // Controllers that are no actor controllers have no clips.
  // The first clip of the controller named so (case ignored); -1, after " Unknown unit animation -
  // %s.%s" unless `quiet`, when there is none.
  static int32_t FindAnimation(const kv::kvString& name, const kv::kvString& prototypeName,
                               BaseController* controller, bool quiet);

  // A state 0..7 (null otherwise).
  const State* GetState(int32_t state) const;
  // The list of a state, kind and subset (null outside the ranges).
  const List* GetList(int32_t state, int32_t kind, int32_t subset) const;
  // The transition cell from the clip playing to the next one (null outside the table).
  const AnimationEntry* GetTransition(int32_t from, int32_t to) const;
  int32_t GetTransitionSize() const { return m_transitionSize; }

 private:
  void Build(int32_t prototypeIndex, BaseController* controller);

  std::array<State, kStates> m_states;
  int32_t m_transitionSize = 0;
  std::vector<AnimationEntry> m_transitions;  // row = playing, column = next
};

}  // namespace dsp
