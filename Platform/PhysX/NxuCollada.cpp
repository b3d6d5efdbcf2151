// The asset-stream tools' COLLADA physics reader over TinyXML: the document becomes a collection
// of bodies and constraints, instantiated with the caller's notification object. Every count is
// bounded before anything is kept and every number is parsed in the C locale.
#include <tinyxml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PhysX/NxuStream.h"
#include "platform/PhysX/PhysX.h"
#include "platform/PhysX/PhysXJoints.h"
#include "platform/PhysX/PhysXMeshes.h"

namespace NXU {

namespace {

// A kind added here needs a branch in ReadShape and a case in instantiateCollection, where `made`
// would otherwise still be null when it is dereferenced after the switch.
enum class ShapeKind { kBox, kSphere, kCapsule, kConvex };

struct ShapeData {
  ShapeKind kind = ShapeKind::kBox;
  NxVec3 size;  // box: half extents; sphere: x the radius; capsule: x the radius, y the height
  // Filled for kConvex only, in the shape's own space before `local` is applied.
  std::vector<NxVec3> vertices;
  NxMat34 local;
};

// Holds copies and no pointers into the TinyXML tree, because the document is gone once
// loadCollection returns.
struct BodyData {
  std::string name;
  // The defaults here and for the mass stand when the document leaves the element out: a moving
  // body of mass 1.
  bool dynamic = true;
  float mass = 1.0f;
  std::vector<ShapeData> shapes;
  NxMat34 pose;
};

// The ends are indices into NxuPhysicsCollection::bodies, and instantiateCollection uses the same
// indices for its actors, so the bodies must keep their order after reading.
struct ConstraintData {
  size_t first = 0;   // the reference attachment's body
  size_t second = 0;  // the other attachment's body
  NxMat34 firstFrame;
  NxMat34 secondFrame;
  // Degrees per axis of the reference frame. Both vectors start at zero, and equal ends mean a
  // locked axis, so a constraint without limits becomes a fixed joint.
  NxVec3 angularMin;
  NxVec3 angularMax;
};

// Sums the matrix's axes weighted by v and leaves out the translation, so it suits directions.
// With axisX = (0, 1, 0), the vector (1, 0, 0) becomes (0, 1, 0).
NxVec3 Rotate(const NxMat34& m, const NxVec3& v) {
  return {m.axisX.x * v.x + m.axisY.x * v.y + m.axisZ.x * v.z, m.axisX.y * v.x + m.axisY.y * v.y + m.axisZ.y * v.z,
          m.axisX.z * v.x + m.axisY.z * v.y + m.axisZ.z * v.z};
}

// The result applies b first and then a. If a turns 90 degrees about z and moves by (5, 0, 0), and
// b moves by (1, 0, 0), b's step is turned to (0, 1, 0) and the translation is (5, 1, 0).
NxMat34 Compose(const NxMat34& a, const NxMat34& b) {
  NxMat34 out;
  out.axisX = Rotate(a, b.axisX);
  out.axisY = Rotate(a, b.axisY);
  out.axisZ = Rotate(a, b.axisZ);
  const NxVec3 t = Rotate(a, b.t);
  out.t = {t.x + a.t.x, t.y + a.t.y, t.z + a.t.z};
  return out;
}

// Whitespace-separated floats; false unless exactly `count` finite values are there.
bool Floats(const TiXmlElement* element, float* out, size_t count) {
  if (element == nullptr || element->GetText() == nullptr) return false;
  std::string_view text(element->GetText());
  size_t n = 0;
  while (!text.empty()) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    // Tested before the write, so a fourth number where three are wanted fails instead of running
    // past the caller's array.
    if (n == count) return false;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts the words inf and nan as numbers, so success alone does not prove a
    // usable value.
    if (error != std::errc() || !std::isfinite(value)) return false;
    out[n++] = value;
    // A successful parse consumes at least one character, so the loop always moves forward.
    // Trailing junk such as the x in `1x` stays in the text and fails as the next number.
    text.remove_prefix(static_cast<size_t>(end - text.data()));
  }
  return n == count;
}

// At least `min` values, at most `max`; the count read.
size_t SomeFloats(const TiXmlElement* element, std::vector<float>& out, size_t max) {
  out.clear();
  if (element == nullptr || element->GetText() == nullptr) return 0;
  std::string_view text(element->GetText());
  while (!text.empty()) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    // Too many values give 0 and not a shortened list, so callers see an oversized array as an
    // error, just like a missing or malformed one.
    if (out.size() == max) return 0;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) return 0;
    out.push_back(value);
    text.remove_prefix(static_cast<size_t>(end - text.data()));
  }
  return out.size();
}

