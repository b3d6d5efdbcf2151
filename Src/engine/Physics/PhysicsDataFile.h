#pragma once
// crv::PhysicsDataFile: one read of a physics Lua data file (force fields, fluids, fluid bursts,
// fluid emitters, debris models) in the engine's sandboxed Lua state. It holds the VM's lock from
// clearing the file's global to the last value read, so no other script sees or changes the
// values halfway.
// Rules: main thread; without an engine Lua state every read fails and answers its default.
#include <cstdint>
#include <string>

#include "platform/PhysX/PhysX.h"

struct NxMat33;

namespace crv {

class ScriptReader;

class PhysicsDataFile {
 public:
  // The value that marks a vector or matrix component as missing.
  static constexpr float kMissing = -1000000.0f;

  PhysicsDataFile();
  ~PhysicsDataFile();
  PhysicsDataFile(const PhysicsDataFile&) = delete;
  PhysicsDataFile& operator=(const PhysicsDataFile&) = delete;

  // Sets the global to nil, runs the file and answers whether the global is a table afterwards.
  bool run(const char* file, const char* global);
  bool hasTable(const std::string& path) const;
  float number(const std::string& path, float fallback) const;
  int32_t integer(const std::string& path, int32_t fallback) const;
  bool boolean(const std::string& path, bool fallback) const;
  // At most `maxLength` characters of the text (the rest is cut).
  std::string text(const std::string& path, size_t maxLength) const;
  // Indices 1 to 3 (1 to 9, row by row); false, `out` untouched, unless every component is a
  // number other than kMissing.
  bool vector(const std::string& path, NxVec3& out) const;
  bool matrix(const std::string& path, NxMat33& out) const;
  // The engine object held by the global.
  void* userPointer(const char* global) const;

 private:
  ScriptReader* m_vm = nullptr;
};

}  // namespace crv
