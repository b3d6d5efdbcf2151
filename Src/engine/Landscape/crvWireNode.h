#pragma once
// crv::crvWireNode: a bundle of sagging wires strung between two items (posts on the map). Wire k
// joins the first node of function FN_FIRE0 + k on the first item with the same node on the
// second; the node draws all wires through one vertex set with "data/shaders/wire.fx" and turns
// the colour vector of its parameter set along a fixed function of the game time, which the shader
// applies with each vertex's middle weight (0 at the ends, 1 in the middle). The wire factory
// (engine/Landscape/crvWireFactory.h) makes, refits, breaks and removes these nodes.
//
// Vertex layout, wire after wire, two vertices a point: position set 0 (the point on the sagging
// wire), normal set 0 (the wire's chord, not normalised), UV set 0 ((0, -width) and (1, +width)),
// UV set 1 ((middle weight, 0)), triangles (n, n+1, n+2) and (n+2, n+1, n+3) per piece.
// Rules: main thread; reference counted. Wire data comes from maps and saves: init refuses a
// bundle that the 16-bit indices cannot draw or whose numbers are not finite.
#include <cstdint>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/Nodes.h"

namespace kv {
class Archive;
}

namespace crv {

class crvPhysWireNode;
class Item;
class ShaderParametersSet;
class Vertices;

// The parameters of one connection.
struct WireParams_t {
  static constexpr const char* kTypeName = "struct crv::WireParams_t";
  void serialize(kv::Archive& ar);
  // Drawn width: -width and +width in UV set 0 of a point's two vertices.
  float width = 0.0f;
  // Droop per unit of length: a wire of length L hangs L * sag below its chord at the middle.
  float sag = 0.0f;
  // The longest straight piece a wire is cut into.
  float segmentLength = 1.0f;
};

// The ends of all wires between two items, appended to `out` (cleared first) as start, end,
// start, end, ...: for codes FN_FIRE0, FN_FIRE0 + 1, ... up to the first code that either item
// lacks (63 at the latest), the world translations of the first node of that code on a, then b.
void collectWireEndpoints(Item* a, Item* b, std::vector<crvVec3>& out);

class crvWireNode : public Node1 {
 public:
  static constexpr const char* kTypeName = "class crv::crvWireNode";
  static constexpr const char16_t* kShaderName = u"data/shaders/wire.fx";
  static constexpr const char16_t* kNormalMapName = u"Data/dummy/wire_n.dds";
  // The largest vertex count of one bundle: triangle corners are 16-bit.
  static constexpr int64_t kMaxVertices = 65536;

  // One wire of the bundle.
  struct OneWire {
    static constexpr const char* kTypeName = "struct crv::crvWireNode::OneWire";
    void serialize(kv::Archive& ar);
    crvVec3 start;
    crvVec3 end;
    // ceil(length / the params' segmentLength) + 1; 1 for a wire whose ends coincide.
    int32_t pointCount = 1;
    float length = 0.0f;
    // length / (pointCount - 1): the actual piece length (0 for a single point).
    float segmentLength = 0.0f;
  };

  // No items, no wires (creation by name; a load fills it).
  crvWireNode();
  // Wire i from ends[2i] to ends[2i+1] (an odd last end is dropped); the items are retained.
  crvWireNode(const WireParams_t& params, Item* a, Item* b, const std::vector<crvVec3>& ends);
  ~crvWireNode() override;

  // Parameter set, vertex set, geometry and bound. False, with one engine-log record, when the
  // shader can be neither found nor loaded, or when the data cannot make a drawable bundle (a
  // segment length that is not finite and positive, an end that is not finite, more than
  // kMaxVertices vertices).
  bool init();
  // Recomputes every wire from its ends and rewrites the vertex data; `first` adds the sets.
  bool rebuildGeometry(bool first);
  // The wires' ends (not the droop), less the node's local translation, as the geometry's box.
  void updateBound(GeometryNode* geometry);
  // Re-reads the ends from the two items and rebuilds; nothing when the items no longer give as
  // many end pairs as the node has wires, or when the moved bundle could not be drawn (logged).
  void refit();
  // Splits every wire at a cosmetic-random point into a half hanging from a and a half from b.
  void breakInto(crvPhysWireNode& a, crvPhysWireNode& b);

  // The base update, then the colour vector (w(t), 0, w(t + 1), 0) with
  // w(x) = 0.3 sin(exp(sin(x / 2))) at game time `time`.
  void update(float time, float elapsed, SceneManager* manager) override;
  void serialize(kv::Archive& ar) override;
  // After a load: a node whose geometry did not come back with it builds it again (false when
  // it cannot, as init); one whose geometry came back rewrites its vertex data from the wires,
  // which the vertex set does not save (false for wires that cannot be drawn).
  bool restoreGeometry();

  const WireParams_t& params() const { return m_params; }
  Item* itemA() const { return m_itemA.get(); }
  Item* itemB() const { return m_itemB.get(); }
  int32_t wireCount() const { return m_wireCount; }
  const std::vector<OneWire>& wires() const { return m_wires; }
  ShaderParametersSet* parameters() const { return m_parameters.get(); }
  Vertices* vertices() const { return m_vertices.get(); }

  // The colour-vector function of update.
  static float colourWave(float x);

 private:
  // A wire from its ends with the longest piece s.
  static void fit(OneWire& wire, float s);
  // False (one record naming `operation`) when the params or ends cannot make a drawable bundle.
  static bool checkBundle(const WireParams_t& params, const std::vector<OneWire>& wires, const char* operation);

  WireParams_t m_params;
  Pointer<Item> m_itemA;
  Pointer<Item> m_itemB;
  int32_t m_wireCount = 0;
  std::vector<OneWire> m_wires;
  // Held by the node's body too; counted here so that a node never points at a freed set.
  Pointer<ShaderParametersSet> m_parameters;
  Pointer<Vertices> m_vertices;
};

}  // namespace crv
