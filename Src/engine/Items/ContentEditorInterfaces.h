#pragma once
// The abstract classes through which the optional content-editor library sees the game: every
// operation pure except the destructors. The library calls them by their place in each class's
// table of virtual operations, so the order of the declarations below is binding: never insert,
// remove or reorder one (add new operations only to the implementations, after these).
// Rules: main thread; the game owns every object handed out; text is UTF-16.
#include <cstdint>

namespace crv {
class GeometryBody;
class GeometryNode;
class Node1;
}  // namespace crv

// The library's animation visitor: the game calls only the second operation.
class animationsEnumeratorInterface {
 public:
  virtual ~animationsEnumeratorInterface() = default;
  virtual void animation(const char16_t* trackFile, const char16_t* animationName, int32_t index) = 0;
};

// One engine item as the library inspects and edits it (65 operations with the destructor).
class itemInterface {
 public:
  virtual ~itemInterface() = default;
  virtual const char16_t* getName() = 0;
  virtual void lookAtItem() = 0;
  virtual float getDistanceFromCamera() = 0;
  virtual void moveForward() = 0;
  virtual void moveBackward() = 0;
  virtual void moveLeft() = 0;
  virtual void moveRight() = 0;
  virtual void turnPlus() = 0;
  virtual void turnMinus() = 0;
  virtual uint32_t getVerticesMemory() = 0;
  virtual uint32_t getTexturesMemory() = 0;
  virtual uint32_t getTexturesMemoryAllLevels() = 0;
  virtual uint32_t getVerticesMemoryAllLevels() = 0;
  virtual bool enumerateAnimations(animationsEnumeratorInterface* callback) = 0;
  virtual bool enumerateFileAnimations(void* ignored, const char16_t* path, animationsEnumeratorInterface* callback) = 0;
  virtual bool setAnimationTrack(const char16_t* trackName, int32_t mode) = 0;
  virtual bool hasAnimationsForNodes(const char16_t* path) = 0;
  virtual bool playAnimation(const char16_t* fileName, const char16_t* animationName) = 0;
  virtual int32_t getRootNodesCount() = 0;
  virtual crv::Node1* getRootNode(int32_t index) = 0;
  virtual int32_t getChildrenCount(crv::Node1* node) = 0;
  virtual crv::Node1* getChild(crv::Node1* node, int32_t index) = 0;
  virtual const char16_t* getNodeName(crv::Node1* node) = 0;
  virtual int32_t getVariantsCount() = 0;
  virtual void setVariant(int32_t variant) = 0;
  virtual int32_t getVariant() = 0;
  virtual int32_t getNodeGeometriesCount(crv::Node1* node) = 0;
  virtual int32_t getGeometryNodesCount() = 0;
  virtual crv::GeometryNode* getNodeGeometry(crv::Node1* node, int32_t index) = 0;
  virtual crv::GeometryNode* getGeometryNode(int32_t index) = 0;
  virtual const char16_t* getGeometryNodeName(crv::GeometryNode* gnode) = 0;
  virtual int32_t getBodiesCount(crv::GeometryNode* gnode) = 0;
  virtual void duplicateBody(crv::GeometryNode* gnode, int32_t index) = 0;
  virtual void removeBody(crv::GeometryNode* gnode, int32_t index) = 0;
  virtual crv::GeometryBody* getBody(crv::GeometryNode* gnode, int32_t index) = 0;
  virtual float getBodyDistance(crv::GeometryNode* gnode, int32_t index) = 0;
  virtual void setBodyDistance(crv::GeometryNode* gnode, int32_t index, float distance) = 0;
  virtual const char16_t* getBodyName(crv::GeometryBody* body) = 0;
  virtual const char16_t* getVerticesName(crv::GeometryBody* body) = 0;
  virtual const char16_t* getShaderParametersSetName(crv::GeometryBody* body) = 0;
  virtual const char16_t* getShaderName(crv::GeometryBody* body) = 0;
  virtual int32_t getClothParamsCount(crv::GeometryBody* body) = 0;
  virtual int32_t getTextureSlotsCount() = 0;
  virtual const char16_t* getTextureNameBySlotName(crv::GeometryBody* body, const char16_t* slotName) = 0;
  virtual const char16_t* getTextureName(crv::GeometryBody* body, int32_t slot) = 0;
  virtual float getGlossValue(crv::GeometryBody* body) = 0;
  virtual void setGlossValue(crv::GeometryBody* body, float value) = 0;
  virtual void setTexture(crv::GeometryBody* body, const char16_t* slotName, const char16_t* fileName) = 0;
  // A place in the table that does nothing (kept so the operations after it stay where they are).
  virtual void reserved(crv::GeometryBody* body, const char16_t* text) = 0;
  virtual bool setShader(crv::GeometryBody* body, const char16_t* name) = 0;
  virtual int32_t getRenderPriorityLevelsCount() = 0;
  virtual const char* getRenderPriorityLevelName(int32_t level) = 0;
  virtual void setBodyRenderPriorityLevel(crv::GeometryBody* body, int32_t level) = 0;
  virtual int32_t getBodyRenderPriorityLevel(crv::GeometryBody* body) = 0;
  virtual bool hasTwoUVSets(crv::GeometryBody* body) = 0;
  virtual int32_t getDamageLevel() = 0;
  virtual int32_t getDamageLevelsCount() = 0;
  virtual float getPercentsMax(int32_t level) = 0;
  virtual const char16_t* getLevelItemName(int32_t level) = 0;
  virtual void selectDamageLevel(int32_t level) = 0;
  virtual void swapLevelsItems(int32_t level1, int32_t level2) = 0;
  virtual void setDamageNotVizibleState(int32_t level, float percents) = 0;
  virtual void setPercentsMax(int32_t level, float value) = 0;
  virtual bool exportAsLua(const char16_t* path) = 0;
};

