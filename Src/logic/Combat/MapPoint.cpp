/*
 * Archives a point's coordinates under "x" and "y", x first.
 */
#include "logic/Combat/MapPoint.h"

#include "zorez/Archive/Archive.h"

namespace logic {

void MapPoint::Serialize(kv::Archive& ar) { ar.Member("x", x).Member("y", y); }

}  // namespace logic
