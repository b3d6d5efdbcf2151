#pragma once
// crv::crvSpeedTreeForest: every SpeedTree tree of a scene. The tree files of one folder form a
// group (ForestInfo) with one renderer (CSpeedTreeForest) that loads them, keeps every placed copy
// and draws them; per tree file a type record read from the preferences under
// "/root/preferences/speedtrees/<folder name in lower case>" gives its size, variance, clip
// distance, height offset and the effects of its fall. Every placed tree gets a forest-wide id
// (from 1; 0 is never a tree) mapped to its group and renderer instance. A felled tree stays drawn
// but leaves the id maps. The forest is an engine event handler: it advances the wind every
// frame, rebuilds its renderers from a snapshot across device loss and reset, and reloads the
// effects when a switch they depend on changes; its scene node (SpeedTreeGeometryObject) calls
// the render passes.
// The forest-wide settings are the class's, not a forest's: they exist before any forest and
// outlive it; a setter given a forest also brings that forest's renderers up to date.
// Rules: main thread; no locks. The display layer owns the forest; the scene node and the forest
// clear their references to each other when either goes.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/crvEventHandler.h"
#include "engine/Vegetation/ForestSettings.h"
#include "engine/Vegetation/SpeedTreeBaseTreeParams.h"

class CSpeedTreeForest;
struct TreeInstance;
namespace kv {
class Archive;
class kvDMNode;
class kvMemStream;
}  // namespace kv

namespace crv {

class Camera1;
class SpeedTreeGeometryObject;
struct EffectDevice;

class crvSpeedTreeForest : public crvEventHandler {
 public:
  static constexpr const char* kTypeName = "class crv::crvSpeedTreeForest";
  // Where a folder's type records are read: this followed by the folder's name in lower case.
  static constexpr const char16_t* kPreferencesPath = u"/root/preferences/speedtrees/";

  // Where the preferences nodes come from (a data-tree path → its first node, or null): the data
  // manager's tree unless set; null restores it. Tests install their own.
  using PreferencesLookup = kv::kvDMNode* (*)(std::u16string_view path);
  static void setPreferencesLookup(PreferencesLookup lookup);
  static kv::kvDMNode* findPreferences(std::u16string_view path);

  // A tree file's type: what its trees get when no scale is given and what their fall shows.
  struct myBaseTreeParams : SSpeedTreeBaseTreeParams {
    float sizeVariance = 0.0f;  // percent
    std::u16string leavesEffect;
    std::u16string fireEffect;
    std::u16string soundEffect;
    std::vector<float> fireEmitters;
  };

  // The tree files of one folder and their renderer.
  struct ForestInfo {
    static constexpr const char* kTypeName = "class crv::crvSpeedTreeForest::ForestInfo";
    // For loading: no renderer, no folder, no types.
    ForestInfo();
    // Reads the folder's preferences, loads its trees into the renderer and applies the types.
    ForestInfo(std::string folder, std::shared_ptr<CSpeedTreeForest> renderer);
    ~ForestInfo();
    ForestInfo(const ForestInfo&) = delete;
    ForestInfo& operator=(const ForestInfo&) = delete;

    void readPreferences();
    // Clip distances of the typed base trees; the level-of-detail distances into the cull engine.
    void applyTypeParameters();
    // A copy of the file's type record, or the defaults.
    myBaseTreeParams getTypeParams(const std::string& fileName) const;
    // The record the renderer attached to a base tree, or null.
    static const myBaseTreeParams* typeOf(const TreeInstance& instance);
    void clearTypes() { types.clear(); }
    // "m_sPath", "vBaseTrees", "vInstances". Reading builds the renderer afresh from the folder.
    void Serialize(kv::Archive& ar);

    std::shared_ptr<CSpeedTreeForest> renderer;
    std::string folder;
    // When the group was made, process-wide: the handles' order of groups (never saved).
    uint64_t order = 0;
    SpeedTreeParamsTable types;  // every record a myBaseTreeParams
  };

  // A placed tree: its group and its renderer instance id. Ordered by group (the order the
  // groups were made in), then by instance id as an unsigned number.
  struct TreeHandle {
    ForestInfo* pForest = nullptr;
    uint32_t id = 0;
    // "kv::Cross( pForest )", then the instance id.
    void Serialize(kv::Archive& ar);
  };
  struct HandleLess {
    bool operator()(const TreeHandle& a, const TreeHandle& b) const;
  };

  // One tree of a batch: x, y, z, rotation about the up axis (radians), scale.
  struct Placement {
    float x = 0, y = 0, z = 0, rotation = 0, scale = 1;
  };

  // What fellTree reports for the display layer's effects.
  struct FallReport {
    float position[3] = {0, 0, 0};
    std::u16string leavesEffect;
    std::u16string fireEffect;
    std::vector<float> fireEmitterOffsets;
    std::u16string soundEffect;
  };

  // Registers with the engine, hands SpeedTree RT the program's allocator, takes the device.
  crvSpeedTreeForest();
  ~crvSpeedTreeForest() override;
  crvSpeedTreeForest(const crvSpeedTreeForest&) = delete;
  crvSpeedTreeForest& operator=(const crvSpeedTreeForest&) = delete;

  // The forest the display layer holds now (the last one made that still exists), or null.
  static crvSpeedTreeForest* current();

