/*
 * Defines the script engine's static pointer, which starts as null.
 */
#include "engine/Script/ScriptingEngine.h"

namespace crv {

ScriptingEngine* ScriptingEngine::pScrEng = nullptr;

}  // namespace crv
