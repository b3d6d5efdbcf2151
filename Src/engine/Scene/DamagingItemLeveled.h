#pragma once
// crv::DamagingItemLeveled: an item that swaps its whole model by damage level: per state a model
// file (and a modifier file), the damage percentage it starts at, or a state in which it is not
// shown. It keeps what scripts give it until the scene graph's damage fills it in place.
// Rules: main thread; reference counted. The state count (above 0) is fixed at construction; a
// state number outside it is logged and changes nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/LogOutput.h"
#include "engine/Scene/Item.h"

namespace crv {

class DamagingItemLeveled : public Item {
 public:
  static constexpr const char* kTypeName = "class crv::DamagingItemLeveled";

  struct State {
    std::string file;
    std::string modifierFile;
    float percent = 0.0f;
    bool visible = true;
  };

  explicit DamagingItemLeveled(int32_t states) : m_states(static_cast<size_t>(states)) {
    setType(CRV_ITEM_DAMAGED_LEVELED);
  }
  void setDamageState(int32_t state, const char* file, float percent) {
    if (State* target = stateAt(state, "DamagingItemLeveled::setDamageState")) {
      target->file = file != nullptr ? file : "";
      target->percent = percent;
    }
  }
  void setModifiedDamageState(int32_t state, const char* file, const char* modifier, float percent) {
    if (State* target = stateAt(state, "DamagingItemLeveled::setModifiedDamageState")) {
      target->file = file != nullptr ? file : "";
      target->modifierFile = modifier != nullptr ? modifier : "";
      target->percent = percent;
    }
  }
  void setDamageNotVizibleState(int32_t state, float percent) {
    if (State* target = stateAt(state, "DamagingItemLeveled::setDamageNotVizibleState")) {
      target->visible = false;
      target->percent = percent;
    }
  }
  const std::vector<State>& states() const { return m_states; }

 private:
  State* stateAt(int32_t state, const char* caller) {
    if (state < 0 || static_cast<size_t>(state) >= m_states.size()) {
      crvLogOutputF(u"%S: state %d is outside the item's %d states", caller, state, static_cast<int32_t>(m_states.size()));
      return nullptr;
    }
    return &m_states[static_cast<size_t>(state)];
  }

  std::vector<State> m_states;
};

}  // namespace crv
