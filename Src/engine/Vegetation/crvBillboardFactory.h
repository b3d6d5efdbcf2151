#pragma once
// crv::crvBillboardFactory: every billboard of a scene (camera-facing forest sprites standing on
// the ground, flat decals lying on the water) as a small record, grouped into lists by kind and
// texture. Each list is drawn as one crv::BillboardGeometryNode with one body whose vertices the
// factory rewrites at the end of every frame move (engine event 5) from the records inside the
// camera's four side planes: six vertices a billboard, no index set, the corner expansion left to
// the list's shader. The scene manager owns one factory; scripts add billboards (createBillboard),
// the game places, queries, removes and picks them by identifier.
// Rules: main thread; an engine event receiver. Identifiers start at 1 and are never reused,
// not even after clear. Lists are kept ordered by kind, then by texture without regard to case.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Math/crvVec.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Vegetation/BILLBOARD_INFO.h"
#include "zorez/Archive/Archive.h"

namespace crv {

class crvBillboardFactory;

// The billboard body: a plain geometry body of type code 18 drawn at priority 10.
class BillboardGeometryBody : public GeometryBody {
 public:
  static constexpr const char* kTypeName = "class crv::BillboardGeometryBody";
  static constexpr int32_t kPriority = 10;
  BillboardGeometryBody();
  void serialize(kv::Archive& ar) override;
};

// A list's geometry node: nothing while its factory is switched off or its body holds no triangle.
class BillboardGeometryNode : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::BillboardGeometryNode";
  BillboardGeometryNode() = default;
  explicit BillboardGeometryNode(crvBillboardFactory* factory) : m_factory(factory) {}
  crvBillboardFactory* factory() const { return m_factory; }
  // A released list's node may outlive its factory: it then selects nothing.
  void forgetFactory() { m_factory = nullptr; }
  // A loaded list's node draws for the factory that read it.
  void attachFactory(crvBillboardFactory* factory) { m_factory = factory; }
  const GeometryBody* bodyFor(const Camera1* camera) const override;
  void serialize(kv::Archive& ar) override;

 private:
  crvBillboardFactory* m_factory = nullptr;  // the owner, not retained
};

// One billboard. Archived as a value (the factory's BBInfo): the position, the seven floats from
// width to dv, the id, the angle, (sin, cos) as a crvVec2, the height offset and the radius.
struct BillboardRecord {
  static constexpr const char* kTypeName = "struct crv::crvBillboardFactory::BBInfo";
  void serialize(kv::Archive& ar);
  crvVec3 position;  // the foot (forest) or centre (decal); y includes heightOffset
  float width = 0.0f;
  float height = 0.0f;
  float scale = 1.0f;
  float u = 0.0f;
  float v = 0.0f;
  float du = 0.0f;
  float dv = 0.0f;
  int32_t id = 0;
  float angle = 0.0f;  // about the vertical, radians
  float sinAngle = 0.0f;
  float cosAngle = 1.0f;
  float heightOffset = 0.0f;
  float radius = 0.0f;  // scale × the larger side × 0.5
};

// A side plane of the view (n·p + d > 0 is outside).
struct BillboardPlane {
  crvVec3 n;
  float d = 0.0f;
};

class crvBillboardFactory : public crvEventHandler {
 public:
  static constexpr const char* kTypeName = "class crv::crvBillboardFactory";
  using ClassFactoryBase = crvBillboardFactory;
  static constexpr int32_t kForest = 0;       // BB_FOREST
  static constexpr int32_t kWaterDecal = 1;   // BB_WATER_DECAL
  // Engine flag 64 (water pass A off) lifts the decals by this much.
  static constexpr float kWaterPassOffLift = 0.2f;

  // A kind (an enumeration) and a name. Archived: the name first, then the kind as an enum.
  struct BBType {
    static constexpr const char* kTypeName = "struct crv::crvBillboardFactory::BBType";
    void serialize(kv::Archive& ar);
    int32_t kind = 0;
    std::u16string name;
  };
  // Smaller kind first; equal kinds by name, compared without regard to case.
  struct BBTypeCmp {
    bool operator()(const BBType& a, const BBType& b) const;
  };
  // The billboards of one kind and texture and the node that draws them.
  // Archived as an owned record: the kind as an enum, the node as a reference, the billboards.
  struct BBList {
    static constexpr const char* kTypeName = "struct crv::crvBillboardFactory::BBList";
    void serialize(kv::Archive& ar);
    int32_t type = 0;
    Pointer<BillboardGeometryNode> node;
    std::vector<BillboardRecord> billboards;  // in insertion order
    // The node leaves the scene's global geometry; the records go.
    void release();
    // Rewrites the body's vertices from the records inside every plane.
    void rebuild(const BillboardPlane (&planes)[4]);
  };
  using Lists = std::map<BBType, std::unique_ptr<BBList>, BBTypeCmp>;

  // Registers with the engine and takes the water level.
  crvBillboardFactory();
  ~crvBillboardFactory() override;

  // Event 5 rebuilds the visible billboards, event 18 takes the water level again.
  void handleEvent(int32_t kind, int32_t subCommand, void* userData) override;

  // The new billboard's identifier, 0 for an unknown kind or a list without shader.
  int32_t addBillboard(const BILLBOARD_INFO& info);
  // The list of the kind and texture, made on first use; null for an unknown kind or no shader.
  BBList* getOrCreateList(int32_t type, const std::u16string& texture);
  // Places the billboard (a decal at the water level); nothing for an unknown id.
  void setBillboardTransform(int32_t id, const crvVec3& position, float angle, float scale);
  // The placement with heightOffset taken off y; nothing written for an unknown id.
  void getBillboardTransform(int32_t id, crvVec3* position, float* angle, float* scale) const;
  // The culling radius, 1 for an unknown id.
  float getBillboardRadius(int32_t id) const;
  void removeBillboard(int32_t id);
  // The first record of the id (lists in order); false with list null and index -1.
  bool findBillboard(int32_t id, BBList** list, int32_t* index) const;
  // The identifiers the ray hits, in list and record order (the output emptied first).
  void pickBillboards(const crvVec3& origin, const crvVec3& direction, std::vector<int32_t>& ids) const;
  // Runs the description file and answers the number it left in the global "billboard" (the
  // global is cleared first), -1 without one.
  int32_t runBillboardScript(const char16_t* file);
  // Every list released and removed; lastId stays.
  void clear();
  // The running number, the update flag and the lists (crvBillboardFactory_archive.cpp); a load
  // replaces the lists and their nodes draw for this factory.
  virtual void serialize(kv::Archive& ar);

  void updateWaterLevel();
  void updateVisible();
  // The four side planes of the camera (left, right, bottom, top).
  static void sidePlanes(const crvMat34& world, float left, float right, float bottom, float top, float nearZ,
                         BillboardPlane (&planes)[4]);

  const Lists& lists() const { return m_lists; }
  int32_t lastId() const { return m_lastId; }
  bool enabled() const { return m_enabled; }
  void setEnabled(bool enabled) { m_enabled = enabled; }
  float waterLevel() const { return m_waterLevel; }

 private:
  BillboardRecord* find(int32_t id) const;

  Lists m_lists;
  int32_t m_lastId = 0;
  bool m_enabled = true;
  float m_waterLevel = 0.0f;
};

}  // namespace crv
