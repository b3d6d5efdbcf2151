#pragma once
// Small engine classes of the tests' own in the crv::Object factory (registered as "test::..."),
// for archives of object graphs: a node with a value, a crv::Pointer member, a raw cross
// reference, a reference and an owned member, and a leaf of another class. Live counts catch a
// leak or a double deletion.
#include <cstdint>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/Main/EngineClassRegistrations.h"

namespace test {

struct GraphLeaf : crv::Object {
  static constexpr const char* kTypeName = "class test::GraphLeaf";
  GraphLeaf() { ++live; }
  ~GraphLeaf() override { --live; }
  static inline int live = 0;
};

struct GraphNode : crv::Object {
  static constexpr const char* kTypeName = "class test::GraphNode";
  GraphNode() { ++live; }
  ~GraphNode() override {
    delete owned;
    --live;
  }
  void serialize(kv::Archive& ar) override {
    crv::archive::baseClass<crv::Object>(ar, *this);
    crv::archive::value(ar, value);
    crv::archive::pointer(ar, child);
    crv::archive::crossReference(ar, peer);
    crv::archive::reference(ar, ref);
    crv::archive::owned(ar, owned);
  }

  int32_t value = 0;
  crv::Pointer<crv::Object> child;
  crv::Object* peer = nullptr;
  crv::Object* ref = nullptr;
  crv::Object* owned = nullptr;
  static inline int live = 0;
};

// Registers the engine's classes and the tests' own once per process.
inline bool RegisterGraphClasses() {
  static const bool registered = crv::RegisterEngineClasses() &&
                                 crv::RegisterEngineClass<crv::Object, GraphLeaf>("test::GraphLeaf") &&
                                 crv::RegisterEngineClass<crv::Object, GraphNode>("test::GraphNode");
  return registered;
}

}  // namespace test
