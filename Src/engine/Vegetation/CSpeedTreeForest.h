#pragma once
// CSpeedTreeForest: the renderer of one forest group, every tree file ("*.spt") of one folder and
// every placed copy of them. It owns the trees (CSpeedTreeWrapper), the instances, the cull
// engine that sorts them into a 10 × 10 grid, four shared geometry buffers, the composite and
// generated textures, the effect and the wind. Construct, LoadTrees, then add, move and remove
// instances at any time; each change marks the cull engine dirty and the next use rebuilds it.
// The forest-wide switches it reads are crv::crvSpeedTreeForest's.
// Rules: main thread. Instance ids are 32-bit, 0 is never an instance. The renderer holds no
// device state that must survive a reset: the forest builds it again.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/ForestDrawing.h"
#include "engine/Vegetation/CIdvEffect.h"
#include "engine/Vegetation/CIdvTexture.h"
#include "engine/Vegetation/CSpeedTreeBuffer.h"
#include "engine/Vegetation/CSpeedTreeCullEngine.h"
#include "engine/Vegetation/SpeedTreeBaseTreeParams.h"
#include "platform/SpeedTree/SpeedWind.h"

class CSpeedTreeInstancePool;
class CSpeedTreeWrapper;
class FallEvalutor;
struct TreeInstance;
namespace platform::d3d9 {
class BaseTexture;
}  // namespace platform::d3d9

class CSpeedTreeForest {
 public:
  using SBaseTreeParams = SSpeedTreeBaseTreeParams;

  // The placement record of one tree, its persistent form. AddInstance takes the fall evaluator;
  // ExportForest lends the instance's (the instance keeps it).
  struct SInstanceParams {
    int32_t m_nBaseIndex = -1;
    float m_afPos[3] = {0, 0, 0};
    float m_fScale = 1.0f;
    float m_fRotation = 0.0f;
    int32_t m_nID = 0;
    FallEvalutor* m_pFallEvalutor = nullptr;
    float m_fBrightness = 1.0f;
  };

  // What the effect's defines are made of.
  struct SEffectSetup {
    bool instancing = false;
    bool vsShadows = false;
    float fogStart = 300.0f, fogEnd = 2000.0f;
    bool cloudsLayer = true, staticShadowLayer = false;
    int32_t windMatrices = 0, leafAngles = 0;
    int32_t images = 0;  // 360 billboard images of the group
    int32_t trees = 0;
  };

  // The five composite maps of a group: a path each, with the tree that first supplied it.
  struct SCompositeMaps {
    std::string leafDiffuse, leafNormal, billboardDiffuse, billboardNormal, selfShadow;
  };

  static constexpr const char* kDefaultEffectPath = "../../Data/Shaders/SpeedTree.fx";
  static constexpr const char* kForestEffectPath = "Data/Shaders/SpeedTree/SpeedTree.fx";
  static constexpr int32_t kCells = 10;
  static constexpr size_t kBufferCapacity = 200;
  // The wind text every renderer of the forest gets.
  static const char kDefaultWind[];

  CSpeedTreeForest();
  ~CSpeedTreeForest();
  CSpeedTreeForest(const CSpeedTreeForest&) = delete;
  CSpeedTreeForest& operator=(const CSpeedTreeForest&) = delete;

  // Where effects and textures are made (the forest sets it at device creation).
  static void SetDeviceContext(const CIdvEffect::Context& context);
  static const CIdvEffect::Context& DeviceContext();

  void SetEffectPath(const std::string& path) { m_effectPath = path; }
  const std::string& EffectPath() const { return m_effectPath; }

  // ---- Trees (CSpeedTreeForest_load.cpp) ----
  // Loads every "*.spt" of the folder (a bad one: "SPT load failure - %s", skipped), gives each
  // the parameter record of its file name, then InitGraphics.
  void LoadTrees(const std::string& folder, const SpeedTreeParamsTable& params);
  // Buffers, textures, effect; false when the effect failed.
  bool InitGraphics(const std::string& folder);
  int32_t FindBaseTree(const std::string& path) const;
  // No bounds check: callers pass valid indices.
  CSpeedTreeWrapper* GetBaseTree(int32_t index) const { return m_baseTrees[static_cast<size_t>(index)].get(); }
  int32_t BaseTreeCount() const { return static_cast<int32_t>(m_baseTrees.size()); }
  void SetClipDistance(int32_t index, float distance);