// The axis-angle rotation matrix, written as the images of the unit axes. The axis may have any
// length. For 0 0 1 with 90 degrees, c = 0, s = 1 and t = 1, which gives axisX = (0, 1, 0) and
// axisY = (-1, 0, 0).
NxMat34 AxisAngle(float x, float y, float z, float degrees) {
  NxMat34 m;
  const float length = std::sqrt(x * x + y * y + z * z);
  // A zero axis has no direction and would divide by zero below; it counts as no rotation.
  if (length == 0.0f) return m;
  x /= length;
  y /= length;
  z /= length;
  const float a = degrees * 3.14159265358979f / 180.0f;
  const float c = std::cos(a);
  const float s = std::sin(a);
  const float t = 1.0f - c;
  m.axisX = {t * x * x + c, t * x * y + s * z, t * x * z - s * y};
  m.axisY = {t * x * y - s * z, t * y * y + c, t * y * z + s * x};
  m.axisZ = {t * x * z + s * y, t * y * z - s * x, t * z * z + c};
  return m;
}

// The element's translate and rotate children, in order; false on a malformed one.
bool Transform(const TiXmlElement* element, NxMat34& out) {
  out = NxMat34();
  for (const TiXmlElement* child = element->FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement()) {
    const std::string_view name = child->Value();
    float v[4];
    if (name == "translate") {
      if (!Floats(child, v, 3)) return false;
      NxMat34 move;
      move.t = {v[0], v[1], v[2]};
      // Each child goes on the right, so it acts in the frame the earlier ones made. A 90 degree
      // turn about z followed by a move of (1, 0, 0) ends at (0, 1, 0); in the opposite order it
      // ends at (1, 0, 0). Children with other names are skipped, which lets ReadShape pass a
      // whole shape element.
      out = Compose(out, move);
    } else if (name == "rotate") {
      if (!Floats(child, v, 4)) return false;
      out = Compose(out, AxisAngle(v[0], v[1], v[2], v[3]));
    }
  }
  return true;
}

// Passes null through, so lookups can be nested without a test at each level; Floats and
// SomeFloats take the null at the end as a failure.
const TiXmlElement* Child(const TiXmlElement* element, const char* name) {
  return element != nullptr ? element->FirstChildElement(name) : nullptr;
}

// The first kind found, in the order box, sphere, capsule, convex mesh, decides the shape. False
// makes the whole document fail, not just this shape.
bool ReadShape(const TiXmlElement* shape, ShapeData& out) {
  float v[3];
  if (const TiXmlElement* box = Child(shape, "box")) {
    if (!Floats(Child(box, "half_extents"), v, 3)) return false;
    out.kind = ShapeKind::kBox;
    out.size = {v[0], v[1], v[2]};
  } else if (const TiXmlElement* sphere = Child(shape, "sphere")) {
    if (!Floats(Child(sphere, "radius"), v, 1)) return false;
    out.kind = ShapeKind::kSphere;
    out.size = {v[0], 0.0f, 0.0f};
  } else if (const TiXmlElement* capsule = Child(shape, "capsule")) {
    std::vector<float> radius;
    // The radius may have one or two values and only the first is kept: radius `0.5 0.5` with
    // height `2` gives size (0.5, 2, 0).
    if (!Floats(Child(capsule, "height"), v, 1) || SomeFloats(Child(capsule, "radius"), radius, 2) == 0) return false;
    out.kind = ShapeKind::kCapsule;
    out.size = {radius[0], v[0], 0.0f};
  } else if (const TiXmlElement* convex = Child(shape, "convex_mesh")) {
    std::vector<float> points;
    const size_t n = SomeFloats(Child(convex, "float_array"), points, 3 * kMaxConvexVertices);
    // At least three points, in whole triples: 9 or 12 numbers pass, 10 do not. The triple test
    // also keeps the reads of i + 1 and i + 2 below inside the array.
    if (n < 9 || n % 3 != 0) return false;
    out.kind = ShapeKind::kConvex;
    for (size_t i = 0; i < n; i += 3) out.vertices.push_back({points[i], points[i + 1], points[i + 2]});
  } else {
    return false;
  }
  // Components a kind does not use are still 0 and pass the sign test, so one check serves all
  // four kinds.
  return Transform(shape, out.local) && out.size.x >= 0.0f && out.size.y >= 0.0f && out.size.z >= 0.0f;
}

