#pragma once
// dsp::BillboardController: the controller of one billboard of the scene's billboard factory (a
// camera-facing sprite of the forest). It keeps the billboard's transform (its yaw times its
// scale, then its foot in engine coordinates), pushes every placement to the factory and shows a
// tree-selection marker under the billboard while selected. A 2D display point (a, b) stands at
// engine x = a, z = b here.
// Every controller made from a billboard index is kept in one process-wide map from index to
// controller, so that a picked billboard finds its controller. One made by the controller
// factory (a loaded game: it saves nothing) names no billboard: it never reads, moves or removes
// any of the factory's billboards, not even when destroyed.
// Rules: main thread, like the engine.
#include <cstdint>
#include <memory>

#include "dsp/Commands/BaseController.h"

namespace crv {
class crvSpeedTreeSelection;
}

namespace dsp {

class BillboardController : public ActorController {
 public:
  static constexpr const char* kTypeName = "class dsp::BillboardController";
  static constexpr const char* kRegisteredName = "dsp::BillboardController";
  // The index of a controller that names no billboard.
  static constexpr int32_t kNoBillboard = -1;

  // The factory's: identity at the origin, no billboard, no marker, not in the map.
  BillboardController();
  // The billboard of that index: enters the map and reads the billboard's foot (without its
  // height offset), yaw and scale from the scene's factory; marker radius 2.
  explicit BillboardController(int32_t billboard);
  // Removes the billboard from the factory, the marker from the scene and the controller from the
  // map (a controller without billboard only its marker).
  ~BillboardController() override;

  void SetRadius(float radius) override;
  float GetRadius() override { return m_fSelectionRadius; }
  void SetSelected(bool show, uint32_t color) override;
  // Stands the billboard at engine (a, terrain height, b); the heading is not read.
  void SetPosition2D(float a, float b, float heading, int32_t unused) override;
  void GetPosition2D(float* a, float* b) override;
  float GetDirection() override { return 0.0f; }
  const float* GetRotation() override { return &m_transform.x.x; }
  void SetPosition(const crvVec3* position) override;
  const crvVec3* GetPosition() override { return &m_transform.translation; }
  // The rotation, then SetPosition with the translation.
  void SetTransform(const crvMat34* transform) override;
  const crvMat34* GetTransform() override { return &m_transform; }
  bool HasGeometry() override { return true; }
  // (-h, 0, -h) to (h, 0, h), h the billboard's half size (1 without one); world space unless local.
  void GetBoundingBox(crvVec3* min, crvVec3* max, bool local) override;
  // Saves nothing, not even the base part.
  void Serialize(kv::Archive& ar) override;

  // The controller of a billboard index; null when none holds it.
  static BillboardController* Find(int32_t billboard);
  // Whether any controller holds a billboard (picking asks the factory only then).
  static bool AnyBillboardController();

  int32_t Billboard() const { return m_nBillboard; }
  uint32_t SelectionColor() const { return m_nSelectionColor; }
  // The marker shown while selected; null otherwise.
  const crv::crvSpeedTreeSelection* Selection() const { return m_pSelection.get(); }

 private:
  // The factory takes the index, the position, the yaw atan2(-m02, m00) and the scale (the
  // length of the first rotation row); not for a controller without billboard.
  void PushInstance();
  void MoveMarker();
  void MakeMarker();

  int32_t m_nBillboard = kNoBillboard;
  crvMat34 m_transform;
  float m_fSelectionRadius = 2.0f;
  uint32_t m_nSelectionColor = 0;
  std::unique_ptr<crv::crvSpeedTreeSelection> m_pSelection;
};

}  // namespace dsp
