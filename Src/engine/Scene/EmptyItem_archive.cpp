// The saved form of crv::EmptyItem: its crv::Item part.
#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/EmptyItem.h"

namespace crv {

void EmptyItem::serialize(kv::Archive& ar) { archive::baseClass<Item>(ar, *this); }

}  // namespace crv
