#pragma once
// logic::HumanTutorial ("tutorial"): the human side of the tutorial; its steps come with the
// tutorial.
// Rules: logic thread only.
#include <cstdint>

#include "logic/Game/AICombatant.h"

namespace logic {

class HumanTutorial : public Human {
 public:
  HumanTutorial(hrxLogicEntry* parent, const char16_t* kindText, int32_t combatantId)
      : Human(parent, kindText, combatantId) {}

 protected:
  ~HumanTutorial() override = default;
};

}  // namespace logic
