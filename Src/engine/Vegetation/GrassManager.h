#pragma once
// crv::GrassManager: the grass layers scene scripts add (a density map, a mesh, radius, spacing
// and two triples of numbers each). It keeps the records until the vegetation's grass fills it in
// place; nothing is drawn yet.
// Rules: main thread; one global manager (instance()), which the scene manager makes when there is
// none and deletes with itself: without a scene there is no manager.
#include <memory>
#include <string>
#include <vector>

namespace crv {

class GrassManager {
 public:
  struct Grass {
    std::string map;
    std::string mesh;
    float radius = 0.0f;
    float spacing = 0.0f;
    float f[3] = {};
    float a[3] = {};
  };

  // The global manager, or null.
  static GrassManager* instance() { return Slot().get(); }
  // Makes the global manager when there is none.
  static void create() {
    if (!Slot()) Slot() = std::make_unique<GrassManager>();
  }
  static void destroy() { Slot().reset(); }
  void addGrass(const char* map, const char* mesh, float radius, float spacing, float fx, float fy, float fz,
                float ax, float ay, float az) {
    m_grass.push_back({map != nullptr ? map : "", mesh != nullptr ? mesh : "", radius, spacing, {fx, fy, fz},
                       {ax, ay, az}});
  }
  const std::vector<Grass>& grass() const { return m_grass; }
  void clear() { m_grass.clear(); }

 private:
  static std::unique_ptr<GrassManager>& Slot() {
    static std::unique_ptr<GrassManager> slot;
    return slot;
  }

  std::vector<Grass> m_grass;
};

}  // namespace crv
