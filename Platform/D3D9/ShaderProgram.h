#pragma once
// Compiled shader programs of effect passes, for executors that run shaders. The layer's effect
// hands each pass's vertex and pixel shader entry points to the executor's compiler once per
// effect; the program it gets back names the uniforms (the effect's parameters) and samplers its
// shaders read, and takes their values before each draw. An executor without shaders (the
// recorder) has no compiler, and effects keep their passes' stand-in shaders.
// Rules: the device's thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::d3d9 {

struct ShaderEntryPoints {
  std::string vertexEntry;    // "VS"
  std::string vertexProfile;  // "vs_3_0"
  std::string pixelEntry;
  std::string pixelProfile;
};

class ShaderProgram {
 public:
  virtual ~ShaderProgram() = default;
  // Uniform names, as the effect's parameters are called.
  const std::vector<std::string>& Uniforms() const { return m_uniforms; }
  // Sampler names; the n-th reads the texture and sampler states of stage n.
  const std::vector<std::string>& Samplers() const { return m_samplers; }
  // Values of uniform `index` (the effect's numbers: a matrix's rows one after the other).
  void SetValues(size_t index, const std::vector<float>& values) {
    if (index < m_values.size()) m_values[index] = values;
  }
  const std::vector<std::vector<float>>& Values() const { return m_values; }

 protected:
  ShaderProgram(std::vector<std::string> uniforms, std::vector<std::string> samplers)
      : m_uniforms(std::move(uniforms)), m_samplers(std::move(samplers)), m_values(m_uniforms.size()) {}

 private:
  std::vector<std::string> m_uniforms;
  std::vector<std::string> m_samplers;
  std::vector<std::vector<float>> m_values;
};

class ShaderCompiler {
 public:
  virtual ~ShaderCompiler() = default;
  // The program of two entry points of `source` (effect text after the preprocessor, named
  // `fileName` in messages), or null with "file(line): message" records in `errors`. Never throws;
  // a compiler failure is an error like any other.
  virtual std::shared_ptr<ShaderProgram> Compile(std::string_view source, const std::string& fileName,
                                                 const ShaderEntryPoints& entries, std::string& errors) = 0;
};

}  // namespace platform::d3d9
