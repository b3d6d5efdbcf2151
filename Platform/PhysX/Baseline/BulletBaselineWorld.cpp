/*
 * Builds and steps a Bullet world behind a hidden World struct that owns the Bullet objects. The
 * add methods make a shape and pass it to World::add, which creates the motion state and body and
 * enters the body in the world; a mass of 0 makes it static. Boxes are also listed with their last
 * reported pose, which copyMovedPoses compares with the current one after stepping.
 */
#include "platform/PhysX/Baseline/BulletBaselineWorld.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

namespace platform::physx {

// Members are destroyed in reverse order: bodies go before the motion states and shapes they point
// to, and the dynamics world before the solver, broadphase and dispatcher it uses.
struct BulletBaselineWorld::World {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  // Growing the outer vector moves the inner ones without moving their samples, so the pointers
  // held by height-field shapes stay valid.
  std::vector<std::vector<short>> heights;
  std::vector<btRigidBody*> boxes;
  std::vector<btTransform> last;

  btRigidBody* add(std::unique_ptr<btCollisionShape> shape, const btTransform& pose, float mass) {
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
    motions.push_back(std::make_unique<btDefaultMotionState>(pose));
    btRigidBody::btRigidBodyConstructionInfo info(mass, motions.back().get(), shape.get(), inertia);
    info.m_friction = 0.5f;
    info.m_restitution = 0.0f;
    info.m_angularDamping = 0.05f;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    shapes.push_back(std::move(shape));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  }

  // The bodies vector is destroyed before world, so the bodies must leave the world here while
  // both still exist.
  ~World() {
    for (const std::unique_ptr<btRigidBody>& body : bodies) world.removeRigidBody(body.get());
  }
};

BulletBaselineWorld::BulletBaselineWorld(float gravity) : m_world(std::make_unique<World>()) {
  m_world->world.setGravity(btVector3(0.0f, -gravity, 0.0f));
}

// Defaulted here because unique_ptr needs the complete World type to delete it.
BulletBaselineWorld::~BulletBaselineWorld() = default;

void BulletBaselineWorld::addGroundPlane() {
  m_world->add(std::make_unique<btStaticPlaneShape>(btVector3(0.0f, 1.0f, 0.0f), 0.0f), btTransform::getIdentity(),
               0.0f);
}

void BulletBaselineWorld::addHeightFieldPatch(float x, float z, uint32_t rows, uint32_t columns, const int16_t* samples,
                                              float heightScale, float rowScale, float columnScale) {
  std::vector<short> patch(static_cast<size_t>(rows) * columns);
  for (uint32_t i = 0; i < rows; ++i) {
    // Swaps the storage order so that the row index runs fastest. With 2 rows and 3 columns,
    // samples[3], which is row 1, column 0, lands in patch[1].
    for (uint32_t j = 0; j < columns; ++j) patch[static_cast<size_t>(j) * rows + i] = samples[i * columns + j];
  }
  const auto [low, high] = std::minmax_element(patch.begin(), patch.end());
  const float lowest = static_cast<float>(*low) * heightScale;
  const float highest = static_cast<float>(*high) * heightScale;
  m_world->heights.push_back(std::move(patch));
  auto field = std::make_unique<btHeightfieldTerrainShape>(static_cast<int>(rows), static_cast<int>(columns),
                                                           m_world->heights.back().data(), heightScale, lowest, highest,
                                                           1, false);
  field->setLocalScaling(btVector3(rowScale, 1.0f, columnScale));
  auto compound = std::make_unique<btCompoundShape>(false, 1);
  // Bullet centres the grid and its height range on the shape's origin, so the child is shifted
  // back: 17 rows at scale 2 shift x by 16, and heights from 0 to 10 shift y by 5.
  const btVector3 offset(0.5f * static_cast<float>(rows - 1) * rowScale, 0.5f * (lowest + highest),
                         0.5f * static_cast<float>(columns - 1) * columnScale);
  compound->addChildShape(btTransform(btMatrix3x3::getIdentity(), offset), field.get());
  m_world->shapes.push_back(std::move(field));
  m_world->add(std::move(compound), btTransform(btMatrix3x3::getIdentity(), btVector3(x, 0.0f, z)), 0.0f);
}

void BulletBaselineWorld::addBox(float x, float y, float z, float halfX, float halfY, float halfZ) {
  btRigidBody* body = m_world->add(std::make_unique<btBoxShape>(btVector3(halfX, halfY, halfZ)),
                                   btTransform(btMatrix3x3::getIdentity(), btVector3(x, y, z)), 1.0f);
  const float smallest = 2.0f * std::min({halfX, halfY, halfZ});
  // A box with half extents of 0.5 has a smallest side of 1: motion beyond 0.25 in a step is swept
  // with a sphere of radius 0.4, which fits inside the box.
  body->setCcdMotionThreshold(0.25f * smallest);
  body->setCcdSweptSphereRadius(0.4f * smallest);
  m_world->boxes.push_back(body);
  m_world->last.push_back(body->getWorldTransform());
}

void BulletBaselineWorld::step(float elapsed, int maxSteps, float step) {
  m_world->world.stepSimulation(elapsed, maxSteps, step);
}

int32_t BulletBaselineWorld::copyMovedPoses(std::vector<Pose>& records) {
  records.resize(m_world->boxes.size());
  int32_t moved = 0;
  for (size_t i = 0; i < m_world->boxes.size(); ++i) {
    const btTransform& now = m_world->boxes[i]->getWorldTransform();
    btTransform& last = m_world->last[i];
    // The comparison is exact and against the pose last copied, so several steps between two calls
    // count as one move. Records of boxes that did not move are left untouched.
    if (now.getOrigin() == last.getOrigin() && now.getBasis() == last.getBasis()) continue;
    last = now;
    const btMatrix3x3& b = now.getBasis();
    const btVector3& o = now.getOrigin();
    records[i] = {{b[0][0], b[1][0], b[2][0], b[0][1], b[1][1], b[2][1], b[0][2], b[1][2], b[2][2], o.x(), o.y(), o.z()}};
    ++moved;
  }
  return moved;
}

size_t BulletBaselineWorld::boxCount() const { return m_world->boxes.size(); }

}  // namespace platform::physx
