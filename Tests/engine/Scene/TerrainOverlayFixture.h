#pragma once
// The items laid on the terrain: a ramp for the terrain and a started headless engine, whose back
// end makes the vertex and parameter sets they create by class id.
#include "engine/Scene/TerrainOverlayMesh.h"
#include "tests/engine/Core/EngineMainFixture.h"

namespace test {

// A ramp rising 0.25 per unit of x and 0.5 per unit of z.
inline float Ramp(float x, float z) { return 0.25f * x + 0.5f * z; }

class TerrainOverlayTest : public EngineMainTest {
 protected:
  void SetUp() override {
    EngineMainTest::SetUp();
    ASSERT_TRUE(Start());
    log.Clear();
  }
};

}  // namespace test
