#pragma once
// logic::LeMainMenu: the main-menu entry, the first child of the logic thread's root entry. The
// game modes hang below it once a game is started from the menu; until the game modes exist it
// is an entry that only takes part in the tree's life cycle.
// Rules: created, started, ticked and destroyed on the logic thread.
#include "app/Process/hrxLogicEntry.h"

namespace logic {

class LeMainMenu : public hrxLogicEntry {
 public:
  explicit LeMainMenu(hrxLogicEntry* parent) : hrxLogicEntry(parent, u"LeMainMenu") {}
  kv::kvString GetClassName() const override { return u"logic::LeMainMenu"; }
};

}  // namespace logic
