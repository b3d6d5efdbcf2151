#pragma once
// G_ext_factory_reciver: the flash lights' engine message handler. Message 1001 announces the
// renderer's light table, message 6 (the renderer's per-frame scene update) copies the living
// lights into it and fades them; every message passes on (3).
// Rules: main thread. installFlashLightsHandler makes the program's one handler anew and registers
// it once (the one before leaves the chain); the engine start calls it before the renderer exists.
#include <cstdint>

#include "engine/Core/EngineMessages.h"

namespace crv {

class G_ext_factory_reciver : public tSimplyMessageHandler {
 public:
  int32_t handleMessage(int32_t kind, EngineMessage* message) override;
};

void installFlashLightsHandler();

}  // namespace crv
