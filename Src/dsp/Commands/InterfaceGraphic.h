#pragma once
// dsp::InterfaceGraphic: the one door through which the display layer (and the few interface
// screens that show 3D markers and previews) reaches the graphics ("the graphics back end"): it
// makes and takes back item controllers (dsp/Commands/BaseController.h), answers picking and
// projection questions, loads and clears the scene of a battle, plays effects that belong to no
// item and passes physics requests for an item. One registered instance, implemented over the
// engine by the display layer above (dsp::CrvInterfaceGraphic); commands reach it through their
// dispatcher's GetGraphics() and test it and every controller it returns for null.
// The operations without a body are what every back end provides; the others answer as a back end
// without that service would (zero vectors, -1, false, nothing).
// Ownership: a controller a Create operation returns belongs to the caller, who gives it back
// through RemoveController or RemoveControllerOnly.
// Rules: main thread only.
#include <cstdint>
#include <vector>

#include "dsp/Commands/BaseController.h"
#include "engine/Math/crvCubicSegment.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "zorez/Subsystem/Subsystem.h"

namespace kv {
class Archive;
}

namespace dsp {

// What CreateItem makes.
struct ItemCreateInfo {
  const char16_t* m_szModel = nullptr;  // the model (item) file name
  int32_t m_nReserved = 0;              // not read by the back ends
  // 0x01 give the item its physics file, 0x02 and 0x04 physics options, 0x10 choose among
  // numbered model variants, 0x20 set the item's "WaitAnimation" property.
  int32_t m_nFlags = 0;
  int32_t m_nLandOrientation = 1;  // the new controller's land orientation
  crvMat34 m_transform;            // the initial transform (identity)
  uint32_t m_nMarkFlags = 0;       // the item's mark flags, below 1024
};

// What LoadScene builds: the battle start fills all four values; the engine back end reads only
// the file name.
struct SceneDescription {
  const char16_t* m_szSceneFile = nullptr;  // the landscape scene file
  int32_t m_nReserved = 0;                  // every caller sets 0
  int32_t m_nWidth = 0;                     // the map's width in map units
  int32_t m_nHeight = 0;                    // the map's height
};

// A strategic arrow on the ground, as a mission script describes it.
struct StrategicArrowParams {
  std::vector<crvVec2> positions;  // the path on the ground as (x, z), at least 2 points
  float tipWidth = 0.0f;           // across the barbs
  float tipDepth = 0.0f;           // from the neck to the tip
  float tailStartWidth = 0.0f;     // at the first point
  float tailEndWidth = 0.0f;       // at the neck
  uint32_t color = 0;              // ARGB
  float time = 0.0f;               // growth duration in seconds
  bool useRealTime = false;        // grow against the unscaled real time instead of the game time
};

// One tree InsertTrees places; the back end writes the tree's instance id back (0 when the model
// could not be loaded).
struct TreePlacement {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float heading = 0.0f;  // radians
  float scale = 1.0f;
  int32_t reserved = 0;  // not read
  int32_t id = 0;
};

class InterfaceGraphic : public kv::SubsystemImpl<InterfaceGraphic> {
 public:
  static constexpr const char* kTypeName = "dsp::InterfaceGraphic";

  // Prerequisite: the application main process.
  bool Initialize() override;

