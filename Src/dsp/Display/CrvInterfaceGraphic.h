#pragma once
// dsp::CrvInterfaceGraphic: the graphics back end over the engine. Registered under the name of its
// interface ("dsp::InterfaceGraphic"); each operation is a thin forward to the engine facade.
// Made so far: the scene's loading and clean-up, the settings, billboard controllers and giving
// controllers back. The engine-bound item, tree, cursor, control-point, arrow, border and
// multi-unit controllers, tree placement and picking come with the engine-bound controllers:
// until then those operations make nothing (null, id 0, an empty pick list), which callers
// handle as a back end that could not make the item.
// Rules: main thread only.
#include "dsp/Commands/InterfaceGraphic.h"

namespace dsp {

class CrvInterfaceGraphic : public InterfaceGraphic {
 public:
  BaseController* CreateItem(const ItemCreateInfo* info) override;
  BaseController* CreateDummyController(float dx, float dy, float dz, uint32_t color, const char16_t* model) override;
  BaseController* CreateTreeController(const char16_t* model, const crvVec3* position, float heading,
                                       float scale) override;
  // Runs the description file in the scene's billboard factory; a negative index makes none.
  BaseController* CreateBillboardController(const char16_t* descriptionFile) override;
  BaseController* CreateCursorController(int32_t kind, float size, float depth) override;
  BaseController* CreateMultiUnitController(BaseController* unitController) override;
  BaseController* CreateControlPointController(float radius) override;
  BaseController* CreateStrategicArrowController(const StrategicArrowParams* params) override;
  BaseController* CreateGameBorderController(const std::vector<crvCubicSegment>* splines, const char16_t* texture,
                                             float width, float textureLength) override;
  void InsertTrees(const char* model, std::vector<TreePlacement>* trees) override;
  void HitTrees(int32_t treeId, const crvVec3* direction, bool burning) override;
  // Destroys the controller (a billboard controller takes its billboard with it).
  void RemoveController(BaseController* controller, bool keepGeometry) override;
  void RemoveControllerOnly(BaseController* controller) override;
  void PickObjects(int32_t x, int32_t y, std::vector<BaseController*>* out) override;
  // Removes the water, runs the scene file through the engine, then raises engine events 18 and 12
  // (the scene is loaded; the view changed). False when the engine did not take the file.
  bool LoadScene(const SceneDescription* scene) override;
  // corvidEngCleanUpScene.
  void CleanUpScene() override;
  void ActivateShadows(bool enable, int32_t textureSide) override;
  void SetShadersQuality(int32_t level) override;
  // The effects factory's index of the description of that name (loaded on first use; a flag other
  // than 0 reads the file again); -1 without an engine or a description.
  int32_t FindEffect(const char16_t* name, int32_t flag) override;
};

}  // namespace dsp
