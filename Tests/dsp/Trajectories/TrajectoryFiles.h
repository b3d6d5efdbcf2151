#pragma once
// The tests' writer of trajectory files: the classes' own Serialize, saved as the loader reads
// it (a binary archive signed "TRAJECTORY_v1" holding one owned dsp::TrajectoryBase).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dsp/Trajectories/Trajectory.h"
#include "tests/Support/FileBytes.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Resource/kvResourceManager.h"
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

// The same of a trajectory of a derived class, taken over.
template <class T>
std::vector<uint8_t> TrajectoryFileBytes(std::unique_ptr<T>&& trajectory) {
  std::unique_ptr<dsp::TrajectoryBase> root = std::move(trajectory);
  return TrajectoryFileBytes(root);
}

// The state (a class with Serialize) saved as one member "state" of a named binary archive, as a
// game saves the display state, and loaded back; false when the load failed.
template <class State>
std::vector<uint8_t> SaveInOnePass(State& state) {
  kv::kvMemStream stream;
  BinaryArchive archive("SAVE", 0, true);
  BinaryArchive::Rebind(&archive, &stream, false);
  {
    kv::ArchiveScope scope(archive);
    archive.Member("state", state);
  }
  return stream.ToBytes();
}

template <class State>
bool RestoreInOnePass(const std::vector<uint8_t>& bytes, State& state) {
  kv::kvMemStream stream(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), true);
  BinaryArchive archive("SAVE", 0, true);
  BinaryArchive::Rebind(&archive, &stream, true);
  {
    kv::ArchiveScope scope(archive);
    archive.Member("state", state);
  }
  return !archive.Failed();
}

// Trajectory files of a test, read the way the game reads them: a fresh temporary folder mounted
// as "trj" on a resource manager of its own, installed as the resource manager while the folder
// lives (the one before comes back after). The trajectory cache is emptied when it is made and
// when it goes, so no test sees another's trajectories.
class TrajectoryFolder {
 public:
  TrajectoryFolder() : m_previous(kv::kvResourceManager::Instance()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "trajectories_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    m_folder = pattern;
    if (!m_resources.CreateProviders() || !m_resources.AddMount(u"trj", u"file", kv::kvString::FromUtf8(m_folder)))
      std::abort();
    m_resources.SetInstance(&m_resources);
    dsp::TrajectoryManager::Clear();
  }
  TrajectoryFolder(const TrajectoryFolder&) = delete;
  TrajectoryFolder& operator=(const TrajectoryFolder&) = delete;
  ~TrajectoryFolder() {
    dsp::TrajectoryManager::Clear();
    m_resources.SetInstance(m_previous);
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  // Writes the trajectory as the file (a name of the folder, "/" between its parts) and answers
  // the resource path that loads it ("trj/<file>").
  kv::kvString Put(const std::string& file, std::unique_ptr<dsp::TrajectoryBase> root) {
    const std::filesystem::path path = std::filesystem::path(m_folder) / file;
    std::filesystem::create_directories(path.parent_path());
    WriteFileBytes(path.string(), TrajectoryFileBytes(root));
    return kv::kvString::FromUtf8("trj/" + file);
  }
  // Deletes the file (a trajectory cached from it stays cached).
  void Remove(const std::string& file) {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(m_folder) / file, ignored);
  }

 private:
  kv::kvResourceManager* m_previous;
  kv::kvResourceManager m_resources;
  std::string m_folder;
};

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
// 64 m field, four seconds apart, each facing the way (48, 32) (rows right, up, forward: the
// heading turned a quarter to the right, up, the heading), the first holding a three-member
// wedge the rest keep, its wings 7 m to either side and 6 m behind, so that the tanks (3 m in
// radius) keep clear of each other. Without the keys' facing the wings kept the field's x axis
// and closed in on the point tank as the path turned them.
inline std::unique_ptr<dsp::TrajectoryBase> SampleOpeningPath() {
  auto path = std::make_unique<dsp::TrajectoryGround>();
  path->m_Tag = u"sample_opening";
  const crvVec3 keys[] = {{8.0f, 0.0f, 8.0f}, {32.0f, 0.0f, 24.0f}, {56.0f, 0.0f, 40.0f}};
  const float hx = 0.8320503f, hz = 0.5547002f;
  const float w = 0.5f * std::sqrt(2.0f + 2.0f * hz);
  const crvQuat facing{0.0f, 2.0f * hx / (4.0f * w), 0.0f, w};  // a turn about up
  float time = 0.0f;
  for (const crvVec3& at : keys) {
    path->m_points.emplace_back();
    path->m_points.back().m_T = at;
    path->m_points.back().m_orientation = facing;
    path->m_points.back().m_fTime = time;
    time += 4.0f;
  }
  path->m_points[0].m_formation = std::make_unique<dsp::FormationBase>();
  path->m_points[0].m_formation->m_LocalPosition = {{-7.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 0.0f}, {7.0f, 0.0f, -6.0f}};
  path->m_Origin.translation = keys[0];
  return path;
}

