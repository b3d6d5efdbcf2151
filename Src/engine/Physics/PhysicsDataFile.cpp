/*
 * Runs a Lua file and reads values out of its global table by slash-separated paths, holding the
 * script lock from constructor to destructor. run() comes first; the readers then look up what the
 * file left in the Lua state. Vectors and matrices are put together from single number() reads.
 */
#include "engine/Physics/PhysicsDataFile.h"

#include <cmath>

#include "engine/Core/EngineServices.h"
#include "engine/Core/ScriptReader.h"
#include "platform/PhysX/PhysXForceFields.h"

namespace crv {

// The cast gives null when there is no script engine or it is of another type; the m_vm checks in
// the other methods rest on that.
PhysicsDataFile::PhysicsDataFile() : m_vm(dynamic_cast<ScriptReader*>(EngineServices::pScriptEngine)) {
  if (m_vm != nullptr) m_vm->lock();
}

PhysicsDataFile::~PhysicsDataFile() {
  if (m_vm != nullptr) m_vm->unlock();
}

bool PhysicsDataFile::run(const char* file, const char* global) {
  if (m_vm == nullptr || file == nullptr || m_vm->state() == nullptr) return false;
  // Without this, a table left by an earlier file would pass for the result of a file that fails
  // or sets nothing.
  m_vm->setGlobalNil(global);
  m_vm->ExecuteFile(file);
  return m_vm->hasGlobalTable(global);
}

bool PhysicsDataFile::hasTable(const std::string& path) const {
  return m_vm != nullptr && m_vm->hasGlobalTable(path.c_str());
}

float PhysicsDataFile::number(const std::string& path, float fallback) const {
  return m_vm != nullptr ? m_vm->getNumber(path.c_str(), fallback) : fallback;
}

int32_t PhysicsDataFile::integer(const std::string& path, int32_t fallback) const {
  const float value = number(path, static_cast<float>(fallback));
  // Out-of-range and non-finite values take the fallback rather than an undefined conversion.
  if (!std::isfinite(value) || value < -2147483648.0f || value >= 2147483648.0f) return fallback;
  // The fraction is dropped toward zero: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<int32_t>(value);
}

bool PhysicsDataFile::boolean(const std::string& path, bool fallback) const {
  return m_vm != nullptr ? m_vm->getBool(path.c_str(), fallback) : fallback;
}

std::string PhysicsDataFile::text(const std::string& path, size_t maxLength) const {
  std::string value = m_vm != nullptr ? m_vm->getString(path.c_str(), "") : std::string();
  if (value.size() > maxLength) value.resize(maxLength);
  return value;
}

bool PhysicsDataFile::vector(const std::string& path, NxVec3& out) const {
  float v[3];
  for (int i = 0; i < 3; ++i) {
    v[i] = number(path + "/" + std::to_string(i + 1), kMissing);
    // The exact comparison works because -1000000 has an exact float form. Returning here, before
    // the assignment below, is what keeps `out` whole.
    if (v[i] == kMissing) return false;
  }
  out = {v[0], v[1], v[2]};
  return true;
}

bool PhysicsDataFile::matrix(const std::string& path, NxMat33& out) const {
  float m[9];
  for (int i = 0; i < 9; ++i) {
    m[i] = number(path + "/" + std::to_string(i + 1), kMissing);
    if (m[i] == kMissing) return false;
  }
  // Row 1, for example, takes m[3] to m[5], which are the file's entries 4 to 6.
  for (int row = 0; row < 3; ++row) out.row[row] = {m[row * 3], m[row * 3 + 1], m[row * 3 + 2]};
  return true;
}

void* PhysicsDataFile::userPointer(const char* global) const {
  return m_vm != nullptr ? m_vm->getUserPointer(global, nullptr) : nullptr;
}

}  // namespace crv
