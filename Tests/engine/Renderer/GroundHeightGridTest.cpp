// The ground's height grid and the parts of a water surface it leaves showing: refused meshes,
// bounds that hold over every cell, and hidden water checked against a walk along each ray.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Renderer/GroundHeightGrid.h"

namespace {

using crv::GroundBox;
using crv::GroundHeightGrid;
using crv::WaterView;

// A ground of n x n square cells from (x0, z0), heights from `height` at the vertices, each cell
// cut along its diagonal as the scene scripts store it (both triangles turning the same way).
struct Ground {
  int n = 0;
  float x0 = 0.0f, z0 = 0.0f, side = 1.0f;
  std::vector<crvVec3> positions;
  std::vector<crv::crvTriangle16> triangles;

  Ground(int cells, float originX, float originZ, float cellSide, const std::function<float(float, float)>& height)
      : n(cells), x0(originX), z0(originZ), side(cellSide) {
    for (int j = 0; j <= n; ++j) {
      for (int i = 0; i <= n; ++i) {
        const float x = x0 + static_cast<float>(i) * side, z = z0 + static_cast<float>(j) * side;
        positions.push_back({x, height(x, z), z});
      }
    }
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        const auto v = static_cast<uint16_t>(j * (n + 1) + i);
        const auto up = static_cast<uint16_t>(v + n + 1);
        triangles.push_back({v, static_cast<uint16_t>(up + 1), up});
        triangles.push_back({v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(up + 1)});
      }
    }
  }

  std::unique_ptr<GroundHeightGrid> Grid() const {
    std::string why;
    auto grid = GroundHeightGrid::FromMesh(positions, triangles, why);
    EXPECT_NE(grid, nullptr) << why;
    return grid;
  }

  // The mesh's own height at (x, z), inside its rectangle.
  float HeightAt(float x, float z) const {
    const float fx = std::clamp((x - x0) / side, 0.0f, static_cast<float>(n) - 1e-4f);
    const float fz = std::clamp((z - z0) / side, 0.0f, static_cast<float>(n) - 1e-4f);
    const int i = static_cast<int>(fx), j = static_cast<int>(fz);
    const float u = fx - static_cast<float>(i), w = fz - static_cast<float>(j);
    const auto h = [this](int a, int b) { return positions[static_cast<size_t>(b * (n + 1) + a)].y; };
    if (w >= u) return h(i, j) + w * (h(i, j + 1) - h(i, j)) + u * (h(i + 1, j + 1) - h(i, j + 1));
    return h(i, j) + u * (h(i + 1, j) - h(i, j)) + w * (h(i + 1, j + 1) - h(i + 1, j));
  }
  bool Inside(float x, float z) const {
    return x >= x0 && z >= z0 && x <= x0 + static_cast<float>(n) * side && z <= z0 + static_cast<float>(n) * side;
  }
};

