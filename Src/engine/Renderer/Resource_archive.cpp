// The saved form of crv::Resource: its crv::Object part only.
#include "engine/Archive/EngineArchive.h"
#include "engine/Renderer/Resource.h"

namespace crv {

void Resource::serialize(kv::Archive& ar) { archive::baseClass<Object>(ar, *this); }

}  // namespace crv
