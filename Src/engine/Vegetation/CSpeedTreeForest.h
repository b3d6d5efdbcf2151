#pragma once
// CSpeedTreeForest: the renderer of one forest group, every tree file ("*.spt") of one folder and
// every placed copy of them. It owns the trees (CSpeedTreeWrapper), the instances, the cull
// engine that sorts them into a 10 × 10 grid, four shared geometry buffers, the pictures its
// passes show and the wind; its device side (effect, device buffers, pictures, draws) is the
// crv::ForestDrawing the installed back end hands it. Construct, LoadTrees, then add, move and
// remove instances at any time; each change marks the cull engine dirty and the next use
// rebuilds it. The forest-wide switches it reads are crv::crvSpeedTreeForest's.
// Rules: main thread. Instance ids are 32-bit, 0 is never an instance. The renderer holds no
// device state that must survive a reset: the forest builds it again.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/EffectDefine.h"
#include "engine/Core/ForestDrawing.h"
#include "engine/Renderer/EffectDevice.h"
#include "engine/Vegetation/CSpeedTreeBuffer.h"
#include "engine/Vegetation/CSpeedTreeCullEngine.h"
#include "engine/Vegetation/SpeedTreeBaseTreeParams.h"
#include "platform/SpeedTree/SpeedWind.h"