float Dot(const crvVec3& a, const crvVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
crvVec3 Normalised(const crvVec3& v) { return v * (1.0f / std::sqrt(Dot(v, v))); }
crvVec3 Cross(const crvVec3& a, const crvVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A perspective camera at `eye` looking along `forward`, a square view of half-angle tangent `t`.
struct Camera {
  crvVec3 eye, forward, right, up;
  float tangent = 0.6f, nearZ = 0.1f, farZ = 4000.0f;
  WaterView view;

  Camera(const crvVec3& at, const crvVec3& looking, float t = 0.6f)
      : eye(at), forward(Normalised(looking)), tangent(t) {
    right = Normalised(Cross({0.0f, 1.0f, 0.0f}, forward));
    up = Cross(forward, right);
    view.eye = eye;
    view.nearZ = nearZ;
    view.farZ = farZ;
    view.widestTangent = std::sqrt(2.0f) * tangent;
    int k = 0;
    for (const float x : {-1.0f, 1.0f}) {
      for (const float y : {-1.0f, 1.0f}) {
        view.nearCorners[static_cast<size_t>(k++)] =
            eye + forward * nearZ + right * (x * tangent * nearZ) + up * (y * tangent * nearZ);
      }
    }
  }
  // The stored depth of a point at view depth z.
  double Depth(double z) const { return farZ / (farZ - nearZ) * (1.0 - nearZ / z); }
};

bool Covered(const std::vector<GroundBox>& parts, float x, float z) {
  return std::any_of(parts.begin(), parts.end(),
                     [x, z](const GroundBox& b) { return x >= b.x0 && x <= b.x1 && z >= b.z0 && z <= b.z1; });
}

TEST(GroundHeightGrid, RefusesAMeshThatIsNotOneSheetOverItsRectangle) {
  const auto flat = [](float, float) { return 0.0f; };
  struct Case {
    const char* what;
    std::function<void(Ground&)> spoil;
  };
  const Case cases[] = {
      {"a hole", [](Ground& g) { g.triangles.erase(g.triangles.begin() + 12, g.triangles.begin() + 14); }},
      {"a triangle turned over", [](Ground& g) { std::swap(g.triangles[10].b, g.triangles[10].c); }},
      {"a doubled triangle", [](Ground& g) { g.triangles.push_back(g.triangles[7]); }},
      {"an upright triangle",
       [](Ground& g) {
         g.positions[8].x = g.positions[7].x;
         g.positions[8].z = g.positions[7].z;
       }},
      {"a vertex the mesh lacks", [](Ground& g) { g.triangles[3].a = 60000; }},
      {"no triangles", [](Ground& g) { g.triangles.clear(); }},
      {"a vertex not finite", [](Ground& g) { g.positions[5].y = std::nanf(""); }},
  };
  for (const Case& c : cases) {
    Ground ground(4, 0.0f, 0.0f, 1.0f, flat);
    c.spoil(ground);
    std::string why;
    EXPECT_EQ(GroundHeightGrid::FromMesh(ground.positions, ground.triangles, why), nullptr) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  // The whole mesh is accepted, whichever way its triangles all turn.
  Ground ground(4, 0.0f, 0.0f, 1.0f, flat);
  EXPECT_NE(ground.Grid(), nullptr);
  for (auto& t : ground.triangles) std::swap(t.b, t.c);
  EXPECT_NE(ground.Grid(), nullptr);
}

TEST(GroundHeightGrid, BoundsTheMeshOverEveryCell) {
  // Cells that do not line up with the mesh's (7 m against a grid of 10 m, 14 of them).
  const Ground ground(14, -40.0f, 10.0f, 7.0f, [](float x, float z) { return std::sin(x * 0.31f) * 5.0f + z * 0.2f; });
  const auto grid = ground.Grid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->extent(), (GroundBox{-40.0f, 10.0f, 58.0f, 108.0f}));
  for (int j = 0; j < grid->rows(); ++j) {
    for (int i = 0; i < grid->columns(); ++i) {
      const GroundBox cell = grid->cellBox(i, j);
      for (int a = 0; a <= 8; ++a) {
        for (int b = 0; b <= 8; ++b) {
          const float x = cell.x0 + (cell.x1 - cell.x0) * static_cast<float>(a) / 8.0f;
          const float z = cell.z0 + (cell.z1 - cell.z0) * static_cast<float>(b) / 8.0f;
          const float h = ground.HeightAt(x, z);
          ASSERT_LE(grid->lowestInCell(i, j), h + 1e-4f) << i << ", " << j << " at " << x << ", " << z;
          ASSERT_GE(grid->highestInCell(i, j), h - 1e-4f) << i << ", " << j << " at " << x << ", " << z;
          if (i > 0 && j > 0 && i + 1 < grid->columns() && j + 1 < grid->rows()) {
            ASSERT_LE(grid->lowestAround(i, j), h + 1e-4f);
          }
        }
      }
    }
  }
  EXPECT_EQ(grid->lowestAround(0, 3), -INFINITY);
  EXPECT_EQ(grid->highestOver({-50.0f, 20.0f, -30.0f, 30.0f}), INFINITY);
}

// Every point of the water that no part holds must be met by its ray at the ground first, far
// enough in front of it for the depth buffer (found by walking the ray from the near plane).
void ExpectHiddenWaterBehindTheGround(const Ground& ground, const Camera& camera, float level, const char* what) {
  const auto grid = ground.Grid();
  ASSERT_NE(grid, nullptr);
  const GroundBox surface{ground.x0 - 100.0f, ground.z0 - 100.0f, ground.x0 + ground.n * ground.side + 100.0f,
                          ground.z0 + ground.n * ground.side + 100.0f};
  WaterView view = camera.view;
  const std::vector<GroundBox> parts = crv::WaterPartsShown(grid.get(), level, surface, view);
  int hidden = 0;
  for (float x = surface.x0 + 0.37f; x < surface.x1; x += 4.3f) {
    for (float z = surface.z0 + 0.61f; z < surface.z1; z += 4.3f) {
      if (Covered(parts, x, z)) continue;
      ASSERT_TRUE(ground.Inside(x, z)) << what << ": water beyond the ground hidden at " << x << ", " << z;
      const crvVec3 p{x, level, z};
      const crvVec3 toP = p + camera.eye * -1.0f;
      const float length = std::sqrt(Dot(toP, toP));
      const crvVec3 dir = toP * (1.0f / length);
      // Only what the camera draws: in front, inside its view and before its far plane.
      const float along = Dot(dir, camera.forward);
      if (!(along > 0.0f) || std::abs(Dot(dir, camera.right)) > camera.tangent * along ||
          std::abs(Dot(dir, camera.up)) > camera.tangent * along || length * along > camera.farZ) {
        continue;
      }
      ++hidden;
      // The first point of the ray from the near plane at or under the ground, walked in steps
      // and then narrowed down.
      const auto under = [&](float t) {
        const crvVec3 q = camera.eye + dir * t;
        return q.y <= ground.HeightAt(q.x, q.z);
      };
      const float start = camera.nearZ / along;
      ASSERT_FALSE(under(start)) << what << ": the ray to " << x << ", " << z << " starts under the ground";
      float met = -1.0f;
      for (float t = start;; t = std::min(t + 0.25f, length)) {
        const crvVec3 q = camera.eye + dir * t;
        ASSERT_TRUE(ground.Inside(q.x, q.z)) << what << ": a hidden point's ray leaves the ground";
        if (!under(t)) {
          if (t >= length) break;
          continue;
        }
        float above = std::max(start, t - 0.25f);
        met = t;
        for (int k = 0; k < 40; ++k) {
          const float middle = (above + met) * 0.5f;
          (under(middle) ? met : above) = middle;
        }
        break;
      }
      ASSERT_GE(met, 0.0f) << what << ": nothing in front of the hidden water at " << x << ", " << z;
      const double steps = (camera.Depth(length * along) - camera.Depth(met * along)) / view.depthStep;
      ASSERT_GE(steps, crv::kHiddenDepthSteps * 0.99) << what << ": too close behind the ground at " << x << ", " << z;
    }
  }
  // Not a test that passes by hiding nothing.
  EXPECT_GT(hidden, 20) << what;
}

TEST(WaterPartsShown, HidesOnlyWaterThatEveryRayMeetsTheGroundBefore) {
  // Hills with a pond dipping under the water in the middle.
  const Ground pond(40, 0.0f, 0.0f, 8.0f, [](float x, float z) {
    const float dx = x - 160.0f, dz = z - 200.0f;
    const float dip = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dz * dz) / 40.0f);
    return (std::sin(x * 0.03f) * std::cos(z * 0.02f) + 1.0f) * 6.0f - dip * 18.0f;
  });
  ExpectHiddenWaterBehindTheGround(pond, Camera({40.0f, 20.0f, 30.0f}, {0.5f, -0.3f, 0.8f}), -0.6f, "the pond");
  // A slope from under the water to above it, seen along and across it, low and high.
  const Ground slope(30, -120.0f, -120.0f, 8.0f, [](float x, float) { return x * 0.05f; });
  ExpectHiddenWaterBehindTheGround(slope, Camera({60.0f, 4.0f, 0.0f}, {-1.0f, -0.2f, 0.1f}), 0.0f, "down the slope");
  ExpectHiddenWaterBehindTheGround(slope, Camera({20.0f, 40.0f, -100.0f}, {-0.2f, -0.5f, 1.0f}), 0.0f,
                                   "across the slope");
  // Ground a hand above the water far across a wide field: only what the depth tells apart hides.
  const Ground field(100, -400.0f, -400.0f, 8.0f, [](float, float) { return 0.05f; });
  ExpectHiddenWaterBehindTheGround(field, Camera({0.0f, 10.0f, -380.0f}, {0.0f, -0.1f, 1.0f}), 0.0f, "the wide field");
  // Seen from straight above, the ground lies only its height in front of the water: rising
  // across the view through the height that makes enough steps, it hides the water only beyond.
  const Ground rising(100, -100.0f, -100.0f, 2.0f, [](float x, float) { return 0.047f + 0.001f * x; });
  ExpectHiddenWaterBehindTheGround(rising, Camera({0.0f, 100.0f, 0.0f}, {0.0f, -1.0f, 0.001f}), 0.0f,
                                   "the rising field from above");
}

