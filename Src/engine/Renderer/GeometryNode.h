#pragma once
// crv::GeometryBody (one level of detail: vertices, shader, parameters, priority) and
// crv::GeometryNode (the bodies of a drawn thing, placed by the node it hangs from). A geometry
// node keeps what its node hands it: the world-matrix reference, the world transform and sphere,
// the bone transforms, colours and flags. Nothing is drawn yet: the renderer draws them when it
// arrives.
// Rules: main thread; reference counted.
#include <cstdint>
#include <vector>

#include "engine/Core/BoundVolume.h"
#include "engine/Core/ClassIds.h"
#include "engine/Core/Pointer.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/NodeBase.h"

namespace crv {

class Camera1;
class rQuadTreeNode;

// One level of detail of a geometry node: its vertices, shader, parameters and draw priority.
class GeometryBody : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::GeometryBody";

  GeometryBody() { setType(CRV_GEOMETRY_BODY); }
  // The scripts' setters.
  void setVertices(Vertices* set) { vertices = set; }
  void setShaderParametersSet(ShaderParametersSet* set) { parameters = set; }
  void setShader(Shader* body) { shader = body; }
  void setPriority(int32_t value) { priority = value; }

  Pointer<Vertices> vertices;
  Pointer<Shader> shader;
  Pointer<ShaderParametersSet> parameters;
  int32_t priority = 0;
  float lodDistance = 0.0f;  // drawn up to this distance
  float glossValue = 0.0f;

  // ---- Render-list hints (display-only, never saved): the positions of the body's shader cell,
  // parameter-set cell and vertices cell in the last list that sorted it (-1 none). Every list
  // checks a hint before it trusts it, so a stale one costs a lookup, never a wrong group.
  mutable int32_t shaderIndex = -1;
  mutable int32_t texturesIndex = -1;
  mutable int32_t verticesIndex = -1;
  // Set once a list has reported the body's priority as out of range.
  mutable bool priorityClampReported = false;
  // ---- end of the render-list hints
};

class GeometryNode : public NodeBase {
 public:
  static constexpr const char* kTypeName = "class crv::GeometryNode";

  // A colour of four floats: red, green, blue, alpha.
  struct Colour {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(const Colour&, const Colour&) = default;
  };
  // A bone's transforms: the primary and, for multi-state items, the secondary one.
  struct BoneTransform {
    crvMat34 primary;
    crvMat34 secondary;
  };

  GeometryNode();
  // Leaves the cell that still holds it, so no container keeps a freed node.
  ~GeometryNode() override;
  explicit GeometryNode(int32_t transformations) : GeometryNode() { setNumberOfTransformations(transformations); }

  // Adds a level of detail drawn up to `lodDistance` (a null body adds nothing).
  void addBody(GeometryBody* body, float lodDistance = 0.0f) {
    if (body == nullptr) return;
    body->lodDistance = lodDistance;
    m_bodies.emplace_back(body);
  }
  const std::vector<Pointer<GeometryBody>>& bodies() const { return m_bodies; }
  // The body of a level of detail, or null.
  const GeometryBody* getBody(size_t level) const { return level < m_bodies.size() ? m_bodies[level].get() : nullptr; }
  // Every body's vertex set becomes static.
  void makeVerticesStatic() {
    for (const Pointer<GeometryBody>& body : m_bodies) {
      if (body->vertices) body->vertices->MakeStatic();
    }
  }

  // The 4x4 world matrix the geometry is drawn with: its placement's, the process-wide identity
  // until a node binds it. Never null.
  const STRIDE_FLOAT16* worldMatrix() const { return m_worldMatrix; }
  void setWorldMatrix(const STRIDE_FLOAT16* matrix);

  // Takes the world transform and moves the world sphere of the own volume by it.
  void setWorldTransformation(const crvMat34& world);
  const crvMat34& worldTransformation() const { return m_world; }
  // The volume in the geometry's own space (made on first use) and the world sphere.
  BoundVolume& localVolume() { return ensureBoundVolume(); }
  const BoundVolume& worldVolume() const { return m_worldVolume; }
  // The own world volume for a negative binding, else the volume of that bone's vertices in the
  // last body (the empty box when the bone has none, or without bodies).
  void getBoundVolume(int32_t binding, BoundVolume& out) const;

  // Bone transforms: as many as setNumberOfTransformations gave (one at construction); an index
  // at or beyond the count changes nothing.
  void setNumberOfTransformations(int32_t count);
  size_t boneCount() const { return m_bones.size(); }
  const BoneTransform& bone(size_t index) const { return m_bones[index]; }
  void setBoneTransform(const crvMat34& primary, size_t index);
  void setBoneTransforms(const crvMat34& primary, size_t index, const crvMat34& secondary);

