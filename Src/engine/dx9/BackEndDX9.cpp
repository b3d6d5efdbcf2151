#include "engine/dx9/BackEndDX9.h"

#include <memory>

#include "engine/Core/EngineBackEnd.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ResourceClassesDX9.h"

namespace crv {
namespace {

class DX9 final : public EngineBackEnd {
 public:
  std::unique_ptr<Renderer> createRenderer(int32_t renderType) override {
    if (renderType != 0) return nullptr;
    return std::make_unique<RendererDX9>();
  }
  void registerClasses(ClassIdFactory& factory) override { registerResourceClassesDX9(factory); }
};

}  // namespace

EngineBackEnd& BackEndDX9() {
  static DX9 backEnd;
  return backEnd;
}

}  // namespace crv
