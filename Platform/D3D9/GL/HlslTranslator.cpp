#include "platform/D3D9/GL/HlslTranslator.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "platform/D3D9/GL/GlConventions.h"
#include "platform/D3D9/GL/GlVertexLayout.h"
#include "platform/D3D9/HlslTokens.h"
#include "platform/D3D9/GL/GlslLines.h"

namespace platform::d3d9::gl {
namespace {

void StartGlslang() {
  static std::once_flag once;
  std::call_once(once, [] { glslang::InitializeProcess(); });
}

bool IsIdentifier(const std::string& name) {
  if (name.empty() || name.size() > kMaxEntryName) return false;
  if (std::isdigit(static_cast<unsigned char>(name[0])) != 0) return false;
  for (const char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') return false;
  }
  return true;
}

bool ProfileFits(const std::string& profile, ShaderStage stage) {
  static const char* const kVertex[] = {"vs_1_1", "vs_2_0", "vs_2_a", "vs_2_sw", "vs_3_0", "vs_3_sw", "vs_4_0", "vs_4_1"};
  static const char* const kPixel[] = {"ps_1_1", "ps_1_2", "ps_1_3", "ps_1_4", "ps_2_0", "ps_2_a",
                                       "ps_2_b", "ps_2_sw", "ps_3_0", "ps_3_sw", "ps_4_0", "ps_4_1"};
  if (stage == ShaderStage::Vertex) {
    for (const char* p : kVertex) {
      if (profile == p) return true;
    }
    return false;
  }
  for (const char* p : kPixel) {
    if (profile == p) return true;
  }
  return false;
}

// Where "<name>:<line>: " ends in a glslang message and the name and line it holds; npos when
// the message names no line.
size_t LocatedPrefix(std::string_view line, std::string_view& name, std::string_view& number) {
  for (size_t colon = line.find(':'); colon != std::string_view::npos; colon = line.find(':', colon + 1)) {
    size_t digits = colon + 1;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])) != 0) ++digits;
    if (digits > colon + 1 && digits < line.size() && line[digits] == ':') {
      name = line.substr(0, colon);
      number = line.substr(colon + 1, digits - colon - 1);
      return digits + 1;
    }
  }
  return std::string_view::npos;
}

// glslang's messages read "ERROR: <name>:<line>: text", the name being the effect's or an
// include's (the "#line" directives); ours "file(line): text".
void AddGlslangLog(const char* log, const std::string& fileName, std::string& errors) {
  std::string_view rest(log ? log : "");
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    for (const std::string_view prefix : {"ERROR: ", "WARNING: "}) {
      if (line.starts_with(prefix)) line.remove_prefix(prefix.size());
    }
    if (line.empty() || line.find("compilation terminated") != std::string_view::npos ||
        line.find("error(s) generated") != std::string_view::npos) {
      continue;
    }
    std::string_view name, number;
    if (const size_t text = LocatedPrefix(line, name, number); text != std::string_view::npos) {
      errors += std::string(name) + "(" + std::string(number) + "):" + std::string(line.substr(text)) + "\n";
    } else if (line.find("): ") != std::string_view::npos && line.find('(') != std::string_view::npos) {
      errors += std::string(line) + "\n";  // already "file(line): text"
    } else {
      errors += fileName + ": " + std::string(line) + "\n";
    }
  }
}

std::string SemanticName(std::string semantic) {
  for (char& c : semantic) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (semantic.empty() || std::isdigit(static_cast<unsigned char>(semantic.back())) == 0) semantic += "0";
  return semantic;
}

// The number of components of a float scalar or vector type; 0 for any other (matrices, arrays,
// integers), which no interpolator of Direct3D 9 is.
uint32_t FloatVectorWidth(spvc_compiler compiler, spvc_type_id id) {
  const spvc_type type = spvc_compiler_get_type_handle(compiler, id);
  if (type == nullptr || spvc_type_get_basetype(type) != SPVC_BASETYPE_FP32 || spvc_type_get_columns(type) != 1 ||
      spvc_type_get_num_array_dimensions(type) != 0) {
    return 0;
  }
  const unsigned width = spvc_type_get_vector_size(type);
  return width >= 1 && width <= 4 ? width : 0;
}

