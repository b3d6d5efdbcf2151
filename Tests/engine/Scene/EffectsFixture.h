#pragma once
// A started engine whose files (descriptions, entity scripts) come from the test's map and whose
// lister lists that map; a particle interface that records what the effects ask of it; an item
// with a root and named function nodes under a controller; the flash lights cleared. Main thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Scene/tPS_Effect_interface.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Scene/FlashLights.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/ItemControllersManager.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Scene/Nodes.h"
#include "tests/engine/Script/ScriptEngineFixture.h"
#include "zorez/Text/kvString.h"

namespace test {

// Knows the particle effects "smoke" (id 3) and "fire" (id 5); records every call.
class RecordingParticles : public crv::tPS_Effect_interface {
 public:
  struct Play {
    std::u16string name;
    int32_t id;
    crvVec3 position;
  };

  static int32_t IdOf(const char16_t* name) {
    const std::u16string text = name != nullptr ? name : u"";
    if (text == u"smoke") return 3;
    if (text == u"fire") return 5;
    return -1;
  }
  int32_t PlayEffectByName(const char16_t* name, const crvVec3* position) override {
    plays.push_back({name, -1, position != nullptr ? *position : crvVec3{}});
    return IdOf(name);
  }
  void PlayEffectById(int32_t id, const crvVec3* position, const crvMat33* /*orientation*/) override {
    plays.push_back({u"", id, position != nullptr ? *position : crvVec3{}});
  }
  int32_t AttachEffectByName(crv::Node1* /*node*/, const char16_t* name, int32_t /*flags*/) override {
    ++attaches;
    return IdOf(name);
  }
  int32_t AttachEffect(crv::Node1* /*node*/, int32_t id, int32_t /*flags*/) override {
    ++attaches;
    return id;
  }
  int32_t FindEffectId(const char16_t* name) override {
    finds.emplace_back(name);
    return IdOf(name);
  }
  crv::Node1* CreateEffectNodeByName(const char16_t* name, int32_t* id, int32_t flags) override {
    const int32_t found = IdOf(name);
    if (id != nullptr) *id = found;
    return found >= 0 ? CreateEffectNode(found, flags) : nullptr;
  }
  crv::Node1* CreateEffectNode(int32_t id, int32_t /*flags*/) override {
    nodesMade.push_back(id);
    return new crv::Node1();
  }
  void SetPreloadMode(bool on) override { preload.push_back(on); }

  std::vector<Play> plays;
  std::vector<int32_t> nodesMade;
  std::vector<bool> preload;
  std::vector<std::u16string> finds;  // the names FindEffectId was asked for, in order
  int attaches = 0;
};

class EffectsTest : public ScriptEngineTest {
 protected:
  void SetUp() override {
    params.findFilesCallback = &ListFiles;
    ScriptEngineTest::SetUp();
    ASSERT_EQ(crv::EffectsFactory::instance(), crvMain::pEffFactory);
    particles = new RecordingParticles();
    crv::ItemControllersManager::setParticleEffectInterface(particles);
    crv::FlashLights::instance().clear();
    Calls().clear();
  }
  void TearDown() override {
    if (HasFailure()) {
      for (const std::u16string& line : log.Lines()) std::printf("LOG %s\n", kv::kvString(line).ToUtf8().c_str());
    }
    crv::ItemControllersManager::setParticleEffectInterface(nullptr);
    crv::FlashLights::instance().clear();
    Calls().clear();
    ScriptEngineTest::TearDown();
  }

  static crv::EffectsFactory& Factory() { return *crvMain::pEffFactory; }
  // Serves the text under the path and loads it.
  static int32_t Describe(const std::u16string& path, const char* text) {
    Files()[path] = text;
    return Factory().findByName(path.c_str(), false);
  }

  // The application callback's records (texts copied).
  struct Call {
    int32_t type;
    std::u16string param1;
    crvVec3 position;
  };
  static std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
  }
  static void Record(const crv::AppEffectRecord& record) {
    Calls().push_back({record.appEffectType, record.param1 != nullptr ? record.param1 : u"", record.position});
  }

  // An item whose root carries FN_ROOT and two gun towers (FN_GUNTOWER0, FN_GUNTOWER1) under it.
  void MakeItem() {
    item = crv::Pointer<crv::Item>(new crv::Item());
    root = crv::Pointer<crv::Node1>(new crv::Node1());
    root->setFunctionBit(crv::FN_ROOT);
    for (const uint32_t code : {crv::FN_GUNTOWER0, crv::FN_GUNTOWER1}) {
      crv::Pointer<crv::Node1> tower(new crv::Node1());
      tower->setFunctionBit(code);
      root->attachChild(tower.get());
    }
    item->insertNodesTree(root.get());
    controller = crv::Pointer<crv::ItemController>(new crv::ItemController());
    controller->attachItem(item.get());
  }
  crv::Node1* Node(uint32_t code) const { return item->getFunctionNode(code, 0); }

  RecordingParticles* particles = nullptr;  // owned by the engine's slot
  crv::Pointer<crv::Item> item;
  crv::Pointer<crv::Node1> root;
  crv::Pointer<crv::ItemController> controller;

 private:
  // Every served path below `path` that ends in ".lua", in reverse name order (the factory sorts).
  static void ListFiles(const char16_t* path, const char16_t* /*filter*/, std::vector<std::u16string>& list,
                        bool /*recursive*/) {
    const std::u16string folder(path);
    for (auto it = Files().rbegin(); it != Files().rend(); ++it) {
      const std::u16string& name = it->first;
      if (name.rfind(folder, 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, u".lua") == 0) {
        list.push_back(name);
      }
    }
  }
};

}  // namespace test
