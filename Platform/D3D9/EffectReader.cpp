/*
 * Turns the tokens of an effect text into an EffectInfo: parameters, function names, and
 * techniques with their passes and states. ReadEffect tokenises the text and hands the tokens to a
 * Reader, whose Read loop picks a reading method by the first word of each top-level item. The
 * methods share one cursor that only moves forward, with at most one token of extra lookahead, and
 * each leaves it just after what it read. Struct types go into a table that later declarations
 * look up, so a struct must come before its first use. The first failure ends the whole read with
 * nullopt.
 */
#include "platform/D3D9/EffectReader.h"

#include "platform/D3D9/HlslTokens.h"

#include <cctype>
#include <charconv>
#include <map>

namespace platform::d3d9 {
namespace {

constexpr int kMaxNesting = 32;

using Token = HlslToken;

// What a type name alone says about a parameter. Scalars and objects are 1 by 1, and a vector is
// one row of N columns.
struct TypeFacts {
  EffectParameterClass parameterClass;
  EffectParameterType type;
  uint32_t rows, columns;
};

// Looks a name up in two steps: whole names in the table first, then a scalar base with a size
// suffix. Matching is case-sensitive, which is why both spellings of some names are listed. Gives
// nullopt for any other name; whether that is an error is the caller's choice.
std::optional<TypeFacts> BuiltInType(const std::string& name) {
  static const std::map<std::string, TypeFacts> kObjects = {
      {"string", {EffectParameterClass::Object, EffectParameterType::String, 1, 1}},
      {"texture", {EffectParameterClass::Object, EffectParameterType::Texture, 1, 1}},
      {"Texture", {EffectParameterClass::Object, EffectParameterType::Texture, 1, 1}},
      {"texture1D", {EffectParameterClass::Object, EffectParameterType::Texture1D, 1, 1}},
      {"texture2D", {EffectParameterClass::Object, EffectParameterType::Texture2D, 1, 1}},
      {"texture3D", {EffectParameterClass::Object, EffectParameterType::Texture3D, 1, 1}},
      {"textureCUBE", {EffectParameterClass::Object, EffectParameterType::TextureCube, 1, 1}},
      {"Texture1D", {EffectParameterClass::Object, EffectParameterType::Texture1D, 1, 1}},
      {"Texture2D", {EffectParameterClass::Object, EffectParameterType::Texture2D, 1, 1}},
      {"Texture3D", {EffectParameterClass::Object, EffectParameterType::Texture3D, 1, 1}},
      {"TextureCube", {EffectParameterClass::Object, EffectParameterType::TextureCube, 1, 1}},
      {"SamplerState", {EffectParameterClass::Object, EffectParameterType::Sampler, 1, 1}},
      {"SamplerComparisonState", {EffectParameterClass::Object, EffectParameterType::Sampler, 1, 1}},
      {"BlendState", {EffectParameterClass::Object, EffectParameterType::BlendState, 1, 1}},
      {"DepthStencilState", {EffectParameterClass::Object, EffectParameterType::DepthStencilState, 1, 1}},
      {"RasterizerState", {EffectParameterClass::Object, EffectParameterType::RasterizerState, 1, 1}},
      {"sampler", {EffectParameterClass::Object, EffectParameterType::Sampler, 1, 1}},
      {"sampler1D", {EffectParameterClass::Object, EffectParameterType::Sampler1D, 1, 1}},
      {"sampler2D", {EffectParameterClass::Object, EffectParameterType::Sampler2D, 1, 1}},
      {"sampler3D", {EffectParameterClass::Object, EffectParameterType::Sampler3D, 1, 1}},
      {"samplerCUBE", {EffectParameterClass::Object, EffectParameterType::SamplerCube, 1, 1}},
      {"pixelshader", {EffectParameterClass::Object, EffectParameterType::PixelShader, 1, 1}},
      {"vertexshader", {EffectParameterClass::Object, EffectParameterType::VertexShader, 1, 1}},
      {"PixelShader", {EffectParameterClass::Object, EffectParameterType::PixelShader, 1, 1}},
      {"VertexShader", {EffectParameterClass::Object, EffectParameterType::VertexShader, 1, 1}},
      {"matrix", {EffectParameterClass::MatrixRows, EffectParameterType::Float, 4, 4}},
      {"vector", {EffectParameterClass::Vector, EffectParameterType::Float, 1, 4}},
      {"void", {EffectParameterClass::Scalar, EffectParameterType::Void, 1, 1}},
  };
  if (const auto it = kObjects.find(name); it != kObjects.end()) return it->second;
  // Numeric types: bool, int, uint, half, float, double, with "N" or "NxM" after them.
  static const std::pair<const char*, EffectParameterType> kScalars[] = {
      {"bool", EffectParameterType::Bool}, {"int", EffectParameterType::Int},     {"uint", EffectParameterType::Int},
      {"dword", EffectParameterType::Int}, {"half", EffectParameterType::Float}, {"float", EffectParameterType::Float},
      {"double", EffectParameterType::Float}};
  // No base is a prefix of another, so at most one can match and their order does not matter. A
  // base with a suffix that fits none of the forms, such as "float5" or "interval", falls through
  // to nullopt.
  for (const auto& [base, type] : kScalars) {
    const std::string_view b(base);
    if (name.compare(0, b.size(), b) != 0) continue;
    const std::string_view rest = std::string_view(name).substr(b.size());
    if (rest.empty()) return TypeFacts{EffectParameterClass::Scalar, type, 1, 1};
    if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '4') {
      return TypeFacts{EffectParameterClass::Vector, type, 1, static_cast<uint32_t>(rest[0] - '0')};
    }
    // "float4x3" leaves "4x3": four rows, three columns. Both digits must be 1 to 4.
    if (rest.size() == 3 && rest[0] >= '1' && rest[0] <= '4' && rest[1] == 'x' && rest[2] >= '1' && rest[2] <= '4') {
      return TypeFacts{EffectParameterClass::MatrixRows, type, static_cast<uint32_t>(rest[0] - '0'),
                       static_cast<uint32_t>(rest[2] - '0')};
    }
  }
  return std::nullopt;
}

// Words that may stand before a type and are dropped, so row_major and column_major leave no trace
// in the parameter. "shared" is missing here because TypeOf has to record it.
bool IsQualifier(const std::string& word) {
  return word == "uniform" || word == "static" || word == "const" || word == "extern" || word == "volatile" ||
         word == "row_major" || word == "column_major" || word == "inline" || word == "nointerpolation" ||
         word == "linear" || word == "centroid" || word == "in" || word == "out" || word == "inout";
}

class Reader {
 public:
  Reader(std::vector<Token> tokens, std::string* errors) : m_tokens(std::move(tokens)), m_errors(errors) {}