  // ---- Instances (CSpeedTreeForest_instances.cpp) ----
  void AddInstances(std::vector<SInstanceParams>& placements);
  // Gives the placement its id (written back when it was 0). A base-tree index that names no
  // loaded tree is refused with an error record; false then, and nothing is added.
  bool AddInstance(SInstanceParams& placement);
  void RemoveInstance(const TreeInstance& instance);
  // Fells the instance towards `direction`: a tree standing within 1 unit of water does not burn
  // (`burn` is cleared); an instance that falls already keeps its fall. The cull engine learns
  // of the change.
  void StartFall(TreeInstance& instance, const float direction[3], bool& burn);
  // Every falling instance takes its rotation and brightness at game time `now`; one whose fall
  // has ended leaves the falling ones (the cull engine learns of it). Render calls it.
  void UpdateFalls(float now);
  size_t FallingCount() const { return m_falling.size(); }
  void MoveInstance(TreeInstance& instance, const float position[3], float rotation, float scale);
  void InstanceBoundingBox(const TreeInstance& instance, float minimum[3], float maximum[3]) const;
  int32_t FindInstanceIndex(int32_t id) const;
  TreeInstance* Instance(int32_t index) const;
  int32_t InstanceCount() const { return static_cast<int32_t>(m_instances.size()); }
  void QueryInstances(const float minimum[3], const float maximum[3], std::vector<TreeInstance*>& found);
  void ExportForest(std::vector<std::string>& paths, std::vector<SInstanceParams>& placements) const;
  void UpdateCullEngine();
  void MarkCullEngineDirty() { m_cullEngineDirty = true; }
  bool CullEngineDirty() const { return m_cullEngineDirty; }
  CSpeedTreeCullEngine& CullEngine() { return m_cullEngine; }
  int32_t NextInstanceId() const { return m_nextInstanceId; }
  const std::array<float, 6>& Extents() const { return m_extents; }

  // ---- Wind (CSpeedTreeForest_wind.cpp) ----
  void LoadWind(const char* text);
  void AdvanceWind(float time);
  void UploadWindMatrices();
  void UploadLeafAngles(platform::d3d9::EffectHandle slot);
  CSpeedWind& Wind() { return m_wind; }
  const std::array<float, 2>& SelfShadowMotion() const { return m_selfShadowMotion; }
  const std::vector<float>& LeafAngleTable() const { return m_leafAngleTable; }

  // ---- Effect and textures (CSpeedTreeForest_fx.cpp, CSpeedTreeForest_textures.cpp) ----
  static std::vector<platform::d3d9::EffectMacro> EffectDefines(const SEffectSetup& setup);
  // Loads the effect with the defines of the renderer's state; reloading replaces the handles.
  bool InitFx();
  void FindCompositeMaps(const std::string& folder, SCompositeMaps& maps) const;
  // The bark picture of a tree in the folder; empty when the tree names none.
  static std::string BranchMapPath(const std::string& folder, const CSpeedTreeWrapper& tree);
  void LoadCompositeTextures(const std::string& folder);
  bool Supports360Billboards() const { return m_supports360; }
  const std::vector<float>& BillboardCoords() const { return m_360Coords; }
  const CIdvEffect& Effect() const { return m_effect; }
  platform::d3d9::EffectHandle TechniqueHandle(size_t index) const { return m_techniques[index]; }
  platform::d3d9::EffectHandle ParameterHandle(size_t index) const { return m_parameters[index]; }
  const CIdvTexture& LeafComposite(size_t slot) const { return m_leafComposite[slot]; }
  const CIdvTexture& BillboardComposite(size_t slot) const { return m_billboardComposite[slot]; }
  const CIdvTexture& WhiteTexture() const { return m_white; }
  const CIdvTexture& DetailTexture() const { return m_detail; }
  const CIdvTexture& FlatNormalMap() const { return m_flatNormal; }
  bool Instancing() const { return m_instancing; }

