/*
 * Keeps one borrowed back-end pointer for the whole process and forwards effect-variant requests
 * to it.
 */
#include "engine/Core/EngineBackEnd.h"

namespace crv {
namespace {

// Returns the pointer by reference, so install() writes the very slot that installed() reads.
EngineBackEnd*& Installed() {
  static EngineBackEnd* backEnd = nullptr;
  return backEnd;
}

}  // namespace

void EngineBackEnd::install(EngineBackEnd* backEnd) { Installed() = backEnd; }
EngineBackEnd* EngineBackEnd::installed() { return Installed(); }

}  // namespace crv

namespace crv {

Shader* makeShaderDX9_Ex(const char16_t* fileName, uint32_t mask) {
  EngineBackEnd* backEnd = EngineBackEnd::installed();
  return backEnd != nullptr ? backEnd->makeShaderDX9_Ex(fileName, mask) : nullptr;
}

}  // namespace crv
