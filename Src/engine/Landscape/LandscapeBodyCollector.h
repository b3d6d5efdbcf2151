#pragma once
// The landscape body collector: every live crv::LandscapeBody in the order made, each once. Engine
// event 13 (the scene's clean-up starting) empties it through its event hook, which each engine
// start installs anew (a hook of an engine that went away hears nothing more).
// Rules: main thread; one collector for the process.
#include <vector>

#include "engine/Core/crvEventHandler.h"

namespace crv {

class LandscapeBody;

class tLandsBodyCollector {
 public:
  static tLandsBodyCollector& instance();

  // Appends the body unless it is listed already; null is ignored.
  void addBody(LandscapeBody* body);
  // Takes every entry of the body out.
  void removeBody(const LandscapeBody* body);
  void clear() { m_bodies.clear(); }
  const std::vector<LandscapeBody*>& bodies() const { return m_bodies; }

 private:
  std::vector<LandscapeBody*> m_bodies;  // not owned
};

// Empties the collector on engine event 13.
class tLands_interface : public crvEventHandler {
 public:
  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;
};

// Makes the collector's event hook for the engine being started (replacing the previous one).
void installLandscapeCollectorHook();

}  // namespace crv
