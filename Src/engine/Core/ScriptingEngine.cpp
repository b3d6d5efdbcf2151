/*
 * Defines the shared engine pointer, null until a constructor sets it.
 */
#include "engine/Core/ScriptingEngine.h"

namespace crv {

ScriptingEngine* ScriptingEngine::pScrEng = nullptr;

}  // namespace crv
