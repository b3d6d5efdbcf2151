#pragma once
// The stand-in engine's record of what it was asked, and its controls. Every facade call (and the
// calls of the vegetation, physics and particle stand-ins) appends one line, the function's name
// and its arguments: "corvidEngSetGamma(1)", "corvidEngActivateShadows(true, 1024)". Numbers are
// written exactly (floats in their shortest exact form), bools as true/false.
// Rules: main thread only; the record lives for the process (tests clear it) and keeps the newest
// 32768 to 65536 calls.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Facade/corvidEng.h"

class crvMain;

namespace kv {
class kvLuaMachine;
}

namespace crv::recorder {

// The calls recorded since the last Clear, oldest first.
const std::vector<std::string>& Calls();
void Clear();
// Appends one line (the stand-ins' own use).
void Record(std::string line);

// Argument formatting for Record lines.
std::string Arg(bool value);
std::string Arg(int32_t value);
std::string Arg(uint32_t value);
std::string Arg(float value);
// "name(a, b, ...)".
std::string Call(const char* name, std::initializer_list<std::string> arguments = {});

// How corvidEngInit answers: by default true. The handler sees the start record first.
void SetInitHandler(std::function<bool(const crvEngineInitParams&)> handler);
// The id corvidEngGetRenderFontID answers (default 1) and the next id corvidEngConstructTexture
// answers (default 1, then counting up; 0 or less makes it fail).
void SetFontIdResult(int32_t id);
void SetNextTextureId(int32_t id);
// Whether the device is lost: RenderOneFrame raises 25 in place of 4.
void SetDeviceLost(bool lost);

// The layer records of the last corvidEngConstructTexture call.
const std::vector<corvidEngTextureLayer>& LastTextureLayers();

// True while an engine main object exists, and once corvidEngInit succeeded.
bool HasMain();
bool IsInitialized();

// The engine log output's callbacks as the application set them (null when unset), in the order
// of their setters: 0 message (corvidEngSetLogCallback), 1 error (Info), 2 warning, 3 statistics
// (Trace).
corvidEngLogCallback LogCallback(int index);

// The engine's script engine while the engine is initialised; null otherwise.
kv::kvLuaMachine* ScriptMachine();
// The engine main object corvidEngCreateMain made, or null.
crvMain* MainObject();

// Forgets everything: no main object, no callbacks, default answers, empty record (tests).
void Reset();

}  // namespace crv::recorder