// Where statements that close main go: the start of its closing brace's line (SPIRV-Cross writes
// main last, and its main returns only there).
size_t MainsLastLine(const std::string& glsl) {
  size_t close = glsl.rfind('}');
  if (close == std::string::npos) return glsl.size();
  while (close > 0 && glsl[close - 1] != '\n') --close;
  return close;
}

struct CrossContext {
  spvc_context context = nullptr;
  ~CrossContext() {
    if (context) spvc_context_destroy(context);
  }
};

std::optional<TranslatedShader> CrossCompile(const std::vector<uint32_t>& spirv, ShaderStage stage, bool model4,
                                             const std::string& fileName, std::string& errors) {
  CrossContext cross;
  if (spvc_context_create(&cross.context) != SPVC_SUCCESS) {
    errors += fileName + ": SPIRV-Cross does not start\n";
    return std::nullopt;
  }
  spvc_parsed_ir ir = nullptr;
  spvc_compiler compiler = nullptr;
  spvc_compiler_options options = nullptr;
  spvc_resources resources = nullptr;
  if (spvc_context_parse_spirv(cross.context, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS ||
      spvc_context_create_compiler(cross.context, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &compiler) !=
          SPVC_SUCCESS ||
      spvc_compiler_create_compiler_options(compiler, &options) != SPVC_SUCCESS ||
      spvc_compiler_create_shader_resources(compiler, &resources) != SPVC_SUCCESS) {
    errors += fileName + ": SPIRV-Cross: " + spvc_context_get_last_error_string(cross.context) + "\n";
    return std::nullopt;
  }
  spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 330);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_EMIT_UNIFORM_BUFFER_AS_PLAIN_UNIFORMS, SPVC_TRUE);
  spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_EMIT_LINE_DIRECTIVES, SPVC_TRUE);
  if (stage == ShaderStage::Vertex) {
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FLIP_VERTEX_Y, SPVC_TRUE);
    spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_FIXUP_DEPTH_CONVENTION, SPVC_TRUE);
  }
  spvc_compiler_install_compiler_options(compiler, options);

  TranslatedShader shader;
  const spvc_reflected_resource* list = nullptr;
  size_t count = 0;
  // Stage inputs and outputs by semantic; the interpolators are noted with their widths.
  const auto nameBySemantic = [&](spvc_resource_type type, const char* prefix, bool locate) {
    spvc_resources_get_resource_list_for_type(resources, type, &list, &count);
    for (size_t i = 0; i < count; ++i) {
      const char* semantic = spvc_compiler_get_decoration_string(compiler, list[i].id, SpvDecorationHlslSemanticGOOGLE);
      if (!semantic || !*semantic) continue;
      const std::string name = SemanticName(semantic);
      spvc_compiler_set_name(compiler, list[i].id, (prefix + name).c_str());
      if (locate) {
        const int location = AttributeLocationOfSemantic(name);
        if (location >= 0) spvc_compiler_set_decoration(compiler, list[i].id, SpvDecorationLocation, static_cast<unsigned>(location));
      } else if (const uint32_t width = FloatVectorWidth(compiler, list[i].type_id); width != 0) {
        shader.interpolators.push_back({prefix + name, width});
      }
    }
  };
  if (stage == ShaderStage::Vertex) {
    nameBySemantic(SPVC_RESOURCE_TYPE_STAGE_INPUT, "fr_in_", true);
    nameBySemantic(SPVC_RESOURCE_TYPE_STAGE_OUTPUT, "fr_v_", false);
  } else {
    nameBySemantic(SPVC_RESOURCE_TYPE_STAGE_INPUT, "fr_v_", false);
    // The colour the alpha test looks at: the output of render target 0.
    spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_STAGE_OUTPUT, &list, &count);
    for (size_t i = 0; i < count; ++i) {
      const unsigned location = spvc_compiler_get_decoration(compiler, list[i].id, SpvDecorationLocation);
      spvc_compiler_set_name(compiler, list[i].id, location == 0 ? "fr_color0" : ("fr_color" + std::to_string(location)).c_str());
    }
  }
  // Globals: one uniform block per stage, emitted as a plain struct uniform of the stage's own
  // name (the two stages' blocks may hold different members).
  const char* globals = stage == ShaderStage::Vertex ? "fr_vs_globals" : "fr_ps_globals";
  spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &list, &count);
  for (size_t i = 0; i < count; ++i) {
    spvc_compiler_set_name(compiler, list[i].id, globals);
    spvc_compiler_set_name(compiler, list[i].base_type_id, (std::string(globals) + "_type").c_str());
    const spvc_type type = spvc_compiler_get_type_handle(compiler, list[i].base_type_id);
    const unsigned members = spvc_type_get_num_member_types(type);
    for (unsigned m = 0; m < members; ++m) {
      const char* name = spvc_compiler_get_member_name(compiler, list[i].base_type_id, m);
      if (name && *name) shader.uniforms.emplace_back(name);
    }
  }
  // Samplers: glslang makes combined image samplers of Direct3D 9's sampler2D; keep their names.
  // Units are given by name after linking (sampler n, unit n); both stages must agree.
  spvc_resources_get_resource_list_for_type(resources, SPVC_RESOURCE_TYPE_SAMPLED_IMAGE, &list, &count);
  for (size_t i = 0; i < count; ++i) {
    shader.samplers.emplace_back(list[i].name);
    spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationBinding);
    spvc_compiler_unset_decoration(compiler, list[i].id, SpvDecorationDescriptorSet);
  }
  if (model4) {
    // Direct3D 10's textures and samplers are apart; GLSL 330 samples through pairs. A pair takes
    // the texture's name, which the effect binds its view by (a texture read with two samplers:
    // "<texture>_<sampler>" for the second).
    if (spvc_compiler_build_combined_image_samplers(compiler) != SPVC_SUCCESS) {
      errors += fileName + ": SPIRV-Cross: " + spvc_context_get_last_error_string(cross.context) + "\n";
      return std::nullopt;
    }
    const spvc_combined_image_sampler* pairs = nullptr;
    size_t pairCount = 0;
    spvc_compiler_get_combined_image_samplers(compiler, &pairs, &pairCount);
    for (size_t i = 0; i < pairCount; ++i) {
      std::string name = spvc_compiler_get_name(compiler, pairs[i].image_id);
      if (std::find(shader.samplers.begin(), shader.samplers.end(), name) != shader.samplers.end()) {
        name += std::string("_") + spvc_compiler_get_name(compiler, pairs[i].sampler_id);
      }
      spvc_compiler_set_name(compiler, pairs[i].combined_id, name.c_str());
      spvc_compiler_unset_decoration(compiler, pairs[i].combined_id, SpvDecorationBinding);
      spvc_compiler_unset_decoration(compiler, pairs[i].combined_id, SpvDecorationDescriptorSet);
      shader.samplers.push_back(std::move(name));
    }
  }

  const char* glsl = nullptr;
  if (spvc_compiler_compile(compiler, &glsl) != SPVC_SUCCESS || !glsl) {
    errors += fileName + ": SPIRV-Cross: " + spvc_context_get_last_error_string(cross.context) + "\n";
    return std::nullopt;
  }
  std::string text = glsl;
  if (text.rfind('}') == std::string::npos) {
    errors += fileName + ": the translated shader has no main\n";
    return std::nullopt;
  }
  if (stage == ShaderStage::Vertex) {
    // Direct3D 9's POSITION output is the clip position; glslang keeps it as a plain output.
    const std::string position = "fr_v_POSITION0";
    if (text.find(position) != std::string::npos) {
      const std::string declaration = "out vec4 " + position + ";\n";
      if (const size_t at = text.find(declaration); at != std::string::npos) text.erase(at, declaration.size());
      for (size_t at = text.find(position); at != std::string::npos; at = text.find(position, at)) {
        text.replace(at, position.size(), "gl_Position");
      }
      std::erase_if(shader.interpolators, [&](const Interpolator& i) { return i.name == position; });
    }
  }
  // The effect's lines go into the map that names OpenGL's messages (GlslLines.h).
  shader.glsl = shader.lines.Take(text);
  // Our conventions go after the directives at the top, and their statement last in main, which
  // SPIRV-Cross writes last in the file.
  size_t header = 0;
  while (header < shader.glsl.size() && shader.glsl[header] == '#') header = shader.glsl.find('\n', header) + 1;
  shader.lines.Insert(shader.glsl, header, stage == ShaderStage::Vertex ? "uniform vec2 fr_pixel;\n" : kFragmentConventions);
  // Both statements serve every profile: the device's conventions decide at the draw whether the
  // shift is half a pixel or none (fr_pixel) and whether the alpha-tested program ever runs.
  std::string statement;
  if (stage == ShaderStage::Vertex) {
    statement = std::string("    ") + kHalfPixelStatement + "\n";
  } else if (shader.glsl.find("fr_color0") != std::string::npos) {
    statement = kAlphaTestStatement;
  }
  if (!statement.empty()) shader.lines.Insert(shader.glsl, MainsLastLine(shader.glsl), statement);
  return shader;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Every whole-word `word` in `text` becomes `with`.
