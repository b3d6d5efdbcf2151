#include "engine/Scene/ItemController.h"

#include "engine/Archive/EngineArchive.h"

namespace crv {

void ItemController::rEffectInfo::serialize(kv::Archive& ar) {
  archive::value(ar, effectId);
  archive::value(ar, startTime);
  archive::embedded(ar, params);
  archive::value(ar, stopFlag);
}

}  // namespace crv