  // Object flags of the geometry (the render skip mask reads them).
  void setGeomNode_Flag(uint32_t flags) { setFlags(flags); }
  bool hidden() const { return m_hidden; }
  void setHidden(bool hidden) { m_hidden = hidden; }
  // Sprites and cursor geometry set it: their volume stays out of an item's bounds.
  bool overlay() const { return m_overlay; }
  void setOverlay(bool overlay) { m_overlay = overlay; }
  const Colour& diffuse() const { return m_diffuse; }
  const Colour& ambient() const { return m_ambient; }
  void setDiffuse(const Colour& colour) { m_diffuse = colour; }
  void setAmbient(const Colour& colour) { m_ambient = colour; }
  float animationTime() const { return m_animationTime; }
  void setAnimationTime(float time) { m_animationTime = time; }
  bool secondaryTransforms() const { return m_secondaryTransforms; }
  void markSecondaryTransforms() { m_secondaryTransforms = true; }

  // Every body holding `old` takes `replacement` (the shader parameters set, the shader).
  void replaceShaderParametersSet(ShaderParametersSet* old, ShaderParametersSet* replacement);
  void replaceShader(Shader* old, Shader* replacement);
  // The alpha, clamped to 0..1, of both colours.
  void setAlpha(float alpha);
  int32_t blendMode() const { return m_blendMode; }
  void setBlendMode(int32_t mode) { m_blendMode = mode; }
  bool highlighted() const { return m_highlighted; }
  void setHighlightRenderState() { m_highlighted = true; }
  // Undoes the overrides (the highlight render state, a chosen blend mode): the geometry draws as
  // its bodies say again.
  void restoreOverrides() {
    m_highlighted = false;
    m_blendMode = -1;
  }
  // The texture offset a track's travel scrolls: each change moves it by -0.5 times the value.
  float textureOffset() const { return m_textureOffset; }
  void changeTextureOffset(float value) { m_textureOffset -= 0.5f * value; }
  // A positive distance with enable fades the geometry out from that distance; otherwise it is
  // never faded (flag kSkipAlphaDistance).
  static constexpr uint32_t kSkipAlphaDistance = 2048;
  void setBlendDistance(float distance, bool enable);
  float blendDistance() const { return m_blendDistance; }

  // --- Culling: the spatial containers' filing and the cameras' choices ---
  // The cell that holds the node (null in none), its index in that cell's objects (-1 in none)
  // and the inserted flag (set while a container holds it, kept by a container's clear).
  rQuadTreeNode* containerCell() const { return m_cell; }
  int32_t containerIndex() const { return m_cellIndex; }
  bool inserted() const { return m_inserted; }
  void setContainerCell(rQuadTreeNode* cell, int32_t index) {
    m_cell = cell;
    m_cellIndex = index;
  }
  void setInserted(bool inserted) { m_inserted = inserted; }
  // The node stays out of the partitioned containers (drawn without culling).
  bool unpartitioned() const { return m_unpartitioned; }
  void setUnpartitioned(bool unpartitioned) { m_unpartitioned = unpartitioned; }
  // The node casts static shadows: its first frame in the scene refreshes them once.
  bool staticShadow() const { return m_staticShadow; }
  void setStaticShadow(bool staticShadow) { m_staticShadow = staticShadow; }
  // A held geometry selects no body and renders nothing.
  bool held() const { return m_held; }
  void setHeld(bool held) { m_held = held; }
  // The body to draw for a camera: the first one, none while held, hidden or without bodies.
  virtual const GeometryBody* bodyFor(const Camera1* camera) const;
  // The world sphere against a plane (a, b, c, d), outside where a x + b y + c z + d > 0: true when
  // the sphere lies wholly outside; reachesOutside tells whether any of it does.
  virtual bool testPlane(const float plane[4], bool& reachesOutside) const;

 private:
  std::vector<Pointer<GeometryBody>> m_bodies;
  const STRIDE_FLOAT16* m_worldMatrix;
  crvMat34 m_world;
  BoundVolume m_worldVolume;
  // Culling state (display-only, never saved), next to the world sphere that a camera pass reads
  // with it.
  rQuadTreeNode* m_cell = nullptr;
  int32_t m_cellIndex = -1;
  bool m_inserted = false;
  bool m_unpartitioned = false;
  bool m_staticShadow = false;
  bool m_held = false;
  std::vector<BoneTransform> m_bones = std::vector<BoneTransform>(1);
  Colour m_diffuse;
  Colour m_ambient;
  float m_animationTime = 0.0f;
  float m_blendDistance = 0.0f;
  float m_textureOffset = 0.0f;
  int32_t m_blendMode = -1;  // none chosen
  bool m_highlighted = false;
  bool m_hidden = false;
  bool m_overlay = false;
  bool m_secondaryTransforms = false;
};

}  // namespace crv