void ReplaceWord(std::string& text, const std::string& word, const std::string& with) {
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) {
    const size_t end = at + word.size();
    if ((at > 0 && IsWordChar(text[at - 1])) || (end < text.size() && IsWordChar(text[end]))) {
      at = end;
      continue;
    }
    text.replace(at, word.size(), with);
    at += with.size();
  }
}

const char* FloatType(uint32_t width) {
  static const char* const kTypes[] = {"float", "vec2", "vec3", "vec4"};
  return kTypes[width - 1];
}

// Where `declaration` ("out vec2 fr_v_TEXCOORD0;") ends a line of `glsl`, after any
// interpolation qualifiers; npos when no line ends so.
size_t DeclarationAt(const std::string& glsl, const std::string& declaration) {
  for (size_t at = glsl.find(declaration); at != std::string::npos; at = glsl.find(declaration, at + 1)) {
    const size_t end = at + declaration.size();
    if (end == glsl.size() || glsl[end] == '\n') return at;
  }
  return std::string::npos;
}

// The vertex stage's output `name` of `written` components as `wide` components: its value stays
// in a variable of its own, written out as main ends padded as Direct3D 9's registers are (0 for
// a missing x, y or z, 1 for w). The declarations stay on their line, so lines keep their origin.
void WidenOutput(TranslatedShader& vertex, const std::string& name, uint32_t written, uint32_t wide) {
  const std::string own = "fr_narrow_" + name.substr(std::string_view("fr_v_").size());
  if (DeclarationAt(vertex.glsl, std::string("out ") + FloatType(written) + " " + name + ";") == std::string::npos) return;
  ReplaceWord(vertex.glsl, name, own);
  const std::string declaration = std::string("out ") + FloatType(written) + " " + own + ";";
  const size_t at = DeclarationAt(vertex.glsl, declaration);
  size_t start = vertex.glsl.rfind('\n', at);
  start = start == std::string::npos ? 0 : start + 1;
  const std::string qualifiers = vertex.glsl.substr(start, at - start);
  vertex.glsl.replace(start, at + declaration.size() - start, std::string(FloatType(written)) + " " + own + "; " +
                                                                   qualifiers + "out " + FloatType(wide) + " " + name + ";");
  std::string padded = std::string(FloatType(wide)) + "(" + own;
  for (uint32_t c = written; c < wide; ++c) padded += c == 3 ? ", 1.0" : ", 0.0";
  vertex.lines.Insert(vertex.glsl, MainsLastLine(vertex.glsl), "    " + name + " = " + padded + ");\n");
}

