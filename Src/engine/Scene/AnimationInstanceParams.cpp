/*
 * Saves and loads the animation parameter record in one fixed field order.
 */
#include "engine/Scene/AnimationInstanceParams.h"

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"

namespace crv {

void AnimationInstanceParams::serialize(kv::Archive& ar) {
  archive::value(ar, reserved);
  // The three floats travel as one vector, so a temporary carries them and is copied back only on
  // loading.
  crvVec3 point{x, y, z};
  archive::embedded(ar, point);
  if (ar.IsLoading()) {
    x = point.x;
    y = point.y;
    z = point.z;
  }
  archive::value(ar, value);
  archive::value(ar, beginTime);
  archive::value(ar, endTime);
  archive::value(ar, turnMode);
  archive::enumMember(ar, orientType);
}

}  // namespace crv
