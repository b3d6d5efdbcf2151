#pragma once
// crv::TerrainHeightsCopy: a copy of what the extended terrain height query reads (the main and
// extended height maps and the water floor), taken once the scene's maps are set up and before
// any display stamp changes them. The battle's trajectories read their ground from it, so a
// crater stamped on one client or a map replaced later never reaches the battle.
// crv::BattleTerrainHeights holds the copy the battle reads.
// Rules: a copy never changes once made; BattleTerrainHeights may be read from any thread (the
// logic thread's trajectories) while the main thread installs a new copy.
#include <memory>
#include <mutex>

#include "engine/Landscape/HeightMap.h"

namespace crv {

// The border rule of the extended queries: closer than kExtBorder to the main map's edge the
// extended map answers, at the point moved by the main map's extent (the extended map's origin
// lies one main map before the main map's). x and z are moved when the extended map answers.
inline constexpr float kExtBorder = 10.0f;
const HeightMap& ExtendedQueryMap(const HeightMap& main, const HeightMap* extended, float& x, float& z);
// The main map's extent (0 height).
crvVec3 HeightMapExtent(const HeightMap& map);

class TerrainHeightsCopy {
 public:
  // Copies of the maps (either may be missing) and the water floor in force.
  TerrainHeightsCopy(const HeightMap* main, const HeightMap* extended, float waterFloor);

  // The extended height by the border rule, never below the copied water floor; 0 without a
  // main map.
  float heightExt(float x, float z) const;

 private:
  std::unique_ptr<const HeightMap> m_main;
  std::unique_ptr<const HeightMap> m_extended;
  float m_waterFloor;
};

class BattleTerrainHeights {
 public:
  // The copy the battle reads from now on (null: flat ground at 0).
  static void install(std::shared_ptr<const TerrainHeightsCopy> copy);
  // The battle's ground height at (x, z).
  static float heightExt(float x, float z);

 private:
  static std::mutex& lock();
  static std::shared_ptr<const TerrainHeightsCopy>& current();
};

}  // namespace crv