// The pixel stage's input `name` of `read` components declared with `wide`, every use reading
// its leading components.
void WidenInput(TranslatedShader& pixel, const std::string& name, uint32_t read, uint32_t wide) {
  if (DeclarationAt(pixel.glsl, std::string("in ") + FloatType(read) + " " + name + ";") == std::string::npos) return;
  static const char* const kLeading[] = {".x", ".xy", ".xyz"};
  const std::string leading = name + kLeading[read - 1];
  ReplaceWord(pixel.glsl, name, leading);
  const std::string declaration = std::string("in ") + FloatType(read) + " " + leading + ";";
  pixel.glsl.replace(DeclarationAt(pixel.glsl, declaration), declaration.size(),
                     std::string("in ") + FloatType(wide) + " " + name + ";");
}

// Blanks [from, to) except line ends, so that messages keep their line numbers.
void Blank(std::string& text, size_t from, size_t to) {
  for (size_t i = from; i < to && i < text.size(); ++i) {
    if (text[i] != '\n') text[i] = ' ';
  }
}

// The index after the brace that closes the one at `open`, or npos.
size_t AfterBlock(const std::string& text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) return i + 1;
  }
  return std::string::npos;
}

// Where a declaration's block ends when one opens before its ';' (else `from`).
size_t AfterBlockOrHere(const std::string& text, size_t from) {
  const size_t open = text.find_first_of("{;", from);
  if (open == std::string::npos || text[open] != '{') return from;
  const size_t after = AfterBlock(text, open);
  return after == std::string::npos ? text.size() : after;
}

