// The saved form of crv::crvFirerangeSprite: its crv::crvProjectedSprite part.
#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/crvProjectedSprite.h"

namespace crv {

void crvFirerangeSprite::serialize(kv::Archive& ar) { archive::baseClass<crvProjectedSprite>(ar, *this); }

}  // namespace crv
