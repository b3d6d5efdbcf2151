/*
 * Builds a scene file by walking the records in the file's fixed order and appending every field
 * to one byte buffer. write() handles the scene's lists and hands actors, shapes and points to
 * their own methods, which end in the small writers for counts, flags, vectors and raw bytes. The
 * version given at construction decides which fields appear. Nothing is padded or checked, so the
 * order of the calls is the format: moving one shifts everything a reader finds after it.
 */
#pragma once
// Writes a crv::ScytheScene in the ".phs" layout of a given version (the fields of later versions
// left out), so that tests and fuzz seeds make files of every version from records. Strings are
// written with the length of their text and no terminator.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/Physics/ScytheScene.h"

namespace test {

class ScytheFileWriter {
 public:
  explicit ScytheFileWriter(float version) : m_version(version) {}

  // Starts from an empty buffer and returns a copy of it, so one writer can be used for several
  // scenes in turn.
  std::vector<uint8_t> write(const crv::ScytheScene& scene) {
    m_out.clear();
    value(m_version);
    count(scene.actors.size());
    for (const crv::ScytheActorRecord& actor : scene.actors) this->actor(actor);
    // Before this version even the count is absent. Writing a 0 instead would be read as the
    // number of joints.
    if (atLeast(crv::ScytheVersion::k1_4)) {
      count(scene.skeletons.size());
      for (const crv::ScythePointRecord& p : scene.skeletons) point(p);
    }
    count(scene.joints.size());
    for (const crv::ScytheJointRecord& joint : scene.joints) {
      // Older files hold just the leading kOldSize bytes of a joint record. The extended joints
      // below have one size in all versions.
      raw(joint.bytes.data(), atLeast(crv::ScytheVersion::k1_2) ? joint.bytes.size() : crv::ScytheJointRecord::kOldSize);
    }
    count(scene.jointsEx.size());
    for (const crv::ScytheJointExRecord& joint : scene.jointsEx) raw(joint.bytes.data(), joint.bytes.size());
    count(scene.shapes.size());
    for (const crv::ScytheShapeRecord& s : scene.shapes) shape(s);
    count(scene.points.size());
    for (const crv::ScythePointRecord& p : scene.points) point(p);
    count(scene.auxiliaries.size());
    for (const crv::ScytheAuxRecord& aux : scene.auxiliaries) raw(aux.bytes.data(), aux.bytes.size());
    return m_out;
  }

  // A string of any length (also longer than its field), as a hostile writer would store it.
  void text(std::string_view s) {
    value(static_cast<int32_t>(s.size()));
    raw(s.data(), s.size());
  }
  // Stores the object's bytes as they lie in memory, in the machine's own byte order. It suits
  // plain numbers; a struct with padding would bring its padding along.
  template <typename T>
  void value(const T& v) {
    raw(&v, sizeof(T));
  }
  // The source must not lie inside m_out, as the insert may move the buffer while it reads. A
  // length of 0 appends nothing.
  void raw(const void* data, size_t n) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_out.insert(m_out.end(), bytes, bytes + n);
  }

 private:
  // Versions build on one another: a 1.3 file has the fields added in 1.1, 1.2 and 1.3, and lacks
  // those of 1.4.
  bool atLeast(float threshold) const { return m_version >= threshold; }
  void count(size_t n) { value(static_cast<int32_t>(n)); }
  void flag(bool b) { value(static_cast<uint8_t>(b ? 1 : 0)); }
  void vec(const crvVec3& v) {
    value(v.x);
    value(v.y);
    value(v.z);
  }
  void axes(const crv::ScytheAxes& a) {
    vec(a.x);
    vec(a.y);
    vec(a.z);
  }
  void actor(const crv::ScytheActorRecord& a) {
    // The three counts lead the record, but their lists come at its very end, after the fields
    // that depend on the version. Both have to keep the same order.
    count(a.shapes.size());
    count(a.attachments.size());
    count(a.auxiliaries.size());
    value(a.reserved);
    vec(a.position);
    value(a.kind);
    raw(a.reserved2.data(), 4);
    flag(a.isStatic);
    value(a.density);
    value(a.angularDamping);
    value(a.linearDamping);
    raw(a.reserved3.data(), 32);
    value(a.mass);
    value(a.sleepLinearVelocity);
    value(a.sleepAngularVelocity);
    vec(a.massCentre);
    axes(a.massAxes);
    if (atLeast(crv::ScytheVersion::k1_1)) flag(a.useMassCentre);
    if (atLeast(crv::ScytheVersion::k1_2)) {
      text(a.name.view());
      flag(a.noFluidCollision);
      flag(a.noGravity);
    }
    if (atLeast(crv::ScytheVersion::k1_3)) value(a.solverIterations);
    if (atLeast(crv::ScytheVersion::k1_4)) {
      value(a.skeletonIndex);
      text(a.boneName.view());
      vec(a.bindPosition);
      axes(a.bindAxes);
      flag(a.bindFlag);
    }
    for (const crv::ScytheShapeRecord& s : a.shapes) shape(s);
    for (const crv::ScythePointRecord& p : a.attachments) point(p);
    for (const crv::ScytheAuxRecord& aux : a.auxiliaries) raw(aux.bytes.data(), aux.bytes.size());
  }
  void shape(const crv::ScytheShapeRecord& s) {
    axes(s.axes);
    vec(s.position);
    value(s.type);
    raw(s.reserved.data(), 32);
    value(s.reserved2);
    vec(s.size);
    value(s.materialIndex);
    value(s.density);
    value(s.mass);
    value(s.skinWidth);
    text(s.name.view());
    if (atLeast(crv::ScytheVersion::k1_2)) text(s.meshFile.view());
    value(s.reserved3);
    flag(s.hasMesh);
    // From 1.2 on the shape's type decides whether a mesh block follows, and the has-mesh byte is
    // merely stored. Earlier it is that byte which decides. A shape of the mesh type with hasMesh
    // false therefore gets a block in a 1.2 file and none in a 1.1 file.
    const bool block = atLeast(crv::ScytheVersion::k1_2) ? s.type == crv::kScytheMesh : s.hasMesh;
    if (block) {
      flag(s.mesh.convex);
      count(s.mesh.vertices.size());
      count(s.mesh.triangles.size());
      for (const crvVec3& v : s.mesh.vertices) vec(v);
      // The file has one vertex count for both lists, so the second is brought to the length of
      // the first. With 4 vertices and 1 entry here, three zero vectors are added; surplus entries
      // are dropped.
      for (size_t i = 0; i < s.mesh.vertices.size(); ++i) vec(i < s.mesh.vertices2.size() ? s.mesh.vertices2[i] : crvVec3{});
      for (const auto& t : s.mesh.triangles) raw(t.data(), 6);
      if (atLeast(crv::ScytheVersion::k1_2)) {
        flag(s.mesh.doubleSided);
        flag(s.mesh.smoothSphereCollisions);
      }
    }
    // These bytes follow the mesh block when there is one, so they can't be joined with the other
    // 1.2 fields above.
    if (atLeast(crv::ScytheVersion::k1_2)) {
      flag(s.fluidDrain);
      raw(s.reserved4.data(), 3);
    }
  }
  void point(const crv::ScythePointRecord& p) {
    axes(p.axes);
    vec(p.position);
    value(p.kind);
    raw(p.reserved.data(), 32);
    text(p.name.view());
    vec(p.extra);
  }

  float m_version;
  std::vector<uint8_t> m_out;
};

}  // namespace test