  // Reads items until the End token. On failure the partly filled info is dropped, so a caller
  // gets all of the effect or nothing.
  std::optional<EffectInfo> Read() {
    EffectInfo info;
    while (Peek().kind != Token::Kind::End) {
      if (Accept(";")) continue;
      if (PeekIs("technique") || PeekIs("technique9") || PeekIs("technique10") || PeekIs("Technique")) {
        Next();
        auto technique = ReadTechnique();
        if (!technique) return std::nullopt;
        info.techniques.push_back(std::move(*technique));
        continue;
      }
      if (PeekIs("struct")) {
        Next();
        if (!ReadStruct()) return std::nullopt;
        continue;
      }
      if (PeekIs("typedef")) {
        if (!SkipStatement()) return std::nullopt;
        continue;
      }
      // "shared" can also begin an ordinary declaration, where TypeOf handles it, so the second
      // word decides before anything is consumed.
      if (PeekIs("cbuffer") || (PeekIs("shared") && PeekIs("cbuffer", 1))) {
        if (!ReadConstantBuffer(info)) return std::nullopt;
        continue;
      }
      if (!ReadDeclaration(info)) return std::nullopt;
      if (info.parameters.size() > kMaxEffectParameters) return Fail("more than " + std::to_string(kMaxEffectParameters) + " parameters");
    }
    return info;
  }

