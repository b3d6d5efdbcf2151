#pragma once
// SoundSystem: the sound service ("SoundSystem"). The sound core, its projects and the output
// device arrive with the sound subsystem; until then the service is never enabled, so nothing
// plays and nothing is opened.
// Rules: main thread only.
#include "Subsystem/Subsystem.h"

class SoundSystem : public kv::SubsystemImpl<SoundSystem> {
 public:
  static constexpr const char* kTypeName = "SoundSystem";
  // Prerequisite: the application main process.
  bool Initialize() override;
  // Whether sound is on (never, so far).
  bool IsEnabled() const { return false; }
};