bool ReadBody(const TiXmlElement* element, BodyData& out) {
  const char* sid = element->Attribute("sid");
  const char* name = element->Attribute("name");
  // The name falls back to the sid and then to empty text, so building the string never meets a
  // null pointer.
  out.name = name != nullptr ? name : (sid != nullptr ? sid : "");
  const TiXmlElement* common = Child(element, "technique_common");
  if (common == nullptr) return false;
  if (const TiXmlElement* dynamic = Child(common, "dynamic"); dynamic != nullptr && dynamic->GetText() != nullptr) {
    // Only the text `false` makes the body static; a missing or empty element keeps the default.
    out.dynamic = std::string_view(dynamic->GetText()) != "false";
  }
  float mass = 0.0f;
  if (Child(common, "mass") != nullptr) {
    // Mass 0 is allowed: the body descriptor then takes the mass from the density, which
    // instantiateCollection sets to 1. A mass element that is present but unreadable fails the
    // body.
    if (!Floats(Child(common, "mass"), &mass, 1) || mass < 0.0f) return false;
    out.mass = mass;
  }
  for (const TiXmlElement* shape = common->FirstChildElement("shape"); shape != nullptr;
       shape = shape->NextSiblingElement("shape")) {
    if (out.shapes.size() == kMaxShapesPerBody) return false;
    // The shape is read straight into the vector. A failure leaves a half-read entry behind, which
    // is harmless because the caller then discards the body.
    if (!ReadShape(shape, out.shapes.emplace_back())) return false;
  }
  return !out.shapes.empty();
}

// The pose of a visual-scene node: its ancestors' transforms and its own, outermost first.
const TiXmlElement* FindById(const TiXmlElement* element, std::string_view id, int depth) {
  // The limit bounds the recursion, and a node nested deeper counts as not found.
  if (element == nullptr || depth > 64) return nullptr;
  for (const TiXmlElement* child = element->FirstChildElement("node"); child != nullptr;
       child = child->NextSiblingElement("node")) {
    const char* childId = child->Attribute("id");
    if (childId != nullptr && id == childId) return child;
    // Depth first: a node's whole subtree is searched before its next sibling, so with duplicate
    // ids the first in document order wins.
    if (const TiXmlElement* found = FindById(child, id, depth + 1)) return found;
  }
  return nullptr;
}

// False only for a malformed translate or rotate on the way to the node. A target that is missing,
// does not start with `#` or names no known node leaves the identity pose and still succeeds.
bool NodePose(const TiXmlElement* visualScenes, const char* target, NxMat34& out) {
  out = NxMat34();
  if (target == nullptr || target[0] != '#') return true;
  const std::string_view id(target + 1);
  for (const TiXmlElement* scene = Child(visualScenes, "visual_scene"); scene != nullptr;
       scene = scene->NextSiblingElement("visual_scene")) {
    const TiXmlElement* node = FindById(scene, id, 0);
    if (node == nullptr) continue;
    std::vector<const TiXmlElement*> chain;
    // Climbs from the node and stops before the visual scene, so the chain holds the node first
    // and its outermost ancestor last.
    for (const TiXmlNode* at = node; at != nullptr && at != scene; at = at->Parent()) {
      if (at->ToElement() != nullptr) chain.push_back(at->ToElement());
    }
    // Walked backwards so that ancestors apply outermost first: a parent moved by (1, 0, 0) and a
    // node moved by (0, 2, 0) give (1, 2, 0).
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      NxMat34 local;
      if (!Transform(*it, local)) return false;
      out = Compose(out, local);
    }
    return true;
  }
  return true;
}

}  // namespace

