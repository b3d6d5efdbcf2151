#pragma once
// dsp::MapEntityData: the display record of one map entity (a building or a decoration) whose
// engine item the display drives: the item's controller, the entity's id and prototype, the id of
// its 3D sound source and its fortification flags. The dispatcher keeps the records by map-entity
// id and tags each record's item 0x2xxxxxxx, so that a picked item leads back to its record.
// Rules: main thread, except Serialize, which runs with the dispatcher's between frames.
#include <cstdint>

#include "logic/Movement/MapEntities.h"

namespace kv {
class Archive;
}

namespace dsp {

class BaseController;

struct MapEntityData {
  static constexpr const char* kTypeName = "struct dsp::MapEntityData";

  MapEntityData() = default;
  MapEntityData(const MapEntityData&) = delete;
  MapEntityData& operator=(const MapEntityData&) = delete;
  // Deletes the sound source when the sound system still has it, then the controller.
  ~MapEntityData();

  // "m_pItemCtrl", "m_logicalID", "logic::MEProtoID(m_prototypeID)", "m_fortFlags". The sound
  // source is not saved: the source ids of a saved game name nothing after loading.
  void Serialize(kv::Archive& ar);

  BaseController* m_pItemCtrl = nullptr;  // owned
  int32_t m_logicalID = -1;
  logic::MEProtoID m_prototypeID;
  int32_t m_soundSourceID = -1;
  int32_t m_fortFlags = 0;
};

}  // namespace dsp
