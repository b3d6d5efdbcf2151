#pragma once
// crv::ScytheScene: an item's physics description in the Scythe physics scene format (".phs"): a
// plain little-endian sequence of a float version, then the lists of actors (each with its shapes,
// attachment points and auxiliary records), skeleton points, joints, extended joints and the loose
// shapes, points and auxiliary records. Fields newer than the file's version keep their defaults.
// Rules: main thread; the scene owns every record; counts and string lengths are bounded by the
// bytes left before anything is allocated, and a file that breaks a bound is refused whole (an
// empty scene, one error record).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Math/crvVec.h"

namespace crv {

// The format versions, compared as floats: a field of version V exists when the stored version is
// at least float(V).
namespace ScytheVersion {
constexpr float k1_1 = 1.1f;
constexpr float k1_2 = 1.2f;
constexpr float k1_3 = 1.3f;
constexpr float k1_4 = 1.4f;
}  // namespace ScytheVersion

// Three vectors, the images of the local X, Y and Z axes (the rotation's columns).
struct ScytheAxes {
  crvVec3 x{1.0f, 0.0f, 0.0f};
  crvVec3 y{0.0f, 1.0f, 0.0f};
  crvVec3 z{0.0f, 0.0f, 1.0f};
};

// A fixed text field: zero-filled, the text up to its first NUL.
template <size_t N>
struct ScytheText {
  std::array<char, N> bytes{};
  std::string_view view() const {
    size_t n = 0;
    while (n < N && bytes[n] != '\0') ++n;
    return {bytes.data(), n};
  }
  void assign(std::string_view text) {
    bytes.fill('\0');
    for (size_t i = 0; i < text.size() && i < N; ++i) bytes[i] = text[i];
  }
};

struct ScytheMeshBlock {
  bool convex = false;
  std::vector<crvVec3> vertices;
  std::vector<crvVec3> vertices2;  // kept, not interpreted
  std::vector<std::array<uint16_t, 3>> triangles;
  bool doubleSided = false;
  bool smoothSphereCollisions = false;
};

// Shape types; any other value is a box.
enum ScytheShapeType : int32_t { kScytheSphere = 4, kScytheCapsule = 5, kScytheMesh = 9 };

struct ScytheShapeRecord {
  ScytheAxes axes;
  crvVec3 position;
  int32_t type = 0;
  std::array<uint8_t, 32> reserved{};
  int32_t reserved2 = 0;
  // Box: full extents; sphere: x the diameter; capsule: x the diameter, y the height.
  crvVec3 size;
  int32_t materialIndex = 0;
  float density = 0.0f;
  float mass = 0.0f;
  float skinWidth = 0.0f;
  ScytheText<400> name;
  ScytheText<400> meshFile;
  uint8_t reserved3 = 0;
  bool hasMesh = false;
  bool hasMeshBlock = false;
  ScytheMeshBlock mesh;  // meaningful when hasMeshBlock
  bool fluidDrain = false;
  std::array<uint8_t, 3> reserved4{};
};

// An attachment point (after an actor or in the loose list) or a skeleton point.
struct ScythePointRecord {
  ScytheAxes axes;
  crvVec3 position;
  int32_t kind = 0;
  std::array<uint8_t, 32> reserved{};
  ScytheText<200> name;
  crvVec3 extra;  // kept, not interpreted
};
using ScytheAttachmentRecord = ScythePointRecord;
using ScytheSkeletonRecord = ScythePointRecord;

// 124 bytes that nothing interprets.
struct ScytheAuxRecord {
  std::array<uint8_t, 124> bytes{};
};

struct ScytheActorRecord {
  int32_t reserved = 0;
  crvVec3 position;
  int32_t kind = 0;
  std::array<uint8_t, 4> reserved2{};
  bool isStatic = false;
  float density = 1.0f;
  float angularDamping = 0.05f;
  float linearDamping = 0.0f;
  std::array<uint8_t, 32> reserved3{};
  float mass = 0.0f;
  float sleepLinearVelocity = -1.0f;
  float sleepAngularVelocity = -1.0f;
  crvVec3 massCentre;
  ScytheAxes massAxes;
  bool useMassCentre = false;
  ScytheText<300> name;
  bool noFluidCollision = false;
  bool noGravity = false;
  int32_t solverIterations = 4;
  int32_t skeletonIndex = -1;
  ScytheText<300> boneName;
  crvVec3 bindPosition;
  ScytheAxes bindAxes;
  bool bindFlag = false;
  std::vector<ScytheShapeRecord> shapes;
  std::vector<ScytheAttachmentRecord> attachments;
  std::vector<ScytheAuxRecord> auxiliaries;

