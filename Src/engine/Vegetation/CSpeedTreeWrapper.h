#pragma once
// CSpeedTreeWrapper: one loaded tree file of a forest group around the tree library's tree. It
// keeps what the renderer reads after the library's geometry is gone: the file path, its
// base-tree index, which geometry kinds it has, per level of detail the range of each kind in
// the group's buffers, its maps, materials, 360 billboard images, self-shadow flags, leaf angle
// scalars, clip and shadow distances and the forest's per-tree parameters.
// Rules: main thread. Load once; the index is the renderer's.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Vegetation/SpeedTreeBaseTreeParams.h"
#include "platform/SpeedTree/SpeedTreeAllocator.h"
#include "platform/SpeedTree/SpeedTreeRT.h"

class CSpeedTreeBuffer;
class CSpeedWind;

class CSpeedTreeWrapper : public platform::speedtree::Allocated {
 public:
  // A level's range in its buffer: strips and leaf meshes by index, leaf cards by vertex.
  struct SLevelRange {
    uint32_t start = 0;
    uint32_t length = 0;
  };

  CSpeedTreeWrapper();
  virtual ~CSpeedTreeWrapper();
  CSpeedTreeWrapper(const CSpeedTreeWrapper&) = delete;
  CSpeedTreeWrapper& operator=(const CSpeedTreeWrapper&) = delete;

  // Reads the file through the engine file system and computes it for `windMatrices` matrices;
  // size and variance go to the library only when both are 0 or more. False with ErrorText set.
  bool LoadTree(const std::string& path, int32_t windMatrices, float size, float variance);
  const std::string& ErrorText() const { return m_error; }

  // Write this tree's levels of one kind into the group's buffer.
  void BuildBranchGeometry(CSpeedTreeBuffer& buffer);
  void BuildFrondGeometry(CSpeedTreeBuffer& buffer);
  void BuildLeafCardGeometry(CSpeedTreeBuffer& buffer);
  void BuildLeafMeshGeometry(CSpeedTreeBuffer& buffer);
  // Takes the images of the trees before it into account for its place in the 360 table.
  void SetupBillboards(int32_t imagesBefore);

  CSpeedTreeRT& Tree() { return *m_tree; }
  const CSpeedTreeRT& Tree() const { return *m_tree; }
  const std::string& Path() const { return m_path; }
  int32_t Index() const { return m_index; }
  void SetIndex(int32_t index) { m_index = index; }
  void SetParams(const SSpeedTreeBaseTreeParams* params) { m_params = params; }
  const SSpeedTreeBaseTreeParams* Params() const { return m_params; }

  bool HasBranches() const { return m_hasBranches; }
  bool HasFronds() const { return m_hasFronds; }
  bool HasLeafCards() const { return m_hasLeafCards; }
  bool HasLeafMeshes() const { return m_hasLeafMeshes; }
  const std::vector<SLevelRange>& BranchLevels() const { return m_branchLevels; }
  const std::vector<SLevelRange>& FrondLevels() const { return m_frondLevels; }
  const std::vector<SLevelRange>& LeafCardLevels() const { return m_leafCardLevels; }
  const std::vector<SLevelRange>& LeafMeshLevels() const { return m_leafMeshLevels; }
  int32_t BillboardImages() const { return static_cast<int32_t>(m_billboardCoords.size() / 4); }
  int32_t FirstBillboardImage() const { return m_firstImage; }
  const std::vector<float>& BillboardCoords() const { return m_billboardCoords; }
  const std::array<float, 6>& BoundingBox() const { return m_box; }

  float ClipDistance() const { return m_clipDistance; }
  float ShadowDistance() const { return m_shadowDistance; }
  void SetClipDistance(float clip, float shadow) {
    m_clipDistance = clip;
    m_shadowDistance = shadow;
  }

 private:
  void BuildKind(CSpeedTreeRT::EGeometry kind, int32_t levels, CSpeedTreeBuffer& buffer,
                 std::vector<SLevelRange>& ranges, bool& has);
  std::unique_ptr<CSpeedTreeRT> m_tree;
  std::string m_path;
  std::string m_error;
  int32_t m_index = -1;
  const SSpeedTreeBaseTreeParams* m_params = nullptr;
  bool m_hasBranches = false, m_hasFronds = false, m_hasLeafCards = false, m_hasLeafMeshes = false;
  std::vector<SLevelRange> m_branchLevels, m_frondLevels, m_leafCardLevels, m_leafMeshLevels;
  std::vector<float> m_billboardCoords;
  int32_t m_firstImage = 0;
  std::array<float, 6> m_box{};
  float m_clipDistance = 1000000.0f;
  float m_shadowDistance = 600000.0f;
};
