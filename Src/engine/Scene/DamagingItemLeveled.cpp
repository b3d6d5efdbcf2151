// crv::DamagingItemLeveled: the levels, their setters and accessors, damage and the fade, and the
// slots that reach the level items.
#include "engine/Scene/DamagingItemLeveled.h"

#include <string>
#include <utility>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/Timer.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/GeomNodeCollector.h"
#include "engine/Scene/EmptyItem.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/TrenchLevel.h"
#include "zorez/Text/CodePage.h"

namespace crv {

// A zero or negative count gives no levels. m_currentLevel starts at -1, for which levelItem()
// answers null, so no level is shown until a switch succeeds, normally the one made by storing
// stage 0.
DamagingItemLeveled::DamagingItemLeveled(int32_t levels)
    : m_levels(levels > 0 ? static_cast<size_t>(levels) : 0u) {
  setType(CRV_ITEM_DAMAGED_LEVELED);
}

// After dispose() the vector is already empty, so releaseLevels() finds nothing here and disposes
// no level item a second time.
DamagingItemLeveled::~DamagingItemLeveled() {
  m_fade.reset();
  releaseLevels();
}

// m_currentLevel keeps its old value; the range check in levelItem() turns it into null once the
// vector is empty.
void DamagingItemLeveled::releaseLevels() {
  for (DamageLevel& level : m_levels) {
    if (level.item) level.item->dispose();
  }
  m_levels.clear();
}

void DamagingItemLeveled::dispose() {
  releaseLevels();
  Item::dispose();
}

// Also clears the shown level's own lists. switchLevel() calls Item::clearNodeLists() by name
// instead, because m_currentLevel already points at the new level there and that level's trees are
// still to be adopted.
void DamagingItemLeveled::clearNodeLists() {
  Item::clearNodeLists();
  if (Item* current = levelItem(m_currentLevel)) current->clearNodeLists();
}

// ---- Setters ----

void DamagingItemLeveled::updateInvalidFlag() {
  // Without levels the flag stays as it was; otherwise one level lacking an item is enough to set
  // it.
  if (m_levels.empty()) return;
  bool missing = false;
  for (const DamageLevel& level : m_levels) missing = missing || !level.item;
  setInvalid(missing);
}

void DamagingItemLeveled::storeLevel(int32_t stage, Item* made, float percentsMax) {
  // A new item has no reference yet: this one keeps it, or frees it past the last level.
  const Pointer<Item> item(made);
  if (!validLevel(stage)) return;
  DamageLevel& level = m_levels[static_cast<size_t>(stage)];
  // The item must be in place before the switch below, which looks it up through levelItem(). That
  // switch preserves the invalid flag, so the callers run updateInvalidFlag() afterwards.
  level.item = item;
  level.percentsMax = percentsMax;
  if (stage == 0) switchLevel(0);
}

void DamagingItemLeveled::setDamageState(int32_t stage, const char* fileName, float percentsMax) {
  setModifiedDamageState(stage, fileName, nullptr, percentsMax);
}

void DamagingItemLeveled::setModifiedDamageState(int32_t stage, const char* fileName, const char* modifierName,
                                                 float percentsMax) {
  if (stage < 0 || fileName == nullptr) return;
  const std::u16string file = kv::NarrowToWide(fileName);
  Item* made = crv::EngineServices::callHeld<&crv::EngineServices::createItem>(u"createItem(pName)", file.c_str());
  // A failed load leaves the stage's earlier item and threshold untouched.
  if (made == nullptr) {
    crvLogOutputF(u"NOT LOADED ITEM STATE %s", file.c_str());
  } else {
    // The modifier has to run before storeLevel(), which for stage 0 can switch at once and move
    // the item's node trees into this one.
    if (modifierName != nullptr)
      crv::EngineServices::callHeld<&crv::EngineServices::modifyItem>(u"modifyItem((Item*)pItem, pName)", made,
                                                                      kv::NarrowToWide(modifierName).c_str());
    storeLevel(stage, made, percentsMax);
  }
  updateInvalidFlag();
}

void DamagingItemLeveled::setDamageNotVizibleState(int32_t stage, float percentsMax) {
  if (stage < 0) return;
  // A stage past the end is only reported here; the code carries on, and storeLevel() drops the
  // new EmptyItem without changing a level.
  if (!validLevel(stage)) {
    const int32_t last = static_cast<int32_t>(m_levels.size()) - 1;
    const char16_t* first = getItemName(0);
    if (levelItem(0) != nullptr) {
      crvLogOutputF(u"DamagingItemLeveled(with 0-level named)<%s> setNotVizibleState stage %i, but max stage is %i",
                    first != nullptr ? first : u"", stage, last);
    } else {
      crvLogOutputF(u"setNotVizibleState stage %i, but max stage is %i", stage, last);
    }
  }
  storeLevel(stage, new EmptyItem(), percentsMax);
  updateInvalidFlag();
}

// ---- Accessors ----

const char16_t* DamagingItemLeveled::getItemName(int32_t level) const {
  if (!validLevel(level)) {
    crvLogOutput(u"false && \"DamagingItemLeveled::getItemName taked invalid level index.\"");
    return nullptr;
  }
  // A valid level that has no item also answers null, but without a log line.
  const Item* item = levelItem(level);
  return item != nullptr ? item->getName() : nullptr;
}

int32_t DamagingItemLeveled::getItemClassID(int32_t level) const {
  if (!validLevel(level)) {
    crvLogOutput(u"false && \"DamagingItemLeveled::getItemClassID taked invalid level index.\"");
    return kNoClass;
  }
  const Item* item = levelItem(level);
  return item != nullptr ? item->getType() : kNoClass;
}

float DamagingItemLeveled::getPercentsMax(int32_t level) const {
  if (!validLevel(level)) {
    crvLogOutput(u"false && \"DamagingItemLeveled::getPercentsMax argument \\\"level\\\" is out of range.\"");
    return 0.0f;
  }
  return m_levels[static_cast<size_t>(level)].percentsMax;
}

void DamagingItemLeveled::setPercentsMax(int32_t level, float value) {
  if (!validLevel(level)) {
    crvLogOutput(u"false && \"DamagingItemLeveled::setPercentsMax argument \\\"level\\\" is out of range.\"");
    return;
  }
  m_levels[static_cast<size_t>(level)].percentsMax = value;
}

void DamagingItemLeveled::swapLevelsItems(int32_t level1, int32_t level2) {
  if (!validLevel(level1) || !validLevel(level2)) {
    crvLogOutput(
        u"false && \"DamagingItemLeveled::swapLevelsItems arguments \\\"level_1\\\" or \\\"level_2\\\" is out of range.\"");
    return;
  }
  std::swap(m_levels[static_cast<size_t>(level1)].item, m_levels[static_cast<size_t>(level2)].item);
  // The trees on show came from the item, so following it needs no switchLevel(): with level 0
  // shown, swapping 0 and 2 makes 2 current and leaves the picture unchanged.
  if (m_currentLevel == level1) {
    m_currentLevel = level2;
  } else if (m_currentLevel == level2) {
    m_currentLevel = level1;
  }
}

int32_t DamagingItemLeveled::getLevelForPercent(float percent) const {
  for (size_t i = 0; i < m_levels.size(); ++i) {
    // A percent equal to the threshold still belongs to the level here, unlike in notifyDamage().
    // With thresholds 30, 60 and 100, percent 30 gives level 0 here and level 1 there.
    if (m_levels[i].percentsMax >= percent) return static_cast<int32_t>(i);
  }
  return 0;
}

// ---- Damage and the fade ----

void DamagingItemLeveled::notifyDamage(const crvVec3& point, float a, float b, float percent) {
  if (m_levels.empty()) return;
  // The level serves percents strictly below its threshold.
  int32_t index = -1;
  // The first match wins, so thresholds have to rise with the index: with 60 placed before 30, the
  // second level could never be chosen.
  for (size_t i = 0; i < m_levels.size() && index < 0; ++i) {
    if (m_levels[i].percentsMax > percent) index = static_cast<int32_t>(i);
  }
  // With thresholds 30, 60 and 100, percent 45 picks level 1, while percent 100 picks none and the
  // damage is dropped.
  if (index < 0) return;
  Item* target = levelItem(index);
  if (!testFlags(EN_FLAG_SKIP_ALPHA_DEATH)) {
    const bool fading = m_fade != nullptr && m_fade->active;
    // Only a new fade starts here. Damage arriving during a fade falls through, ends it and
    // switches at once; advanceFade() relies on this to finish the fade.
    if (!fading && target != nullptr && target->getType() == CRV_ITEM_EMPTY) {
      if (!m_fade) {
        m_fade = std::make_unique<FadeState>();
        m_fade->owner = this;
      }
      m_fade->startTime = crv::getEngineTimer()->getGameTime();
      m_fade->endTime = m_fade->startTime + kFadeSeconds;
      m_fade->active = true;
      m_fade->point = point;
      m_fade->a = a;
      m_fade->b = b;
      m_fade->percent = percent;
      // The switch waits for the end of the fade.
      return;
    }
    if (m_fade) {
      m_fade->active = false;
      // Equal times make fadeRunning() false and let advanceFade() return early.
      m_fade->startTime = m_fade->endTime = 0.0f;
      setTransparency(1.0f, 0);
    }
  }
  switchLevel(index);
  // The chosen level's item gets the damage even when it was already shown and switchLevel() did
  // nothing.
  if (target != nullptr) target->notifyDamage(point, a, b, percent);
}

void DamagingItemLeveled::advanceFade(float time) {
  if (!m_fade || m_fade->endTime <= m_fade->startTime || m_fade->startTime > time) return;
  if (time <= m_fade->endTime) {
    // Squaring t makes the fade slow at first and faster towards the end. For a fade from 100 to
    // 115, time 107.5 gives t = 0.5 and transparency 0.75; time 115 gives 0.
    const float t = (time - m_fade->startTime) / (m_fade->endTime - m_fade->startTime);
    setTransparency(1.0f - t * t, 1);
    return;
  }
  // The fade is still active: the damage stops it, restores opacity and switches.
  const crvVec3 point = m_fade->point.value_or(crvVec3{});
  // The level is chosen again from the saved percent, so a threshold changed during the fade
  // counts.
  notifyDamage(point, m_fade->a, m_fade->b, m_fade->percent);
  // notifyDamage() leaves the times alone when no level matches or the skip flag is set; zeroing
  // them here keeps the next frame from finishing the same fade again.
  if (m_fade) m_fade->startTime = m_fade->endTime = 0.0f;
}

// ---- Slots reaching the level items ----

void DamagingItemLeveled::setItemObjectFlag(uint32_t flags) {
  Item::setItemObjectFlag(flags);
  // Hidden levels get the flags too, so they already carry them when a switch shows them.
  for (const DamageLevel& level : m_levels) {
    if (level.item) level.item->setItemObjectFlag(flags);
  }
}

void DamagingItemLeveled::setItemGeometryFlag(uint32_t flags) {
  Item::setItemGeometryFlag(flags);
  for (const DamageLevel& level : m_levels) {
    if (level.item) level.item->setItemGeometryFlag(flags);
  }
}

void DamagingItemLeveled::insertNodesTree(Node1* root) {
  Item::insertNodesTree(root);
  for (const DamageLevel& level : m_levels) {
    // Only trench levels take the tree, whether or not they are the one shown.
    if (TrenchLevel::from(level.item.get()) != nullptr) level.item->insertNodesTree(root);
  }
}

void DamagingItemLeveled::setTransform(const crvMat34& transform) {
  TrenchLevel* trench = TrenchLevel::from(levelItem(m_currentLevel));
  if (trench == nullptr) {
    Item::setTransform(transform);
    return;
  }
  // A trench stands upright, keeping its heading.
  const crvMat34 upright = ItemController::applyLandOrientation(transform, ItemController::kUpright);
  Item::setTransform(upright);
  // switchLevel() moved the trench's collector to this item and left the trench without one, so it
  // is lent back for the call. Hidden trenches are not moved here; switchLevel() gives them the
  // transform when they are shown.
  trench->setTransformBorrowing(upright, collector());
}

void DamagingItemLeveled::setRotation(const crvMat33& rotation) {
  Item::setRotation(rotation);
  if (TrenchLevel* trench = TrenchLevel::from(levelItem(m_currentLevel))) trench->setRotationBorrowing(rotation, collector());
}

int32_t DamagingItemLeveled::getVariantCount() const {
  const Item* current = levelItem(m_currentLevel);
  return current != nullptr ? current->getVariantCount() : 1;
}

void DamagingItemLeveled::setVariant(int32_t index) {
  // The shown geometry is this item's since the switch (the level item's collector came over with
  // its trees): it takes the variant here; the level item still keeps which one it shows.
  if (const GeomNodeCollector* own = collector()) {
    for (uint32_t i = 0; i < own->entryCount(); ++i) {
      if (GeometryNode* geometry = own->entry(i)) geometry->setClothState(index);
    }
  }
  // switchLevel() reads the old level item's variant and passes it to the next one, so the choice
  // would be lost on a switch without this call.
  if (Item* current = levelItem(m_currentLevel)) current->setVariant(index);
}

int32_t DamagingItemLeveled::getVariant() const {
  const Item* current = levelItem(m_currentLevel);
  return current != nullptr ? current->getVariant() : 0;
}

void DamagingItemLeveled::setLevelsMaterialColors(const Colour* diffuse, const Colour* ambient) {
  for (const DamageLevel& level : m_levels) {
    if (level.item) level.item->setMaterialColors(diffuse, ambient);
  }
}

}  // namespace crv
