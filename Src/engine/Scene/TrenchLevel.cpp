/*
 * Finds an item's trench level side by a run-time cast.
 */
#include "engine/Scene/TrenchLevel.h"

#include "engine/Scene/Item.h"

namespace crv {

TrenchLevel* TrenchLevel::from(Item* item) { return dynamic_cast<TrenchLevel*>(item); }

}  // namespace crv