bool IsNameToken(const HlslToken& t) { return t.kind == HlslToken::Kind::Identifier; }
bool IsPunctuation(const HlslToken& t, char c) { return t.kind == HlslToken::Kind::Punctuation && t.text[0] == c; }

// Words of a parameter declaration that are neither its type nor its name.
bool IsParameterModifier(const std::string& t) {
  static const char* const kModifiers[] = {"in",      "out",       "inout",     "uniform",   "const",
                                           "static",  "linear",    "centroid",  "nointerpolation",
                                           "noperspective", "sample", "precise", "row_major", "column_major",
                                           "point",   "line",      "triangle",  "lineadj",   "triangleadj",
                                           "snorm",   "unorm",     "volatile"};
  return std::any_of(std::begin(kModifiers), std::end(kModifiers), [&t](const char* m) { return t == m; });
}

// glslang's HLSL front end turns an entry point's parameters into the stage's inputs and outputs
// by their names, and crashes on a parameter that has none (float4 PS(float2 : TEXCOORD0)). Every
// declaration of the entry point is looked at before glslang sees the text; false, with the
// record, for one with such a parameter.
bool EntryParametersHaveNames(std::string_view hlsl, const std::string& fileName, const std::string& entry,
                              std::string& errors) {
  const HlslTokens all = TokeniseHlsl(hlsl, fileName);
  const std::vector<HlslToken>& tokens = all.tokens;
  for (size_t i = 1; i + 1 < tokens.size(); ++i) {
    if (!IsNameToken(tokens[i]) || tokens[i].text != entry || !IsPunctuation(tokens[i + 1], '(')) continue;
    // A declaration follows its return type (a word, or a template's '>'), a call anything else.
    const HlslToken& before = tokens[i - 1];
    if (!(IsPunctuation(before, '>') ||
          (IsNameToken(before) && before.text != "return" && before.text != "else" && before.text != "case")))
      continue;
    size_t at = i + 2;
    uint32_t number = 0;
    bool closed = false;
    while (at < tokens.size() && !closed) {
      // One parameter: its words before any semantic, default value or array size.
      ++number;
      int depth = 0;
      bool tail = false;  // past ':', '=' or '['
      size_t words = 0;
      bool onlyVoid = true;
      for (; at < tokens.size(); ++at) {
        const HlslToken& t = tokens[at];
        const char p = t.kind == HlslToken::Kind::Punctuation ? t.text[0] : '\0';
        if (depth == 0 && (p == ',' || p == ')')) {
          closed = p == ')';
          ++at;
          break;
        }
        if (p == '(' || p == '[' || p == '{' || (p == '<' && !tail)) ++depth;
        if (p == ')' || p == ']' || p == '}' || (p == '>' && !tail && depth > 0)) --depth;
        if (depth == 0 && (p == ':' || p == '=' || p == '[')) tail = true;
        if (p == '[' && depth == 1) tail = true;
        if (tail || depth > (p == '<' ? 1 : 0) || !IsNameToken(t) || IsParameterModifier(t.text)) continue;
        ++words;
        onlyVoid = onlyVoid && t.text == "void";
      }
      if (number == 1 && closed && words == 0) break;  // no parameters: ()
      if (number == 1 && closed && words == 1 && onlyVoid) break;  // (void)
      if (words < 2) {
        const HlslToken& where = tokens[i];
        errors += all.files[where.file] + "(" + std::to_string(where.line) + "): entry point " + entry + ": parameter " +
                  std::to_string(number) + " has no name\n";
        return false;
      }
    }
  }
  return true;
}

