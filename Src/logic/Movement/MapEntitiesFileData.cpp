// The decoration file's records and container in the archive.
#include "logic/Movement/MapEntitiesFileData.h"

#include <string_view>
#include <utility>

#include "engine/Math/FloatMath.h"
#include "logic/Movement/MapEntityKey.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Stream/kvMemStream.h"

namespace logic {

namespace {

// A base-class node "BaseClass" of the given version around content(stored version).
template <class F>
void BaseNode(kv::Archive& ar, void* self, const char* typeName, int16_t version, F&& content) {
  // The version passed in is the one a save writes; on a load the node ends up holding the file's
  // own.
  kv::ArchiveNode node(kv::Chunk::TypeBaseClass, version, "BaseClass");
  node.value = self;
  node.typeName = typeName;
  kv::ArchiveNodeScope open(ar, node);
  // A node that BeginObject refuses gets neither content nor EndObject, so the fields keep the
  // values they had.
  if (ar.BeginObject(node)) {
    content(static_cast<int32_t>(node.version));
    ar.EndObject(node);
  }
}

// The stored version of the object being read (the class version when writing); 0 counts as 1.
int32_t ObjectVersion(const kv::Archive& ar) {
  const int32_t version = ar.NodeVersion();
  return version == 0 ? 1 : version;
}

}  // namespace

// ---- records ----

void MapEntityFileDataBase::Serialize(kv::Archive& ar) { SerializeBase(ar, ObjectVersion(ar)); }

// The version comes from the caller because the fields sit either directly in a record or in a
// nested base node with a version of its own.
void MapEntityFileDataBase::SerializeBase(kv::Archive& ar, int32_t version) {
  if (version == 0) version = 1;
  if (version != 1 && version != 2) return;
  // Version 2 puts damage in front of the transform; a version 1 record has none and keeps the
  // default 0.
  if (version == 2) ar.Member("damage", damage);
  ar.Member("transform", kv::Array(transform, 12))
      .Member("nameIndex", nameIndex)
      .Member("heightOffset", heightOffset)
      .Member("displayParam", displayParam)
      .Skip();  // a field no longer stored
}

float MapEntityFileDataBase::DamageHitStrength(uint8_t damage) {
  // The subtraction below is done in int and cannot go negative after this test. For example 60
  // gives 10 * 120 * 0.04 = 48 and 74 gives 115.2, while 75 falls back to 0.
  if (damage < 50 || damage > 74) return 0.0f;
  return static_cast<float>(damage - 50) * 120.0f * 0.04f;
}

// Both elements carry the same factor under a uniform scale, so it cancels out. With transform[6]
// = 1 and transform[0] = 0 the result is pi/2.
float MapEntityFileDataBase::heading() const { return FloatAtan2(transform[6], transform[0]); }

float MapEntityFileDataBase::scale() const {
  // Only the first row counts, so a non-uniform scale is not seen. A row of (0.6, 0, 0.8) gives 1;
  // an all-zero row gives 0.
  return FloatSqrt(transform[0] * transform[0] + transform[1] * transform[1] + transform[2] * transform[2]);
}

void MapEntityFileData_Item::Serialize(kv::Archive& ar) {
  const int32_t version = ObjectVersion(ar);
  // Up to version 2 the record is just the base fields, and its version doubles as theirs. The
  // item fields then keep their defaults: variant -1, an empty tag and no hung_things.
  if (version <= 2) {
    SerializeBase(ar, version);
    return;
  }
  // From version 3 the base fields sit in their own node. The 2 is what a save writes; the lambda
  // follows the stored version, so a base node of version 1 is read without damage.
  BaseNode(ar, static_cast<MapEntityFileDataBase*>(this), MapEntityFileDataBase::kTypeName, 2,
           [&](int32_t stored) { SerializeBase(ar, stored); });
  ar.Member("variant", variant).Member("controllerData", controllerData);
  // Later fields are appended behind the older ones, so each version reads a prefix of the newest
  // layout. Without a tag, CreateEntities treats the object as untagged.
  if (version >= 4) ar.Member("tag", tag);
  if (version >= 5) ar.Member("hung_things", hung_things);
}

// Shared by all tree records. treeScale follows the closed base node and is not part of it.
void MapEntityFileData_ST::SerializeTree(kv::Archive& ar) {
  BaseNode(ar, static_cast<MapEntityFileDataBase*>(this), MapEntityFileDataBase::kTypeName, 2,
           [&](int32_t stored) { SerializeBase(ar, stored); });
  ar.Member("treeScale", treeScale);
}

void MapEntityFileData_ST::Serialize(kv::Archive& ar) { SerializeTree(ar); }

namespace {

// The two tree classes: version 1 the tree fields inline, 2 inside a base-class node of version 1.
void SerializeTreeRecord(kv::Archive& ar, MapEntityFileData_ST& tree) {
  // Versions other than 1 and 2 match no branch and read nothing.
  const int32_t version = ObjectVersion(ar);
  if (version == 1) {
    tree.SerializeTree(ar);
  } else if (version == 2) {
    // The nesting is two deep here: the record holds a tree node of version 1, which holds the
    // base node of version 2. The tree node's stored version is ignored, since the tree fields
    // have a single layout.
    BaseNode(ar, &tree, "class logic::MapEntityFileData_ST", 1, [&](int32_t) { tree.SerializeTree(ar); });
  }
}

}  // namespace

void MapEntityFileData_ST_Cluster::Serialize(kv::Archive& ar) { SerializeTreeRecord(ar, *this); }

void MapEntityFileData_ST_Standalone::Serialize(kv::Archive& ar) { SerializeTreeRecord(ar, *this); }

void MapEntityFileData_Billboard::Serialize(kv::Archive& ar) {
  // Version 2 already means a nested base node here, whereas a version 2 MapEntityFileData_Item
  // still has its fields inline.
  const int32_t version = ObjectVersion(ar);
  if (version == 1) {
    SerializeBase(ar, 1);
  } else if (version == 2) {
    BaseNode(ar, static_cast<MapEntityFileDataBase*>(this), MapEntityFileDataBase::kTypeName, 2,
             [&](int32_t stored) { SerializeBase(ar, stored); });
  }
}

// ---- container ----

void MapEntitiesFileData::Serialize(kv::Archive& ar) {
  ar.Member("names", names);
  // Holds the number to write when saving; a load overwrites it with the file's count.
  int32_t count = static_cast<int32_t>(records.size());
  ar.Member("records", count);
  if (ar.Failed()) return;
  if (ar.IsLoading()) {
    // Tested before the cast to unsigned below, where -1 would turn into 18446744073709551615.
    if (count < 0) {
      ar.MarkFailed("MapEntitiesFileData::Serialize", "a negative record count");
      return;
    }
    // The count must pass the archive's check, based on the least bytes an item takes, before
    // resize allocates memory for it.
    if (!ar.CheckCount(static_cast<uint64_t>(count), ar.MinItemBytes(kv::Chunk::TypeOwnerPointer, 0), "records")) return;
    // Clearing first drops records of an earlier read; resize alone would keep them in place.
    records.clear();
    records.resize(static_cast<size_t>(count));  // sized first: the records never move while read
  }
  for (auto& record : records) {
    if (ar.Failed()) return;
    kv::Detail::SerializeItem(ar, record);
  }
}

bool MapEntitiesFileData::Read(const uint8_t* data, size_t size) {
  // The archive reads any signature text; a decoration file must carry its own.
  const std::string_view signature(kSignature);
  // The stream takes a 32-bit size, hence the upper limit. The length test comes before the
  // comparison, which reads signature.size() bytes.
  if (size > UINT32_MAX || size < signature.size() ||
      std::string_view(reinterpret_cast<const char*>(data), signature.size()) != signature) {
    kv::kvLog::ErrorA("%s: not a decoration file (signature %s expected)", "MapEntitiesFileData::Read", kSignature);
    return false;
  }
  // The stream works on this copy, which is declared first and so outlives it.
  std::vector<uint8_t> copy(data, data + size);
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), true);
  ArchiveHolder holder;
  kv::Archive* archive = holder.CreateBinarySigned(kSignature, 0, false);
  if (archive == nullptr) return false;
  // After a false result names and records may be partly filled.
  return kv::LoadRoot(*archive, stream, *this);
}

