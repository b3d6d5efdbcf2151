#include "engine/Core/EngineBackEnd.h"

namespace crv {
namespace {

EngineBackEnd*& Installed() {
  static EngineBackEnd* backEnd = nullptr;
  return backEnd;
}

}  // namespace

void EngineBackEnd::install(EngineBackEnd* backEnd) { Installed() = backEnd; }
EngineBackEnd* EngineBackEnd::installed() { return Installed(); }

}  // namespace crv
