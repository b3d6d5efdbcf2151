#pragma once
// dsp::ControlPointEntity: the display side of one control point: its circle-and-flag item, the
// colours of its previous and current owner, the capture progress and selection highlight the
// circle shows, and where and how large it is. The dispatcher keeps the entities by control-point
// id and tags each item 0x3xxxxxxx. Channel 0 is held by the capture-progress command, channel 1
// by the selection command.
// Rules: main thread, except Serialize, which runs with the dispatcher's between frames.
#include <cstdint>

#include "dsp/Entities/CommandChannels.h"
#include "engine/Math/crvVec.h"
#include "zorez/Text/kvString.h"

namespace dsp {

class ControlPointController;

struct ControlPointEntity : public CommandChannels {
  static constexpr const char* kTypeName = "struct dsp::ControlPointEntity";

  ControlPointEntity() = default;
  ControlPointEntity(const ControlPointEntity&) = delete;
  ControlPointEntity& operator=(const ControlPointEntity&) = delete;
  // Deletes the item controller.
  ~ControlPointEntity();

  // "BaseClass<CommandChannels>(*this)", "itemCtrl", "oldColor", "newColor", "progress",
  // "shProgress", "radius", "position", "isSelection". The flag texture and the id are not saved:
  // the id is the entity's key in the dispatcher's table.
  void Serialize(kv::Archive& ar);

  ControlPointController* itemCtrl = nullptr;  // owned
  uint32_t oldColor = 0;
  uint32_t newColor = 0;
  float progress = 0.0f;
  float shProgress = 0.0f;
  float radius = 0.0f;
  crvVec3 position{};
  bool isSelection = false;
  kv::kvString flagTexture;
  int32_t id = -1;
};

}  // namespace dsp