std::vector<uint8_t> MapEntitiesFileData::Write() const {
  kv::kvMemStream stream;
  ArchiveHolder holder;
  kv::Archive* archive = holder.CreateBinarySigned(kSignature, 0, false);
  // Serialize serves both directions; a saving pass only reads the data.
  auto& self = const_cast<MapEntitiesFileData&>(*this);
  // An empty vector stands for failure.
  if (archive == nullptr || !kv::SaveRoot(*archive, stream, self)) return {};
  return stream.ToBytes();
}

void MapEntitiesFileData::AddRecord(std::unique_ptr<MapEntityFileDataBase> record, const kv::kvString& name) {
  // Returns before the name is looked up, so a null record adds no name.
  if (record == nullptr) return;
  const kv::kvString key = LowerCaseKey(name);
  size_t index = 0;
  while (index < names.size() && names[index] != key) ++index;
  // With names "barn" and "oak", adding "OAK" reuses index 1, while "Fence" is appended and gets
  // index 2.
  if (index == names.size()) names.push_back(key);
  // Set before the move below, which leaves record null.
  record->nameIndex = static_cast<int32_t>(index);
  records.push_back(std::move(record));
}

kv::kvString ModelKeyOf(const kv::kvString& name) {
  kv::kvString key = LowerCaseKey(name);
  // Folders go first, so that a dot in a folder name cannot cut the key. "Old.Set\Barn.V2.x"
  // becomes "barn.v2.x" and then "barn".
  const size_t folder = key.find_last_of(u"\\/");
  if (folder != kv::kvString::npos) key.erase(0, folder + 1);
  const size_t dot = key.find(u'.');
  if (dot != kv::kvString::npos) key.erase(dot);
  return key;
}

const MapEntities::ItemData* GetMapEntityFileDataByIndex(int32_t index) {
  return MapEntities::getMapEntityDataByIndex(index);
}

// Unlike ModelKeyOf this only changes case; folders and dots in the name stay.
kv::kvString MapEntityModelName(const MapEntities::ItemData& data) { return LowerCaseKey(data.name); }

}  // namespace logic
