// The "fx_4_0" effect reader over effect text from outside: preprocessed with includes that lead
// back to the input and to a header of shared variables, read as a child of a pool, every pass's
// description and Apply run on a headless Direct3D 10 device, lookups by name and semantic.
#include <memory>
#include <string>

#include "fuzz/Support/FuzzTarget.h"
#include "platform/D3D10/D3D10Effect.h"
#include "platform/D3D9/D3D9Log.h"

namespace {

class FuzzIncludes final : public platform::d3d10::EffectIncludeHandler {
 public:
  explicit FuzzIncludes(std::string input) : m_input(std::move(input)) {}
  bool Open(platform::d3d9::IncludeType, const std::string& name, const std::string&, std::string& text) override {
    text = name == "globals.fxh" ? "shared cbuffer Globals { float4x4 ViewProj : VIEWPROJECTION; float Time; };\n"
                                 : m_input;
    return true;
  }

 private:
  std::string m_input;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::d3d10;
  static const bool quiet = (platform::d3d9::SetLogSink([](std::string_view) {}), true);
  (void)quiet;
  static Device device;
  static std::shared_ptr<EffectPool> pool = [] {
    FuzzIncludes includes("");
    std::shared_ptr<EffectPool> made;
    CreateEffectPoolFromMemory(device, "#include \"globals.fxh\"\n", "globals.fx", {}, &includes, made);
    return made;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  FuzzIncludes includes(text);
  std::shared_ptr<Effect> effect;
  if (Failed(CreateEffectFromMemory(device, text, "fuzz.fx", {{"SHADOWS", "1"}}, &includes, pool.get(), effect)))
    return 0;
  for (uint32_t i = 0; i < effect->VariableCount(); ++i) {
    const EffectVariable v = effect->GetVariableByIndex(i);
    if (!effect->GetVariableByName(v.Name()).IsValid()) __builtin_trap();
    v.AsScalar().SetFloat(1.0f);
    v.AsMatrix().SetMatrix({});
    effect->GetVariableBySemantic(v.Semantic());
  }
  for (uint32_t t = 0; t < effect->TechniqueCount() && t < 64; ++t) {
    EffectTechnique technique = effect->GetTechniqueByIndex(t);
    for (uint32_t p = 0; p < technique.PassCount(); ++p) {
      EffectPass pass = technique.GetPassByIndex(p);
      PassDesc desc;
      pass.GetDesc(desc);
      pass.Apply(0);
    }
  }
  return 0;
}
