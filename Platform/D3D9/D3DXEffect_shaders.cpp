// The effect's compiled passes: each pass's "compile <profile> <entry>()" pair goes to the
// executor's compiler once per effect; the programs get the parameters' values at every pass begin
// and commit.
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/ShaderProgram.h"

namespace platform::d3d9 {
namespace {

// Bounds on what an effect from outside may ask the compiler for.
constexpr size_t kMaxCompiledTechniques = 64;
constexpr size_t kMaxCompiledPasses = 16;

struct CompileCall {
  std::string profile;
  std::string entry;
};

std::string Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) text.remove_suffix(1);
  return std::string(text);
}

// "compile vs_3_0 VS()" (spaces free, no arguments): the profile and the entry point; nullopt
// with the reason for anything else.
std::optional<CompileCall> ParseCompile(const std::string& value, std::string& reason) {
  std::string text = Trimmed(value);
  if (!text.starts_with("compile") || text.size() < 8 || std::isspace(static_cast<unsigned char>(text[7])) == 0) {
    // Built in place: g++ 12 at -O3 warns of a false overlap when a literal is added to a temporary.
    reason.assign(1, '"').append(text, 0, 64).append("\" is no compile expression");
    return std::nullopt;
  }
  text = Trimmed(std::string_view(text).substr(7));
  const size_t space = text.find_first_of(" \t");
  if (space == std::string::npos) {
    reason = "a compile expression without an entry point";
    return std::nullopt;
  }
  CompileCall call{text.substr(0, space), Trimmed(std::string_view(text).substr(space))};
  const size_t open = call.entry.find('(');
  std::string arguments;
  for (const char c : std::string_view(call.entry).substr(open == std::string::npos ? call.entry.size() : open)) {
    if (std::isspace(static_cast<unsigned char>(c)) == 0) arguments += c;
  }
  if (open == std::string::npos || arguments != "()") {
    reason = "entry point \"" + call.entry.substr(0, 64) + "\" takes arguments, which compiled passes do not support";
    return std::nullopt;
  }
  call.entry = Trimmed(std::string_view(call.entry).substr(0, open));
  return call;
}

bool IsNull(const std::string& value) {
  std::string text;
  for (const char c : value) {
    if (c != '(' && c != ')' && std::isspace(static_cast<unsigned char>(c)) == 0) text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text == "NULL";
}

}  // namespace

void Effect::CompilePasses(std::string_view source, const std::string& fileName) {
  m_techniqueValid.assign(m_info.techniques.size(), true);
  m_passShaders.clear();
  for (const EffectTechniqueInfo& technique : m_info.techniques) m_passShaders.emplace_back(technique.passes.size());
  ShaderCompiler* compiler = m_device.Executor().Compiler();
  if (!compiler) return;
  size_t passes = 0;
  for (const EffectTechniqueInfo& technique : m_info.techniques) passes = std::max(passes, technique.passes.size());
  if (m_info.techniques.size() > kMaxCompiledTechniques || passes > kMaxCompiledPasses) {
    LogError("Effect::CompilePasses", fileName + ": more than " + std::to_string(kMaxCompiledTechniques) +
                                          " techniques or " + std::to_string(kMaxCompiledPasses) +
                                          " passes in one; no technique is valid");
    m_techniqueValid.assign(m_info.techniques.size(), false);
    return;
  }
  // One program per pair of entry points, whichever passes share it.
  std::map<std::tuple<std::string, std::string, std::string, std::string>, std::shared_ptr<VertexShader>> programs;
  std::map<std::tuple<std::string, std::string, std::string, std::string>, bool> failed;
  std::set<std::string> told;
  for (size_t t = 0; t < m_info.techniques.size(); ++t) {
    const EffectTechniqueInfo& technique = m_info.techniques[t];
    for (size_t p = 0; p < technique.passes.size() && m_techniqueValid[t]; ++p) {
      const std::string* vertex = nullptr;
      const std::string* pixel = nullptr;
      for (const EffectStateAssignment& state : technique.passes[p].states) {
        const auto target = LookUpEffectState(state.state);
        if (target && target->kind == EffectStateTarget::Kind::VertexShader && !IsNull(state.value)) vertex = &state.value;
        if (target && target->kind == EffectStateTarget::Kind::PixelShader && !IsNull(state.value)) pixel = &state.value;
      }
      if (!vertex && !pixel) continue;  // a fixed-function pass
      std::string reason;
      std::optional<CompileCall> vs = vertex ? ParseCompile(*vertex, reason) : std::nullopt;
      std::optional<CompileCall> ps = vs && pixel ? ParseCompile(*pixel, reason) : std::nullopt;
      if (reason.empty() && (!vertex || !pixel)) reason = "a pass with only one shader stage";
      if (!vs || !ps) {
        LogError("Effect::CompilePasses", fileName + ": technique \"" + technique.name + "\" pass " + std::to_string(p) +
                                              ": " + reason + "; the technique is not valid");
        m_techniqueValid[t] = false;
        continue;
      }
      const auto key = std::make_tuple(vs->profile, vs->entry, ps->profile, ps->entry);
      if (failed.contains(key)) {
        m_techniqueValid[t] = false;
        continue;
      }
      auto& shader = programs[key];
      if (!shader) {
        std::string errors;
        std::shared_ptr<ShaderProgram> program;
        try {
          program = compiler->Compile(source, fileName, {vs->entry, vs->profile, ps->entry, ps->profile}, errors);
        } catch (const std::exception& e) {
          errors = fileName + ": the shader compiler failed: " + e.what();
        }
        if (!program) {
          // One record per message: its first line names the file and line. An error in code that
          // every entry point sees fails each of them the same way, and is told once.
          const std::string message = errors.substr(0, errors.find('\n'));
          if (told.insert(message).second) {
            LogError("Effect::CompilePasses", message + " (technique \"" + technique.name + "\" is not valid)");
          }
          failed[key] = true;
          programs.erase(key);
          m_techniqueValid[t] = false;
          continue;
        }
        shader = std::make_shared<VertexShader>();
        shader->program = std::move(program);
      }
      m_passShaders[t][p] = shader;
    }
  }
}

std::shared_ptr<VertexShader> Effect::PassShader() const {
  const size_t t = TechniqueIndex(m_technique);
  if (t >= m_passShaders.size() || m_pass < 0 || static_cast<size_t>(m_pass) >= m_passShaders[t].size()) return nullptr;
  return m_passShaders[t][static_cast<size_t>(m_pass)];
}

void Effect::SendProgramValues() {
  const std::shared_ptr<VertexShader> shader = PassShader();
  if (!shader || !shader->program) return;
  ShaderProgram& program = *shader->program;
  for (size_t i = 0; i < program.Uniforms().size(); ++i) {
    if (const Slot* slot = ParameterSlot(GetParameterByName(0, program.Uniforms()[i]))) program.SetValues(i, slot->value->numbers);
  }
  // The n-th sampler the program reads takes stage n, as Direct3D's compiler gives out registers.
  for (size_t i = 0; i < program.Samplers().size(); ++i) {
    const Slot* slot = ParameterSlot(GetParameterByName(0, program.Samplers()[i]));
    if (slot && slot->info && !slot->info->samplerStates.empty()) ApplySampler(*slot->info, static_cast<uint32_t>(i));
  }
}

}  // namespace platform::d3d9
