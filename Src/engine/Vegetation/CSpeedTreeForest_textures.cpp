/*
 * Chooses the texture files that the trees of a group share and finds the bark texture of a single
 * tree. FindCompositeMaps asks each base tree for its map names, looks for them in the given
 * folder and keeps the first file found of each kind. Later trees that name a different existing
 * file only cause a warning, so the order of the base trees decides which map wins.
 */
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "zorez/Log/kvLog.h"

namespace {

std::string FileNamePart(const std::string& name) {
  const size_t cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Adds a slash only where one is missing: "trees" and "oak.dds" give "trees/oak.dds", as does
// "trees/". An empty folder leaves the name as it is.
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
  return folder + "/" + name;
}

bool FileExists(const std::string& path) {
  const std::u16string wide(toWideTemp(path.c_str()));
  // Null pointers for the buffer and the size: only the returned number matters here, and a
  // positive one counts as present.
  return crv::EngineServices::callHeld<&crv::EngineServices::getFile>(u"getFile(in_file_name,out_pBuffer,out_i_size)",
                                                                      wide.c_str(), nullptr, nullptr) > 0;
}

// The warning for map `m` (leaf diffuse, leaf normal, billboard diffuse, billboard normal,
// self-shadow): the candidate and its tree, then the map kept and its supplier.
void WarnConflict(size_t m, const char* candidate, const char* tree, const char* kept, const char* supplier) {
  switch (m) {
    case 0:
      kv::kvLog::WarningA("Conflicting diffuse leaf map reported:\n\t[%s] by [%s]\n\t[%s] by [%s]\n", candidate, tree,
                          kept, supplier);
      break;
    case 1:
      kv::kvLog::WarningA("Conflicting normal leaf map reported:\n\t[%s] by [%s]\n\t[%s] by [%s]\n", candidate, tree,
                          kept, supplier);
      break;
    case 2:
      kv::kvLog::WarningA("Conflicting diffuse billboard map reported:\n\t[%s] by [%s]\n\t[%s] by [%s]\n", candidate,
                          tree, kept, supplier);
      break;
    case 3:
      kv::kvLog::WarningA("Conflicting normal-map billboard map reported:\n\t[%s] by [%s]\n\t[%s] by [%s]\n",
                          candidate, tree, kept, supplier);
      break;
    default:
      kv::kvLog::WarningA("Conflicting self-shadow map reported:\n\t[%s] by [%s]\n\t[%s] by [%s]\n", candidate, tree,
                          kept, supplier);
      break;
  }
}

}  // namespace

// Earlier contents of maps are discarded. A kind for which no tree has an existing file ends with
// an empty path.
void CSpeedTreeForest::FindCompositeMaps(const std::string& folder, SCompositeMaps& maps) const {
  maps = SCompositeMaps{};
  // The supplier of each map; the two leaf maps share one.
  const CSpeedTreeWrapper* leafSupplier = nullptr;
  const CSpeedTreeWrapper* billboardDiffuseSupplier = nullptr;
  const CSpeedTreeWrapper* billboardNormalSupplier = nullptr;
  const CSpeedTreeWrapper* selfShadowSupplier = nullptr;
  // These three arrays run in parallel, and m must mean the same map in them and in WarnConflict.
  // They hold addresses, so writing through them fills maps and the suppliers directly.
  const CSpeedTreeWrapper** suppliers[5] = {&leafSupplier, &leafSupplier, &billboardDiffuseSupplier,
                                            &billboardNormalSupplier, &selfShadowSupplier};
  std::string* paths[5] = {&maps.leafDiffuse, &maps.leafNormal, &maps.billboardDiffuse, &maps.billboardNormal,
                           &maps.selfShadow};
  for (const auto& tree : m_baseTrees) {
    CSpeedTreeRT::SMapBank bank;
    tree->Tree().GetMapBank(bank);
    const std::string* reported[5] = {&bank.compositeDiffuse, &bank.compositeNormal, &bank.billboardDiffuse,
                                      &bank.billboardNormal, &bank.selfShadow};
    for (size_t m = 0; m < 5; ++m) {
      // Any directory in the reported name is dropped, because the maps are looked for in folder
      // alone.
      std::string name = FileNamePart(*reported[m]);
      // A tree without a billboard map of its own draws its billboards from the leaf atlas.
      if (m == 2 && name.empty()) name = FileNamePart(bank.compositeDiffuse);
      if (name.empty()) continue;
      const std::string candidate = Join(folder, name);
      // A missing file is passed over without a message and leaves the place open for a later
      // tree.
      if (!FileExists(candidate)) continue;
      std::string& path = *paths[m];
      const CSpeedTreeWrapper*& supplier = *suppliers[m];
      // Naming the kept file again is no conflict and makes this tree the supplier. If the first
      // tree brings a.dds and the second b.dds, a.dds stays and the second tree is reported. The
      // comparison heeds case.
      if (path.empty() || path == candidate) {
        path = candidate;
        supplier = tree.get();
      } else {
        WarnConflict(m, candidate.c_str(), tree->Path().c_str(), path.c_str(),
                     supplier != nullptr ? supplier->Path().c_str() : "");
      }
    }
  }
}

std::string CSpeedTreeForest::BranchMapPath(const std::string& folder, const CSpeedTreeWrapper& tree) {
  const std::string name = FileNamePart(tree.Tree().GetBranchTextureFilename());
  // Without a name the result is empty rather than the bare folder. Whether the file exists is not
  // checked here.
  return name.empty() ? std::string() : Join(folder, name);
}
