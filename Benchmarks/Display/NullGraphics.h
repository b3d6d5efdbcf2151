#pragma once
// A graphics back end for the benchmarks: every operation a back end must provide does nothing and
// makes nothing (a controller handed back is deleted); the others keep the interface's answers.
// Benchmarks derive from it for the queries they measure (picking, projection, ground heights).
#include <vector>

#include "dsp/Commands/InterfaceGraphic.h"

namespace bench {

class NullGraphics : public dsp::InterfaceGraphic {
 public:
  dsp::BaseController* CreateItem(const dsp::ItemCreateInfo*) override { return nullptr; }
  dsp::BaseController* CreateDummyController(float, float, float, uint32_t, const char16_t*) override { return nullptr; }
  dsp::BaseController* CreateTreeController(const char16_t*, const crvVec3*, float, float) override { return nullptr; }
  dsp::BaseController* CreateBillboardController(const char16_t*) override { return nullptr; }
  dsp::BaseController* CreateCursorController(int32_t, float, float) override { return nullptr; }
  dsp::BaseController* CreateMultiUnitController(dsp::BaseController*) override { return nullptr; }
  dsp::BaseController* CreateControlPointController(float) override { return nullptr; }
  dsp::BaseController* CreateStrategicArrowController(const dsp::StrategicArrowParams*) override { return nullptr; }
  dsp::BaseController* CreateGameBorderController(const std::vector<crvCubicSegment>*, const char16_t*, float,
                                                  float) override {
    return nullptr;
  }
  void InsertTrees(const char*, std::vector<dsp::TreePlacement>*) override {}
  void HitTrees(int32_t, const crvVec3*, bool) override {}
  void RemoveController(dsp::BaseController* controller, bool) override { delete controller; }
  void RemoveControllerOnly(dsp::BaseController* controller) override { delete controller; }
  void PickObjects(int32_t, int32_t, std::vector<dsp::BaseController*>* out) override {
    if (out != nullptr) out->clear();
  }
  bool LoadScene(const dsp::SceneDescription*) override { return false; }
  void CleanUpScene() override {}
  void ActivateShadows(bool, int32_t) override {}
  void SetShadersQuality(int32_t) override {}
};

}  // namespace bench