 private:
  // Positions past the end give the last token. The list must therefore hold at least one token
  // and finish with End; with an empty list, size() - 1 would wrap around.
  const Token& Peek(size_t ahead = 0) const {
    const size_t at = std::min(m_at + ahead, m_tokens.size() - 1);
    return m_tokens[at];
  }
  // The cursor stays on the last token, so calling this at the end returns End again and again. A
  // loop that steps with Next must test for End itself or it would not finish.
  const Token& Next() {
    const Token& t = Peek();
    if (m_at < m_tokens.size() - 1) ++m_at;
    return t;
  }
  // String tokens do not match, so a quoted ";" or "}" in the effect is not taken for punctuation.
  bool PeekIs(std::string_view text, size_t ahead = 0) const {
    const Token& t = Peek(ahead);
    return t.kind != Token::Kind::End && t.kind != Token::Kind::String && t.text == text;
  }
  bool Accept(std::string_view text) {
    if (!PeekIs(text)) return false;
    Next();
    return true;
  }
  // Only the first message is kept, so a caller may add a broader Fail after a callee's precise
  // one without a second line appearing. The line is that of the token at the cursor, which can be
  // the one after the culprit. Methods returning bool write `Fail(...), false` because nullopt
  // does not convert to bool.
  std::nullopt_t Fail(const std::string& text) {
    if (m_errors && !m_failed) m_errors->append("line " + std::to_string(Peek().line) + ": " + text + "\n");
    m_failed = true;
    return std::nullopt;
  }
  bool Expect(std::string_view text) {
    if (Accept(text)) return true;
    Fail("expected '" + std::string(text) + "', found '" + Peek().text + "'");
    return false;
  }
  std::optional<std::string> Identifier(const char* what) {
    if (Peek().kind != Token::Kind::Identifier) return Fail(std::string("expected ") + what + ", found '" + Peek().text + "'");
    return Next().text;
  }

  // Skips a balanced group that begins at the current open bracket.
  bool SkipGroup(char open, char close) {
    // The body runs once before depth is tested, so the open bracket must be the current token;
    // callers check that first. Only the given pair is counted, and brackets inside string tokens
    // are not.
    int depth = 0;
    do {
      const Token& t = Next();
      if (t.kind == Token::Kind::End) {
        Fail(std::string("unclosed '") + open + "'");
        return false;
      }
      if (t.kind == Token::Kind::Punctuation && t.text[0] == open) ++depth;
      if (t.kind == Token::Kind::Punctuation && t.text[0] == close) --depth;
    } while (depth > 0);
    return true;
  }

  bool SkipStatement() {
    while (!PeekIs(";")) {
      if (Peek().kind == Token::Kind::End) return Fail("statement without ';'"), false;
      // Braces are skipped as a group so that the semicolons of members inside them do not end the
      // statement early.
      if (PeekIs("{")) {
        if (!SkipGroup('{', '}')) return false;
      } else {
        Next();
      }
    }
    Next();
    return true;
  }

  // Text up to the next ';' at this nesting, tokens joined by single spaces.
  std::optional<std::string> ValueText() {
    std::string value;
    int depth = 0;
    // A ';' inside parentheses or braces belongs to the value, as depth is above 0 there.
    while (depth > 0 || !PeekIs(";")) {
      const Token& t = Peek();
      // A '}' at depth 0 closes the surrounding block, so the last state lacks its ';'. Stopping
      // here keeps the value from swallowing the text after the block.
      if (t.kind == Token::Kind::End || (depth == 0 && PeekIs("}"))) return Fail("state value without ';'");
      if (PeekIs("(") || PeekIs("{")) ++depth;
      if (PeekIs(")") || PeekIs("}")) --depth;
      if (!value.empty()) value.push_back(' ');
      // The quotes are put back so that a string can still be told from a bare word in the joined
      // text.
      value.append(t.kind == Token::Kind::String ? "\"" + t.text + "\"" : t.text);
      Next();
    }
    // The ';' is consumed here, so callers must not expect it again.
    Next();
    return value;
  }

