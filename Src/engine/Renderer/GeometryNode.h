#pragma once
// crv::GeometryBody (one level of detail: vertices, shader, parameters, priority) and
// crv::GeometryNode (the bodies of a drawn thing, placed by the node it hangs from). A geometry
// node keeps what its node hands it: the world-matrix reference, the world transform and sphere,
// the bone transforms, colours and flags; per camera it chooses the body to draw (its levels of
// detail by squared distance, the near-camera fade, the water-reflection cull).
// Rules: main thread; reference counted. A body belongs to the node that holds it as a level of
// detail (its owner, not retained); the shared state nodes of damaged geometry hold theirs too.
#include <cstdint>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/EngineStartUpValues.h"
#include "engine/Core/Pointer.h"
#include "engine/Core/PrefetchLines.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvQuat.h"
#include "engine/Renderer/BoundVolume.h"
#include "engine/Renderer/MaterialVariant.h"
#include "engine/Renderer/RenderListHints.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/NodeBase.h"

namespace crv {

class Camera1;
class GeometryNode;
class Renderer;
class rQuadTreeNode;

// A transform as the 4x4 matrix of row vectors the shaders take (the axes as the first three rows,
// the translation as the last), and back (the fourth column dropped).
STRIDE_FLOAT16 RowMatrix(const crvMat34& t);
crvMat34 FromRowMatrix(const STRIDE_FLOAT16& r);

// One level of detail of a geometry node: its vertices, shader, parameters and draw priority.
class GeometryBody : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::GeometryBody";
  // Node flags of the draw choices (object flag bits, script constants EN_FLAG_).
  static constexpr uint32_t kSkipWaterRenderClip = 1024;
  static constexpr uint32_t kSkipAlphaDistance = 2048;
  static constexpr uint32_t kSkipAlphaHeightCheck = 32768;

  GeometryBody() { setType(CRV_GEOMETRY_BODY); }
  // Saved: the node base, the owner node (a reference), the shader, the original shader the
  // variants replaced, the parameters and the vertices. A load forgets the render-list places.
  void serialize(kv::Archive& ar) override;

  // ---- The scripts' setters: each change forgets the body's places in the render lists.
  virtual void setPriority(int32_t value);
  virtual void setVertices(Vertices* set);
  // Null is logged with the vertices' name (the places are kept); a shader with a far-shadows
  // pass gives priority 10; "default.msd" is logged, since it stands for a missing material.
  virtual void setShader(Shader* body);
  void setShaderParametersSet(ShaderParametersSet* set);

  // The shader of the pass at the quality; null (logged with the body's name) without a shader.
  // Final and inline: no body chooses otherwise, and a camera pass asks it of every body drawn.
  virtual Shader* getShaderFor(int32_t passType, int32_t quality) const final {
    return shader ? shader->getShaderFor(passType, quality) : missingShader();
  }
  // Draws the body with the camera's pass shader (nothing without one).
  virtual void render(Camera1* camera, Renderer* renderer);
  // The renderer's drawBody and drawBodyInPass over the used triangles.
  virtual void drawAllPasses(Renderer* renderer);
  virtual void drawInPass(Renderer* renderer);
  // Cloth states (GeometryBodyClothed): one state here.
  virtual void setClothState(int32_t /*index*/) {}
  virtual int32_t getClothStateCount() const { return 1; }

  // ---- Define variants of the material description (MaterialVariant.h): the pass effects gain
  // the items' bits. False when the shader is no ".msd" description, already carries the bits or
  // no item applies. keepOriginal keeps the shader the first variant replaced for restoreShader.
  bool applyShaderDefines(const std::vector<ShaderDefineItem>& items, bool keepOriginal);
  // The presets (passes W_SHADS_CLDS, WATER, DEFAULT): material colour; material colour with
  // alpha blend (priority 16 when outer, else 17, the previous one saved); animation blending.
  bool enableMaterialColor();
  bool enableMaterialColorAlpha(bool outer);
  bool enableAnimationsBlend();
  // The original shader and the saved priority back.
  void restoreShader();
  Shader* originalShader() const { return m_originalShader.get(); }
  int32_t savedPriority() const { return m_savedPriority; }

