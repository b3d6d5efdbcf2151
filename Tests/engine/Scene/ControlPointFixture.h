#pragma once
// Control points under a started script engine: fixture entity scripts stand in for the flagstaff
// and flag models (an item with one geometry node each).
#include <string>

#include "engine/Scene/ControlPointItem.h"
#include "engine/Scene/SceneManager.h"
#include "tests/engine/Script/ScriptEngineFixture.h"

namespace test {

inline constexpr const char* kControlPointEntity =
    "local g = createGeometryNode(0)\n"
    "g:addBody(createGeometryBody(), 100)\n"
    "local n = CreateNode1()\n"
    "n:attachGeometry(g)\n"
    "item = CreateItem()\n"
    "item:insertNodesTree(n)\n";

inline std::u16string WideText(const char* text) {
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

class ControlPointTest : public ScriptEngineTest {
 protected:
  void SetUp() override {
    ScriptEngineTest::SetUp();
    Files()[WideText(crv::ControlPointItem::kFlagstaffScript)] = kControlPointEntity;
    Files()[WideText(crv::ControlPointItem::kFlagScript)] = kControlPointEntity;
  }
  static size_t ItemsInScene() { return crv::SceneManager::instance()->items().size(); }
};

}  // namespace test