// The sample's opening-scene camera path ("data/scenes/sample_opening_camera.trj"): one member
// at (-18, 26, -12) from each key of the opening path, at the same key times, looking along
// the tanks' way and 40 degrees down (the camera's rows right, up, forward are the rotation's
// rows), so that the scene shows the tanks, the arrow, the crossroads and the zone's border.
inline std::unique_ptr<dsp::TrajectoryBase> SampleOpeningCameraPath() {
  auto path = std::make_unique<dsp::TrajectoryAir>();
  path->m_Tag = u"sample_opening_camera";
  path->m_bMoveOnTerrain = false;
  const crvVec3 keys[] = {{-10.0f, 26.0f, -4.0f}, {14.0f, 26.0f, 12.0f}, {38.0f, 26.0f, 28.0f}};
  // Forward: the tanks' heading (48, 32) pitched 40 degrees down; right: the heading turned a
  // quarter to the right; up = forward x right.
  const float hx = 0.8320503f, hz = 0.5547002f, c = 0.76604444f, s = 0.64278761f;
  const crvVec3 f{hx * c, -s, hz * c};
  const crvVec3 r{hz, 0.0f, -hx};
  const crvVec3 u{f.y * r.z - f.z * r.y, f.z * r.x - f.x * r.z, f.x * r.y - f.y * r.x};
  const float w = 0.5f * std::sqrt(1.0f + r.x + u.y + f.z);
  const crvQuat look{(f.y - u.z) / (4.0f * w), (r.z - f.x) / (4.0f * w), (u.x - r.y) / (4.0f * w), w};
  for (int32_t i = 0; i < 3; ++i) {
    path->m_points.emplace_back();
    path->m_points.back().m_T = keys[i];
    path->m_points.back().m_orientation = look;
    path->m_points.back().m_fTime = 4.0f * static_cast<float>(i);
  }
  path->m_points[0].m_formation = std::make_unique<dsp::FormationBase>();
  path->m_points[0].m_formation->m_LocalPosition = {{0.0f, 0.0f, 0.0f}};
  return path;
}

// The sample's air path ("data/scenes/sample_air.trj"): a pair of aircraft, the wing man 12 to
// the right and 8 behind, level at 40 along +x over 300 m in 6 s, through the pivot key point
// 40 above the path's reference point at 3 s, diving there and climbing off to 50; the first
// weapon on from the pivot to the last key point.
inline std::unique_ptr<dsp::TrajectoryBase> SampleAirPath() {
  auto path = std::make_unique<dsp::TrajectoryAir>();
  path->m_Tag = u"sample_air";
  path->m_bMoveOnTerrain = false;
  const crvVec3 keys[] = {{-150.0f, 40.0f, 0.0f}, {0.0f, 40.0f, 0.0f}, {150.0f, 50.0f, 0.0f}};
  const int32_t kinds[] = {0, 1, 2};
  for (int32_t i = 0; i < 3; ++i) {
    path->m_points.emplace_back();
    path->m_points.back().m_T = keys[i];
    path->m_points.back().m_fTime = 3.0f * static_cast<float>(i);
    path->m_points.back().m_MoveType = kinds[i];
  }
  // Over the target the first weapon goes on: the strike's bombs, the transport's jumps.
  path->m_points[1].m_Parameters.Set(u"weapons", u"weapon_0: on");
  path->m_points[2].m_Parameters.Set(u"weapons", u"weapon_0: off");
  path->m_points[0].m_formation = std::make_unique<dsp::FormationBase>();
  path->m_points[0].m_formation->m_LocalPosition = {{0.0f, 0.0f, 0.0f}, {12.0f, 0.0f, -8.0f}};
  path->m_Pivot = 1;
  path->m_fHeelPreviewTime = 0.5f;
  path->m_fHeelK = 1.0f;
  return path;
}

}  // namespace test
