// The saved form of crv::crvCursorNode: its crv::Node1 part.
#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/crvCursorNode.h"

namespace crv {

void crvCursorNode::serialize(kv::Archive& ar) { archive::baseClass<Node1>(ar, *this); }

}  // namespace crv