// Callers see only the forward declaration in the header and reach the contents through the
// functions below, so the members can change without touching them.
class NxuPhysicsCollection {
 public:
  std::vector<BodyData> bodies;
  std::vector<ConstraintData> constraints;
};

namespace {

// Follows each physics scene to its model instances, and each instance to its model's bodies and
// constraints. On false `out` may be partly filled, and loadCollection throws it away. Without
// visual scenes the bodies are still read, at the identity pose.
bool ReadDocument(const TiXmlElement* root, NxuPhysicsCollection& out) {
  if (root == nullptr || std::string_view(root->Value()) != "COLLADA") return false;
  const TiXmlElement* models = Child(root, "library_physics_models");
  const TiXmlElement* scenes = Child(root, "library_physics_scenes");
  const TiXmlElement* visual = Child(root, "library_visual_scenes");
  if (models == nullptr || scenes == nullptr) return false;
  for (const TiXmlElement* scene = scenes->FirstChildElement("physics_scene"); scene != nullptr;
       scene = scene->NextSiblingElement("physics_scene")) {
    for (const TiXmlElement* instance = scene->FirstChildElement("instance_physics_model"); instance != nullptr;
         instance = instance->NextSiblingElement("instance_physics_model")) {
      const char* url = instance->Attribute("url");
      // Only references into the same document are followed; `url + 1` below is the id behind the
      // `#`.
      if (url == nullptr || url[0] != '#') return false;
      const TiXmlElement* model = models->FirstChildElement("physics_model");
      while (model != nullptr && (model->Attribute("id") == nullptr || std::strcmp(model->Attribute("id"), url + 1) != 0)) {
        model = model->NextSiblingElement("physics_model");
      }
      if (model == nullptr) return false;
      // The model's bodies by sid, placed by their instances.
      std::map<std::string, size_t> bySid;
      for (const TiXmlElement* placed = instance->FirstChildElement("instance_rigid_body"); placed != nullptr;
           placed = placed->NextSiblingElement("instance_rigid_body")) {
        const char* sid = placed->Attribute("body");
        // The sid map is made anew for each model instance, so one model can be placed twice and
        // yield separate bodies. Within one instance a repeated sid fails, since constraints find
        // their bodies by it. The body limit counts across the whole document.
        if (sid == nullptr || bySid.count(sid) != 0 || out.bodies.size() == kMaxBodies) return false;
        const TiXmlElement* body = model->FirstChildElement("rigid_body");
        while (body != nullptr && (body->Attribute("sid") == nullptr || std::strcmp(body->Attribute("sid"), sid) != 0)) {
          body = body->NextSiblingElement("rigid_body");
        }
        if (body == nullptr) return false;
        BodyData data;
        if (!ReadBody(body, data) || !NodePose(visual, placed->Attribute("target"), data.pose)) return false;
        // The size before the push is the index the new body gets, so these two lines must stay in
        // this order.
        bySid[sid] = out.bodies.size();
        out.bodies.push_back(std::move(data));
      }
      for (const TiXmlElement* constraint = model->FirstChildElement("rigid_constraint"); constraint != nullptr;
           constraint = constraint->NextSiblingElement("rigid_constraint")) {
        if (out.constraints.size() == kMaxConstraints) return false;
        const TiXmlElement* reference = Child(constraint, "ref_attachment");
        const TiXmlElement* attachment = Child(constraint, "attachment");
        if (reference == nullptr || attachment == nullptr) return false;
        // Finds the body index for an attachment, written as `#sid` or plain `sid`. The pointer
        // leads into bySid, which no longer changes while the constraints are read; null means the
        // body was not placed by this instance.
        auto body = [&](const TiXmlElement* element) -> const size_t* {
          const char* name = element->Attribute("rigid_body");
          if (name == nullptr) return nullptr;
          const auto found = bySid.find(name[0] == '#' ? name + 1 : name);
          return found != bySid.end() ? &found->second : nullptr;
        };
        const size_t* first = body(reference);
        const size_t* second = body(attachment);
        // Both ends have to be placed bodies, and different ones, because a joint is refused for
        // the same actor twice.
        if (first == nullptr || second == nullptr || *first == *second) return false;
        ConstraintData data;
        data.first = *first;
        data.second = *second;
        if (!Transform(reference, data.firstFrame) || !Transform(attachment, data.secondFrame)) return false;
        // The nested lookups give null if any level is absent, and the zero limits then stay in
        // place.
        const TiXmlElement* swing = Child(Child(Child(constraint, "technique_common"), "limits"), "swing_cone_and_twist");
        if (swing != nullptr) {
          float low[3];
          float high[3];
          if (!Floats(Child(swing, "min"), low, 3) || !Floats(Child(swing, "max"), high, 3)) return false;
          data.angularMin = {low[0], low[1], low[2]};
          data.angularMax = {high[0], high[1], high[2]};
        }
        out.constraints.push_back(data);
      }
    }
  }
  return true;
}

// Turns the document's degrees into radians: 90 * kRadians is about 1.571.
constexpr float kRadians = 3.14159265358979f / 180.0f;

// TinyXML parses by recursion: documents nested deeper than this are refused before parsing.
constexpr int kMaxNesting = 128;

constexpr size_t kUtf8StepPadding = 4;

// Counts open elements by scanning for `<` without recursion itself. With a limit of 1,
// `<a><b/></a>` passes because a self-closed tag adds no level, while `<a><b></b></a>` reaches 2
// and fails.
bool NestingWithin(std::string_view text, int limit) {
  int depth = 0;
  for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    if (at + 1 >= text.size()) break;
    const char next = text[at + 1];
    if (next == '/') {
      --depth;
    } else if (next != '?' && next != '!') {
      const size_t end = text.find('>', at);
      // Text that breaks off inside a tag is not judged here; whether it is well formed is left to
      // TinyXML.
      if (end == std::string_view::npos) break;
      if (text[end - 1] != '/' && ++depth > limit) return false;
    }
  }
  return true;
}

}  // namespace

