// The saved form of crv::crvFireRangeNode2: its crv::Node1 part.
#include "engine/Archive/EngineArchive.h"
#include "engine/Landscape/crvFireRangeNode2.h"

namespace crv {

void crvFireRangeNode2::serialize(kv::Archive& ar) { archive::baseClass<Node1>(ar, *this); }

}  // namespace crv