  // The node that holds the body as a level of detail, null while none does.
  GeometryNode* owner() const { return m_owner; }
  void setOwner(GeometryNode* node) { m_owner = node; }
  // The places in the render lists' groups, -1 while unknown.
  void resetCachedIndices() {
    shaderIndex = verticesIndex = texturesIndex = -1;
    for (RenderListHints& hints : listHints) hints = RenderListHints{};
  }
  // Asks for the lines a render-list add reads of the body (from its start through the hints).
  // A hint only.
  [[gnu::always_inline]] void prefetchDrawState() const { PrefetchLines(this, &drawing + 1); }

  Pointer<Vertices> vertices;
  Pointer<Shader> shader;
  Pointer<ShaderParametersSet> parameters;
  int32_t priority = 0;
  // ---- Render-list hints (display-only, never saved): the positions of the body's shader cell,
  // parameter-set cell and vertices cell in the last list that sorted it (-1 none). Every list
  // checks a hint before it trusts it, so a stale one costs a lookup, never a wrong group. They lie
  // right after the keys a list reads at every add, 16 bits each, so that an add reads the body's
  // first two cache lines at most.
  mutable RenderListHints::Position shaderIndex = -1;
  mutable RenderListHints::Position texturesIndex = -1;
  mutable RenderListHints::Position verticesIndex = -1;
  // The same three for each render list holding a hint slot (the cameras' lists), checked before
  // the shared ones: a body that several cameras draw, each list placing its cells elsewhere,
  // finds them at once in every list instead of searching at every add.
  mutable RenderListHints listHints[RenderListHints::kSlots];
  // Set once a list has reported the body's priority as out of range.
  mutable bool priorityClampReported = false;
  // How the body draws, found by the first list that adds it (the class never changes): as the
  // base class (the renderer's call over its vertices' used triangles) or through a class of its
  // own. The lists ask it at every add, so it lies in the lines an add reads.
  enum class Drawing : uint8_t { kUnknown, kPlain, kOwn };
  mutable Drawing drawing = Drawing::kUnknown;
  // ---- end of the render-list hints
  float lodDistance = 0.0f;  // drawn up to this distance (as given; the node keeps its square)
  float glossValue = 0.0f;

 protected:
  // Logs the missing shader; null.
  Shader* missingShader() const;
  // render over `count` triangles from index position `start`.
  void renderRange(Camera1* camera, Renderer* renderer, int32_t start, int32_t count);
  int32_t usedTriangleCount() const;

 private:
  Pointer<Shader> m_originalShader;
  int32_t m_savedPriority = -1;
  GeometryNode* m_owner = nullptr;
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
  // Saved (GeometryNode_archive.cpp): the node base, the fading and filing state, the shader
  // inputs, the level chosen, the item's matrix, the two volumes, the bone transforms as 4x4
  // offset matrices (the secondary ones only once enabled), the levels of detail, the sort key,
  // the list index, the hidden flag, the two material colours and the overlay and shadow-offset
  // flags. A load marks the combined matrix for recomputing.
  void serialize(kv::Archive& ar) override;
  // Leaves the cell that still holds it, so no container keeps a freed node.
  ~GeometryNode() override;
  explicit GeometryNode(int32_t transformations) : GeometryNode() { setNumberOfTransformations(transformations); }

  // Adds a level of detail drawn up to `lodDistance` (setBody at the end).
  virtual void addBody(GeometryBody* body, float lodDistance = 0.0f);
  // Inserts a level of detail at `position` (0 to the count): its volume joins the node's, the
  // node's fade distance follows its radius and the body's owner becomes this node. A null or
  // repeated body, or a position past the end, is logged and inserts nothing.
  virtual void setBody(GeometryBody* body, float lodDistance, int32_t position);
  // Takes the level of detail out; nothing for an index outside the list.
  virtual void removeBody(int32_t index);
  // Takes every level of detail out (the bodies lose this owner).
  void removeAllBodies();
  const std::vector<Pointer<GeometryBody>>& bodies() const { return m_bodies; }
  // The body of a level of detail, or null.
  const GeometryBody* getBody(size_t level) const { return level < m_bodies.size() ? m_bodies[level].get() : nullptr; }
  // The stored squared distance of a level of detail, 0 outside the list.
  float getLodDistance(size_t level) const { return level < m_lodDistances.size() ? m_lodDistances[level] : 0.0f; }
  // The used triangles of a level's vertices; 0 outside the list or without vertices.
  int32_t getBodyTriangles(int32_t level) const;
  // Every body's vertex set becomes static.
  void makeVerticesStatic() {
    for (const Pointer<GeometryBody>& body : m_bodies) {
      if (body->vertices) body->vertices->MakeStatic();
    }
  }
  // Out of its cell, without bodies (the bodies lose this owner).
  void dispose() override;

