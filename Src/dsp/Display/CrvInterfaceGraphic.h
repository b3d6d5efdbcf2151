#pragma once
// dsp::CrvInterfaceGraphic: the graphics back end over the engine. Registered under the name of its
// interface ("dsp::InterfaceGraphic"); each operation is a thin forward to the engine facade.
// It makes engine items (CreateItem) and the special controllers (boxes, cursors, control points,
// strategic arrows, game borders, billboards, trees, multi-unit carriers, particle effects),
// takes controllers back, places and fells trees, picks items, billboards and trees under the
// mouse, loads and cleans the scene with its forest, forwards the settings and physics requests
// and saves the engine side of the display with a game.
// Rules: main thread only.
#include <string>
#include <utility>
#include <vector>

#include "dsp/Commands/InterfaceGraphic.h"

namespace crv {
class crvSpeedTreeForest;
}  // namespace crv

namespace dsp {

class CrvBaseController;

class CrvInterfaceGraphic : public InterfaceGraphic {
 public:
  // The engine back end while it exists: the constructor sets it, the destructor clears it. The
  // engine console commands (dsp/Console) reach the back end through it.
  static CrvInterfaceGraphic* s_pInstance;

  CrvInterfaceGraphic();
  // Deletes the console's test controller container and the forest, then clears s_pInstance.
  ~CrvInterfaceGraphic() override;

  // The interface's activation; on success the scene's (empty) forest is made.
  bool Initialize() override;
  // The back end's part of a saved game, in this order: the forest (an owned object), the engine's
  // scene state, the marker 555 and the particle system's block; each failure stops it with its
  // record.
  void Serialize(kv::Archive& ar) override;
  void BeginLoad() override;
  void FinishLoad(bool loaded) override;
  crv::crvSpeedTreeForest* GetForest() const { return m_SpeedTreeForest; }