// glslang's HLSL front end gathers the file's global variables into one uniform block and crashes
// (growGlobalUniformBlock) when a name comes again with another type (float2 uv; float uv). Every
// file-scope declaration is looked at before glslang sees the text; false, with the record, for a
// name declared again with another type (the same type again glslang takes).
bool GlobalsKeepTheirTypes(std::string_view hlsl, const std::string& fileName, std::string& errors) {
  const HlslTokens all = TokeniseHlsl(hlsl, fileName);
  const std::vector<HlslToken>& tokens = all.tokens;
  std::map<std::string, std::string> types;  // global name -> the words of its type
  size_t start = 0;           // the first token of the current file-scope statement
  std::string listType;       // the type of the statement's first declarator, for a list's others
  bool listed = false;
  int depth = 0;              // parentheses, brackets and braces
  bool functionBody = false;  // the open brace at file scope began a function's body
  for (size_t i = 0; i < tokens.size() && tokens[i].kind != HlslToken::Kind::End; ++i) {
    const HlslToken& t = tokens[i];
    const char p = t.kind == HlslToken::Kind::Punctuation ? t.text[0] : '\0';
    if (p == '{' && depth == 0) {
      bool typeBody = i > 0 && IsPunctuation(tokens[i - 1], '=');
      for (size_t k = start; k < i && !typeBody; ++k) {
        typeBody = IsNameToken(tokens[k]) && (tokens[k].text == "struct" || tokens[k].text == "cbuffer" ||
                                               tokens[k].text == "tbuffer");
      }
      functionBody = !typeBody;
    }
    if (p == '(' || p == '[' || p == '{') ++depth;
    if ((p == ')' || p == ']' || p == '}') && depth > 0) {
      --depth;
      if (p == '}' && depth == 0 && functionBody) {
        functionBody = false;
        start = i + 1;
        listed = false;
      }
      continue;
    }
    if (depth != 0) continue;
    if (p == ';') {
      start = i + 1;
      listed = false;
      continue;
    }
    if (!IsNameToken(t) || i == 0 || i < start) continue;
    const HlslToken& before = tokens[i - 1];
    const HlslToken& after = tokens[i + 1];
    const bool declarator = (IsNameToken(before) || IsPunctuation(before, '>') || IsPunctuation(before, '}') ||
                             IsPunctuation(before, ',')) &&
                            (after.kind == HlslToken::Kind::End || IsPunctuation(after, ';') ||
                             IsPunctuation(after, ':') || IsPunctuation(after, '=') || IsPunctuation(after, '[') ||
                             IsPunctuation(after, ','));
    if (!declarator || (IsPunctuation(before, ',') && !listed)) continue;
    std::string type;
    if (IsPunctuation(before, ',')) {
      type = listType;
    } else {
      for (size_t k = start; k < i; ++k) type += tokens[k].text + " ";
      listType = type;
      listed = true;
    }
    const auto [known, added] = types.emplace(t.text, type);
    if (added || known->second == type) continue;
    errors += all.files[t.file] + "(" + std::to_string(t.line) + "): the global " + t.text +
              " is declared again with another type\n";
    return false;
  }
  return true;
}

}  // namespace