  // ---- Choosing what a camera draws ----
  // The body a camera pass draws (what culling hands the render lists): none when the node offers
  // nothing (bodyFor: held, hidden, without bodies, or a derived node's own reasons), for a small
  // node far from water in a water pass (unless kSkipWaterRenderClip), beyond the last level of
  // detail or when the chosen body has no shader for the pass.
  virtual GeometryBody* selectLodBody(Camera1* camera);
  // Chooses currentLod() for the camera (a shadow pass measures from the renderer's main
  // camera), fades near the camera while the scene's near-camera fade is on and sets sortDepth();
  // false when the node lies beyond every level of detail.
  bool chooseLod(Camera1* camera);
  // The body of currentLod() drawn for the camera; nothing while hidden.
  virtual void renderCurrentLod(Camera1* camera, Renderer* renderer);
  int32_t currentLod() const { return m_currentLod; }
  int32_t sortDepth() const { return m_sortDepth; }
  bool fading() const { return m_fading; }
  // The distance to water at a ground position, asked by the water-reflection cull (the scene
  // manager's by default; tests install their own, null restores the default).
  using WaterDistanceQuery = float (*)(float x, float z);
  static void setWaterDistanceQuery(WaterDistanceQuery query);

  // ---- Cloth states (GeometryNodeClothed): none here.
  virtual int32_t getClothStateCount() const { return 0; }
  virtual void setClothState(int32_t /*index*/) {}

  // ---- Variants of every body's shader (GeometryBody's presets).
  void enableMaterialColor();
  void enableMaterialColorAlpha(bool outer);
  void enableAnimationsBlend();
  void restoreShaders();

  // The 4x4 world matrix the geometry is drawn with: its placement's, the process-wide identity
  // until a node binds it. Never null.
  const STRIDE_FLOAT16* worldMatrix() const { return m_worldMatrix != nullptr ? m_worldMatrix : &kIdentityTransform; }
  void setWorldMatrix(const STRIDE_FLOAT16* matrix);

  // Takes the world transform and moves the world sphere of the own volume by it (after the
  // offset transform).
  void setWorldTransformation(const crvMat34& world);
  const crvMat34& worldTransformation() const { return m_world; }
  // The volume in the geometry's own space (made on first use) and the world sphere.
  BoundVolume& localVolume() { return ensureBoundVolume(); }
  const BoundVolume& worldVolume() const { return m_worldVolume; }
  // ---- The offset transform (GeometryNode_offset.cpp): it carries the geometry's own space into
  // its placing node's, so geometry built about its own centre is drawn where that centre sits.
  // Identity at construction.
  void setOffsetTransformation(const crvMat34& offset);
  const crvMat34& offsetTransformation() const { return m_offset; }
  // Where the geometry's own points are drawn: the world transform after the offset.
  crvMat34 placedTransformation() const { return compose(m_world, m_offset); }
  // The own volume made again over every body's vertices (after a body's vertices changed), its
  // world sphere placed anew.
  void refreshBoundVolume();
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
  // The scripts' forms: an index below 0 or at or past the count changes nothing.
  void setTransformation(const crvMat34& pose, int32_t index);
  void setTransformations(const crvMat34& pose, int32_t index, const crvMat34& previous);
  void setRootTransformation(const crvMat34& pose) { setTransformation(pose, 0); }
  // In a shadow pass transformation 0 sinks by the box's top times the transparency (so a
  // fading node's shadow fades with it); any other pass lifts it back.
  void applyShadowPassOffset(const Camera1* camera);
  // Transformation 0 times the world matrix, as the geometry is drawn: kept until a
  // transformation changes (recomputed then on the next call); a world transform sets it to the
  // pose itself.
  const STRIDE_FLOAT16& getCombinedMatrix();
  bool shadowOffsetApplied() const { return m_shadowOffsetApplied; }

