#pragma once
// The playable zone's border from its corner points: a closed, smooth loop of cubic segments (the
// records the engine's border item takes) and the outline the HUD draws, sampled along them and
// lifted 0.5 above the terrain. Corners are pulled into the world; a last corner repeating the
// first is dropped; the loop always runs the same way round, whichever way the corners were given;
// sides along the map's edge stay straight and meet in sharp corners.
// Rules: main thread; plain values (no engine state but the height function it is given).
#include <functional>
#include <vector>

#include "dsp/Commands/MissionCommands.h"
#include "engine/Math/crvCubicSegment.h"
#include "engine/Math/crvVec.h"

namespace dsp {

struct PlayableZoneShape {
  std::vector<crvCubicSegment> splines;  // one per side, corner i to corner i + 1
  std::vector<crvVec3> outline;          // x, height, z
};

// The terrain height at (x, z).
using ZoneHeightFn = std::function<float(float x, float z)>;

// At most this many outline points per side.
inline constexpr int32_t kZoneSamplesPerSide = 100;

// The shape of a zone in a world of worldX x worldZ. No corners, or one: no segment, no outline.
PlayableZoneShape BuildPlayableZoneShape(const std::vector<cmd::MapPoint>& corners, float worldX, float worldZ,
                                         const ZoneHeightFn& height);

}  // namespace dsp
