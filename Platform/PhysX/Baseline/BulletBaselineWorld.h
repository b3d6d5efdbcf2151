#pragma once
// A Bullet world built directly, without the physics services' actors, scenes and group table:
// the plain baseline the physics benchmarks measure the services against. It makes what the
// services make for the same descriptions (a ground plane, height-field patches wrapped as the
// services wrap them, swept boxes) and steps in the same fixed sub-steps. Benchmarks only.
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::physx {

class BulletBaselineWorld {
 public:
  // A pose as twelve floats: the images of the unit axes, then the translation.
  struct Pose {
    float m[12];
  };

  explicit BulletBaselineWorld(float gravity);
  ~BulletBaselineWorld();
  BulletBaselineWorld(const BulletBaselineWorld&) = delete;
  BulletBaselineWorld& operator=(const BulletBaselineWorld&) = delete;

  // The static plane y = 0.
  void addGroundPlane();
  // A static patch of rows x columns 16-bit samples (row after row, rows along x) at (x, 0, z).
  void addHeightFieldPatch(float x, float z, uint32_t rows, uint32_t columns, const int16_t* samples, float heightScale,
                           float rowScale, float columnScale);
  // A moving box of the half extents at (x, y, z), mass 1.
  void addBox(float x, float y, float z, float halfX, float halfY, float halfZ);
  // Steps `elapsed` seconds in sub-steps of `step`, at most maxSteps.
  void step(float elapsed, int maxSteps, float step);
  // Copies the pose of every box that moved in the last step into records (one per box);
  // answers how many moved.
  int32_t copyMovedPoses(std::vector<Pose>& records);
  size_t boxCount() const;

 private:
  struct World;
  std::unique_ptr<World> m_world;
};

}  // namespace platform::physx
