#pragma once
// Physics tests over a started engine: its scene's physics manager with an SDK, data files served
// by name through the engine file system (COLLADA documents of plain bodies, Lua data files), the
// framework log captured and a fixed cosmetic source. Items made here are locals of a test, so
// that they go (and release their bindings) before the engine stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/Pointer.h"
#include "engine/Main/crvMain.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "engine/Script/LuaVM.h"
#include "platform/PhysX/PhysX.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Physics/PhysicsFilesFixture.h"
#include "tests/engine/Scene/SceneNodeFixture.h"

namespace test {

// Always the same draw.
class FixedCosmeticRandom final : public crv::CosmeticRandomSource {
 public:
  int32_t Draw() override { return value; }
  void Seed(uint32_t) override {}
  int32_t value = 0;
};

class PhysicsDataTest : public PhysicsFilesTest {
 protected:
  void SetUp() override {
    PhysicsFilesTest::SetUp();
    crv::CosmeticRandomSource::Install(&random);
    physics = crvMain::current->getPhysicsManager();
    ASSERT_NE(physics, nullptr);
    physics->setEnabled(true);
    physics->initSDK();
    ASSERT_NE(physics->scene(), nullptr);
  }
  void TearDown() override {
    crv::CosmeticRandomSource::Install(nullptr);
    PhysicsFilesTest::TearDown();
  }

  // A COLLADA document of dynamic bodies with the names, each a box of half size 0.5 at the
  // origin.
  static std::vector<uint8_t> Bodies(const std::vector<std::string>& names) {
    std::string text =
        "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
        "<library_physics_models><physics_model id=\"m\">";
    for (const std::string& name : names) {
      text += "<rigid_body sid=\"" + name + "\" name=\"" + name +
              "\"><technique_common><dynamic>true</dynamic><mass>1</mass><shape><box><half_extents>0.5 0.5 0.5"
              "</half_extents></box></shape></technique_common></rigid_body>";
    }
    text += "</physics_model></library_physics_models><library_physics_scenes><physics_scene id=\"p\">"
            "<instance_physics_model url=\"#m\">";
    for (const std::string& name : names) text += "<instance_rigid_body body=\"" + name + "\"/>";
    text += "</instance_physics_model></physics_scene></library_physics_scenes></COLLADA>";
    return {text.begin(), text.end()};
  }
  static std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

  // An item whose first root is `root` with the children named, all at the root's place.
  static crv::Pointer<crv::Item> MakeItem(const char16_t* root, const std::vector<const char16_t*>& children) {
    crv::Pointer<crv::Item> item(new crv::Item());
    crv::Pointer<crv::Node1> top = MakeNode(root);
    for (const char16_t* name : children) top->attachChild(MakeNode(name).get());
    item->insertNodesTree(top.get());
    return item;
  }
  static NxActor* Actor(const crv::Node1* node) { return static_cast<NxActor*>(node->getPhysicsBinding()); }
  // A global number of the engine's Lua state.
  static float LuaNumber(const char* name) {
    return dynamic_cast<crv::LuaVM*>(crvMain::pScriptEngine)->getNumber(name, -1.0f);
  }
  size_t Reported(const std::u16string& text) const {
    size_t n = 0;
    for (const std::u16string& line : records.Lines()) n += line.find(text) != std::u16string::npos ? 1 : 0;
    return n;
  }

  FixedCosmeticRandom random;
  crv::PhysicsManager* physics = nullptr;
  LogCapture records;
};

}  // namespace test
