#pragma once
// crv::GeometryBodyClothed: a geometry body whose vertices hold several cloth states (one unit
// with different sets of equipment): each state is a range of the one index stream, a record of
// the vertices' clothParams. The body draws only the range of its current state.
// Rules: main thread; reference counted.
#include <cstdint>

#include "engine/Renderer/GeometryNode.h"

namespace crv {

class GeometryBodyClothed : public GeometryBody {
 public:
  static constexpr const char* kTypeName = "class crv::GeometryBodyClothed";
  // Saved: the crv::GeometryBody part, then the cloth state (uint32).
  void serialize(kv::Archive& ar) override;

  // Vertices without cloth records get one over all their triangles (logged: a clothed body
  // over plain vertices costs a state switch for nothing).
  void setVertices(Vertices* set) override;
  void render(Camera1* camera, Renderer* renderer) override;
  void drawAllPasses(Renderer* renderer) override;
  void drawInPass(Renderer* renderer) override;
  // A state outside the records changes nothing.
  void setClothState(int32_t index) override;
  // The records of the vertices; 1 without vertices.
  int32_t getClothStateCount() const override;
  int32_t clothState() const { return m_clothState; }

 private:
  // The first index and triangle count of the current state (all triangles without a record).
  void stateRange(int32_t& first, int32_t& count) const;

  int32_t m_clothState = 0;
};

}  // namespace crv
