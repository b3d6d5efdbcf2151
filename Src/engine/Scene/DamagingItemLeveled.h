#pragma once
// crv::DamagingItemLeveled: an item made of damage levels (intact, damaged, ruined, often an
// invisible last one), each a complete item of its own with a damage-percent threshold. The item
// shows exactly one level at a time by taking over that level's node trees; damage with a percent
// selects a level and switches to it, carrying over what hangs on the old level's nodes (effect
// nodes and trails, the selection ring and fire-range nodes, physics bindings). A switch to an
// invisible level (an empty item) normally waits for a 15-second fade-out, which the item
// controller advances in its update.
// Sources: DamagingItemLeveled.cpp (levels, setters, accessors, damage, fade, slots),
// DamagingItemLeveled_switch.cpp (switchLevel's hand-over).
// Rules: main thread; reference counted. The level count is fixed at construction (scripts are
// held to the DamageLevelsMax setting). The fade is display state and is not archived.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Core/Pointer.h"
#include "engine/Scene/Item.h"

namespace crv {

class DamagingItemLeveled : public Item {
 public:
  static constexpr const char* kTypeName = "class crv::DamagingItemLeveled";
  // Saved: the crv::Item part, the current level, then the levels (bound, item).
  void serialize(kv::Archive& ar) override;
  // The threshold a level starts with: it serves every percent below it.
  static constexpr float kDefaultPercentsMax = 100.0f;
  // How long the fade to an invisible level lasts, in seconds of game time.
  static constexpr float kFadeSeconds = 15.0f;
  // Items with this flag switch to an invisible level at once.
  static constexpr uint32_t EN_FLAG_SKIP_ALPHA_DEATH = 4096;
  // The class code getItemClassID answers for a level index outside the levels.
  static constexpr int32_t kNoClass = CRV_MAXCLASSID;

  struct DamageLevel {
    static constexpr const char* kTypeName = "struct crv::r_DamageInfo";
    // Archived: the bound, then the item.
    void serialize(kv::Archive& ar);
    float percentsMax = kDefaultPercentsMax;
    Pointer<Item> item;
  };
  // A fade-out in progress (active with startTime < endTime) and the damage to apply at its end.
  struct FadeState {
    bool active = false;
    DamagingItemLeveled* owner = nullptr;
    float startTime = 0.0f;
    float endTime = 0.0f;
    std::optional<crvVec3> point;
    float a = 0.0f;
    float b = 0.0f;
    float percent = 0.0f;
  };

  // n levels of {100, none}; none for n <= 0.
  explicit DamagingItemLeveled(int32_t levels = 0);
  ~DamagingItemLeveled() override;

  // ---- Slots ----
  // Disposes every level's item, lets the levels go, then the item's own dispose.
  void dispose() override;
  void clearNodeLists() override;
  void notifyDamage(const crvVec3& point, float a, float b, float percent) override;
  void setItemObjectFlag(uint32_t flags) override;
  void setItemGeometryFlag(uint32_t flags) override;
  void insertNodesTree(Node1* root) override;
  void setTransform(const crvMat34& transform) override;
  void setRotation(const crvMat33& rotation) override;
  int32_t getVariantCount() const override;
  void setVariant(int32_t index) override;
  int32_t getVariant() const override;
  // Every level item's setMaterialColors.
  virtual void setLevelsMaterialColors(const Colour* diffuse, const Colour* ambient);

  // ---- Levels set by entity scripts (stage >= 0; a stage past the last level changes nothing) ----
  // The level's item from the entity file (corvidEngCreateItem); none: "NOT LOADED ITEM STATE".
  // Stage 0 is shown at once. Each setter then updates the invalid flag: invalid while any level
  // lacks an item.
  void setDamageState(int32_t stage, const char* fileName, float percentsMax);
  // The same, the item passing through the modifier script (corvidEngModifyItem) first.
  void setModifiedDamageState(int32_t stage, const char* fileName, const char* modifierName, float percentsMax);
  // The same with a new empty item: an invisible level.
  void setDamageNotVizibleState(int32_t stage, float percentsMax);

  // ---- Level accessors (an index outside the levels logs and answers the neutral value) ----
  const char16_t* getItemName(int32_t level) const;
  int32_t getItemClassID(int32_t level) const;
  float getPercentsMax(int32_t level) const;
  void setPercentsMax(int32_t level, float value);
  // The two levels' items change places (the thresholds stay); the current level follows its item.
  void swapLevelsItems(int32_t level1, int32_t level2);
  // The first level whose threshold is at least the percent; 0 when none is.
  int32_t getLevelForPercent(float percent) const;
  // Shows the level (see DamagingItemLeveled_switch.cpp); the same index again does nothing.
  void switchLevel(int32_t index);
  // The item controller's frame: the fade's transparency, or the switch once it has run out.
  void advanceFade(float time);

  int32_t currentLevel() const { return m_currentLevel; }
  const std::vector<DamageLevel>& levels() const { return m_levels; }
  const FadeState* fade() const { return m_fade.get(); }
  bool fadeRunning() const { return m_fade != nullptr && m_fade->endTime > m_fade->startTime; }

 private:
  bool validLevel(int32_t level) const { return level >= 0 && static_cast<size_t>(level) < m_levels.size(); }
  Item* levelItem(int32_t level) const { return validLevel(level) ? m_levels[static_cast<size_t>(level)].item.get() : nullptr; }
  // Stores a made item (null: nothing) at the stage, or lets it go past the last level.
  void storeLevel(int32_t stage, Item* made, float percentsMax);
  void updateInvalidFlag();
  // Leaves the levels and the fade; the item part is left to the caller.
  void releaseLevels();

  int32_t m_currentLevel = -1;
  std::vector<DamageLevel> m_levels;
  std::unique_ptr<FadeState> m_fade;
};

}  // namespace crv
