// The Scythe scene reader: the version, then every list after its count, each field as the
// file's version allows. A count or a string length that is negative or cannot fit in the bytes
// left refuses the whole file, so no allocation is sized by an unchecked number.
#include <cstring>
#include <string>

#include "engine/Physics/ScytheFileStream.h"
#include "engine/Physics/ScytheScene.h"
#include "zorez/Log/kvLog.h"

namespace crv {
namespace {

// The fewest bytes a record can take at a version: its fixed fields and empty strings and lists.
size_t MinActorBytes(float version) {
  // The fixed fields ReadActor() reads at any version, the three counts included. The additions
  // below follow its version tests, a text counting as its 4-byte length: 142 bytes at 1.1, 148 at
  // 1.2, 152 at 1.3 and 209 at 1.4. A field added to ReadActor() must be added here too.
  size_t n = 141;
  if (version >= ScytheVersion::k1_1) n += 1;
  if (version >= ScytheVersion::k1_2) n += 4 + 2;
  if (version >= ScytheVersion::k1_3) n += 4;
  if (version >= ScytheVersion::k1_4) n += 4 + 4 + 12 + 36 + 1;
  return n;
}
size_t MinShapeBytes(float version) { return version >= ScytheVersion::k1_2 ? 126 + 4 + 4 : 126; }
// Axes 36, position 12, kind 4, reserved 32, the name's length 4 and extra 12.
constexpr size_t kMinPointBytes = 100;
constexpr size_t kAuxBytes = sizeof(ScytheAuxRecord);
static_assert(kAuxBytes == 124);

// One pass over the stream; the first refusal stops it and names the reason.
class Reader {
 public:
  explicit Reader(ScytheFileStream& stream) : m_in(stream) {}

  const char* refusal() const { return m_refusal; }
  bool refused() const { return m_refusal != nullptr; }

  template <typename T>
  void value(T& target) {
    // Copies the bytes as they lie, so T must have the width the file stores and the host its byte
    // order. After a refusal the target keeps its value, which lets callers read on without
    // testing each field.
    if (refused()) return;
    m_in.read(&target, sizeof(T));
  }
  void flag(bool& target) {
    // Goes through a byte because the file may hold values other than 0 and 1, which must not be
    // copied into a bool. A failed read keeps the default.
    uint8_t byte = 0;
    if (!refused() && m_in.read(&byte, 1)) target = byte != 0;
  }
  void bytes(void* target, size_t n) {
    if (!refused()) m_in.read(target, n);
  }
  void vec(crvVec3& v) {
    value(v.x);
    value(v.y);
    value(v.z);
  }
  void axes(ScytheAxes& a) {
    vec(a.x);
    vec(a.y);
    vec(a.z);
  }
  // A counted text into its field: the field is zero-filled, then takes what fits of the text;
  // the rest of an overlong text is read past.
  template <size_t N>
  void text(ScytheText<N>& field) {
    int32_t length = 0;
    if (refused() || !m_in.read(&length, sizeof(length))) return;
    // The sign is tested before the cast, which would turn a negative length into a huge one.
    if (length < 0 || static_cast<size_t>(length) > m_in.remaining()) {
      refuse("a string length beyond the file");
      return;
    }
    // Reached only with a valid length: a length of 0 clears a default such as "Actor", while a
    // length that could not be read leaves it standing.
    field.bytes.fill('\0');
    const size_t kept = static_cast<size_t>(length) < N ? static_cast<size_t>(length) : N;
    m_in.read(field.bytes.data(), kept);
    // Keeps the stream on the next field. A text of 350 bytes for a 300-byte field stores 300 and
    // skips 50; the field then has no NUL and view() stops at its size.
    m_in.skip(static_cast<size_t>(length) - kept);
  }
  // A list's count, checked against the bytes its records need at the least; -1 when refused,
  // 0 when the file ended before it.
  int32_t count(size_t minRecordBytes) {
    int32_t n = 0;
    if (refused() || !m_in.read(&n, sizeof(n))) return refused() ? -1 : 0;
    // The product is taken in 64 bits so that a large count cannot wrap where size_t is 32 bits.
    // With 1000 bytes left and 209 a record, 4 records pass (836) and 5 are refused (1045).
    if (n < 0 || static_cast<uint64_t>(n) * minRecordBytes > m_in.remaining()) {
      refuse("a count beyond the file");
      return -1;
    }
    return n;
  }
  // A count read earlier as a record field: the same check, now that the records follow.
  bool check(int32_t n, size_t minRecordBytes) {
    if (refused()) return false;
    // With minRecordBytes 0 this refuses negative counts alone.
    if (n < 0 || static_cast<uint64_t>(n) * minRecordBytes > m_in.remaining()) {
      refuse("a count beyond the file");
      return false;
    }
    return true;
  }
  void refuse(const char* reason) {
    if (m_refusal == nullptr) m_refusal = reason;
  }

