/*
 * Loads one tree through the tree library and records which range of the group's buffers holds
 * each level of each geometry kind. LoadTree has to succeed first, because the Build methods read
 * the computed tree. The four public Build methods only pick the kind, level count and result
 * members; BuildKind does the work. A failed load leaves its reason in m_error.
 */
#include "engine/Vegetation/CSpeedTreeWrapper.h"

#include <cctype>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Vegetation/CSpeedTreeBuffer.h"

// Orders names without regard to case, byte by byte; on a common prefix the shorter one comes
// first. "Oak" and "oak" are therefore equivalent, and "oak" precedes "Oak2". The unsigned char
// cast is required because tolower is undefined for negative char values.
bool SpeedTreeNameLess::operator()(const std::string& a, const std::string& b) const {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

CSpeedTreeWrapper::CSpeedTreeWrapper() : m_tree(new CSpeedTreeRT) {}
CSpeedTreeWrapper::~CSpeedTreeWrapper() = default;

bool CSpeedTreeWrapper::LoadTree(const std::string& path, int32_t windMatrices, float size, float variance) {
  m_path = path;
  m_error.clear();
  const crv::FileContents file = crv::EngineServices::readHeldFile(std::u16string(toWideTemp(path.c_str())).c_str());
  if (!file) {
    m_error = "can't read " + path;
    return false;
  }
  if (!m_tree->LoadTree(file.data.get(), static_cast<uint32_t>(file.size))) {
    m_error = path + ": " + CSpeedTreeRT::GetCurrentError();
    return false;
  }
  m_tree->SetNumWindMatrices(windMatrices);
  // One negative value is enough to skip the call. Size and wind count are set before Compute,
  // which builds the tree from them.
  if (size >= 0.0f && variance >= 0.0f) m_tree->SetTreeSize(size, variance);
  if (!m_tree->Compute()) {
    m_error = path + ": " + CSpeedTreeRT::GetCurrentError();
    return false;
  }
  float box[6];
  m_tree->GetBoundingBox(box);
  std::copy(box, box + 6, m_box.begin());
  return true;
}

// Pushes one range per level even when the library has no geometry or Append refuses it. The entry
// is then {0, 0}, which keeps the position in `ranges` equal to the level number.
void CSpeedTreeWrapper::BuildKind(CSpeedTreeRT::EGeometry kind, int32_t levels, CSpeedTreeBuffer& buffer,
                                  std::vector<SLevelRange>& ranges, bool& has) {
  ranges.clear();
  has = false;
  // Decides the unit of both range fields: a level with 400 vertices and 600 indices gets length
  // 400 as leaf cards and 600 as another kind.
  const bool byVertex = kind == CSpeedTreeRT::EGeometry::LeafCards;
  for (int32_t l = 0; l < levels; ++l) {
    SLevelRange range;
    if (const CSpeedTreeRT::SGeometryLevel* level = m_tree->GetGeometry(kind, l)) {
      uint32_t firstVertex = 0, firstIndex = 0;
      if (buffer.Append(*level, firstVertex, firstIndex)) {
        range.start = byVertex ? firstVertex : firstIndex;
        range.length = static_cast<uint32_t>(byVertex ? level->vertices.size() : level->indices.size());
      }
    }
    has = has || range.length > 0;
    ranges.push_back(range);
  }
}

void CSpeedTreeWrapper::BuildBranchGeometry(CSpeedTreeBuffer& buffer) {
  BuildKind(CSpeedTreeRT::EGeometry::Branches, m_tree->GetNumBranchLodLevels(), buffer, m_branchLevels,
            m_hasBranches);
}
void CSpeedTreeWrapper::BuildFrondGeometry(CSpeedTreeBuffer& buffer) {
  BuildKind(CSpeedTreeRT::EGeometry::Fronds, m_tree->GetNumFrondLodLevels(), buffer, m_frondLevels, m_hasFronds);
}
void CSpeedTreeWrapper::BuildLeafCardGeometry(CSpeedTreeBuffer& buffer) {
  BuildKind(CSpeedTreeRT::EGeometry::LeafCards, m_tree->GetNumLeafLodLevels(), buffer, m_leafCardLevels,
            m_hasLeafCards);
}
void CSpeedTreeWrapper::BuildLeafMeshGeometry(CSpeedTreeBuffer& buffer) {
  BuildKind(CSpeedTreeRT::EGeometry::LeafMeshes, m_tree->GetNumLeafLodLevels(), buffer, m_leafMeshLevels,
            m_hasLeafMeshes);
}

// Four floats make one image: with 5 images before this tree and 8 coordinates here, its images
// take places 5 and 6.
void CSpeedTreeWrapper::SetupBillboards(int32_t imagesBefore) {
  m_firstImage = imagesBefore;
  const auto coords = m_tree->GetBillboardTexCoords();
  m_billboardCoords.assign(coords.begin(), coords.end());
}
