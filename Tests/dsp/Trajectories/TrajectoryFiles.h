#pragma once
// The tests' writer of trajectory files: the classes' own Serialize, saved as the loader reads
// it (a binary archive signed "TRAJECTORY_v1" holding one owned dsp::TrajectoryBase).
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/Trajectories/Trajectory.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Stream/kvMemStream.h"

namespace test {

inline std::vector<uint8_t> TrajectoryFileBytes(std::unique_ptr<dsp::TrajectoryBase>& root) {
  kv::kvMemStream stream;
  {
    BinaryArchive archive(dsp::TrajectoryManager::kSignature, 0, false);
    BinaryArchive::Rebind(&archive, &stream, false);
    kv::ArchiveScope scope(archive);
    archive.Unnamed(root);
  }
  return stream.ToBytes();
}

// A ground trajectory of key points at the positions, one second apart.
inline std::unique_ptr<dsp::TrajectoryBase> GroundPath(const std::vector<crvVec3>& positions) {
  auto path = std::make_unique<dsp::TrajectoryGround>();
  float time = 0.0f;
  for (const crvVec3& at : positions) {
    path->m_points.emplace_back();
    path->m_points.back().m_T = at;
    path->m_points.back().m_fTime = time;
    time += 1.0f;
  }
  return path;
}

// The sample's opening-scene path ("data/scenes/sample_opening.trj"): three key points across the
// 64 m field, four seconds apart, the first holding a three-member wedge the rest keep.
inline std::unique_ptr<dsp::TrajectoryBase> SampleOpeningPath() {
  auto path = std::make_unique<dsp::TrajectoryGround>();
  path->m_Tag = u"sample_opening";
  const crvVec3 keys[] = {{8.0f, 0.0f, 8.0f}, {32.0f, 0.0f, 24.0f}, {56.0f, 0.0f, 40.0f}};
  float time = 0.0f;
  for (const crvVec3& at : keys) {
    path->m_points.emplace_back();
    path->m_points.back().m_T = at;
    path->m_points.back().m_fTime = time;
    time += 4.0f;
  }
  path->m_points[0].m_formation = std::make_unique<dsp::FormationBase>();
  path->m_points[0].m_formation->m_LocalPosition = {{-4.0f, 0.0f, -3.0f}, {0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, -3.0f}};
  path->m_Origin.translation = keys[0];
  return path;
}

}  // namespace test
