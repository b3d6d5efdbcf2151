// The saved form of crv::crvPhantomCursorNode: its crv::Node1 part.
#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/crvPhantomCursorNode.h"

namespace crv {

void crvPhantomCursorNode::serialize(kv::Archive& ar) { archive::baseClass<Node1>(ar, *this); }

}  // namespace crv