// Measurements of one load: virtual memory taken (bytes) and the program allocator's growth.
struct ItemLoadStatistics {
  int64_t virtualMemory = 0;
  int32_t allocatorGrowth = 0;
};
// Of a batch: the same for the whole batch, then the means per copy (times 0.002, 500 copies).
struct BatchLoadStatistics {
  int64_t virtualMemory = 0;
  int32_t allocatorGrowth = 0;
  float virtualMemoryPerCopy = 0.0f;
  float allocatorGrowthPerCopy = 0.0f;
};

class ItemBatch {
 public:
  virtual ~ItemBatch() = default;
  virtual int32_t size() = 0;
  virtual itemInterface* getItem(int32_t index) = 0;
};

class itemLoaderInterface {
 public:
  virtual ~itemLoaderInterface() = default;
  virtual itemInterface* loadItem(const char16_t* path, ItemLoadStatistics* statistics) = 0;
  virtual void releaseItem(itemInterface* item) = 0;
  virtual ItemBatch* loadBatch(const char16_t* path, BatchLoadStatistics* statistics) = 0;
  virtual void releaseBatch(ItemBatch* batch) = 0;
};

class sceneInterface {
 public:
  virtual ~sceneInterface() = default;
  virtual bool loadScene(const char16_t* path) = 0;
  virtual void setSunDiffuse(float r, float g, float b) = 0;
  virtual void getSunDiffuse(float& r, float& g, float& b) = 0;
  virtual void setSunAmbient(float r, float g, float b) = 0;
  virtual void getSunAmbient(float& r, float& g, float& b) = 0;
  virtual float getSunAzimuth() = 0;
  virtual void setSunAzimuth(float degrees) = 0;
  virtual float getShadowDarkMin() = 0;
  virtual void setShadowDarkMin(float value) = 0;
  virtual float getSunElevation() = 0;
  virtual void setSunElevation(float degrees) = 0;
  virtual void enableStaticShadows() = 0;
};

// No virtual destructor: the library never deletes it.
class RenderInterface {
 public:
  virtual void drawText(int32_t font, const char16_t* text, int32_t x, int32_t y, uint32_t colour) = 0;

 protected:
  ~RenderInterface() = default;
};

class globalMemoryUsageInterface {
 public:
  virtual ~globalMemoryUsageInterface() = default;
  virtual uint64_t getAvailableTextureMemory() = 0;
  virtual uint64_t getAvailableVirtualMemory() = 0;
};

class memoryStatisticsReporterInterface {
 public:
  virtual ~memoryStatisticsReporterInterface() = default;
  virtual bool writeReport(const char16_t* listPath) = 0;
};
