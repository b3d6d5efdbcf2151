// The saved form of crv::LandscapeBody: its crv::GeometryBody part and the landscape draw switch.
#include "engine/Archive/EngineArchive.h"
#include "engine/Landscape/LandscapeBody.h"

namespace crv {

void LandscapeBody::serialize(kv::Archive& ar) {
  archive::baseClass<GeometryBody>(ar, *this);
  bool draw = drawSwitch();
  archive::value(ar, draw);
  if (ar.IsLoading() && !ar.Failed()) setDrawSwitch(draw);
}

}  // namespace crv