  ScytheActorRecord() { name.assign("Actor"); }
};

// Joint kinds of the type field; other values create no joint.
enum ScytheJointType : int32_t {
  kScytheRevolute = 1,
  kScytheSpherical = 2,
  kScytheCylindrical = 3,
  kScythePrismatic = 4,
  kScytheFixed = 5,
  kScytheDistance = 6,
  kScythePointOnLine = 7,
};

// One joint as its 612 raw bytes (only the first 312 exist before 1.2), read through accessors
// at the record's fixed offsets.
struct ScytheJointRecord {
  static constexpr size_t kSize = 612;
  static constexpr size_t kOldSize = 312;
  static constexpr size_t kNameOffset = 312;
  static constexpr size_t kNameSize = 300;
  std::array<uint8_t, kSize> bytes{};

  float floatAt(size_t offset) const;
  int32_t intAt(size_t offset) const;
  bool flagAt(size_t offset) const { return bytes[offset] != 0; }
  crvVec3 vecAt(size_t offset) const { return {floatAt(offset), floatAt(offset + 4), floatAt(offset + 8)}; }
  void setFloat(size_t offset, float value);
  void setInt(size_t offset, int32_t value);
  void setName(std::string_view name);

  crvVec3 anchor() const { return vecAt(0); }
  crvVec3 normal() const { return vecAt(12); }
  crvVec3 axis() const { return vecAt(24); }
  int32_t type() const { return intAt(48); }
  // Revolute and spherical: high angle, low angle (degrees), swing (spherical); distance: the
  // maximum and minimum distance.
  float limit1() const { return floatAt(88); }
  float limit2() const { return floatAt(92); }
  float limit3() const { return floatAt(96); }
  bool limitsEnabled() const { return flagAt(104); }
  int32_t secondActor() const { return intAt(108); }
  int32_t firstActor() const { return intAt(112); }
  float maxForce() const { return floatAt(116); }
  float maxTorque() const { return floatAt(120); }
  bool collisionEnabled() const { return flagAt(124); }
  int32_t projectionMode() const { return intAt(220); }
  float projectionDistance() const { return floatAt(224); }
  float projectionAngle() const { return floatAt(228); }
  bool motorEnabled() const { return flagAt(248); }
  float motorVelocity() const { return floatAt(252); }
  float motorForce() const { return floatAt(256); }
  bool springEnabled() const { return flagAt(264); }
  float springTarget() const { return floatAt(268); }
  float springConstant() const { return floatAt(272); }
  float springDamper() const { return floatAt(276); }
  bool swingSpringEnabled() const { return flagAt(280); }
  float swingSpringTarget() const { return floatAt(284); }
  float swingSpringConstant() const { return floatAt(288); }
  float swingSpringDamper() const { return floatAt(292); }
  bool jointSpringEnabled() const { return flagAt(296); }
  float jointSpringTarget() const { return floatAt(300); }
  float jointSpringConstant() const { return floatAt(304); }
  float jointSpringDamper() const { return floatAt(308); }
  std::string_view name() const;
};

// A joint with 296 further bytes; read and kept, never instantiated.
struct ScytheJointExRecord {
  static constexpr size_t kSize = 908;
  std::array<uint8_t, kSize> bytes{};
};

class ScytheFileStream;

class ScytheScene {
 public:
  static constexpr float kNewVersion = 1.4f;

  // Reads the file (a resource path of the engine file system) into this fresh scene. False for a
  // file that cannot be opened or is refused (one error record): the scene is left empty.
  bool load(const char* path);
  // The same over bytes in memory (what the file reader hands on); no bytes load as an empty scene.
  bool loadFromMemory(const uint8_t* data, size_t size);

  float version = kNewVersion;
  std::vector<ScytheActorRecord> actors;
  std::vector<ScytheSkeletonRecord> skeletons;
  std::vector<ScytheJointRecord> joints;
  std::vector<ScytheJointExRecord> jointsEx;
  std::vector<ScytheShapeRecord> shapes;
  std::vector<ScytheAttachmentRecord> points;
  std::vector<ScytheAuxRecord> auxiliaries;

 private:
  bool read(ScytheFileStream& stream);
  void clear();
};

}  // namespace crv
