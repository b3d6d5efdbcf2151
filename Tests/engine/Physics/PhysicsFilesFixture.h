#pragma once
// Physics data files served by name through a started engine that the facade answers with, so
// that the loaders' reads through the engine file system find them. Main thread.
#include "engine/Facade/FacadeEngine.h"
#include "tests/engine/Renderer/EngineFilesFixture.h"

namespace test {

class PhysicsFilesTest : public EngineFilesTest {
 protected:
  void SetUp() override {
    EngineFilesTest::SetUp();
    crv::facade::EnginePointer() = engine.get();
  }
  void TearDown() override {
    crv::facade::EnginePointer() = nullptr;
    EngineFilesTest::TearDown();
  }
};

}  // namespace test
