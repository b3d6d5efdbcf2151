// A forest group: the tree files of one folder, their type records from the preferences and
// their renderer.
#include <atomic>

#include "engine/Vegetation/CSpeedTreeForest.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/TreeInstance.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Text/kvString.h"

namespace crv {
namespace {

uint64_t NextGroupOrder() {
  static uint64_t next = 0;
  return ++next;
}

// The name the preferences know a folder by: its last component, without a trailing separator;
// empty when the folder has no separator at all or only a leading one before the trailing one.
std::u16string PreferencesName(const std::u16string& folder) {
  const size_t last = folder.find_last_of(u"/\\");
  if (last == std::u16string::npos) return {};
  if (last + 1 < folder.size()) return folder.substr(last + 1);
  if (last == 0) return {};
  const size_t before = folder.find_last_of(u"/\\", last - 1);
  if (before == std::u16string::npos) return {};
  return folder.substr(before + 1, last - before - 1);
}

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return text;
}

float FloatAt(kv::kvDMNode& node, std::u16string_view path, float fallback) {
  return node.GetValueByPath(path, Variant::fromFloat(fallback)).toFloat();
}

std::u16string TextAt(kv::kvDMNode& node, std::u16string_view path) {
  return node.GetValueByPath(path, Variant::fromWString(kv::kvString())).toWString();
}

crvSpeedTreeForest::PreferencesLookup& Lookup() {
  static crvSpeedTreeForest::PreferencesLookup lookup = nullptr;
  return lookup;
}

}  // namespace

void crvSpeedTreeForest::setPreferencesLookup(PreferencesLookup lookup) { Lookup() = lookup; }

kv::kvDMNode* crvSpeedTreeForest::findPreferences(std::u16string_view path) {
  if (Lookup() != nullptr) return Lookup()(path);
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  return data != nullptr ? data->GetNode(path) : nullptr;
}

crvSpeedTreeForest::ForestInfo::ForestInfo() : order(NextGroupOrder()) {}

crvSpeedTreeForest::ForestInfo::ForestInfo(std::string folderPath, std::shared_ptr<CSpeedTreeForest> treeRenderer)
    : renderer(std::move(treeRenderer)), folder(std::move(folderPath)), order(NextGroupOrder()) {
  readPreferences();
  renderer->LoadTrees(folder, types);
  applyTypeParameters();
}

crvSpeedTreeForest::ForestInfo::~ForestInfo() {
  // The renderer's trees point at the type records: the renderer goes first when this is its
  // last handle.
  renderer.reset();
  clearTypes();
}

void crvSpeedTreeForest::ForestInfo::readPreferences() {
  clearTypes();
  const std::u16string name = PreferencesName(kv::kvString::FromUtf8(folder));
  if (name.empty()) return;
  kv::kvDMNode* node = findPreferences(std::u16string(kPreferencesPath) + Lower(name));
  if (node == nullptr) return;
  for (kv::kvDMNode* child = node->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
    auto record = std::make_unique<myBaseTreeParams>();
    record->size = FloatAt(*child, u"size", 0.2f);
    if (!(record->size > 0.0f)) record->size = 0.2f;
    record->clipDistance = FloatAt(*child, u"ClipDistance", 1000000.0f);
    record->heightOffset = FloatAt(*child, u"HeightOffset", 0.0f);
    record->leavesEffect = TextAt(*child, u"Leaves");
    record->sizeVariance = FloatAt(*child, u"SizeVariance", 0.0f);
    record->soundEffect = TextAt(*child, u"SoundEffect");
    record->fireEffect = TextAt(*child, u"FireEffect");
    if (kv::kvDMNode* emitters = child->GetChild(u"FireEmitters")) {
      for (kv::kvDMNode* e = emitters->GetFirstChild(); e != nullptr; e = e->GetNextSibling()) {
        record->fireEmitters.push_back(e->getValue().toFloat());
      }
    }
    // The first record of a name (letters compared without regard to case) stays.
    types.emplace(kv::kvString(std::u16string(child->GetName())).ToUtf8(), std::move(record));
  }
}

void crvSpeedTreeForest::ForestInfo::applyTypeParameters() {
  for (const auto& [fileName, record] : types) {
    const int32_t index = renderer->FindBaseTree(folder + fileName);
    if (index >= 0) renderer->SetClipDistance(index, record->clipDistance);
  }
  renderer->CullEngine().SetLodDistances(nearLodDistance(), farLodDistance());
}

crvSpeedTreeForest::myBaseTreeParams crvSpeedTreeForest::ForestInfo::getTypeParams(const std::string& fileName) const {
  const auto found = types.find(fileName);
  if (found == types.end()) return {};
  return static_cast<const myBaseTreeParams&>(*found->second);
}

const crvSpeedTreeForest::myBaseTreeParams* crvSpeedTreeForest::ForestInfo::typeOf(const TreeInstance& instance) {
  if (instance.baseTree == nullptr) return nullptr;
  // Every record a group hands its renderer is one of its own.
  return static_cast<const myBaseTreeParams*>(instance.baseTree->Params());
}

bool crvSpeedTreeForest::HandleLess::operator()(const TreeHandle& a, const TreeHandle& b) const {
  const uint64_t ga = a.pForest != nullptr ? a.pForest->order : 0;
  const uint64_t gb = b.pForest != nullptr ? b.pForest->order : 0;
  if (ga != gb) return ga < gb;
  return a.id < b.id;
}

}  // namespace crv