  // Object flags of the geometry (the render skip mask reads them): the bits go into the node's
  // and every body's flags, each only when none of them is set there yet.
  virtual void setGeomNode_Flag(uint32_t flags);
  bool hidden() const { return m_hidden; }
  void setHidden(bool hidden) {
    m_hidden = hidden;
    shortWayChanged();
  }
  // Sprites and cursor geometry set it: their volume stays out of an item's bounds.
  bool overlay() const { return m_overlay; }
  void setOverlay(bool overlay) { m_overlay = overlay; }
  const Colour& diffuse() const { return m_diffuse; }
  const Colour& ambient() const { return m_ambient; }
  void setDiffuse(const Colour& colour) { m_diffuse = colour; }
  void setAmbient(const Colour& colour) { m_ambient = colour; }
  float animationTime() const { return m_animationTime; }
  void setAnimationTime(float time) { m_animationTime = time; }
  // The previous transformations (each bone's secondary transform) are handed to the shaders
  // once enabled: the first call clears them, bone 0's to the identity; later calls keep them.
  bool secondaryTransforms() const { return m_secondaryTransforms; }
  void enablePreviousTransformations();

  // Every body holding `old` takes `replacement` (the shader parameters set, nothing when either
  // is null; the shader).
  virtual void replaceShaderParametersSet(ShaderParametersSet* old, ShaderParametersSet* replacement);
  virtual void replaceShader(Shader* old, Shader* replacement);
  // Per-node shader inputs: a vector (0, 0, 0, 1), a colour (0, 0, 0, 1) and a scalar (0).
  const crvQuat& shaderVector() const { return m_shaderVector; }
  void setShaderVector(const crvQuat& value) { m_shaderVector = value; }
  const crvQuat& materialColor() const { return m_materialColor; }
  void setMaterialColor(float r, float g, float b, float a) { m_materialColor = {r, g, b, a}; }
  float shaderScalar() const { return m_shaderScalar; }
  void setShaderScalar(float value) { m_shaderScalar = value; }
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
  static constexpr uint32_t kSkipAlphaDistance = GeometryBody::kSkipAlphaDistance;
  void setBlendDistance(float distance, bool enable);
  float blendDistance() const { return m_blendDistance; }
  // The squared fade distance of a radius: 3 r², or -1 (never) beyond 6400.
  static constexpr float kFarthestFadeDistance = 6400.0f;
  static float FadeDistanceFor(float radius);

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
  // Asks for the lines a camera pass reads of a node it draws (everything from the start of the
  // node to the end of its world sphere), so that a pass can start the reads of several nodes
  // before it needs them. A hint only; nothing depends on it.
  [[gnu::always_inline]] void prefetchDrawState() const { PrefetchLines(this, &m_worldVolume + 1); }
  // The same for the chosen level's distances and the first body's drawing state, once the
  // node's own lines have arrived.
  // The first level's body and distance lie in the node's own lines; the further levels' distances
  // are asked for when there are any.
  // Always inlined, as PrefetchLines is: out of line, g++ takes it for a call without effects.
  [[gnu::always_inline]] void prefetchFirstBody() const {
    if (m_lodDistances.size() > 1) __builtin_prefetch(m_lodDistances.data() + 1);
    if (m_firstBody != nullptr) m_firstBody->prefetchDrawState();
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
  void setHeld(bool held) {
    m_held = held;
    shortWayChanged();
  }
  // Whether the node offers its geometry at all: its first body, none while held, hidden or
  // without bodies; derived nodes add their own reasons (an empty mesh, a switched-off factory).
  // selectLodBody asks it first (for every node a camera pass draws: inline, so that the compiler
  // may take this one without the call when the node is of this class).
  virtual const GeometryBody* bodyFor(const Camera1* /*camera*/) const {
    return m_held || m_hidden ? nullptr : m_firstBody;
  }
  // The world sphere against a plane (a, b, c, d), outside where a x + b y + c z + d > 0: true when
  // the sphere lies wholly outside; reachesOutside tells whether any of it does.
  virtual bool testPlane(const float plane[4], bool& reachesOutside) const;

 private:
  // What a camera pass reads of every node it draws comes first, in as few lines as can hold it:
  // the bodies and levels, the chosen level and sort depth, the fade, the flags that withhold the
  // geometry, the cell and the world sphere.
  std::vector<Pointer<GeometryBody>> m_bodies;
  std::vector<float> m_lodDistances;  // squared, one per body
  // The first level's body (null without bodies) and squared distance, kept by every change of the
  // levels (levelsChanged), so that a pass drawing a node's first level reads neither list.
  GeometryBody* m_firstBody = nullptr;
  float m_firstLodDistance = 0.0f;
  // Whether the node's class chooses its body as this one does (bodyFor is this class's): found at
  // the node's first choice, since the class never changes. Display-only, never saved.
  enum class Choosing : uint8_t { kUnknown, kPlain, kOwn };
  Choosing m_choosing = Choosing::kUnknown;
  // Whether selectLodBody may take its short way at all: a first body, neither held nor hidden,
  // of this class's choosing. Kept by every change of those four (shortWayChanged), so that a pass
  // tests one byte for them.
  bool m_shortWay = false;
  int32_t m_currentLod = 0;
  int32_t m_sortDepth = 0;
  float m_blendDistance = 0.0f;
  bool m_fading = false;
  bool m_hidden = false;
  bool m_held = false;
  bool m_shadowOffsetApplied = false;
  // Culling state (display-only, never saved).
  rQuadTreeNode* m_cell = nullptr;
  int32_t m_cellIndex = -1;
  bool m_inserted = false;
  bool m_unpartitioned = false;
  bool m_staticShadow = false;
  BoundVolume m_worldVolume;
  crvQuat m_shaderVector{0.0f, 0.0f, 0.0f, 1.0f};
  crvQuat m_materialColor{0.0f, 0.0f, 0.0f, 1.0f};
  float m_shaderScalar = 0.0f;
  const STRIDE_FLOAT16* m_worldMatrix;
  STRIDE_FLOAT16 m_combined;  // see getCombinedMatrix; display-only, never saved
  bool m_combinedValid = true;
  crvMat34 m_world;
  crvMat34 m_offset;
  std::vector<BoneTransform> m_bones = std::vector<BoneTransform>(1);
  Colour m_diffuse;
  Colour m_ambient;
  float m_animationTime = 0.0f;
  float m_textureOffset = 0.0f;
  int32_t m_blendMode = -1;  // none chosen
  bool m_highlighted = false;
  bool m_overlay = false;
  bool m_secondaryTransforms = false;

  // Hands the new world sphere to the cell that holds the node (its copy of the sphere).
  void worldVolumeChanged();
  // Takes the first level's body and distance from the lists again, after any change of them.
  void levelsChanged() {
    m_firstBody = m_bodies.empty() ? nullptr : m_bodies.front().get();
    m_firstLodDistance = m_lodDistances.empty() ? 0.0f : m_lodDistances.front();
    shortWayChanged();
  }
  void shortWayChanged() {
    m_shortWay = m_firstBody != nullptr && !m_held && !m_hidden && m_choosing == Choosing::kPlain;
  }
  // selectLodBody's every case: the water cull, the fade, any level, the shader asked.
  GeometryBody* chooseBody(Camera1* camera);
  // What a view measures of the node: the squared distance of its centre, the level distance that
  // is compared with the levels' (the camera's scale and shift applied) and the sort depth (of the
  // sphere's nearest point along the view).
  struct Measure {
    float squaredDistance;
    float levelDistance;
    int32_t sortDepth;
  };
  template <class LodView>
  Measure measure(const LodView& view) const;
  // chooseLod's work from a measured Camera1::LodView (a template only because this header does not
  // see the camera's), inlined into selectLodBody for an open pass's view: a camera pass runs it for
  // every node drawn.
  template <class LodView>
  bool chooseLevel(const LodView& view);
};

}  // namespace crv