  // Fog of the next effect load and pass; −1 means no fog.
  void SetFog(float start, float end, const float colour[4]);
  const CSpeedTreeBuffer& Buffer(size_t kind) const { return *m_buffers[kind]; }
  // The vertex declaration of a buffer (branches, fronds, leaf cards, leaf meshes); null for an
  // empty buffer or without a device.
  const std::shared_ptr<platform::d3d9::VertexDeclaration>& Declaration(size_t kind) const {
    return m_declarations[kind];
  }

  // ---- Drawing (CSpeedTreeForest_camera.cpp, _render.cpp, _geometry.cpp, _leaves.cpp,
  // _billboards.cpp, _overlay.cpp) ----
  // Pass modes: the main view, the sun's shadow, the second shadow kind, the water reflection.
  static constexpr int32_t kMainPass = 0, kShadowPass = 1, kSecondShadowPass = 2, kWaterPass = 3;
  // Geometry mask bits of Render; the forest passes all.
  static constexpr uint32_t kDrawBranches = 1, kDrawLeaves = 2, kDrawFronds = 4, kDrawBillboards = 8,
                            kDrawAll = 15;
  // Bytes of one instance record on stream 1: the world matrix's three rows and translation
  // (x, y, z each), scale, wind matrix offset, fade / 255, brightness.
  static constexpr uint32_t kInstanceRecordBytes = 64;
  // What the last Render drew.
  struct SStatistics {
    uint32_t triangles = 0;
    uint32_t drawCalls = 0;
    uint32_t billboards = 0;
    uint32_t instances = 0;
    uint32_t passes = 0;  // technique passes begun and ended
  };

  // Given to the cull engine; the forest calls it in the main pass only, before SetCamera.
  void SetProjection(float aspect, float fieldOfView, float nearPlane, float farPlane);
  // A pass's camera: the matrices are converted to the kit's handedness; the cull runs (when
  // `cull`) only when a matrix changed, `force` is set or the cull engine is dirty.
  void SetCamera(const float position[3], const float projection[16], const float view[16], bool force, bool cull);
  // The light of the next Render.
  void SetLight(const float direction[3], const float diffuse[3], const float ambient[3]);
  // One pass (mode as above): device state and parameters, then branches, leaf cards, leaf
  // meshes, fronds and billboards with the pass's techniques, and the debug overlay in the main
  // pass. A mode outside 0-3 draws nothing; a dirty cull engine draws nothing but in the main pass.
  void Render(uint32_t mask, int32_t mode);
  const SStatistics& Statistics() const { return m_statistics; }
  // The converted matrices of the last SetCamera, and view × projection of the kit's matrix state.
  const float* View() const { return m_view; }
  const float* Projection() const { return m_projection; }
  const float* ModelViewProj() const { return m_modelViewProj; }
  const std::array<int32_t, 2>& OverlaySize() const { return m_overlaySize; }
  // The device side the back end handed the group (a back end that draws forests on a device of
  // its own), null where the group draws on its Direct3D 9 device context.
  const crv::ForestDrawing* Drawing() const { return m_drawing.get(); }
  // The level of a visible instance a pass draws of branches (`branches`) or fronds, and of its
  // leaves' cross-fading level k (0, 1); −1 when it shows none.
  static int32_t StripLevel(const TreeInstance& instance, bool branches, int32_t mode, int32_t lowest);
  static int32_t LeafLevel(const TreeInstance& instance, size_t k, int32_t mode, int32_t lowest);
  // The pool of instance buffers, null while instancing is off.
  const CSpeedTreeInstancePool* InstancePool() const { return m_instancePool.get(); }
  // The record of one instance for instanced drawing (kInstanceRecordBytes).
  static void InstanceRecord(const TreeInstance& instance, float fade, float record[16]);