 private:
  ScytheFileStream& m_in;
  const char* m_refusal = nullptr;
};

void ReadMesh(Reader& in, float version, ScytheMeshBlock& mesh) {
  in.flag(mesh.convex);
  int32_t vertexCount = 0;
  int32_t triangleCount = 0;
  in.value(vertexCount);
  in.value(triangleCount);
  // A vertex takes 24 bytes, 12 in each of the two lists. The triangles lie behind the vertices,
  // so their count is tested here for its sign and again below, at 6 bytes each, once the vertices
  // are consumed.
  if (!in.check(vertexCount, 24) || !in.check(triangleCount, 0)) return;
  mesh.vertices.resize(static_cast<size_t>(vertexCount));
  for (crvVec3& v : mesh.vertices) in.vec(v);
  mesh.vertices2.resize(static_cast<size_t>(vertexCount));
  for (crvVec3& v : mesh.vertices2) in.vec(v);
  if (!in.check(triangleCount, 6)) return;
  mesh.triangles.resize(static_cast<size_t>(triangleCount));
  for (std::array<uint16_t, 3>& t : mesh.triangles) {
    for (uint16_t& index : t) in.value(index);
  }
  if (version >= ScytheVersion::k1_2) {
    in.flag(mesh.doubleSided);
    in.flag(mesh.smoothSphereCollisions);
  }
}

void ReadShape(Reader& in, float version, ScytheShapeRecord& shape) {
  in.axes(shape.axes);
  in.vec(shape.position);
  in.value(shape.type);
  in.bytes(shape.reserved.data(), shape.reserved.size());
  in.value(shape.reserved2);
  in.vec(shape.size);
  in.value(shape.materialIndex);
  in.value(shape.density);
  in.value(shape.mass);
  in.value(shape.skinWidth);
  in.text(shape.name);
  if (version >= ScytheVersion::k1_2) in.text(shape.meshFile);
  in.value(shape.reserved3);
  in.flag(shape.hasMesh);
  // Before 1.2 the stored flag tells whether a mesh block follows; from 1.2 on the shape type
  // does, whatever the flag says. The block carries no size of its own, so a wrong choice here
  // would shift every later field.
  shape.hasMeshBlock = version < ScytheVersion::k1_2 ? shape.hasMesh : shape.type == kScytheMesh;
  if (shape.hasMeshBlock) ReadMesh(in, version, shape.mesh);
  if (version >= ScytheVersion::k1_2) {
    in.flag(shape.fluidDrain);
    in.bytes(shape.reserved4.data(), shape.reserved4.size());
  }
}

void ReadPoint(Reader& in, ScythePointRecord& point) {
  in.axes(point.axes);
  in.vec(point.position);
  in.value(point.kind);
  in.bytes(point.reserved.data(), point.reserved.size());
  in.text(point.name);
  in.vec(point.extra);
}

template <typename Record, typename ReadOne>
void ReadList(Reader& in, size_t minBytes, std::vector<Record>& list, ReadOne readOne) {
  const int32_t n = in.count(minBytes);
  // A count of 0 leaves the list as it was, so the scene must be cleared before reading. A refusal
  // in mid-list leaves default records at its end, which read() discards.
  if (n <= 0) return;
  list.resize(static_cast<size_t>(n));
  for (Record& record : list) {
    if (in.refused()) return;
    readOne(record);
  }
}

void ReadActor(Reader& in, float version, ScytheActorRecord& actor) {
  int32_t shapeCount = 0;
  int32_t attachmentCount = 0;
  int32_t auxCount = 0;
  // The three counts open the record, but their lists come after the fixed fields. Each is
  // therefore checked just before its own list, when the bytes left are those its records can use.
  in.value(shapeCount);
  in.value(attachmentCount);
  in.value(auxCount);
  in.value(actor.reserved);
  in.vec(actor.position);
  in.value(actor.kind);
  in.bytes(actor.reserved2.data(), actor.reserved2.size());
  in.flag(actor.isStatic);
  in.value(actor.density);
  in.value(actor.angularDamping);
  in.value(actor.linearDamping);
  in.bytes(actor.reserved3.data(), actor.reserved3.size());
  in.value(actor.mass);
  in.value(actor.sleepLinearVelocity);
  in.value(actor.sleepAngularVelocity);
  in.vec(actor.massCentre);
  in.axes(actor.massAxes);
  // Skipped fields keep the record's defaults: a 1.2 file brings a name and two flags, while
  // solverIterations stays 4 and skeletonIndex -1.
  if (version >= ScytheVersion::k1_1) in.flag(actor.useMassCentre);
  if (version >= ScytheVersion::k1_2) {
    in.text(actor.name);
    in.flag(actor.noFluidCollision);
    in.flag(actor.noGravity);
  }
  if (version >= ScytheVersion::k1_3) in.value(actor.solverIterations);
  if (version >= ScytheVersion::k1_4) {
    in.value(actor.skeletonIndex);
    in.text(actor.boneName);
    in.vec(actor.bindPosition);
    in.axes(actor.bindAxes);
    in.flag(actor.bindFlag);
  }
  if (!in.check(shapeCount, MinShapeBytes(version))) return;
  actor.shapes.resize(static_cast<size_t>(shapeCount));
  for (ScytheShapeRecord& shape : actor.shapes) ReadShape(in, version, shape);
  if (!in.check(attachmentCount, kMinPointBytes)) return;
  actor.attachments.resize(static_cast<size_t>(attachmentCount));
  for (ScythePointRecord& point : actor.attachments) ReadPoint(in, point);
  if (!in.check(auxCount, kAuxBytes)) return;
  actor.auxiliaries.resize(static_cast<size_t>(auxCount));
  for (ScytheAuxRecord& aux : actor.auxiliaries) in.bytes(aux.bytes.data(), aux.bytes.size());
}

}  // namespace

bool ScytheScene::read(ScytheFileStream& stream) {
  Reader in(stream);
  in.value(version);
  const float v = version;
  ReadList(in, MinActorBytes(v), actors, [&](ScytheActorRecord& actor) { ReadActor(in, v, actor); });
  // An older file has no skeleton count either; reading one would swallow the joint count.
  if (v >= ScytheVersion::k1_4) ReadList(in, kMinPointBytes, skeletons, [&](ScythePointRecord& p) { ReadPoint(in, p); });
  const bool oldJoints = v < ScytheVersion::k1_2;
  ReadList(in, oldJoints ? ScytheJointRecord::kOldSize : ScytheJointRecord::kSize, joints, [&](ScytheJointRecord& joint) {
    if (oldJoints) {
      in.bytes(joint.bytes.data(), ScytheJointRecord::kOldSize);
      // The name lies at offset 312, just past the old record's bytes, so it is filled in here;
      // the other accessors stay within the first 312.
      joint.setName("Joint");
    } else {
      in.bytes(joint.bytes.data(), ScytheJointRecord::kSize);
    }
  });
  ReadList(in, ScytheJointExRecord::kSize, jointsEx, [&](ScytheJointExRecord& joint) { in.bytes(joint.bytes.data(), joint.bytes.size()); });
  ReadList(in, MinShapeBytes(v), shapes, [&](ScytheShapeRecord& shape) { ReadShape(in, v, shape); });
  ReadList(in, kMinPointBytes, points, [&](ScythePointRecord& p) { ReadPoint(in, p); });
  ReadList(in, kAuxBytes, auxiliaries, [&](ScytheAuxRecord& aux) { in.bytes(aux.bytes.data(), aux.bytes.size()); });
  // Running out of bytes is not itself a refusal: a file that ends where a count is due loads with
  // that list and the later ones empty.
  if (!in.refused()) return true;
  clear();
  kv::kvLog::ErrorA("ScytheScene::load: file refused, %s", in.refusal());
  return false;
}

void ScytheScene::clear() {
  // The version goes back as well, since read() has overwritten it by the time a file is refused.
  version = kNewVersion;
  actors.clear();
  skeletons.clear();
  joints.clear();
  jointsEx.clear();
  shapes.clear();
  points.clear();
  auxiliaries.clear();
}

bool ScytheScene::load(const char* path) {
  clear();
  ScytheFileStream stream;
  // When the open fails nothing is read and the cleared scene stays; the stream is closed on both
  // paths.
  const bool loaded = stream.open(path) && read(stream);
  stream.close();
  return loaded;
}

bool ScytheScene::loadFromMemory(const uint8_t* data, size_t size) {
  clear();
  ScytheFileStream stream;
  stream.openBytes(data, size);
  // No bytes count as success here, unlike a failed open in load().
  return size == 0 || read(stream);
}

float ScytheJointRecord::floatAt(size_t offset) const {
  float value = 0.0f;
  // Copied because the byte array has no alignment for a float. The offset is not checked: it must
  // be at most 608, so that four bytes remain.
  std::memcpy(&value, bytes.data() + offset, sizeof(value));
  return value;
}

int32_t ScytheJointRecord::intAt(size_t offset) const {
  int32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof(value));
  return value;
}

void ScytheJointRecord::setFloat(size_t offset, float value) { std::memcpy(bytes.data() + offset, &value, sizeof(value)); }

void ScytheJointRecord::setInt(size_t offset, int32_t value) { std::memcpy(bytes.data() + offset, &value, sizeof(value)); }

void ScytheJointRecord::setName(std::string_view name) {
  std::memset(bytes.data() + kNameOffset, 0, kNameSize);
  // Cuts at 300 bytes; a name that long is stored without a NUL, which name() allows for by
  // stopping at kNameSize.
  std::memcpy(bytes.data() + kNameOffset, name.data(), name.size() < kNameSize ? name.size() : kNameSize);
}

std::string_view ScytheJointRecord::name() const {
  const char* text = reinterpret_cast<const char*>(bytes.data() + kNameOffset);
  size_t n = 0;
  while (n < kNameSize && text[n] != '\0') ++n;
  // The view points into this record's bytes, so it is good only while the record lives and stays
  // in place; growing the joints vector may move it.
  return {text, n};
}

}  // namespace crv
