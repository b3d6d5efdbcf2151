#pragma once
// crv::GrassManager: the grass layers scene scripts add (a density map, a mesh, radius, spacing
// and two triples of numbers each). It keeps the records until the vegetation's grass fills it in
// place; nothing is drawn yet.
// Rules: main thread; one global manager (instance()).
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

  static GrassManager& instance() {
    static GrassManager manager;
    return manager;
  }
  void addGrass(const char* map, const char* mesh, float radius, float spacing, float fx, float fy, float fz,
                float ax, float ay, float az) {
    m_grass.push_back({map != nullptr ? map : "", mesh != nullptr ? mesh : "", radius, spacing, {fx, fy, fz},
                       {ax, ay, az}});
  }
  const std::vector<Grass>& grass() const { return m_grass; }
  void clear() { m_grass.clear(); }

 private:
  std::vector<Grass> m_grass;
};

}  // namespace crv
