#pragma once
// crv::MonoGeomNode: many small dynamic things that share one shader and one parameter set (the
// trails of one parameter set), drawn as a few large meshes. Every frame the node empties its
// buffers and lets each member append its current triangles; a buffer that holds more than
// kBodyVertexLimit vertices is closed and the next body (made on demand, at most kMaxBodies) takes
// the rest. The node draws only while trails are switched on (crv::TrailsEnabled) and it has
// content.
// Rules: main thread; reference counted. Members are not owned: a member leaves (removeMember)
// before it goes (a member destroyed first leaves on its own). The node reaches the scene through registerWithScene: a named entry of the
// scene manager's frame-update list (found again by its name) and the scene's global geometry.
#include <cstdint>
#include <vector>

#include "engine/Renderer/GeometryNode.h"

namespace crv {

class CombinedTexture;
class MonoGeomNode;
class Node1;
class SceneManager;
class Vertices;

// What a member of a mono geometry node implements: append whole triangles with their vertices
// behind the used ones of the buffer and raise its used counts. A member belongs to at most one
// node; one destroyed while it belongs to a node leaves the node's list first.
// Shows or hides trails (every mono geometry node); on by default.
void SetTrailsEnabled(bool on);
bool TrailsEnabled();

class MonoGeomMember {
 public:
  virtual void fillMesh(Vertices& vertices) = 0;
  // The node whose list holds the member, or null.
  MonoGeomNode* monoGeomNode() const { return m_monoGeomNode; }

 protected:
  MonoGeomMember() = default;
  // A copy belongs to no node; assigning keeps each side's own membership.
  MonoGeomMember(const MonoGeomMember& /*other*/) {}
  MonoGeomMember& operator=(const MonoGeomMember& /*other*/) { return *this; }
  ~MonoGeomMember();
  // Told when a node takes the member into its list (the member may hold the node from then on).
  virtual void joinedMonoNode(MonoGeomNode& /*node*/) {}

 private:
  friend class MonoGeomNode;
  MonoGeomNode* m_monoGeomNode = nullptr;  // not owned; cleared by the node when it lets go
};

class MonoGeomNode : public GeometryNode {
 public:
  static constexpr const char* kTypeName = "class crv::MonoGeomNode";
  static constexpr int32_t kMaxBodies = 10;
  // A buffer holding more used vertices than this is closed for the frame.
  static constexpr int32_t kBodyVertexLimit = 15500;

  ~MonoGeomNode() override;

  // Appends a member (a second registration is ignored; a member of another node leaves that one
  // first); removeMember takes it out again.
  void addMember(MonoGeomMember* member);
  void removeMember(MonoGeomMember* member);
  const std::vector<MonoGeomMember*>& members() const { return m_members; }

  // The frame's rebuild of the buffers from the members, in member order.
  void rebuild();
  bool hasGeometry() const { return m_hasGeometry; }
  int32_t bodiesInUse() const { return m_bodiesInUse; }

  // Body 0 while trails are on and the node has content; otherwise none.
  const GeometryBody* bodyFor(const Camera1* camera) const override;
  // What the render lists hold for the node while bodyFor offers body 0: one body of its own
  // (body 0's shader, parameters and vertices, drawn outside the sorted groups) whose drawing is
  // renderCurrentLod.
  GeometryBody* selectLodBody(Camera1* camera) override;
  // Every body in use with one shader set-up: body 0's shader for the camera's pass and quality,
  // its parameters, one effect pass, each body's used triangles. Nothing without a shader or
  // geometry.
  void renderCurrentLod(Camera1* camera, Renderer* renderer) override;
  // The geometry node's part; the member list emptied.
  void dispose() override;

  // Enters the scene under the node's name (its frame-update entry, and its global geometry
  // unless the scene graph holds it there already); leaves it again. Nothing without a scene or a
  // name.
  void registerWithScene(SceneManager* scene);
  void unregisterFromScene();
  // The node registered in the scene under exactly that name, or null.
  static MonoGeomNode* findInScene(SceneManager* scene, const char16_t* name);
  // Whether the node is the frame-update entry of a batched node: made again when the node
  // registers, so the scene file leaves it out.
  static bool isSceneEntry(const Node1* node);
  // After a scene was read: every batched node of the scene graph's global geometry registers
  // again (its frame-update entry was not saved), and lets go of the members it kept while the
  // file was read.
  static void rejoinScene(SceneManager* scene);

  // The combined texture the node owns (null by default; nothing draws with it yet). Setting one
  // deletes the one held.
  CombinedTexture* combinedTexture() const { return m_combinedTexture; }
  void setCombinedTexture(CombinedTexture* texture);

  // The geometry node's part, the members (the ones that are scene nodes, as cross references),
  // the combined texture (an owned object), whether it has geometry and the bodies in use. A load
  // takes the members in the stored order (a member joins its node) and builds the batch again
  // from them. A member read there may have been made by that read with no other holder: the node
  // keeps it alive until the read is over (releaseLoadedMembers), so a member that nothing else
  // took then goes instead of living on, unreachable.
  void serialize(kv::Archive& ar) override;
  // Lets go of the members kept since a load; one that nothing else holds goes (and leaves the
  // list). Run after a scene was read, by dispose and by the destructor.
  void releaseLoadedMembers();

 private:
  class SceneEntry;
  // registerWithScene once it is known whether the scene graph holds the node in its global
  // geometry already.
  void joinScene(SceneManager* scene, bool inGlobalGeometry);
  // Empties the list, each member told it belongs to no node.
  void forgetMembers();

  class BatchBody;

  std::vector<MonoGeomMember*> m_members;
  // The members read by the last load, held until the read is over.
  std::vector<Pointer<Object>> m_loadedMembers;
  CombinedTexture* m_combinedTexture = nullptr;  // owned
  Pointer<GeometryBody> m_batchBody;  // made on first use
  bool m_hasGeometry = false;
  int32_t m_bodiesInUse = 0;
  SceneManager* m_scene = nullptr;  // where it is registered, not owned
  SceneEntry* m_entry = nullptr;    // held by the scene's frame-update list
};

}  // namespace crv