  // Effect parameter slots (kParameterNames); names that serve two techniques have two.
  enum EParameter : size_t {
    kModelViewProjSlot = 0, kWorldSlot, kTreeScaleSlot, kWindMatricesSlot, kWindMatrixOffsetSlot, kLightDirSlot,
    kLightDiffuseSlot, kLightAmbientSlot, kMaterialDiffuseSlot, kClipAlphaSlot, kTreeBrightnessSlot,
    kSelfShadowMapSlot, kCompositeDiffuseLeafMapSlot, kCompositeNormalLeafMapSlot, kCameraAnglesSlot,
    kCameraAzimuthTrigSlot, kSpecialAzimuthSlot /* 2 */, kSelfShadowMotionSlot = 18, kFogColorSlot, kFogParamsSlot,
    kOverlayColorSlot, kBranchDiffuseMapSlot, kBranchNormalMapSlot, kLeafAnglesSlot /* cards, meshes */,
    kLeafAngleScalarsSlot = 26 /* cards, meshes */, kLeafLightingAdjustSlot = 28, k360TexCoordsSlot,
    kBillboardDiffuseMapSlot, kBillboardNormalMapSlot, kBillboardLightAdjustSlot, kBBNormalsSlot /* 2 */,
    kBBBinormalsSlot = 35 /* 2 */, kBBTangentsSlot = 37 /* 2 */, kBillboardFadeValueSlot = 39,
  };
  // Technique slots (kTechniqueNames).
  enum ETechnique : size_t {
    kBranchesTechnique = 0, kFrondsTechnique, kLeafCardsTechnique, kLeafMeshesTechnique, kBillboards1Technique,
    kBillboards2Technique, kHorzBillboardsTechnique, kOverlayTechnique, kBillboardsShadowTechnique = 10,
    kBranchesWaterTechnique = 14, kLeafCardsWaterTechnique, kLeafMeshesWaterTechnique, kBillboardsWaterTechnique,
  };

  // The techniques and parameters looked up, in slot order.
  static constexpr size_t kTechniqueCount = 19;
  static constexpr size_t kParameterSlots = 40;
  static const char* const kTechniqueNames[kTechniqueCount];
  static const char* const kParameterNames[kParameterSlots];

 private:
  void GrowExtents(const float point[3]);
  void CreateDeclarations();
  void SetSelfShadowMotion();

  // Drawing.
  enum class EGeometryKind { Branches, Fronds };
  void RenderStrips(EGeometryKind kind, int32_t mode);
  void RenderBranches(int32_t mode) { RenderStrips(EGeometryKind::Branches, mode); }
  void RenderFronds(int32_t mode);
  void RenderLeafCards(int32_t mode);
  void RenderLeafMeshes(int32_t mode);
  void RenderLeaves(bool cards, int32_t mode);
  void RenderBillboards(int32_t index, int32_t mode);
  void RenderHorzBillboards(int32_t mode);
  void SetupBillboards(int32_t index, bool anglesOnly);
  void SetBillboardLightAdjust();
  void RenderOverlay();
  // A pass through the drawing side (CSpeedTreeForest_drawing.cpp): the pass's values, then each
  // geometry kind's levels with the instance records of the visible trees.
  void RenderOnDrawingSide(uint32_t mask, int32_t mode);
  void DrawKindOnDrawingSide(size_t bufferKind, size_t technique, uint32_t cullCode, int32_t mode);
  // The cells' billboards (camera-facing, with 360 images the second set; from above the
  // horizontal ones in the main pass), as the Direct3D 9 passes draw them; `counted`: the set
  // that the statistics' billboards count.
  void DrawBillboardsOnDrawingSide(int32_t mode);
  void DrawBillboardSetOnDrawingSide(const std::vector<int32_t>& cells, size_t technique, bool horizontal,
                                     bool counted);
  // The drawing side the installed back end hands, when it has a device; InitGraphics asks.
  void MakeDrawing();
  // The buffers of each kind, and the pictures the passes show, read once (failures logged).
  void CreateDrawingGeometry(const std::string& folder);
  // A pass's pictures on the drawing side: the leaves', or (per tree) the bark and self-shadow.
  void SetDrawingLeafTextures();
  void SetDrawingBarkTextures(const CSpeedTreeWrapper& tree, bool branches);
  // Where device state goes: the renderer's state manager, or the device itself without one.
  platform::d3d9::EffectStateManager& States();
  // The effect parameter of `slot` and sampler `stage` get the texture.
  void BindTexture(size_t slot, uint32_t stage, const std::shared_ptr<platform::d3d9::BaseTexture>& texture);
  // The self-shadow texture when `selfShadow`, the white one otherwise; nothing when bound already.
  void SelectSelfShadow(bool selfShadow);
  // The value of a parameter slot: to the drawing side by its name where the group has one.
  void SetParameter(size_t slot, const float* values, uint32_t count);
  // The light and fog values of every pass but the shadow pass.
  void SetLightAndFog();
  // Begins pass 0 of a technique slot; false (nothing begun) when the effect lacks it.
  bool BeginTechnique(size_t technique);
  void EndTechnique();
  // Binds a geometry buffer as stream 0 with its format (declaration with instancing).
  void BindGeometry(size_t kind, bool indexed);
  // Puts the pool's record list on stream 1 and sets both streams' frequencies for its records;
  // answers their number (0: nothing bound).
  uint32_t BindInstanceList(size_t list);
  // Both streams back to drawing without instancing.
  void ResetStreamFrequencies();