std::string StripEffectSyntax(std::string_view source, bool model4) {
  std::string text(source);
  int depth = 0;  // braces and parentheses
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      const size_t end = text.find('"', i + 1);
      i = end == std::string::npos ? text.size() : end;
      continue;
    }
    if (c == '{' || c == '(') ++depth;
    if ((c == '}' || c == ')') && depth > 0) --depth;
    if (depth != 0) continue;
    if (c == '<') {
      // An annotation block.
      const size_t end = text.find('>', i);
      Blank(text, i, end == std::string::npos ? text.size() : end + 1);
      continue;
    }
    if (!IsWordChar(c) || (i > 0 && IsWordChar(text[i - 1]))) continue;
    size_t end = i;
    while (end < text.size() && IsWordChar(text[end])) ++end;
    const std::string word = text.substr(i, end - i);
    std::string lower = word;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower == "technique" || lower == "technique9" || lower == "technique10") {
      const size_t open = text.find('{', end);
      const size_t after = open == std::string::npos ? std::string::npos : AfterBlock(text, open);
      Blank(text, i, after == std::string::npos ? text.size() : after);
      i = (after == std::string::npos ? text.size() : after) - 1;
    } else if (model4 && (word == "BlendState" || word == "DepthStencilState" || word == "RasterizerState" ||
                          word == "VertexShader" || word == "PixelShader" || word == "GeometryShader")) {
      // State objects with their blocks and shader variables with their compiles: the effect
      // framework's.
      const size_t semicolon = text.find(';', AfterBlockOrHere(text, end));
      Blank(text, i, semicolon == std::string::npos ? text.size() : semicolon + 1);
      i = (semicolon == std::string::npos ? text.size() : semicolon + 1) - 1;
    } else if (model4 && (word == "SamplerState" || word == "SamplerComparisonState")) {
      // The sampler stays declared, its block of states goes.
      const size_t open = text.find_first_of("{;", end);
      if (open != std::string::npos && text[open] == '{') {
        const size_t after = AfterBlock(text, open);
        Blank(text, open, after == std::string::npos ? text.size() : after);
        text[open] = ';';
        i = (after == std::string::npos ? text.size() : after) - 1;
      } else {
        i = end - 1;
      }
    } else if (model4 && word == "cbuffer") {
      // Constant buffers' members are plain globals, uniforms by name as in the other dialect.
      const size_t open = text.find('{', end);
      const size_t after = open == std::string::npos ? std::string::npos : AfterBlock(text, open);
      if (after == std::string::npos) {
        i = end - 1;
        continue;
      }
      Blank(text, i, open + 1);
      Blank(text, after - 1, after);
      size_t next = after;
      while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next])) != 0) ++next;
      if (next < text.size() && text[next] == ';') Blank(text, next, next + 1);
      i = open;
    } else if (model4 && (word == "shared" || word == "packoffset")) {
      // Pool sharing is the effect framework's; packing is the translation's.
      size_t stop = end;
      if (word == "packoffset") {
        size_t colon = i;
        while (colon > 0 && text[colon - 1] == ' ') --colon;
        if (colon > 0 && text[colon - 1] == ':') i = colon - 1;
        const size_t close = text.find(')', end);
        stop = close == std::string::npos ? end : close + 1;
      }
      Blank(text, i, stop);
      i = stop - 1;
    } else if (model4 && (lower == "texture1d" || lower == "texture2d" || lower == "texture3d" || lower == "texturecube")) {
      i = end - 1;  // real declarations in this dialect
    } else if (lower == "texture" || lower == "texture1d" || lower == "texture2d" || lower == "texture3d" ||
               lower == "texturecube" || word == "string") {
      // Declarations only the effect framework reads.
      const size_t semicolon = text.find(';', end);
      Blank(text, i, semicolon == std::string::npos ? text.size() : semicolon + 1);
      i = (semicolon == std::string::npos ? text.size() : semicolon + 1) - 1;
    } else if (lower == "sampler_state") {
      // "= sampler_state { ... }": the sampler keeps its declaration, the effect its states.
      // The "=" before it, within the same declaration.
      size_t equals = i;
      while (equals > 0 && text[equals - 1] != '=' && text[equals - 1] != ';' && text[equals - 1] != '}') --equals;
      if (equals > 0 && text[equals - 1] != '=') equals = i + 1;
      const size_t open = text.find('{', end);
      const size_t after = open == std::string::npos ? std::string::npos : AfterBlock(text, open);
      Blank(text, equals > 0 ? equals - 1 : i, after == std::string::npos ? text.size() : after);
      i = (after == std::string::npos ? text.size() : after) - 1;
    } else {
      i = end - 1;
    }
  }
  return text;
}

