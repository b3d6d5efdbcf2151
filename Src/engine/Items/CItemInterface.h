#pragma once
// crv::CItemInterface: the game's side of the content-editor library's itemInterface for one
// engine item: placement toward the camera, the node tree, geometry nodes and their bodies,
// materials, textures, priorities, animations, damage levels, memory and the Lua export.
// Sources by task: CItemInterface.cpp (placement, nodes, bodies, materials, levels, memory),
// CItemInterface_animations.cpp, CItemInterface_export.cpp (exportAsLua).
// Rules: main thread. The item is held by a counted reference but never removed or disposed here:
// the item loader takes it out of the scene when the interface is released. Misuse (a null node,
// gnode or body, a level out of range) is reported through the engine log and answered with an
// empty value.
#include <cstdint>

#include "engine/Core/Pointer.h"
#include "engine/Items/ContentEditorInterfaces.h"

namespace crv {

class Item;

class CItemInterface : public itemInterface {
 public:
  explicit CItemInterface(Item* item);
  ~CItemInterface() override;

  Item* item() const { return m_item.get(); }

  const char16_t* getName() override;
  void lookAtItem() override;
  float getDistanceFromCamera() override;
  void moveForward() override;
  void moveBackward() override;
  void moveLeft() override;
  void moveRight() override;
  void turnPlus() override;
  void turnMinus() override;
  uint32_t getVerticesMemory() override;
  uint32_t getTexturesMemory() override;
  uint32_t getTexturesMemoryAllLevels() override;
  uint32_t getVerticesMemoryAllLevels() override;
  bool enumerateAnimations(animationsEnumeratorInterface* callback) override;
  bool enumerateFileAnimations(void* ignored, const char16_t* path, animationsEnumeratorInterface* callback) override;
  bool setAnimationTrack(const char16_t* trackName, int32_t mode) override;
  bool hasAnimationsForNodes(const char16_t* path) override;
  bool playAnimation(const char16_t* fileName, const char16_t* animationName) override;
  int32_t getRootNodesCount() override;
  Node1* getRootNode(int32_t index) override;
  int32_t getChildrenCount(Node1* node) override;
  Node1* getChild(Node1* node, int32_t index) override;
  const char16_t* getNodeName(Node1* node) override;
  int32_t getVariantsCount() override;
  void setVariant(int32_t variant) override;
  int32_t getVariant() override;
  int32_t getNodeGeometriesCount(Node1* node) override;
  int32_t getGeometryNodesCount() override;
  GeometryNode* getNodeGeometry(Node1* node, int32_t index) override;
  GeometryNode* getGeometryNode(int32_t index) override;
  const char16_t* getGeometryNodeName(GeometryNode* gnode) override;
  int32_t getBodiesCount(GeometryNode* gnode) override;
  void duplicateBody(GeometryNode* gnode, int32_t index) override;
  void removeBody(GeometryNode* gnode, int32_t index) override;
  GeometryBody* getBody(GeometryNode* gnode, int32_t index) override;
  float getBodyDistance(GeometryNode* gnode, int32_t index) override;
  void setBodyDistance(GeometryNode* gnode, int32_t index, float distance) override;
  const char16_t* getBodyName(GeometryBody* body) override;
  const char16_t* getVerticesName(GeometryBody* body) override;
  const char16_t* getShaderParametersSetName(GeometryBody* body) override;
  const char16_t* getShaderName(GeometryBody* body) override;
  int32_t getClothParamsCount(GeometryBody* body) override;
  int32_t getTextureSlotsCount() override;
  const char16_t* getTextureNameBySlotName(GeometryBody* body, const char16_t* slotName) override;
  const char16_t* getTextureName(GeometryBody* body, int32_t slot) override;
  float getGlossValue(GeometryBody* body) override;
  void setGlossValue(GeometryBody* body, float value) override;
  void setTexture(GeometryBody* body, const char16_t* slotName, const char16_t* fileName) override;
  void reserved(GeometryBody* body, const char16_t* text) override;
  bool setShader(GeometryBody* body, const char16_t* name) override;
  int32_t getRenderPriorityLevelsCount() override;
  const char* getRenderPriorityLevelName(int32_t level) override;
  void setBodyRenderPriorityLevel(GeometryBody* body, int32_t level) override;
  int32_t getBodyRenderPriorityLevel(GeometryBody* body) override;
  bool hasTwoUVSets(GeometryBody* body) override;
  int32_t getDamageLevel() override;
  int32_t getDamageLevelsCount() override;
  float getPercentsMax(int32_t level) override;
  const char16_t* getLevelItemName(int32_t level) override;
  void selectDamageLevel(int32_t level) override;
  void swapLevelsItems(int32_t level1, int32_t level2) override;
  void setDamageNotVizibleState(int32_t level, float percents) override;
  void setPercentsMax(int32_t level, float value) override;
  bool exportAsLua(const char16_t* path) override;

  // Not part of itemInterface (after its operations): the EN_PRIOR_ identifier of a level.
  virtual const char* getRenderPriorityLevelIdentifier(int32_t level);

 private:
  // Each damage level selected in turn, `measure` summed, the current level selected again.
  uint32_t sumOverDamageLevels(uint32_t (CItemInterface::*measure)());
  // The item moved on the ground by (dx, dz), its rotation aligned to the terrain there.
  void moveOnGround(float dx, float dz);
  void turn(float angle);

  Pointer<Item> m_item;
};

}  // namespace crv
