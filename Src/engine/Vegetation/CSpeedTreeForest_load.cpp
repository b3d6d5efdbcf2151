/*
 * Turns a folder of .spt files into base trees and packs their geometry into the group's shared
 * buffers. LoadTrees reads the files and then calls InitGraphics, which builds branches, fronds,
 * leaf cards and leaf meshes in turn, numbers the billboards and finally sets up the effect and
 * the instance pool. A tree's place in m_baseTrees is its index everywhere else, so the order must
 * not change after loading. The wind's matrix count is read while loading, so the wind has to be
 * set up first.
 */
#include <algorithm>
#include <cctype>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/CSpeedTreeInstancePool.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/TreeInstance.h"
#include "engine/Vegetation/ForestSettings.h"
#include "zorez/Log/kvLog.h"

namespace {

// Longest folder and tree path taken, in characters (the engine file system's path limit).
constexpr size_t kMaxPath = 260;

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts keep characters above 127 from reaching tolower as negative values, which it does not
// allow.
bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// "trees/oak.spt" gives "oak.spt"; a path ending in a slash gives an empty name.
std::string FileNamePart(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

void CSpeedTreeForest::LoadTrees(const std::string& folder, const SpeedTreeParamsTable& params) {
  std::u16string wideFolder(toWideTemp(folder.substr(0, kMaxPath).c_str()));
  // Takes off a single trailing slash: "trees/" is searched as "trees".
  if (!wideFolder.empty() && (wideFolder.back() == u'/' || wideFolder.back() == u'\\')) wideFolder.pop_back();
  std::vector<std::u16string> files;
  crv::EngineServices::callHeld<&crv::EngineServices::findFiles>(u"findFiles( szPath, szFilter, cFiles, bRecursive )",
                                                                 wideFolder.c_str(), u"*.spt", files, false);
  for (const std::u16string& file : files) {
    const std::string path = std::string(toNarrowTemp(file.substr(0, kMaxPath).c_str()));
    auto tree = std::make_unique<CSpeedTreeWrapper>();
    // Parameters are looked up by bare file name, without the folder. A tree with no entry loads
    // without them.
    const auto found = params.find(FileNamePart(path));
    if (found != params.end()) tree->SetParams(found->second.get());
    // The tree keeps the size its file gives.
    if (!tree->LoadTree(path, m_wind.GetNumWindMatrices(), -1.0f, 0.0f)) {
      kv::kvLog::ErrorA("SPT load failure - %s", tree->ErrorText().c_str());
      continue;
    }
    // Set only after a successful load, so the indices have no gaps: if the second of three files
    // fails, the third becomes tree 1.
    tree->SetIndex(static_cast<int32_t>(m_baseTrees.size()));
    m_baseTrees.push_back(std::move(tree));
  }
  InitGraphics(folder);
}

bool CSpeedTreeForest::InitGraphics(const std::string& folder) {
  MakeDrawing();
  // Settled before the buffers are built, because FinishVertices is told whether instancing is
  // off.
  m_instancing = m_drawing != nullptr && m_drawing->drawsInstanced(crv::TheForestSettings().instancing);

  CSpeedTreeBuffer& branches = *m_buffers[0];
  CSpeedTreeBuffer& fronds = *m_buffers[1];
  CSpeedTreeBuffer& leafCards = *m_buffers[2];
  CSpeedTreeBuffer& leafMeshes = *m_buffers[3];
  bool any = false;
  for (auto& tree : m_baseTrees) {
    tree->BuildBranchGeometry(branches);
    // The tree's own copy can go once its data is in the shared buffer, so the copies do not pile
    // up.
    tree->Tree().DeleteBranchGeometry();
    any = any || tree->HasBranches();
  }
  if (any) {
    branches.FinishVertices(!m_instancing);
    branches.FinishIndices();
  }
  any = false;
  for (auto& tree : m_baseTrees) {
    tree->BuildFrondGeometry(fronds);
    tree->Tree().DeleteFrondGeometry();
    any = any || tree->HasFronds();
  }
  if (any) {
    fronds.FinishVertices(!m_instancing);
    fronds.FinishIndices();
  }
  // Leaf cards and meshes come from the same leaf geometry: delete it after both.
  any = false;
  for (auto& tree : m_baseTrees) {
    tree->BuildLeafCardGeometry(leafCards);
    any = any || tree->HasLeafCards();
  }
  if (any) leafCards.FinishVertices(!m_instancing);
  any = false;
  for (auto& tree : m_baseTrees) {
    tree->BuildLeafMeshGeometry(leafMeshes);
    tree->Tree().DeleteLeafGeometry();
    any = any || tree->HasLeafMeshes();
  }
  if (any) {
    leafMeshes.FinishVertices(!m_instancing);
    leafMeshes.FinishIndices();
  }
  int32_t images = 0;
  for (auto& tree : m_baseTrees) {
    // Each tree's images start where the previous tree's end: trees with 4, 8 and 4 images start
    // at 0, 4 and 12. The coordinates are joined below in the same tree order.
    tree->SetupBillboards(images);
    images += tree->BillboardImages();
  }
  for (auto& tree : m_baseTrees) tree->Tree().DeleteTransientData();
  m_360Coords.clear();
  for (auto& tree : m_baseTrees) {
    m_360Coords.insert(m_360Coords.end(), tree->BillboardCoords().begin(), tree->BillboardCoords().end());
  }
  if (m_drawing != nullptr) CreateDrawingGeometry(folder);
  // If InitFx fails the pool stays null, which Render takes as the sign to draw nothing.
  m_instancePool.reset();
  if (!InitFx()) return false;
  m_instancePool = std::make_unique<CSpeedTreeInstancePool>();
  return true;
}

// Compares whole paths without regard to case. AddInstance refuses the -1 of an unknown path.
int32_t CSpeedTreeForest::FindBaseTree(const std::string& path) const {
  for (size_t i = 0; i < m_baseTrees.size(); ++i) {
    if (EqualIgnoringCase(m_baseTrees[i]->Path(), path)) return static_cast<int32_t>(i);
  }
  return -1;
}

// The index is used unchecked, so it must be from 0 to BaseTreeCount() - 1; rule out
// FindBaseTree's -1 first.
void CSpeedTreeForest::SetClipDistance(int32_t index, float distance) {
  m_baseTrees[static_cast<size_t>(index)]->SetClipDistance(distance,
                                                           distance * crv::ForestSettings::kShadowDistanceFactor);
}
