#include "engine/Scene/FlashLightsHandler.h"

#include <memory>

#include "engine/Scene/FlashLights.h"

namespace crv {

int32_t G_ext_factory_reciver::handleMessage(int32_t kind, EngineMessage* message) {
  const int32_t result = tSimplyMessageHandler::handleMessage(kind, message);
  if (kind == EngineMessageKind::kSceneUpdate) {
    FlashLights::instance().update();
  } else if (kind == EngineMessageKind::kLightTable && message != nullptr) {
    FlashLights::instance().setLightTable(static_cast<float*>(message->data));
  }
  return result;
}

void installFlashLightsHandler() {
  static std::unique_ptr<G_ext_factory_reciver> handler;
  // A new handler each start: the old one leaves the chain with its destructor, so the chain holds
  // exactly one, also after the registry was emptied in between.
  handler = std::make_unique<G_ext_factory_reciver>();
  tSimplyMessageHandler::registerHandler(handler.get());
  FlashLights::instance().setLightTable(nullptr);
}

}  // namespace crv