NxuPhysicsCollection* loadCollection(const char* /*name*/, NXU_FileType type, const void* memory, size_t size) {
  // The size is tested before the copy below, so an oversized document costs no memory.
  if (type != FT_COLLADA || memory == nullptr || size == 0 || size > kMaxDocumentBytes) return nullptr;
  // The caller's block need not end in a zero; the copy gives the parser its terminator and room
  // for the padding.
  std::string text(static_cast<const char*>(memory), size);
  // Has to come before Parse, since the recursion it guards against happens there.
  if (!NestingWithin(text, kMaxNesting)) return nullptr;
  // TinyXML steps over a UTF-8 character by its lead byte's length without looking at the bytes it
  // skips: a document ending in a lead byte moves it past the terminator and on through the heap.
  // Zeros after the text stop it wherever such a step lands (a step is at most 4 bytes).
  text.append(kUtf8StepPadding, '\0');
  TiXmlDocument document;
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error()) return nullptr;
  auto collection = std::make_unique<NxuPhysicsCollection>();
  // A document that reads well but places no body counts as not loadable. The unique_ptr frees the
  // partial collection on this path.
  if (!ReadDocument(document.RootElement(), *collection) || collection->bodies.empty()) return nullptr;
  // Ownership passes to the caller, who gives it back through releaseCollection.
  return collection.release();
}

void releaseCollection(NxuPhysicsCollection* collection) { delete collection; }

size_t getBodyCount(const NxuPhysicsCollection* collection) { return collection != nullptr ? collection->bodies.size() : 0; }

size_t getConstraintCount(const NxuPhysicsCollection* collection) {
  return collection != nullptr ? collection->constraints.size() : 0;
}

