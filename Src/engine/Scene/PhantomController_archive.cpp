// The saved form of crv::PhantomController: its crv::ItemController part.
#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/PhantomItem.h"

namespace crv {

void PhantomController::serialize(kv::Archive& ar) { archive::baseClass<ItemController>(ar, *this); }

}  // namespace crv
