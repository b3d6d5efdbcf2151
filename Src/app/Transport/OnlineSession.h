#pragma once
// app::OnlineSession: what the logic asks of the online engine ("gs::Engine", a layer above): the
// online mode of the current match, the local player's unique id, the engine's lock and its
// statistics service. Found through SubsystemRegistry::Find<OnlineSession>(); when the engine is
// absent the logic plays offline (mode 0).
// Rules: any thread; hold GetLock while a sequence of calls must see one state.
#include <cstdint>
#include <mutex>

#include "zorez/Text/kvString.h"

namespace app {

class CombatStatistics;

class OnlineSession {
 public:
  // The registry name of the online engine.
  static constexpr const char* kTypeName = "gs::Engine";
  // Online modes.
  static constexpr int32_t kModeOff = 0;
  static constexpr int32_t kModeLAN = 1;
  static constexpr int32_t kModeInternet = 2;

  virtual ~OnlineSession() = default;
  virtual int32_t GetMode() const = 0;
  // False when the mode cannot be entered (the off mode always can).
  virtual bool SetMode(int32_t mode) = 0;
  // The local player's unique id (the text the start parameters' combatant map holds per slot).
  virtual kv::kvString GetUniqueId() const = 0;
  virtual std::recursive_mutex& GetLock() = 0;
  // The statistics service; null when there is none.
  virtual CombatStatistics* GetStatistics() = 0;
};

}  // namespace app
