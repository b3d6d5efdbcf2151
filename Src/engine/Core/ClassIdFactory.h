#pragma once
// ClassIdFactory: makes engine objects by numeric class id (engine/Core/ClassIds.h) through a
// remap table, so a request for an abstract id gets the back end's class (a texture, 38, becomes
// the Direct3D 9 texture, 39, once the renderer remapped it). Owned by the engine main object.
// Rules: main thread only; registrations and remaps are made during start-up. Failures report
// their assertion text through the engine log output and carry on: a too large id is ignored, a
// second creator for an id replaces the first, and a request without a creator gives null.
#include <array>
#include <cstdint>

#include "engine/Core/ClassIds.h"

namespace crv {

class Object;

class ClassIdFactory {
 public:
  // Makes one new object (count 0) of the class with the (remapped) id it is given; null when it
  // cannot.
  using Creator = Object* (*)(int32_t classId);

  ClassIdFactory() { reset(); }

  // Every id maps to itself and has no creator.
  void reset();
  // Stores the creator of an id; an id outside 0-74 reports the too-large text and is ignored.
  void registerClass(int32_t classId, Creator creator);
  // Requests for the id create the target's class from now on (the target needs no creator yet).
  // Ids outside 0-74 report the too-large text and change nothing.
  void remapClass(int32_t classId, int32_t targetId);
  // A new object of the remapped id's class (the remap is applied once), or null with the
  // unregistered-class text when that id has no creator; so is an id outside 0-74.
  Object* createClass(int32_t classId) const;
  // The engine's own creators are registered by the top of the engine
  // (crv::RegisterEngineClassIds, engine/Main/EngineClassRegistrations.h).

  // The id a request for the id creates; the id itself when it is out of range.
  int32_t remapped(int32_t classId) const;

 private:
  static bool InRange(int32_t classId) { return classId >= 0 && classId < CRV_MAXCLASSID; }

  std::array<int32_t, CRV_MAXCLASSID> classes_remap_table{};
  std::array<Creator, CRV_MAXCLASSID> factories{};
};

}  // namespace crv