  // The engine item of the model (a numbered variant of it with flag 0x10) in a
  // CrvBaseController, marked, placed, waiting for its animation (0x20) and given its physics file
  // (0x01: the model name without "Entity.lua" plus ".phs", else ".dae"). A model the engine
  // cannot make gives a 2 x 2 x 2 box in its place (logged).
  BaseController* CreateItem(const ItemCreateInfo* info) override;
  // The model's name and then its numbered variants "<dir><folder>N/<folder>N<rest>" for
  // N = 1, 2, ... while each exists; empty when the model itself does not exist.
  static std::vector<std::u16string> ModelVariants(const std::u16string& name);
  // The name CreateItem makes with flag 0x10: one of the candidates, each equally likely
  // (app::SingletonRandom); the name itself when it has none or one.
  static std::u16string ChooseModelVariant(const std::u16string& name);
  // The physics file of a model name; empty when there is none.
  static std::u16string PhysicsFileFor(const std::u16string& model);
  // Whether the physics manager can take the file's name: at most 260 bytes as narrow text. A
  // longer one is refused whole with a record, never cut (a cut name could open another file).
  static bool PhysicsNameFits(const std::u16string& file);
  BaseController* CreateDummyController(float dx, float dy, float dz, uint32_t color, const char16_t* model) override;
  // A SpeedTreeController placed by Init; null (nothing left behind) when the forest made no tree.
  BaseController* CreateTreeController(const char16_t* model, const crvVec3* position, float heading,
                                       float scale) override;
  // Runs the description file in the scene's billboard factory; a file that names no billboard
  // gives a red 2 x 2 x 2 box in its place.
  BaseController* CreateBillboardController(const char16_t* descriptionFile) override;
  BaseController* CreateCursorController(int32_t kind, float size, float depth) override;
  // A CrvMultiUnitController takes over the engine controller and owner tag of the engine-bound
  // unit controller, which is deleted; null (the given one kept) for any other controller.
  BaseController* CreateMultiUnitController(BaseController* unitController) override;
  BaseController* CreateControlPointController(float radius) override;
  BaseController* CreateStrategicArrowController(const StrategicArrowParams* params) override;
  BaseController* CreateGameBorderController(const std::vector<crvCubicSegment>* splines, const char16_t* texture,
                                             float width, float textureLength) override;
  // The forest places the trees of the model; each record gets its id (0 when the model cannot be
  // loaded or there is no forest).
  void InsertTrees(const char* model, std::vector<TreePlacement>* trees) override;
  // Fells the tree and plays its leaves effect at its place and, burning, its fire effect at each
  // emitter height along the direction; nothing for an unknown id.
  void HitTrees(int32_t treeId, const crvVec3* direction, bool burning) override;
  void PlayGlobalEffect(int32_t effect, const crvVec3* position, const crvMat34* transform) override;
  // Destroys the controller (a billboard controller takes its billboard with it).
  void RemoveController(BaseController* controller, bool keepGeometry) override;
  void RemoveControllerOnly(BaseController* controller) override;
  float GetHeight(float x, float z) override;
  // Interface coordinates are turned into pixels by the GUI scale, and pixels back into them.
  crvVec3* GetPickedLocation(crvVec3* out, int32_t x, int32_t y) override;
  void GetPickRay(int32_t x, int32_t y, crvVec3* start, crvVec3* direction) override;
  crvVec3* GetScreenPosition(crvVec3* out, float x, float y, float z) override;
  // The controllers of the engine items, billboards and trees under the interface point, nearest
  // to the eye first; billboards and trees are looked for only while a controller holds one.
  void PickObjects(int32_t x, int32_t y, std::vector<BaseController*>* out) override;
  bool SetCursor(int32_t cursor) override;
  // Engine-bound unit controllers only; any other controller is passed over.
  void InsertToSimulation(BaseController* controller, const char* physicsFile, int32_t flags, bool option1,
                          bool option2) override;
  void RemoveFromSimulation(BaseController* controller) override;
  void ApplyForce(BaseController* controller, const crvVec3* force) override;
  float GetIntegralDistanceDelta(BaseController* controller) override;
  // Removes the water, runs the scene file through the engine, attaches the forest's scene node
  // when it did, then raises engine events 18 and 12 (the scene is loaded; the view changed).
  // False when the engine did not take the file.
  bool LoadScene(const SceneDescription* scene) override;
  // corvidEngCleanUpScene, then the forest drops its node and its trees.
  void CleanUpScene() override;
  // The engine's physics manager rebuilds its terrain from the height map it holds; nothing
  // without a physics manager or a map.
  void RefreshPhysicsTerrain() override;
  void ActivateShadows(bool enable, int32_t textureSide) override;
  void SetShadersQuality(int32_t level) override;
  // The effects factory's index of the description of that name (loaded on first use; a flag other
  // than 0 reads the file again); -1 without an engine or a description.
  int32_t FindEffect(const char16_t* name, int32_t flag) override;
  // The particle controller of the effect description; null while the particle system is off.
  BaseController* CreateParticleController(int32_t effect, int32_t param) override;
  // Attaches the effect's particle effects to an engine-bound controller's item; false while the
  // particle system is off, for any other controller, or when a part found no node.
  bool ApplyEffect(int32_t effect, BaseController* target) override;
  // Settings of the console's "scene": the shadow darkness clamped to [0, 1]; the sun's ambient
  // and diffuse colours; the fog colour and range, given to the particle system's fog as well;
  // the pseudo fog's range; the sun's direction, normalised (a zero vector is passed as it is).
  void SetShadowDark(float k);
  void SetAmbient(float r, float g, float b);
  void SetDiffuse(float r, float g, float b);
  void SetFogColor(float r, float g, float b);
  void SetFogDistance(float start, float end);
  void SetPseudoFogDistance(float start, float end);
  void SetSunDirection(float x, float y, float z);
  // The distance scale and shift of the models' levels of detail.
  void SetModelsLodsDistScale(float scale);
  void SetModelsLodsDistShift(float shift);

 protected:
  // Made by Initialize (tests make it themselves); owned.
  crv::crvSpeedTreeForest* m_SpeedTreeForest = nullptr;

 private:
  static bool ResourceExists(const std::u16string& name);
  static void AttachPhysics(CrvBaseController* controller, const std::u16string& model, int32_t flags);

  // PickObjects' working list (controller, squared distance from the eye).
  std::vector<std::pair<BaseController*, float>> m_picked;
};

}  // namespace dsp