  std::vector<std::unique_ptr<CSpeedTreeWrapper>> m_baseTrees;
  std::vector<std::unique_ptr<TreeInstance>> m_instances;
  // The instances with a fall evaluator, in the order their falls began.
  std::vector<TreeInstance*> m_falling;
  std::array<float, 6> m_extents;
  float m_view[16] = {};
  float m_projection[16] = {};
  float m_lightDir[3] = {-0.707f, 0.0f, 0.707f};
  float m_lightDiffuse[3] = {1, 1, 1};
  float m_lightAmbient[3] = {0, 0, 0};
  // Branches, fronds, leaf cards, leaf meshes.
  std::array<std::unique_ptr<CSpeedTreeBuffer>, 4> m_buffers;
  std::array<std::shared_ptr<platform::d3d9::VertexDeclaration>, 4> m_declarations;
  std::array<CIdvTexture, 8> m_leafComposite;
  std::array<CIdvTexture, 8> m_billboardComposite;
  CIdvTexture m_selfShadow, m_white, m_detail, m_flatNormal;
  std::vector<float> m_360Coords;
  float m_fogStart = 300.0f, m_fogEnd = 2000.0f;
  float m_fogColour[4] = {1, 1, 1, 1};
  bool m_supports360 = false;
  CSpeedTreeCullEngine m_cullEngine;
  std::string m_effectPath = kDefaultEffectPath;

  // Wind.
  CSpeedWind m_wind;
  float m_lastTime = 0.0f;
  std::vector<const float*> m_windMatrices;
  std::vector<float> m_rustleAngles, m_rockAngles, m_leafAngleTable;
  float m_selfShadowPhase = 0.0f;
  std::array<float, 2> m_selfShadowMotion{0.0f, 0.0f};

  CIdvEffect m_effect;
  std::array<platform::d3d9::EffectHandle, kTechniqueCount> m_techniques{};
  std::array<platform::d3d9::EffectHandle, kParameterSlots> m_parameters{};

  // Drawing.
  float m_modelViewProj[16] = {};
  SStatistics m_statistics;
  bool m_selfShadowBound = false;
  std::array<int32_t, 2> m_overlaySize{0, 0};
  float m_overlayZoom = 0.95f;
  std::unique_ptr<CSpeedTreeInstancePool> m_instancePool;
  std::shared_ptr<platform::d3d9::EffectStateManager> m_deviceStates;
  std::unique_ptr<crv::ForestDrawing> m_drawing;
  // The pictures of the drawing side: the group's composite maps, each tree's bark.
  SCompositeMaps m_drawingMaps;
  std::vector<std::string> m_drawingBarks;

  bool m_cullEngineDirty = false;
  int32_t m_nextInstanceId = 0;
  bool m_instancing = false;
};
