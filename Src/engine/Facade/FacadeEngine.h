#pragma once
// The facade's own state and its one check, shared by the facade's source files only.
#include "engine/Main/crvMain.h"

class corvidEngPostProcess;

namespace crv::facade {

// The engine main object, or null before corvidEngCreateMain and after the shut-down. It is kept
// as the engine the lower rooms see as held (crv::EngineServices::held), so that there is one.
class HeldEngine {
 public:
  HeldEngine& operator=(crvMain* engine) {
    EngineServices::held = engine;
    return *this;
  }
  operator crvMain*() const { return static_cast<crvMain*>(EngineServices::held); }
};
inline HeldEngine EnginePointer() { return {}; }

// The engine, or null after reporting "enginePtr&&\"NULL poiner for \"\"<call>\"\" \"".
crvMain* EngineFor(const char16_t* call);

// Reports "<service>&&\"NULL poiner for \"\"<call>\"\" \"" (the common shape for a service's own
// instance pointer).
void ReportMissing(const char16_t* service, const char16_t* call);

// The post-process object, or null; dropped with the engine.
corvidEngPostProcess* CurrentPostProcess();
void ResetPostProcess();

// The engine's frame move, frame render and device reset, installed into the framework's frame
// when the engine starts and removed when it goes (engine/Facade/FrameCallbacks.cpp).
void InstallFrameCallbacks();
void RemoveFrameCallbacks();

}  // namespace crv::facade