  // Reads `{ name = value; name[index] = value; name(arguments); }`, the form shared by passes,
  // sampler_state and the state objects. Values stay as text and state names are not checked. An
  // empty block gives an empty list, which differs from the nullopt of a failure.
  std::optional<std::vector<EffectStateAssignment>> StateBlock() {
    std::vector<EffectStateAssignment> states;
    if (!Expect("{")) return std::nullopt;
    while (!Accept("}")) {
      auto name = Identifier("a state name");
      if (!name) return std::nullopt;
      // The index is 0 unless one is written, so `Name = x;` and `Name[0] = x;` give the same
      // result.
      EffectStateAssignment state{*name, 0, {}};
      if (PeekIs("(")) {
        // A call: its arguments, parentheses kept.
        auto value = ValueText();
        if (!value) return std::nullopt;
        state.value = std::move(*value);
        states.push_back(std::move(state));
        if (states.size() > kMaxEffectParameters) return Fail("too many state assignments");
        continue;
      }
      if (Accept("[")) {
        // This reference stays valid while the cursor moves on, because the token list is not
        // changed after construction.
        const Token& index = Next();
        uint32_t value = 0;
        // The tests run left to right: the text is converted only for a number token, and ']' is
        // consumed only once the value is known to be 0 to 255. If just the ']' is missing,
        // Expect's message is the one reported.
        if (index.kind != Token::Kind::Number ||
            std::from_chars(index.text.data(), index.text.data() + index.text.size(), value).ec != std::errc() ||
            value >= 256 || !Expect("]")) {
          return Fail("bad state index");
        }
        state.index = value;
      }
      if (!Expect("=")) return std::nullopt;
      auto value = ValueText();
      if (!value) return std::nullopt;
      state.value = std::move(*value);
      states.push_back(std::move(state));
      if (states.size() > kMaxEffectParameters) return Fail("too many state assignments");
    }
    return states;
  }

  // Collects numbers in the order they stand, flattening nested braces into one list. "{ 1 , 0.5f
  // , true }" gives 1, 0.5 and 1: braces, commas and spaces are stepped over, and true and false
  // count as 1 and 0.
  static std::vector<float> Numbers(const std::string& text) {
    std::vector<float> values;
    for (size_t i = 0; i < text.size();) {
      const char c = text[i];
      // A '-' begins a number only with a digit or '.' right after it. The cast matters because
      // isdigit is undefined for negative char values.
      const bool starts = std::isdigit(static_cast<unsigned char>(c)) || c == '.' ||
                          (c == '-' && i + 1 < text.size() && (std::isdigit(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '.'));
      if (!starts) {
        if (text.compare(i, 4, "true") == 0) values.push_back(1.0f);
        if (text.compare(i, 5, "false") == 0) values.push_back(0.0f);
        ++i;
        continue;
      }
      float v = 0;
      const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), v);
      // A lone '.' passes the test above but does not parse. Moving on by one character keeps the
      // loop advancing.
      if (error != std::errc()) {
        ++i;
        continue;
      }
      values.push_back(v);
      // from_chars stops before a suffix, so "0.5f" ends at the 'f', which is then skipped.
      i = static_cast<size_t>(end - text.data());
      while (i < text.size() && (text[i] == 'f' || text[i] == 'F' || text[i] == 'h')) ++i;
    }
    return values;
  }

  // Reads an optional `< type name = value; ... >` list. With no '<' nothing is consumed and the
  // list is empty; nullopt means only that reading failed.
  std::optional<std::vector<EffectAnnotation>> Annotations() {
    std::vector<EffectAnnotation> annotations;
    if (!Accept("<")) return annotations;
    while (!Accept(">")) {
      auto typeName = Identifier("an annotation type");
      if (!typeName) return std::nullopt;
      // An unknown type name is accepted here and recorded as Void, whereas TypeOf refuses it.
      const auto facts = BuiltInType(*typeName);
      auto name = Identifier("an annotation name");
      if (!name || !Expect("=")) return std::nullopt;
      EffectAnnotation annotation{facts ? facts->type : EffectParameterType::Void, *name, {}, {}};
      // A string is kept without quotes in stringValue. Other values are reduced to their numbers
      // by ValueText, which reads up to the ';', so a '>' inside such a value does not close the
      // list.
      if (Peek().kind == Token::Kind::String) {
        annotation.stringValue = Next().text;
        if (!Expect(";")) return std::nullopt;
      } else {
        auto value = ValueText();
        if (!value) return std::nullopt;
        annotation.values = Numbers(*value);
      }
      annotations.push_back(std::move(annotation));
      if (annotations.size() > kMaxEffectParameters) return Fail("too many annotations");
    }
    return annotations;
  }