  // The back end's part of a saved game; nothing here.
  virtual void Serialize(kv::Archive& ar);
  // A saved game's archive pass (Serialize among its objects) is about to begin: the back end
  // keeps what the pass replaces before it may fail. Nothing here.
  virtual void BeginLoad() {}
  // The pass is over, whole or cut short (`loaded` false when the load failed): the back end drops
  // what the file held that nothing of the loaded game took (a cut pass leaves resources read
  // before the objects that would hold them), and a failed load puts back what BeginLoad kept.
  // Nothing here.
  virtual void FinishLoad(bool /*loaded*/) {}
  // An engine item of the description with its controller; null when none could be made.
  virtual BaseController* CreateItem(const ItemCreateInfo* info) = 0;
  // A coloured box of those half sizes standing for a model that could not be made.
  virtual BaseController* CreateDummyController(float dx, float dy, float dz, uint32_t color, const char16_t* model) = 0;
  virtual BaseController* CreateTreeController(const char16_t* model, const crvVec3* position, float heading,
                                               float scale) = 0;
  // The billboard that the description file (a script leaving its index in "billboard") makes.
  virtual BaseController* CreateBillboardController(const char16_t* descriptionFile) = 0;
  // Kind 0 or 1: a ground cursor of that size; 2: a placement phantom of that width and depth.
  virtual BaseController* CreateCursorController(int32_t kind, float size, float depth) = 0;
  // A controller that carries other units' controllers, around the unit's own.
  virtual BaseController* CreateMultiUnitController(BaseController* unitController) = 0;
  virtual BaseController* CreateControlPointController(float radius) = 0;
  virtual BaseController* CreateStrategicArrowController(const StrategicArrowParams* params) = 0;
  virtual BaseController* CreateGameBorderController(const std::vector<crvCubicSegment>* splines,
                                                     const char16_t* texture, float width, float textureLength) = 0;
  // Places the trees of one model; each record gets its instance id.
  virtual void InsertTrees(const char* model, std::vector<TreePlacement>* trees) = 0;
  // Fells the tree towards the direction (burning: with its fire effect).
  virtual void HitTrees(int32_t treeId, const crvVec3* direction, bool burning) = 0;
  // Releases the controller's engine item (its geometry stays in the scene when keepGeometry is
  // true and the back end can keep it) and destroys the controller.
  virtual void RemoveController(BaseController* controller, bool keepGeometry) = 0;
  // Releases only the engine controller, leaving the item in the scene, and destroys the
  // controller.
  virtual void RemoveControllerOnly(BaseController* controller) = 0;
  // The terrain height at engine (x, z); 0 here.
  virtual float GetHeight(float /*x*/, float /*z*/) { return 0.0f; }
  // Clears out, then fills it with the controllers under the interface point, nearest first.
  virtual void PickObjects(int32_t x, int32_t y, std::vector<BaseController*>* out) = 0;
  // The terrain point under the interface point; (0, 0, 0) here.
  virtual crvVec3* GetPickedLocation(crvVec3* out, int32_t x, int32_t y);
  // The ray through the interface point; nothing written here.
  virtual void GetPickRay(int32_t /*x*/, int32_t /*y*/, crvVec3* /*start*/, crvVec3* /*direction*/) {}
  // The interface position (x, y) and depth (z) of a world point; (0, 0, 0) here.
  virtual crvVec3* GetScreenPosition(crvVec3* out, float x, float y, float z);
  // Whether the cursor was taken; false here.
  virtual bool SetCursor(int32_t /*cursor*/) { return false; }
  // Builds the graphics of a battle map from its scene file; whether the file was taken.
  virtual bool LoadScene(const SceneDescription* scene) = 0;
  // Empties the scene of the battle.
  virtual void CleanUpScene() = 0;
  // Rebuilds the physics terrain from the loaded landscape once the scene is set up; nothing here.
  virtual void RefreshPhysicsTerrain() {}
  virtual void ActivateShadows(bool enable, int32_t textureSide) = 0;
  virtual void SetShadersQuality(int32_t level) = 0;
  // A particle effect with a controller of its own; null here.
  virtual BaseController* CreateParticleController(int32_t /*effect*/, int32_t /*param*/) { return nullptr; }
  // The index of the effect description of that name; -1 (none) here.
  virtual int32_t FindEffect(const char16_t* /*name*/, int32_t /*flag*/) { return -1; }
  // Starts the effect on the controller's item; false here.
  virtual bool ApplyEffect(int32_t /*effect*/, BaseController* /*target*/) { return false; }
  // Plays the effect at a point of the world (transform may be null).
  virtual void PlayGlobalEffect(int32_t /*effect*/, const crvVec3* /*position*/, const crvMat34* /*transform*/) {}
  // Physics of an item: only controllers of engine items take part.
  virtual void InsertToSimulation(BaseController* /*controller*/, const char* /*physicsFile*/, int32_t /*flags*/,
                                  bool /*option1*/, bool /*option2*/) {}
  virtual void RemoveFromSimulation(BaseController* /*controller*/) {}
  virtual void ApplyForce(BaseController* /*controller*/, const crvVec3* /*force*/) {}
  // How far the simulated item moved; -1 here.
  virtual float GetIntegralDistanceDelta(BaseController* /*controller*/) { return -1.0f; }
};

}  // namespace dsp
