#pragma once
// crv::GrassManager: the close-range grass of the scene. Each AddGrass call names a tuft item, a
// grass map (X8R8G8B8; blue is the density), a radius, a spacing and the sway's frequencies and
// amplitudes; the manager builds four grass bodies (one per quadrant around the camera) over one
// shared cell table, each on a global geometry node of the engine. While the main camera is less
// than 15 units above the ground, every frame each body copies the tufts near the camera into its
// mesh; effects placed on the ground remove the tufts around their point.
// Rules: main thread; one global manager (instance()), which the scene manager makes when there is
// none and deletes with itself: without a scene there is no manager. An engine event handler.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Math/crvVec.h"

namespace kv {
class Archive;
}

namespace crv {

class GrassBody;
class Shader;
class ShaderParametersSet;
class Texture;
class Vertices;

class GrassManager : public crvEventHandler {
 public:
  static constexpr const char* kTypeName = "class crv::GrassManager";
  using ClassFactoryBase = GrassManager;
  // One AddGrass call. Archived as a value (the grass initialisation record): the two names as
  // narrow texts, then radius, spacing, the frequencies and the amplitudes.
  struct Grass {
    static constexpr const char* kTypeName = "struct crv::grassInitParams";
    void serialize(kv::Archive& ar);
    std::string map;
    std::string mesh;
    float radius = 0.0f;   // "density" in the texts: how far from the camera's cell tufts are drawn
    float spacing = 0.0f;  // "dist" in the texts: a cell's edge
    float f[3] = {};
    float a[3] = {};
  };
  // A point whose grass an effect removed: x, z, radius.
  struct Removal {
    float x = 0.0f;
    float z = 0.0f;
    float radius = 0.0f;
  };
  // What one load plants from: the tuft's vertices and textures, the shader, the grass map.
  struct Sources {
    const Vertices* mesh = nullptr;
    ShaderParametersSet* meshTextures = nullptr;
    Shader* shader = nullptr;
    Texture* map = nullptr;
  };
  // The close-range grass is drawn below this height of the camera over the ground.
  static constexpr float kMaxCameraHeight = 15.0f;
  // Triangle indices one body may draw.
  static constexpr int64_t kIndexBudget = 60000;
  static constexpr int32_t kMaxAdjustments = 32768;

  GrassManager() = default;
  ~GrassManager() override;

  // The global manager, or null.
  static GrassManager* instance() { return Slot().manager.get(); }
  // Makes the global manager when there is none, owned by `owner` (the scene manager that asks).
  static void create(const void* owner = nullptr) {
    if (Slot().manager) return;
    Slot().manager = std::make_unique<GrassManager>();
    Slot().owner = owner;
  }
  // Deletes the global manager when `owner` made it: an event handler must not outlive its scene.
  static void release(const void* owner) {
    if (Slot().manager && Slot().owner == owner) destroy();
  }
  static void destroy() {
    Slot().manager.reset();
    Slot().owner = nullptr;
  }

  // Loads the grass (loadGrass) and keeps its record.
  void addGrass(const char* map, const char* mesh, float radius, float spacing, float fx, float fy, float fz,
                float ax, float ay, float az);
  // Builds the four bodies and their nodes from the files the record names (GrassManager_load.cpp);
  // logs why and makes no node when it fails.
  void loadGrass(Grass& record);
  // The part of loadGrass after the files were found: the bodies from the sources, on global
  // geometry nodes. False (logged, no node) when the map is no X8R8G8B8 picture or the set-up
  // fails. The record's radius and spacing may be adjusted to the triangle budget.
  bool plantGrass(Grass& record, const Sources& sources);
  // The triangle budget: lowers radius and raises spacing until a body's indices fit, logging the
  // first adjustment and the result; throws GrassLoadError at the loop limit.
  static void fitBudget(Grass& record, int32_t triangles);

  // Every body clears its cells around the point, which is kept.
  void removeGrassAround(float x, float z, float r);
  void registerBody(GrassBody* body);
  void unregisterBody(GrassBody* body);
  // Forgets the records, removal points and bodies (the bodies stay with their nodes).
  void clear();
  // The bodies (references: they are saved with their nodes), the removal points and the records
  // (GrassManager_archive.cpp). A load replaces all three; bodies registered meanwhile stay.
  virtual void serialize(kv::Archive& ar);

  // Frame move (4): the bodies' update while the camera is low enough; scene clean-up (13):
  // clear.
  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;

  const std::vector<Grass>& grass() const { return m_grass; }
  const std::vector<Removal>& removals() const { return m_removals; }
  const std::vector<GrassBody*>& bodies() const { return m_bodies; }

 private:
  struct Global {
    std::unique_ptr<GrassManager> manager;
    const void* owner = nullptr;  // compared only, never used
  };
  static Global& Slot() {
    static Global slot;
    return slot;
  }

  std::vector<GrassBody*> m_bodies;  // registered, not owned
  std::vector<Removal> m_removals;
  std::vector<Grass> m_grass;
};

// The effects' door: removes the grass around a point (GrassManager::removeGrassAround with 0.6
// times the radius); nothing without a manager.
void crvRemoveGrassAround(float x, float z, float radius);
// The script function's door: GrassManager::addGrass on the global manager.
void crvAddGrass(const char* map, const char* mesh, float radius, float spacing, float fx, float fy, float fz,
                 float ax, float ay, float az);

}  // namespace crv