class CSpeedTreeInstancePool;
class CSpeedTreeWrapper;
class FallEvalutor;
struct TreeInstance;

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

  // The Direct3D 9 renderer's device record the forest keeps for the back end's drawing side
  // (set at device creation, emptied on its loss); empty elsewhere.
  static void SetDeviceContext(const crv::EffectDevice& context);
  static const crv::EffectDevice& DeviceContext();

  void SetEffectPath(const std::string& path) { m_effectPath = path; }
  const std::string& EffectPath() const { return m_effectPath; }

  // ---- Trees (CSpeedTreeForest_load.cpp) ----
  // Loads every "*.spt" of the folder (a bad one: "SPT load failure - %s", skipped), gives each
  // the parameter record of its file name, then InitGraphics.
  void LoadTrees(const std::string& folder, const SpeedTreeParamsTable& params);
  // Buffers, the drawing side's geometry and pictures, effect; false when the effect failed.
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
  // The wind's matrices to the effect; an element without a matrix keeps its last value.
  void UploadWindMatrices();
  // The leaf angle table (rock, rustle in radians per angle) to the effect's two slots.
  void UploadLeafAngles();
  CSpeedWind& Wind() { return m_wind; }
  const std::array<float, 2>& SelfShadowMotion() const { return m_selfShadowMotion; }
  const std::vector<float>& LeafAngleTable() const { return m_leafAngleTable; }

  // ---- Effect and textures (CSpeedTreeForest_fx.cpp, CSpeedTreeForest_textures.cpp) ----
  static std::vector<crv::EffectDefine> EffectDefines(const SEffectSetup& setup);
  // Loads the effect on the drawing side with the defines of the renderer's state; false (logged)
  // when it fails or there is no drawing side.
  bool InitFx();
  void FindCompositeMaps(const std::string& folder, SCompositeMaps& maps) const;
  // The bark picture of a tree in the folder; empty when the tree names none.
  static std::string BranchMapPath(const std::string& folder, const CSpeedTreeWrapper& tree);
  bool Supports360Billboards() const { return m_supports360; }
  const std::vector<float>& BillboardCoords() const { return m_360Coords; }
  // Whether the effect loaded on the drawing side.
  bool EffectLoaded() const { return m_effectLoaded; }
  // The pictures the passes show: the group's composite maps, each tree's bark (by base tree).
  const SCompositeMaps& CompositeMaps() const { return m_drawingMaps; }
  const std::vector<std::string>& BarkPaths() const { return m_drawingBarks; }
  bool Instancing() const { return m_instancing; }

  // Fog of the next effect load and pass; −1 means no fog.
  void SetFog(float start, float end, const float colour[4]);
  const CSpeedTreeBuffer& Buffer(size_t kind) const { return *m_buffers[kind]; }

  // ---- Drawing (CSpeedTreeForest_camera.cpp, _render.cpp, _geometry.cpp, _billboards.cpp,
  // _overlay.cpp, _drawing.cpp) ----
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
  // One pass (mode as above) through the drawing side: its states and the pass's values, then
  // branches, leaf cards, leaf meshes, fronds and billboards with the pass's techniques, and the
  // debug overlay in the main pass. A mode outside 0-3 draws nothing; a dirty cull engine draws
  // nothing but in the main pass.
  void Render(uint32_t mask, int32_t mode);
  const SStatistics& Statistics() const { return m_statistics; }
  // The converted matrices of the last SetCamera, and view × projection of the kit's matrix state.
  const float* View() const { return m_view; }
  const float* Projection() const { return m_projection; }
  const float* ModelViewProj() const { return m_modelViewProj; }
  const std::array<int32_t, 2>& OverlaySize() const { return m_overlaySize; }
  // The device side the back end handed the group; null where there is none (no back end that
  // draws forests, or no device).
  const crv::ForestDrawing* Drawing() const { return m_drawing.get(); }
  // The level of a visible instance a pass draws of branches (`branches`) or fronds, and of its
  // leaves' cross-fading level k (0, 1); −1 when it shows none.
  static int32_t StripLevel(const TreeInstance& instance, bool branches, int32_t mode, int32_t lowest);
  static int32_t LeafLevel(const TreeInstance& instance, size_t k, int32_t mode, int32_t lowest);
  // The record lists of a pass, null without a loaded effect.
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
  void SetSelfShadowMotion();

  // A pass's geometry kind (CSpeedTreeForest_geometry.cpp): per tree with visible instances one
  // draw per level of detail with the records of the instances that show it.
  void DrawKind(size_t bufferKind, size_t technique, uint32_t cullCode, int32_t mode);
  // The leaves of a pass: their pictures and the wind's angles, then cards and meshes.
  void DrawLeaves(int32_t mode);
  // The cells' billboards (CSpeedTreeForest_billboards.cpp): camera-facing, with 360 images the
  // second set, from above the horizontal ones in the main pass; the shadow pass draws those of
  // every cell holding trees. `counted`: the set the statistics' billboards count.
  void DrawBillboards(int32_t mode);
  void DrawBillboardSet(const std::vector<int32_t>& cells, size_t technique, bool horizontal, bool counted);
  void SetupBillboards(int32_t index, bool anglesOnly);
  void SetBillboardLightAdjust();
  void RenderOverlay();
  // The drawing side the installed back end hands, when it has a device; InitGraphics asks.
  void MakeDrawing();
  // The buffers of each kind, and the pictures the passes show, read once (failures logged).
  void CreateDrawingGeometry(const std::string& folder);
  // A pass's pictures on the drawing side: the leaves', or (per tree) the bark and self-shadow.
  void SetDrawingLeafTextures();
  void SetDrawingBarkTextures(const CSpeedTreeWrapper& tree, bool branches);
  // The picture of `path` for the texture variable of `slot`; white for an empty path.
  void SetPicture(size_t slot, const std::string& path);
  // The value of a parameter slot to the drawing side by its name.
  void SetParameter(size_t slot, const float* values, uint32_t count);
  // The light and fog values of every pass but the shadow pass.
  void SetLightAndFog();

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
  // The matrices as last handed to the effect (16 floats each).
  std::vector<float> m_windValues;
  std::vector<float> m_rustleAngles, m_rockAngles, m_leafAngleTable;
  float m_selfShadowPhase = 0.0f;
  std::array<float, 2> m_selfShadowMotion{0.0f, 0.0f};

  bool m_effectLoaded = false;

  // Drawing.
  float m_modelViewProj[16] = {};
  SStatistics m_statistics;
  std::array<int32_t, 2> m_overlaySize{0, 0};
  float m_overlayZoom = 0.95f;
  std::unique_ptr<CSpeedTreeInstancePool> m_instancePool;
  std::unique_ptr<crv::ForestDrawing> m_drawing;
  // The pictures of the drawing side: the group's composite maps, each tree's bark.
  SCompositeMaps m_drawingMaps;
  std::vector<std::string> m_drawingBarks;

  bool m_cullEngineDirty = false;
  int32_t m_nextInstanceId = 0;
  bool m_instancing = false;
};
