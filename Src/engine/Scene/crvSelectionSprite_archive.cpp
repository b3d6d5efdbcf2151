// The saved form of crv::crvSelectionSprite: its crv::crvProjectedSprite part.
#include "engine/Archive/EngineArchive.h"
#include "engine/Scene/crvProjectedSprite.h"

namespace crv {

void crvSelectionSprite::serialize(kv::Archive& ar) { archive::baseClass<crvProjectedSprite>(ar, *this); }

}  // namespace crv