std::optional<TranslatedShader> TranslateHlsl(std::string_view source, const std::string& fileName,
                                              const std::string& entry, const std::string& profile, ShaderStage stage,
                                              std::string& errors) {
  if (source.size() > kMaxShaderSource) {
    errors += fileName + ": the shader source is larger than " + std::to_string(kMaxShaderSource) + " bytes\n";
    return std::nullopt;
  }
  if (!IsIdentifier(entry)) {
    errors += fileName + ": \"" + entry.substr(0, kMaxEntryName) + "\" is no entry point name\n";
    return std::nullopt;
  }
  if (!ProfileFits(profile, stage)) {
    errors += fileName + ": \"" + profile.substr(0, 16) + "\" is no " + (stage == ShaderStage::Vertex ? "vertex" : "pixel") +
              " shader profile\n";
    return std::nullopt;
  }
  const bool model4 = profile.size() > 3 && profile[3] == '4';
  const std::string hlsl = StripEffectSyntax(source, model4);
  if (!EntryParametersHaveNames(hlsl, fileName, entry, errors) || !GlobalsKeepTheirTypes(hlsl, fileName, errors))
    return std::nullopt;
  StartGlslang();
  const EShLanguage language = stage == ShaderStage::Vertex ? EShLangVertex : EShLangFragment;
  glslang::TShader shader(language);
  const char* text = hlsl.data();
  const int length = static_cast<int>(hlsl.size());
  const char* name = fileName.c_str();
  shader.setStringsWithLengthsAndNames(&text, &length, &name, 1);
  shader.setEntryPoint(entry.c_str());
  shader.setSourceEntryPoint(entry.c_str());
  shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientOpenGL, 100);
  shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  shader.setEnvTargetHlslFunctionality1();
  shader.setAutoMapLocations(true);
  shader.setAutoMapBindings(true);
  const auto messages = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgSpvRules | (model4 ? 0 : static_cast<int>(EShMsgHlslDX9Compatible)));
  if (!shader.parse(GetDefaultResources(), 100, false, messages)) {
    AddGlslangLog(shader.getInfoLog(), fileName, errors);
    return std::nullopt;
  }
  glslang::TProgram program;
  program.addShader(&shader);
  if (!program.link(messages) || !program.mapIO()) {
    AddGlslangLog(program.getInfoLog(), fileName, errors);
    return std::nullopt;
  }
  std::vector<uint32_t> spirv;
  glslang::SpvOptions spvOptions;
  spvOptions.disableOptimizer = true;
  spvOptions.generateDebugInfo = true;  // the source lines, which SPIRV-Cross writes as "#line"
  glslang::GlslangToSpv(*program.getIntermediate(language), spirv, &spvOptions);
  if (spirv.empty()) {
    errors += fileName + ": no SPIR-V came out of " + entry + "\n";
    return std::nullopt;
  }
  return CrossCompile(spirv, stage, model4, fileName, errors);
}

void MatchInterpolators(TranslatedShader& vertex, TranslatedShader& pixel) {
  for (Interpolator& written : vertex.interpolators) {
    for (Interpolator& read : pixel.interpolators) {
      if (read.name != written.name || read.components == written.components) continue;
      const uint32_t wide = std::max(read.components, written.components);
      if (written.components < wide) {
        WidenOutput(vertex, written.name, written.components, wide);
        written.components = wide;
      } else {
        WidenInput(pixel, read.name, read.components, wide);
        read.components = wide;
      }
    }
  }
}

}  // namespace platform::d3d9::gl