TEST(WaterPartsShown, HidesNothingFromACameraUnderTheWaterTheGroundOrBeyondIt) {
  const Ground ground(20, 0.0f, 0.0f, 10.0f, [](float x, float) { return 2.0f + x * 0.01f; });
  const auto grid = ground.Grid();
  ASSERT_NE(grid, nullptr);
  const GroundBox surface{-500.0f, -500.0f, 700.0f, 700.0f};
  struct Case {
    const char* what;
    Camera camera;
    float level;
  };
  const Case cases[] = {
      // The water over the whole ground, the camera in it between its surface and the ground.
      {"under the water", Camera({100.0f, 4.0f, 100.0f}, {0.0f, 0.5f, 1.0f}), 5.0f},
      {"under the ground", Camera({100.0f, 1.0f, 100.0f}, {0.0f, 0.5f, 1.0f}), 0.0f},
      {"beyond the ground's edge", Camera({-20.0f, 30.0f, 100.0f}, {1.0f, -0.5f, 0.0f}), 0.0f},
      // Its near plane reaches under the ground, the eye just above it.
      {"grazing the ground", Camera({100.0f, 3.04f, 100.0f}, {0.0f, -1.0f, 0.05f}), 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crv::WaterPartsShown(grid.get(), c.level, surface, c.camera.view), std::vector<GroundBox>{surface})
        << c.what;
  }
  // Seen from above, the same ground hides the middle of the surface.
  const Camera above({100.0f, 30.0f, 100.0f}, {0.0f, -1.0f, 0.2f});
  EXPECT_FALSE(Covered(crv::WaterPartsShown(grid.get(), 0.0f, surface, above.view), 100.0f, 110.0f));
  EXPECT_TRUE(Covered(crv::WaterPartsShown(nullptr, 0.0f, surface, above.view), 100.0f, 110.0f));
}

}  // namespace
