#pragma once
// crv::crvStrategicArrow: a coloured arrow laid on the terrain along a path of ground points. When
// created it grows: over its duration the head travels from the first point to the last, the body
// trailing behind it, then it stays. The mesh is a template (StrategicArrowTemplate.h) bent onto
// the path's Catmull-Rom segments and the terrain at every redraw; the head and the neck lie flat
// at the height of their highest ground, the rest of the tail follows the terrain.
// Rules: main thread. The item updates every frame while in the scene (update requested); it
// holds no archive field of its own.
#include <cstdint>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvCubicSpline.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/StrategicArrowParams.h"
#include "engine/Scene/StrategicArrowTemplate.h"
#include "engine/Scene/TerrainOverlayMesh.h"

namespace crv {

class crvStrategicArrow : public Item {
 public:
  // Saved as an item of its own kind (its growth is not saved: a loaded arrow keeps the shape it
  // was saved with), so that a load finds it where the scene keeps it as an arrow.
  static constexpr const char* kTypeName = "class crv::crvStrategicArrow";
  static constexpr const char16_t* kShader = u"data/shaders/StrategicArrow.fx";
  static constexpr int32_t kRenderPriority = 13;  // EN_PRIOR_SELECTION_BASE
  static constexpr uint32_t kSkipAnimationClip = 0x4000;  // updated even behind the camera

  // One path segment and the path length at its end.
  struct Segment {
    crvCubicSpline2 curve;
    float cumulativeLength = 0.0f;
  };

  // Asks for the per-frame update and takes kSkipAnimationClip, both on the item itself, where
  // the scene manager reads them: the arrow grows wherever the camera looks.
  crvStrategicArrow();

  // False with fewer than 2 positions or without the arrow shader (not even the flat fallback).
  bool init(const StrategicArrowParams& params, TerrainHeightFn height = &SceneTerrainHeight);
  // The per-frame growth: redraws while growing and once more when the time is up. The scene's
  // time is ignored: the arrow reads its own clock (currentTime).
  void update(float now) override;
  // Redraws the arrow grown to a fraction 0..1 into the vertex set.
  void updateGeometry(float fraction, Vertices* vertices);
  // The real total time when the arrow grows on real time, else the game time.
  float currentTime() const;

  // The diffuse colour becomes the arrow's colour (the ambient is ignored; null changes nothing).
  void setMaterialColors(const Colour* diffuse, const Colour* ambient) override;
  // Writes the colour into the diffuse output; the ambient output stays untouched.
  bool getMaterialColors(Colour* diffuse, Colour* ambient) const override;

  const std::vector<Segment>& segments() const { return m_segments; }
  float length() const { return m_length; }
  const StrategicArrowTemplate& meshTemplate() const { return m_template; }
  Vertices* vertices() const { return m_vertices.get(); }
  ShaderParametersSet* parameters() const { return m_parameters.get(); }
  // Whether the arrow has been drawn whole after its time was up (it redraws no more).
  bool drawnOnce() const { return m_drawnOnce; }

 private:
  OverlayColour m_color;
  float m_tipWidth = 0.0f;
  float m_tipDepth = 0.0f;
  float m_tailStartWidth = 0.0f;
  float m_tailEndWidth = 0.0f;
  float m_duration = 0.0f;
  float m_startTime = 0.0f;
  bool m_drawnOnce = false;
  std::vector<Segment> m_segments;
  float m_length = 0.0f;
  bool m_useRealTime = false;
  StrategicArrowTemplate m_template;
  Pointer<Vertices> m_vertices;
  Pointer<ShaderParametersSet> m_parameters;
  TerrainHeightFn m_height = &SceneTerrainHeight;
};

}  // namespace crv