  // Type words (qualifiers and `shared` first); false with nothing read for a struct or unknown name.
  std::optional<EffectParameterInfo> TypeOf(bool& shared) {
    // Qualifiers may come in any order and number before the type name. The type's words are
    // consumed for structs and unknown names too, and an unknown name is a failure.
    shared = false;
    while (Peek().kind == Token::Kind::Identifier && (IsQualifier(Peek().text) || Peek().text == "shared")) {
      if (Next().text == "shared") shared = true;
    }
    auto typeName = Identifier("a type");
    if (!typeName) return std::nullopt;
    EffectParameterInfo p;
    p.typeName = *typeName;
    if (const auto facts = BuiltInType(*typeName)) {
      p.parameterClass = facts->parameterClass;
      p.type = facts->type;
      p.rows = facts->rows;
      p.columns = facts->columns;
      // Texture2D<float4>: the element type is the shader's business.
      if (p.parameterClass == EffectParameterClass::Object && *typeName != "matrix" && *typeName != "vector" &&
          PeekIs("<")) {
        // Skips to the first '>'. The End test is needed because Next does not move past the last
        // token and the loop would otherwise run forever.
        while (!Accept(">")) {
          if (Peek().kind == Token::Kind::End) return Fail("unclosed template type");
          Next();
        }
      }
      // matrix<float, 3, 4> and vector<float, 3>.
      if ((*typeName == "matrix" || *typeName == "vector") && Accept("<")) {
        std::vector<std::string> words;
        while (!Accept(">")) {
          if (Peek().kind == Token::Kind::End) return Fail("unclosed template type");
          words.push_back(Next().text);
        }
        // The words are joined so that Numbers can pick the sizes out: matrix<float, 3, 4> yields
        // 3 and 4, so 3 rows and 4 columns; vector<float, 3> yields 3 columns. With a different
        // count of numbers the table's sizes stay, 4 by 4 or 1 by 4.
        std::string all;
        for (const auto& word : words) all += word + " ";
        const auto numbers = Numbers(all);
        if (*typeName == "matrix" && numbers.size() == 2) {
          p.rows = static_cast<uint32_t>(numbers[0]);
          p.columns = static_cast<uint32_t>(numbers[1]);
        }
        if (*typeName == "vector" && numbers.size() == 1) p.columns = static_cast<uint32_t>(numbers[0]);
        // Keeps template sizes within the same 1 to 4 range as the "NxM" names.
        if (p.rows < 1 || p.rows > 4 || p.columns < 1 || p.columns > 4) return Fail("bad template type size");
      }
      return p;
    }
    const auto it = m_structs.find(*typeName);
    if (it == m_structs.end()) return Fail("unknown type '" + *typeName + "'");
    p.parameterClass = EffectParameterClass::Struct;
    p.type = EffectParameterType::Void;
    // The members are copied, so a later struct of the same name does not alter parameters already
    // read.
    p.members = it->second;
    return p;
  }

