/*
 * Keeps one process-wide list of landscape bodies and the draw switch they share. A body enters
 * the list in its constructor and leaves it in its destructor, so the unowned pointers held there
 * do not outlive their bodies. The scene clean-up event empties the list early, and nothing here
 * lists the surviving bodies again.
 */
#include "engine/Landscape/LandscapeBody.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "engine/Core/EngineServices.h"
#include "engine/Landscape/LandscapeBodyCollector.h"

namespace crv {
namespace {

std::atomic<bool>& DrawSwitch() {
  static std::atomic<bool> draw{true};
  return draw;
}

std::unique_ptr<tLands_interface>& Hook() {
  static std::unique_ptr<tLands_interface> hook;
  return hook;
}

}  // namespace

LandscapeBody::LandscapeBody() {
  setType(CRV_LAND_GEOMETRY);
  setPriority(kPriority);
  tLandsBodyCollector::instance().addBody(this);
}

LandscapeBody::~LandscapeBody() { tLandsBodyCollector::instance().removeBody(this); }

BoundVolume LandscapeBody::bounds() const {
  BoundVolume volume;
  volume.setFromBody(this, -1);
  return volume;
}

bool LandscapeBody::drawSwitch() { return DrawSwitch().load(); }
void LandscapeBody::setDrawSwitch(bool draw) { DrawSwitch().store(draw); }

tLandsBodyCollector& tLandsBodyCollector::instance() {
  // Never destroyed: bodies released by other static objects at exit still leave it.
  static tLandsBodyCollector* collector = new tLandsBodyCollector();
  return *collector;
}

void tLandsBodyCollector::addBody(LandscapeBody* body) {
  if (body == nullptr || std::find(m_bodies.begin(), m_bodies.end(), body) != m_bodies.end()) return;
  m_bodies.push_back(body);
}

// Erasing a body that is not listed does nothing, so a body may still be destroyed after the list
// was cleared.
void tLandsBodyCollector::removeBody(const LandscapeBody* body) { std::erase(m_bodies, body); }

void tLands_interface::handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) {
  if (kind == EngineEvent::kSceneCleanUpStart) tLandsBodyCollector::instance().clear();
}

// The new hook is constructed before the assignment destroys the old one, so both exist for a
// moment.
void installLandscapeCollectorHook() { Hook() = std::make_unique<tLands_interface>(); }

}  // namespace crv
