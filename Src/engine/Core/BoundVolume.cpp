#include "engine/Core/BoundVolume.h"

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"

namespace crv {

// Saving and loading share this sequence, so reordering the calls would misread volumes already
// stored.
void BoundVolume::serialize(kv::Archive& ar) {
  archive::embedded(ar, centre);
  archive::value(ar, radius);
  archive::embedded(ar, minimum);
  archive::embedded(ar, maximum);
}

}  // namespace crv
