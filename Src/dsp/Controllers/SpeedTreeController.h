#pragma once
// dsp::SpeedTreeController: the display controller of one tree of the scene's SpeedTree forest. A
// tree is no engine item but an instance inside the forest the graphics back end owns; this
// controller gives it the ordinary placement, selection and box operations so that display
// entities place, select and pick trees like any other controlled object. Everything it does not
// override keeps the base defaults: a tree has no nodes, animations, colours or visibility switch.
// Every controller with an instance is kept in one process-wide map from instance id to
// controller, through which picking finds the controller of a picked tree.
// Rules: main thread. The forest is crv::crvSpeedTreeForest::current(); without one the
// controller keeps its transform and makes no instance.
#include <cstdint>
#include <memory>
#include <string>

#include "dsp/Commands/BaseController.h"

namespace crv {
class crvSpeedTreeSelection;
}

namespace dsp {

class SpeedTreeController : public ActorController {
 public:
  static constexpr const char* kTypeName = "class dsp::SpeedTreeController";
  static constexpr const char* kRegisteredName = "dsp::SpeedTreeController";
  // The scale of a tree whose size the forest has not chosen yet.
  static constexpr float kScaleNotChosen = -1.0f;

  SpeedTreeController();
  // Leaves the map, removes its instance from the forest and its marker from the scene.
  ~SpeedTreeController() override;
  SpeedTreeController(const SpeedTreeController&) = delete;
  SpeedTreeController& operator=(const SpeedTreeController&) = delete;

  // Places the tree of the model at the position with the heading; a scale not above 0 lets the
  // forest choose the size. False when the forest made no instance; on success the marker radius
  // is half the tree's size.
  bool Init(const char* modelName, const crvVec3* position, float heading, float scale);
  // Makes the instance anew from the stored model name.
  void Reload();
  // The controller of a tree instance id; null when none holds it.
  static SpeedTreeController* FindTreeController(int32_t treeId);
  // Whether any controller holds an instance (picking asks the forest only then).
  static bool AnyTreeController();

  void SetRadius(float radius) override { m_fRadius = radius; }
  float GetRadius() override { return m_fRadius; }
  // Show: one marker of the radius and colour at the tree's foot (a second show keeps it); hide:
  // the marker goes.
  void SetSelected(bool show, uint32_t color) override;
  // Stands the tree at engine (b, terrain height, a); the heading is not read.
  void SetPosition2D(float a, float b, float heading, int32_t unused) override;
  void GetPosition2D(float* a, float* b) override;
  float GetDirection() override { return m_fHeading; }
  // Scale and heading from the first row of the rotation.
  void SetRotation(const float* rotation) override;
  const float* GetRotation() override { return &m_transform.x.x; }
  void SetPosition(const crvVec3* position) override;
  const crvVec3* GetPosition() override { return &m_transform.translation; }
  void SetTransform(const crvMat34* transform) override;
  const crvMat34* GetTransform() override { return &m_transform; }
  bool HasGeometry() override { return true; }
  // The forest's box of the tree, moved by the position unless local; nothing without instance.
  void GetBoundingBox(crvVec3* min, crvVec3* max, bool local) override;
  // Saves nothing, not even the base part: trees are saved with the forest.
  void Serialize(kv::Archive& ar) override;

  int32_t TreeId() const { return m_nTreeId; }
  float Scale() const { return m_fScale; }
  const std::string& ModelName() const { return m_sModelName; }
  const crv::crvSpeedTreeSelection* Selection() const { return m_pSelection.get(); }

 private:
  // Rotation from heading and scale, the forest's instance moved, the marker moved.
  void Update();
  void RebuildRotation();
  void MoveMarker();
  void Unregister();

  float m_fHeading = 0.0f;
  crvMat34 m_transform;
  float m_fScale = kScaleNotChosen;
  std::string m_sModelName;
  int32_t m_nTreeId = 0;
  float m_fRadius = 0.6f;
  std::unique_ptr<crv::crvSpeedTreeSelection> m_pSelection;
};

}  // namespace dsp
