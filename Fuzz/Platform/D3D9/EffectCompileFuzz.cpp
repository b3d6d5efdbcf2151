// An effect file's whole compile path, as a device with a shader compiler takes it: the
// preprocessor (with includes that lead back to the input and to a small header), the effect
// reader, then every pass's vertex and pixel entry points through the translator (the effect-
// syntax stripper, glslang, SPIRV-Cross) and the pair's interpolators matched: what the OpenGL
// compiler does before it needs a graphics context.
#include <memory>
#include <string>
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "platform/D3D9/D3D9Configuration.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Executor.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/GL/HlslTranslator.h"
#include "platform/D3D9/ShaderProgram.h"

namespace {

using namespace platform::d3d9;

class TranslatedProgram final : public ShaderProgram {
 public:
  TranslatedProgram(std::vector<std::string> uniforms, std::vector<std::string> samplers)
      : ShaderProgram(std::move(uniforms), std::move(samplers)) {}
};

class TranslatingCompiler final : public ShaderCompiler {
 public:
  std::shared_ptr<ShaderProgram> Compile(std::string_view source, const std::string& fileName,
                                         const ShaderEntryPoints& entries, std::string& errors) override {
    auto vertex = gl::TranslateHlsl(source, fileName, entries.vertexEntry, entries.vertexProfile,
                                    gl::ShaderStage::Vertex, errors);
    if (!vertex) return nullptr;
    auto pixel = gl::TranslateHlsl(source, fileName, entries.pixelEntry, entries.pixelProfile, gl::ShaderStage::Pixel,
                                   errors);
    if (!pixel) return nullptr;
    gl::MatchInterpolators(*vertex, *pixel);
    std::vector<std::string> uniforms = vertex->uniforms;
    uniforms.insert(uniforms.end(), pixel->uniforms.begin(), pixel->uniforms.end());
    std::vector<std::string> samplers = vertex->samplers;
    samplers.insert(samplers.end(), pixel->samplers.begin(), pixel->samplers.end());
    return std::make_shared<TranslatedProgram>(std::move(uniforms), std::move(samplers));
  }
};

// Draws nothing: only the compiler matters here.
class CompilingExecutor final : public DrawExecutor {
 public:
  void Clear(const DeviceCore&, const ClearCall&) override {}
  void Draw(const DeviceCore&, const DrawCall&) override {}
  void Present(const DeviceCore&, const Surface&) override {}
  uint32_t OcclusionPixels(const DeviceCore&) override { return 0; }
  ShaderCompiler* Compiler() override { return &m_compiler; }

 private:
  TranslatingCompiler m_compiler;
};

class FuzzIncludes final : public EffectIncludeHandler {
 public:
  explicit FuzzIncludes(std::string input) : m_input(std::move(input)) {}
  bool Open(IncludeType, const std::string& name, const std::string&, std::string& text) override {
    text = name == "common.fxh" ? "#define MAX_BONES 4\nfloat4x4 WorldViewProj;\n" : m_input;
    return true;
  }

 private:
  std::string m_input;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (SetLogSink([](std::string_view) {}), true);
  (void)quiet;
  static Device device(DefaultAdapterConfiguration(), PresentParameters{}, 0, std::make_unique<CompilingExecutor>());
  const std::string text(reinterpret_cast<const char*>(data), size);
  FuzzIncludes includes(text);
  EffectPool pool;
  std::shared_ptr<Effect> effect;
  CreateEffect(device, text, "fuzz.fx", {{"SHADOWS_ENABLED", "1"}}, &includes, &pool, effect);
  return 0;
}
