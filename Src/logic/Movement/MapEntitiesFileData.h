#pragma once
// logic::MapEntitiesFileData: the decoration file of a battlefield ("KVDECO0.000B"): the names of
// the placed models and one record per placed object (model objects, single trees, tree
// clusters, billboards). Load reads a file and creates the map entities of its model objects and
// single trees in a battle's grid; the display keeps the container to show the same objects.
// Rules: loaded on the logic thread while a battle is set up; the file is outside input: every
// count is bounded by the archive, and a damaged file fails the load before any entity is made.
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Movement/MapEntities.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

namespace logic {

class CombatState;

// A placed object. Kinds: 0 base (no map entity), 1 model object, 2 tree cluster, 3 single tree,
// 4 billboard.
class MapEntityFileDataBase : public kv::UsingClassFactory<MapEntityFileDataBase> {
 public:
  static constexpr const char* kTypeName = "class logic::MapEntityFileDataBase";
  static constexpr int32_t kArchiveVersion = 2;

  virtual ~MapEntityFileDataBase() = default;
  virtual int32_t kind() const { return 0; }
  // The base fields by the stored version (1 or 2; 0 counts as 1; others read nothing).
  virtual void Serialize(kv::Archive& ar);
  // The base fields for version v.
  void SerializeBase(kv::Archive& ar, int32_t version);

  // The hit strength the display marks a stored damage with: 4.8 per percent above 50 for 50 to
  // 74, else 0.
  static float DamageHitStrength(uint8_t damage);
  // atan2(e7, e1).
  float heading() const;
  // The length of the first row.
  float scale() const;

  float transform[12] = {};  // rows 1-3 rotation and scale, row 4 the position (x, height, y)
  int32_t nameIndex = -1;
  float heightOffset = 0.0f;
  int32_t displayParam = 0;
  uint8_t damage = 0;        // percent
  int32_t entityId = -1;     // set while loading, not stored
  int32_t classIndex = -1;   // set while loading, not stored
};

class MapEntityFileData_Item : public MapEntityFileDataBase {
 public:
  static constexpr const char* kTypeName = "class logic::MapEntityFileData_Item";
  static constexpr int32_t kArchiveVersion = 5;
  int32_t kind() const override { return 1; }
  // Versions 0 to 5; above 5 reads the version 5 fields.
  void Serialize(kv::Archive& ar) override;

  int32_t variant = -1;
  std::vector<uint8_t> controllerData;
  kv::kvString tag;
  int32_t hung_things = 0;
};

class MapEntityFileData_ST : public MapEntityFileDataBase {
 public:
  // A base-class node (version 2) with the base fields, then treeScale.
  void Serialize(kv::Archive& ar) override;
  void SerializeTree(kv::Archive& ar);
  float treeScale = 1.0f;
};

class MapEntityFileData_ST_Cluster : public MapEntityFileData_ST {
 public:
  static constexpr const char* kTypeName = "class logic::MapEntityFileData_ST_Cluster";
  static constexpr int32_t kArchiveVersion = 2;
  int32_t kind() const override { return 2; }
  void Serialize(kv::Archive& ar) override;
};

class MapEntityFileData_ST_Standalone : public MapEntityFileData_ST {
 public:
  static constexpr const char* kTypeName = "class logic::MapEntityFileData_ST_Standalone";
  static constexpr int32_t kArchiveVersion = 2;
  int32_t kind() const override { return 3; }
  void Serialize(kv::Archive& ar) override;
};

class MapEntityFileData_Billboard : public MapEntityFileDataBase {
 public:
  static constexpr const char* kTypeName = "class logic::MapEntityFileData_Billboard";
  static constexpr int32_t kArchiveVersion = 2;
  int32_t kind() const override { return 4; }
  void Serialize(kv::Archive& ar) override;
};

class MapEntitiesFileData {
 public:
  static constexpr const char* kTypeName = "class logic::MapEntitiesFileData";
  static constexpr const char* kSignature = "KVDECO0.000B";

  MapEntitiesFileData() = default;
  virtual ~MapEntitiesFileData() = default;
  MapEntitiesFileData(const MapEntitiesFileData&) = delete;
  MapEntitiesFileData& operator=(const MapEntitiesFileData&) = delete;

  // "names", then the record count and each record as an owned object.
  virtual void Serialize(kv::Archive& ar);

  // Reads the decoration file at the resource path and, with a combat state, creates the map
  // entities of its model objects and single trees in its grid. True when the file was read
  // without an archive error.
  bool Load(const kv::kvString& path, CombatState* state);
  // Reads the decoration file from its bytes (no entities); true without an archive error.
  bool Read(const uint8_t* data, size_t size);
  // The file's bytes.
  std::vector<uint8_t> Write() const;
  // Creates the map entities of the records read (see Load) from the classes of the registry.
  void CreateEntities(CombatState& state, MapEntities& classes);
  // Appends the record, naming it by the lower-case name (an equal name is reused).
  void AddRecord(std::unique_ptr<MapEntityFileDataBase> record, const kv::kvString& name);

  std::vector<kv::kvString> names;
  std::vector<std::unique_ptr<MapEntityFileDataBase>> records;  // null entries allowed
};

// The model key of a model name: lower case, without folders ("\" or "/") and from the first ".".
kv::kvString ModelKeyOf(const kv::kvString& name);

// The map entity class of a map-entity prototype index (a logic::MEProtoID, the class's place in
// the registry's load order), read under the registry's lock; null when the index is out of
// range. The display shows a decoration of the class by the class's model name.
const MapEntities::ItemData* GetMapEntityFileDataByIndex(int32_t index);
// The model name of a class: its registry key, the lower-case name that is also the model key of
// its decorations and the key of their effects.
kv::kvString MapEntityModelName(const MapEntities::ItemData& data);

}  // namespace logic
