// The effect reader over effect text from outside: the preprocessor (with includes that lead back
// to the input itself and to a small header) and the origins of its lines, the declaration reader,
// and every technique's passes run on a headless device.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "platform/D3D9/D3D9Direct3D.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3DXEffect.h"

namespace {

class FuzzIncludes final : public platform::d3d9::EffectIncludeHandler {
 public:
  explicit FuzzIncludes(std::string input) : m_input(std::move(input)) {}
  bool Open(platform::d3d9::IncludeType, const std::string& name, const std::string&, std::string& text) override {
    if (name == "common.fxh") {
      text = "#define MAX_BONES 4\nstruct VS_INPUT { float3 Position : POSITION0; float2 UV : TEXCOORD0; };\n";
      return true;
    }
    text = m_input;
    return true;
  }

 private:
  std::string m_input;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::d3d9;
  static const bool quiet = (SetLogSink([](std::string_view) {}), true);
  (void)quiet;
  static std::unique_ptr<Device> device = [] {
    Direct3D9 d3d(DefaultAdapterConfiguration());
    std::unique_ptr<Device> made;
    d3d.CreateDevice(0, 0, PresentParameters{}, made);
    return made;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  FuzzIncludes includes(text);
  // Where the expanded lines came from: one "#line" directive per origin, no line lost.
  std::vector<EffectLineOrigin> origins;
  if (const auto expanded = PreprocessEffect(text, "fuzz.fx", {}, &includes, nullptr, &origins)) {
    const std::string marked = WithLineDirectives(*expanded, origins);
    const auto lines = [](const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); };
    if (lines(marked) != lines(*expanded) + origins.size()) __builtin_trap();
  }
  EffectPool pool;
  std::shared_ptr<Effect> effect;
  if (Failed(CreateEffect(*device, text, "fuzz.fx", {{"SHADOWS_ENABLED", "1"}}, &includes, &pool, effect))) return 0;
  for (uint32_t t = 0; t < effect->GetDesc().techniques; ++t) {
    effect->SetTechnique(effect->GetTechnique(t));
    uint32_t passes = 0;
    if (Failed(effect->Begin(&passes, 0))) continue;
    for (uint32_t p = 0; p < passes && p < 64; ++p) {
      effect->BeginPass(p);
      effect->CommitChanges();
      effect->EndPass();
    }
    effect->End();
  }
  return 0;
}
