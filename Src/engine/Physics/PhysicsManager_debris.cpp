// The debris pieces particle effects throw: one actor each from a small COLLADA physics file
// beside the model's Lua file, drawn by the debris renderer.
#include <cstring>
#include <string>

#include "engine/Physics/PhysicsCaches.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Physics/UserNotify.h"
#include "platform/PhysX/NxuStream.h"
#include "platform/PhysX/PhysX.h"
#include "zorez/Log/kvLog.h"

namespace crv {
namespace {

constexpr size_t kMaxModelName = 255;
// Names longer than this have their extension replaced by the physics file's.
constexpr size_t kPlainNameLength = 10;
constexpr float kDebrisSpeedFactor = 5.0f;

}  // namespace

void PhysicsManager::spawnDebris(const std::string& model, const crvVec3& position, const crvVec3& velocity,
                                 const crvVec3& angularVelocity, float lifetime, float scale, const float* colour) {
  if (m_sdk == nullptr || m_scene == nullptr || !m_enabled) return;
  const std::string name = model.substr(0, kMaxModelName);
  std::string physicsFile = name;
  if (physicsFile.size() > kPlainNameLength) physicsFile.replace(physicsFile.size() - 4, 4, ".dae");
  NxActor* actor = createDebrisActor(physicsFile);
  if (actor == nullptr) return;
  actor->setGlobalPosition({position.x, position.y, position.z});
  actor->setLinearVelocity(
      {velocity.x * kDebrisSpeedFactor, velocity.y * kDebrisSpeedFactor, velocity.z * kDebrisSpeedFactor});
  actor->setAngularVelocity({angularVelocity.x, angularVelocity.y, angularVelocity.z});
  static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (!m_debrisRenderer.addPiece(name, actor, lifetime, scale, colour != nullptr ? colour : kWhite)) {
    m_scene->releaseActor(*actor);
  }
}

NxActor* PhysicsManager::createDebrisActor(const std::string& file) {
  PhysicsCollection& collection = collectionFor(file);
  if (file.find(".phs") != std::string::npos) return nullptr;
  UserNotify& notify = getUserNotify();
  notify.clearActors();
  notify.setGroup(PCG_Debris);
  // A file that could not be read is cached empty: it makes no actor, and says so like any other
  // file that does not make exactly one.
  if (collection.collada != nullptr) NXU::instantiateCollection(collection.collada, *m_sdk, m_scene, nullptr, &notify);
  if (notify.actors().size() == 1) return notify.actors().front();
  kv::kvLog::ErrorA("can't create debris %s from %d actors", file.c_str(), static_cast<int>(notify.actors().size()));
  return nullptr;
}

}  // namespace crv
