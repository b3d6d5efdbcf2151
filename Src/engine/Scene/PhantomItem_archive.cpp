// The saved form of crv::PhantomItem: its crv::Item part.
#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/PhantomItem.h"

namespace crv {

void PhantomItem::serialize(kv::Archive& ar) { archive::baseClass<Item>(ar, *this); }

}  // namespace crv