// Makes all the actors first and then the joints, since a constraint names its bodies by index and
// needs both ends to exist. The collection is only read, so it can be instantiated again.
bool instantiateCollection(NxuPhysicsCollection* collection, NxPhysicsSDK& sdk, NxScene* scene,
                           const NxMat34* rootPose, NXU_userNotify* notify) {
  if (collection == nullptr || scene == nullptr) return false;
  // The default notification object accepts everything, which spares a null test at every call
  // below.
  NXU_userNotify fallback;
  NXU_userNotify& to = notify != nullptr ? *notify : fallback;
  // One slot per body, left null when the notification refuses the actor or the scene cannot make
  // it, so the constraints' indices still fit.
  std::vector<NxActor*> actors(collection->bodies.size(), nullptr);
  for (size_t i = 0; i < collection->bodies.size(); ++i) {
    const BodyData& body = collection->bodies[i];
    std::vector<NxBoxShapeDesc> boxes;
    std::vector<NxSphereShapeDesc> spheres;
    std::vector<NxCapsuleShapeDesc> capsules;
    std::vector<NxConvexShapeDesc> convexes;
    std::vector<NxConvexMesh*> meshes;
    // desc.shapes holds pointers into these vectors. Room for all the shapes up front keeps them
    // from reallocating and leaving those pointers dangling.
    boxes.reserve(body.shapes.size());
    spheres.reserve(body.shapes.size());
    capsules.reserve(body.shapes.size());
    convexes.reserve(body.shapes.size());
    NxActorDesc desc;
    for (const ShapeData& shape : body.shapes) {
      NxShapeDesc* made = nullptr;
      switch (shape.kind) {
        case ShapeKind::kBox:
          made = &boxes.emplace_back();
          boxes.back().dimensions = shape.size;
          break;
        case ShapeKind::kSphere:
          made = &spheres.emplace_back();
          spheres.back().radius = shape.size.x;
          break;
        case ShapeKind::kCapsule:
          made = &capsules.emplace_back();
          capsules.back().radius = shape.size.x;
          capsules.back().height = shape.size.y;
          break;
        case ShapeKind::kConvex: {
          const std::vector<uint8_t> bytes = NxWriteCookedMesh(NX_COOKED_CONVEX, shape.vertices, {});
          NxConvexMesh* mesh = sdk.createConvexMesh({bytes.data(), bytes.size()});
          // This continues the loop over the shapes, not the switch: the actor is made without the
          // shape whose mesh failed.
          if (mesh == nullptr) continue;
          meshes.push_back(mesh);
          made = &convexes.emplace_back();
          convexes.back().meshData = mesh;
          break;
        }
      }
      made->localPose = shape.local;
      desc.shapes.push_back(made);
    }
    NxBodyDesc bodyDesc;
    bodyDesc.mass = body.mass;
    // A null body makes a static actor. bodyDesc is declared outside the condition so that it
    // still lives when createActor reads it.
    if (body.dynamic) desc.body = &bodyDesc;
    desc.density = 1.0f;
    desc.name = body.name.c_str();
    // The root pose goes on the left, so it moves the whole collection: a root at (10, 0, 0) puts
    // a body at (1, 0, 0) at (11, 0, 0).
    desc.globalPose = rootPose != nullptr ? Compose(*rootPose, body.pose) : body.pose;
    // Asked once the descriptor is complete, so the notification can change any of it before the
    // actor is made.
    if (to.NXU_preNotifyActor(desc, nullptr)) {
      actors[i] = scene->createActor(desc);
      if (actors[i] != nullptr) to.NXU_notifyActor(actors[i], nullptr);
    }
    // Drops only the SDK's hold; the actor's shapes keep their meshes. It runs after creation, and
    // also when no actor was made, so no mesh stays in the SDK's list.
    for (NxConvexMesh* mesh : meshes) sdk.releaseConvexMesh(*mesh);
  }
  for (const ConstraintData& constraint : collection->constraints) {
    NxActor* first = actors[constraint.first];
    NxActor* second = actors[constraint.second];
    // One missing actor is accepted and stays null in the descriptor; with both missing there is
    // nothing to join.
    if (first == nullptr && second == nullptr) continue;
    // Free turns (min below max) by axis of the reference frame: none fixed, one a hinge.
    const float low[3] = {constraint.angularMin.x, constraint.angularMin.y, constraint.angularMin.z};
    const float high[3] = {constraint.angularMax.x, constraint.angularMax.y, constraint.angularMax.z};
    int free = 0;
    int axis = 0;
    for (int k = 0; k < 3; ++k) {
      // Limits of (0, -30, 0) to (0, 30, 0) give one free turn and axis 1, a hinge about y. With
      // no free turn, axis stays 0 and still names a valid frame axis below.
      if (low[k] < high[k]) {
        ++free;
        axis = k;
      }
    }
    NxFixedJointDesc fixed;
    NxRevoluteJointDesc revolute;
    NxSphericalJointDesc spherical;
    // All three descriptors exist, but only the one pointed to is filled further and passed on, so
    // they must outlive the createJoint call.
    NxJointDesc* desc = &fixed;
    const NxVec3 frameAxes[3] = {constraint.firstFrame.axisX, constraint.firstFrame.axisY, constraint.firstFrame.axisZ};
    if (free == 1) {
      desc = &revolute;
      revolute.flags = NX_RJF_LIMIT_ENABLED;
      // Continuing that hinge, -30 and 30 degrees become about -0.524 and 0.524.
      revolute.limit.low.value = low[axis] * kRadians;
      revolute.limit.high.value = high[axis] * kRadians;
    } else if (free > 1) {
      desc = &spherical;
      spherical.flags = NX_SJF_TWIST_LIMIT_ENABLED | NX_SJF_SWING_LIMIT_ENABLED;
      spherical.twistLimit.low.value = low[0] * kRadians;
      spherical.twistLimit.high.value = high[0] * kRadians;
      // The swing has a single limit, so the wider of the two upper bounds is taken: 20 and 45
      // degrees give 45, about 0.785.
      spherical.swingLimit.value = std::max(high[1], high[2]) * kRadians;
    }
    // The actors are set before the anchor and axis, which are given in world space and have to be
    // related to each end's actor.
    desc->actor[0] = first;
    desc->actor[1] = second;
    // The reference frame's place and axes on its body; the other end follows from the world.
    const NxMat34 bodyPose = first != nullptr ? first->getGlobalPose() : NxMat34();
    const NxMat34 world = Compose(bodyPose, constraint.firstFrame);
    NxGetUtilLib()->NxJointDesc_SetGlobalAnchor(*desc, world.t);
    NxGetUtilLib()->NxJointDesc_SetGlobalAxis(*desc, Rotate(bodyPose, frameAxes[axis]));
    // The next axis of the same frame is perpendicular to the joint axis; the remainder wraps 2
    // round to 0.
    const NxVec3 normal = Rotate(bodyPose, frameAxes[(axis + 1) % 3]);
    for (int end = 0; end < 2; ++end) {
      if (desc->actor[end] == nullptr) {
        // An end without an actor has no frame of its own, so its normal stays in world space.
        desc->localNormal[end] = normal;
        continue;
      }
      // The world normal in the actor's frame: the transposed rotation.
      const NxMat34 pose = desc->actor[end]->getGlobalPose();
      desc->localNormal[end] = {pose.axisX.x * normal.x + pose.axisX.y * normal.y + pose.axisX.z * normal.z,
                                pose.axisY.x * normal.x + pose.axisY.y * normal.y + pose.axisY.z * normal.z,
                                pose.axisZ.x * normal.x + pose.axisZ.y * normal.y + pose.axisZ.z * normal.z};
    }
    // Comes last so that the notification sees the anchor, axis and normals as they will be used;
    // a refusal skips this joint only.
    if (!to.NXU_preNotifyJoint(*desc, nullptr)) continue;
    if (NxJoint* joint = scene->createJoint(*desc)) to.NXU_notifyJoint(joint, nullptr);
  }
  // Sent once, after the last joint, even if some actors or joints were refused or could not be
  // made.
  to.NXU_notifyScene(0, scene, nullptr);
  return true;
}

}  // namespace NXU