  // ---- Trees (crvSpeedTreeForest_trees.cpp) ----
  // A batch of copies of one tree file; ids (when given) get one id per placement, all 0 when
  // the file is not a tree of its folder ("error loading spt %s").
  void addTrees(const std::string& path, const std::vector<Placement>& placements, std::vector<int32_t>* ids);
  // One tree; a scale not above 0 is drawn from the type's size and variance and written back.
  // 0 when the file is not a tree of its folder.
  int32_t addTree(const std::string& path, const float position[3], float rotation, float& scale);
  void removeTree(int32_t id);
  void moveTree(int32_t id, const float position[3], float rotation, float scale);
  // Starts the tree's fall; it leaves the id maps. The outputs are written only for a tree whose
  // type is known; the fire effect and offsets only when it burns. False for an unknown id.
  bool fellTree(int32_t id, const float direction[3], bool burn, FallReport& report);
  void getTreesInBox(const float minimum[3], const float maximum[3], std::vector<int32_t>& ids);
  // The addressable trees whose placed box the ray from origin along direction meets (ahead of
  // the origin), in id order (the output emptied first).
  void pickTrees(const float origin[3], const float direction[3], std::vector<int32_t>& ids);
  float getTreeBrightness(int32_t id);
  void setTreeBrightness(int32_t id, float value);
  float getTreeFootprint(int32_t id);
  // The base tree's box, neither scaled nor moved; nothing written for an unknown id.
  void getTreeBounds(int32_t id, float minimum[3], float maximum[3]);
  TreeInstance* findTree(int32_t id);
  ForestInfo* getForestInfo(const std::string& folder);
  // Empties both maps and destroys every group; the next id and the scene node stay.
  void clear();
  int32_t nextId() const { return m_nextId; }
  const std::vector<std::unique_ptr<ForestInfo>>& groups() const { return m_groups; }
  size_t treeCount() const { return m_ids.size(); }

  // ---- Scene (crvSpeedTreeForest_node.cpp) ----
  void createSceneNode();
  void unload();
  SpeedTreeGeometryObject* sceneNode() const { return m_sceneNode; }
  // The node's side of the pairing (the node calls it; null forgets it).
  void setSceneNode(SpeedTreeGeometryObject* node) { m_sceneNode = node; }
  void updateLighting();
  void renderMainPass(Camera1* camera);
  void renderShadowPass(Camera1* camera, bool secondKind);
  void renderReflectionPass(Camera1* camera);

  // ---- Persistence (crvSpeedTreeForest_archive.cpp) ----
  // Groups, the id map, the handle map, the scene node's reference. A load whose handles name no
  // loaded group fails the archive.
  void Serialize(kv::Archive& ar);
  void serialize(kv::Archive& ar) { Serialize(ar); }
  // Writes the snapshot unless one is held, then clears.
  void saveSnapshot();
  // Rebuilds from the snapshot and drops it; nothing without one.
  void restoreSnapshot();
  bool hasSnapshot() const { return m_snapshot != nullptr; }

  // ---- Device and engine events (crvSpeedTreeForest_device.cpp) ----
  // Takes the device with the renderer's effect pool, state manager and shadow-map answer when it
  // is the renderer's device (alone otherwise; null forgets every device object's maker); the
  // texture flip, the static shadow layer (on when the renderer has a shadow-map format) and the
  // clouds layer (on while engine flag 512 is clear).
  void setDevice(void* device);
  void setDevice(const EffectDevice& effects);
  // Device created or reset: setDevice with the event's record, then the snapshot rebuilt; lost or
  // destroyed: the snapshot written, the device objects' maker forgotten; frame move: the wind;
  // 10 and 18: the effects reloaded when their switch changes.
  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;

  // ---- Settings (crvSpeedTreeForest_settings.cpp) ----
  static bool forestsShown();
  static void setForestsShown(bool on);
  static bool treeShadows();
  static void setTreeShadows(bool on);
  // Caps every instance's level-of-detail value (1.0 best); with a forest, every renderer's cull
  // engine chooses its levels again on the next pass.
  static void setMaxLod(crvSpeedTreeForest* forest, float value);
  static float maxLod();
  // With a forest, written into every renderer's cull engine as well.
  static void setLodDistances(crvSpeedTreeForest* forest, float nearDistance, float farDistance);
  static float nearLodDistance();
  static float farLodDistance();
  // With a forest, every renderer loads its effect again.
  static void setVSShadows(crvSpeedTreeForest* forest, bool on);
  static bool getVSShadows();
  // A change rebuilds the current forest from a snapshot (renderers decide on instancing when
  // they set up their graphics); every id is kept.
  static void setInstancing(bool on);
  static bool getInstancing();
  static bool cloudsLayer();
  static void setCloudsLayer(bool on);
  static bool staticShadowLayer();
  static void setStaticShadowLayer(bool on);
  static bool debugOverlay();
  static void setDebugOverlay(bool on);
  // A base tree's shadow distance is its clip distance times this.
  static constexpr float kShadowDistanceFactor = ForestSettings::kShadowDistanceFactor;

  // Every renderer loads its effect again.
  void reloadEffects();
  // The renderers of this forest's groups, in group order.
  template <typename Visit>
  void forEachRenderer(Visit visit) {
    for (const auto& group : m_groups) {
      if (group->renderer) visit(*group->renderer);
    }
  }

 private:
  static crvSpeedTreeForest*& currentSlot();
  void enter(ForestInfo* group, uint32_t instanceId, int32_t id);
  // The group and instance of an addressable id, or false.
  bool resolve(int32_t id, TreeHandle& handle, TreeInstance*& instance);

  std::vector<std::unique_ptr<ForestInfo>> m_groups;
  SpeedTreeGeometryObject* m_sceneNode = nullptr;  // not owned; the node refers back
  std::map<int32_t, TreeHandle> m_ids;
  std::map<TreeHandle, int32_t, HandleLess> m_handles;
  int32_t m_nextId = 1;
  std::unique_ptr<kv::kvMemStream> m_snapshot;
};

}  // namespace crv
