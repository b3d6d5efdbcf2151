/*
 * Archives two values in a fixed order, which is the stored layout.
 */
#include "engine/Renderer/rClothParams.h"

#include "engine/Archive/EngineArchive.h"

namespace crv {

void rClothParams::serialize(kv::Archive& ar) {
  archive::value(ar, first);
  archive::value(ar, second);
}

}  // namespace crv
