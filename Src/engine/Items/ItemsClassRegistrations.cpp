/*
 * Registers tOkopItem under the name "tOkopItem", paired with Object, and returns the
 * registration's result.
 */
#include "engine/Items/ItemsClassRegistrations.h"

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/Items/tOkopItem.h"

namespace crv {

bool RegisterItemsClasses() { return RegisterEngineClass<Object, tOkopItem>("tOkopItem"); }

}  // namespace crv