  // Reads a definition after the word struct and stores it by name. Member types go through
  // TypeOf, so a member may be of a struct type defined earlier.
  bool ReadStruct() {
    auto name = Identifier("a struct name");
    if (!name || !Expect("{")) return false;
    if (++m_nesting > kMaxNesting) return Fail("structs nested too deep"), false;
    std::vector<EffectParameterInfo> members;
    while (!Accept("}")) {
      // TypeOf needs somewhere to report "shared"; for struct members the answer is not kept.
      bool shared = false;
      auto member = TypeOf(shared);
      if (!member) return false;
      auto memberName = Identifier("a member name");
      if (!memberName) return false;
      member->name = *memberName;
      if (!ArrayAndSemantic(*member)) return false;
      if (!Expect(";")) return false;
      members.push_back(std::move(*member));
      if (members.size() > kMaxEffectParameters) return Fail("too many members"), false;
    }
    --m_nesting;
    // The closing ';' is optional here.
    Accept(";");
    // Members of struct type hold their own members: the whole tree is capped, so that structs of
    // structs cannot multiply without bound.
    size_t total = 0;
    // Each member counts as one plus everything below it. With A holding two floats, `struct B { A
    // x; A y; }` counts 2 * (1 + 2) = 6. Array sizes do not enter into it.
    for (const auto& member : members) total += 1 + CountMembers(member);
    if (total > kMaxEffectParameters) return Fail("struct " + *name + " holds too many members"), false;
    // The name is entered only after its members are read, so a struct cannot contain itself and
    // the member tree stays finite. A repeated name replaces the earlier entry.
    m_structs[*name] = std::move(members);
    return true;
  }

  // Counts what lies below p, not p itself; callers add the one.
  static size_t CountMembers(const EffectParameterInfo& p) {
    size_t count = 0;
    for (const auto& member : p.members) count += 1 + CountMembers(member);
    return count;
  }

  // Reads the optional `[count]` and then the optional `: semantic`, in that order, for both
  // struct members and parameters. With neither present it consumes nothing and succeeds.
  bool ArrayAndSemantic(EffectParameterInfo& p) {
    if (Accept("[")) {
      const Token& count = Next();
      uint32_t value = 0;
      // The size must be a literal number from 1 to kMaxEffectArray. Zero, overflow and names are
      // refused.
      if (count.kind != Token::Kind::Number ||
          std::from_chars(count.text.data(), count.text.data() + count.text.size(), value).ec != std::errc() || value == 0 ||
          value > kMaxEffectArray || !Expect("]")) {
        Fail("bad array size");
        return false;
      }
      p.elements = value;
    }
    if (Accept(":")) {
      // A register binding (": register(c0)", ": packoffset(c1)") is no semantic.
      if (PeekIs("register") || PeekIs("packoffset")) {
        Next();
        // SkipGroup relies on starting at the bracket, hence the PeekIs test before it.
        if (!PeekIs("(") || !SkipGroup('(', ')')) return Fail("bad register binding"), false;
      } else {
        auto semantic = Identifier("a semantic");
        if (!semantic) return false;
        p.semantic = *semantic;
      }
    }
    return true;
  }

  // Reads one parameter or one function, since they look alike until the token after the name. A
  // parameter continues with array size, semantic, annotations and then its value, and is added to
  // info only once it is complete.
  bool ReadDeclaration(EffectInfo& info) {
    bool shared = false;
    auto p = TypeOf(shared);
    if (!p) return false;
    p->shared = shared;
    auto name = Identifier("a name");
    if (!name) return false;
    p->name = *name;
    // The parameter list is skipped unread, so its types need not be known; the return type has
    // already gone through TypeOf and must be. The function adds its name but no parameter, and
    // overloads add the same name again.
    if (PeekIs("(")) {
      // A function: its parameters and body are skipped.
      if (!SkipGroup('(', ')')) return false;
      if (Accept(":") && !Identifier("a semantic")) return false;
      if (!PeekIs("{") || !SkipGroup('{', '}')) return Fail("function without a body"), false;
      info.functions.push_back(*name);
      return true;
    }
    if (!ArrayAndSemantic(*p)) return false;
    auto annotations = Annotations();
    if (!annotations) return false;
    p->annotations = std::move(*annotations);
    // Only the plain Sampler type is in this test; sampler2D and the other sized samplers get
    // their states through `= sampler_state`.
    const bool stateObject = p->type == EffectParameterType::Sampler || p->type == EffectParameterType::BlendState ||
                             p->type == EffectParameterType::DepthStencilState ||
                             p->type == EffectParameterType::RasterizerState;
    // A state object without braces falls through to the '=' and ';' forms below.
    if (stateObject && PeekIs("{")) {
      // SamplerState s { Filter = ...; }; and the other state objects.
      auto states = StateBlock();
      if (!states) return false;
      p->samplerStates = std::move(*states);
      // Optional after this form, while the sampler_state form below requires its ';'.
      Accept(";");
    } else if (Accept("=")) {
      if (PeekIs("sampler_state")) {
        Next();
        auto states = StateBlock();
        if (!states) return false;
        p->samplerStates = std::move(*states);
        if (!Expect(";")) return false;
      } else if (Peek().kind == Token::Kind::String) {
        p->stringValue = Next().text;
        if (!Expect(";")) return false;
      } else {
        // ValueText consumes the ';', so this branch has no Expect, unlike the two before it.
        auto value = ValueText();
        if (!value) return false;
        p->initialValues = Numbers(*value);
      }
    } else if (!Expect(";")) {
      return false;
    }
    info.parameters.push_back(std::move(*p));
    return true;
  }

