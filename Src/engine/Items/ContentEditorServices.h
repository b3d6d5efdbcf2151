#pragma once
// The interface objects the content-editor host hands to its library besides the item loader:
// the scene (sun, shadows, loading an item file as the scene), text drawing, available memory,
// and the forwarder of engine events to the library.
// Rules: main thread; made when the library is attached, deleted when it is released.
#include <cstdint>

#include "engine/Core/crvEventHandler.h"
#include "engine/Items/ContentEditorInterfaces.h"

namespace crv {

class ContSceneInterface : public sceneInterface {
 public:
  ~ContSceneInterface() override = default;
  bool loadScene(const char16_t* path) override;
  void setSunDiffuse(float r, float g, float b) override;
  void getSunDiffuse(float& r, float& g, float& b) override;
  void setSunAmbient(float r, float g, float b) override;
  void getSunAmbient(float& r, float& g, float& b) override;
  float getSunAzimuth() override;
  void setSunAzimuth(float degrees) override;
  float getShadowDarkMin() override;
  void setShadowDarkMin(float value) override;
  float getSunElevation() override;
  void setSunElevation(float degrees) override;
  void enableStaticShadows() override;
};

class CRenderInterface final : public RenderInterface {
 public:
  void drawText(int32_t font, const char16_t* text, int32_t x, int32_t y, uint32_t colour) override;
};

class CGlobalMemoryUsageInterface : public globalMemoryUsageInterface {
 public:
  ~CGlobalMemoryUsageInterface() override = default;
  // What the renderer's device reports (Renderer::availableTextureMemory); 0 without one.
  uint64_t getAvailableTextureMemory() override;
  uint64_t getAvailableVirtualMemory() override;
};

// Engine event 4 (frame move) reaches the library as message 10, event 20 (interface drawing) as
// message 9; every other event is ignored.
class EventHandler : public crvEventHandler {
 public:
  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;
};

}  // namespace crv
