#pragma once
// Small serialisable classes shared by the archive tests.
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace archive_test {

struct Point {
  static constexpr const char* kTypeName = "struct test::Point";
  int32_t x = 0;
  float y = 0;
  std::string tag;
  void Serialize(kv::Archive& ar) { ar.Member("x", x).Member("y", y).Member("tag", tag); }
};

struct Shape : kv::UsingClassFactory<Shape> {
  static constexpr const char* kTypeName = "class test::Shape";
  virtual ~Shape() = default;
  int32_t id = 0;
  virtual void Serialize(kv::Archive& ar) { ar.Member("m_id", id); }
};

struct Circle : Shape {
  static constexpr const char* kTypeName = "class test::Circle";
  static constexpr int32_t kArchiveVersion = 3;
  float radius = 0;
  Shape* neighbour = nullptr;  // not owned
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<Shape>(*this).Member("m_radius", radius).Member("Cross(m_neighbour)", kv::Cross(neighbour));
  }
};

struct Square : Shape {
  static constexpr const char* kTypeName = "class test::Square";
  std::u16string label;
  std::vector<uint8_t> blob;
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<Shape>(*this).Member("m_label", label).Member("m_blob", blob);
  }
};

// A graph with owned, shared and cross-referenced objects and containers.
struct Scene {
  static constexpr const char* kTypeName = "class test::Scene";
  std::vector<kv::OwnerPtr<Shape>> shapes;
  Shape* focus = nullptr;
  std::shared_ptr<Shape> a, b;
  std::map<int32_t, kv::CrossPtr<Shape>> byId;
  std::set<int32_t> tags;
  int32_t fixed[3] = {0, 0, 0};
  Shape* solo = nullptr;  // owned
  std::vector<std::u16string> names;

  ~Scene() { delete solo; }
  void Serialize(kv::Archive& ar) {
    ar.Member("ContainerMethod(m_shapes, SmartMethod())", shapes)
        .Member("Cross(m_focus)", kv::Cross(focus))
        .Member("m_a", a)
        .Member("m_b", b)
        .Member("m_byId", byId)
        .Member("m_tags", tags)
        .Member("kv::Array(m_fixed, 3)", kv::Array(fixed, 3))
        .Member("Owner(m_solo)", kv::Owner(solo))
        .Member("m_names", names);
  }
};

// Fills a scene with every kind of link: a cross pointer read before its target, shared objects,
// a map of cross pointers.
void FillScene(Scene& s);

// Saves root with the archive and returns the bytes.
template <class T>
std::vector<uint8_t> Save(kv::Archive& ar, T& root) {
  kv::kvMemStream stream;
  EXPECT_TRUE(kv::SaveRoot(ar, stream, root));
  return stream.ToBytes();
}

// Loads root from bytes; true when the pass did not fail.
template <class T>
bool Load(kv::Archive& ar, const std::vector<uint8_t>& bytes, T& root) {
  std::vector<uint8_t> copy = bytes;
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), true);
  return kv::LoadRoot(ar, stream, root);
}

// The archive kinds every round trip runs through.
enum class Kind { Simple, Binary, BinaryUnnamed, BinaryDebug };
kv::Archive* Make(ArchiveHolder& holder, Kind kind);
const char* KindName(Kind kind);
// Test output names the kind rather than its bytes.
inline void PrintTo(Kind kind, std::ostream* out) { *out << KindName(kind); }

}  // namespace archive_test