  // cbuffer name [: register(bN)] { members };  its members are the effect's parameters.
  bool ReadConstantBuffer(EffectInfo& info) {
    const bool shared = Accept("shared");
    Next();  // cbuffer
    auto name = Identifier("a constant buffer name");
    if (!name) return false;
    if (Accept(":")) {
      if (!Accept("register") || !PeekIs("(") || !SkipGroup('(', ')')) return Fail("bad register binding"), false;
    }
    if (!Expect("{")) return false;
    while (!Accept("}")) {
      if (Peek().kind == Token::Kind::End) return Fail("unclosed cbuffer"), false;
      // A declaration adds one parameter, or none if it is a function. Comparing sizes marks just
      // what was added.
      const size_t before = info.parameters.size();
      if (!ReadDeclaration(info)) return false;
      for (size_t i = before; i < info.parameters.size(); ++i) {
        info.parameters[i].constantBuffer = *name;
        // A member is shared if either it or its buffer says so.
        info.parameters[i].shared = info.parameters[i].shared || shared;
      }
      // Read skips its own limit test after a cbuffer, so the cap has to be kept here, member by
      // member.
      if (info.parameters.size() > kMaxEffectParameters) return Fail("too many parameters"), false;
    }
    Accept(";");
    return true;
  }

  // Starts after the word technique. Technique and pass names are both optional, and annotations
  // come between the name and the brace. A pass with an empty block is kept, with no states.
  std::optional<EffectTechniqueInfo> ReadTechnique() {
    EffectTechniqueInfo technique;
    if (Peek().kind == Token::Kind::Identifier) technique.name = Next().text;
    auto annotations = Annotations();
    if (!annotations || !Expect("{")) return std::nullopt;
    technique.annotations = std::move(*annotations);
    while (!Accept("}")) {
      // This also ends the loop at the end of the text, where neither word can match.
      if (!Accept("pass") && !Accept("Pass")) return Fail("expected 'pass', found '" + Peek().text + "'");
      EffectPassInfo pass;
      if (Peek().kind == Token::Kind::Identifier) pass.name = Next().text;
      auto passAnnotations = Annotations();
      if (!passAnnotations) return std::nullopt;
      pass.annotations = std::move(*passAnnotations);
      auto states = StateBlock();
      if (!states) return std::nullopt;
      pass.states = std::move(*states);
      technique.passes.push_back(std::move(pass));
      if (technique.passes.size() > kMaxEffectParameters) return Fail("too many passes");
    }
    return technique;
  }

  // Not changed after construction, so references from Peek and Next stay valid for the Reader's
  // lifetime.
  std::vector<Token> m_tokens;
  // Index of the current token; it does not pass the last one.
  size_t m_at = 0;
  // May be null, in which case failures are still returned but leave no message.
  std::string* m_errors;
  // Set by the first Fail to silence the later ones, and not reset, so a Reader serves for one
  // read.
  bool m_failed = false;
  int m_nesting = 0;
  // Struct name to members, with nested structs already expanded by value.
  std::map<std::string, std::vector<EffectParameterInfo>> m_structs;
};

}  // namespace

// Messages are appended, so text already in `errors` stays. The Reader lives only for this call,
// and the result holds no link to it.
std::optional<EffectInfo> ReadEffect(std::string_view text, std::string* errors) {
  return Reader(TokeniseHlsl(text).tokens, errors).Read();
}

}  // namespace platform::d3d9
