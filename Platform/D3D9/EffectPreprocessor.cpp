/*
 * Turns effect source into one flat text: PreprocessEffect seeds a Preprocessor with the caller's
 * macros and runs it on the main file, and every include runs through the same object into the
 * same output. Each file is first stripped of comments, then read line by line; a directive
 * changes the macros or the open conditionals, and other kept lines go through macro expansion.
 * Macros, size budgets and the output line count therefore span all the files, while the current
 * line and the open conditionals belong to one. The first error stops the run and yields no text.
 * The origins collected on the way let WithLineDirectives mark afterwards which file and line each
 * stretch of output came from.
 */
#include "platform/D3D9/EffectPreprocessor.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <utility>

#include "platform/System/Files.h"

namespace platform::d3d9 {
namespace {

// Bounds two recursions: macros expanding within macros in Expand, and the nesting of operands and
// parentheses in #if expressions.
constexpr int kMaxExpansionDepth = 64;
// The work a whole effect (its includes too) may ask of macro expansion: the bytes expansion writes
// and the macros it replaces. Macros that each use the next twice grow exponentially; these budgets
// stop such a file while it expands, long before it costs time or memory.
constexpr size_t kMaxExpandedEffect = 2 * kMaxEffectSource;
// 262144 replacements. Macros with empty or tiny bodies write few bytes, so the byte budget alone
// would not stop them.
constexpr size_t kMaxExpansionSteps = size_t{1} << 18;

// The cast matters: the cctype functions are undefined for negative values, which a plain char
// holds for non-ASCII bytes where char is signed.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The index just past a string that opens at `open`: its closing quote (a backslash takes the next
// character as it is), or the line's end for an unclosed string.
size_t StringEnd(std::string_view text, size_t open) {
  size_t i = open + 1;
  while (i < text.size() && text[i] != '"' && text[i] != '\n') {
    // A backslash before a line end advances by one only, so the loop still sees the line end and
    // an unclosed string never runs into the next line.
    i += text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n' ? 2 : 1;
  }
  return i < text.size() && text[i] == '"' ? i + 1 : i;
}

// A macro without parameters can still be function-like: "#define F() 1" sets functionLike and
// leaves parameters empty, and then F without parentheses is not replaced.
struct Macro {
  std::string body;
  bool functionLike = false;
  std::vector<std::string> parameters;
  bool expanding = false;  // being expanded: a macro does not expand inside itself
};

// Removes comments (a block comment keeps its line ends, so line numbers hold) and joins lines
// ending in a backslash (the line ends they swallow follow the joined line, for the same reason).
std::string StripComments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t joined = 0;  // line ends swallowed since the last one written
  const auto endLine = [&out, &joined] {
    out.append(joined + 1, '\n');
    joined = 0;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      const size_t stop = StringEnd(text, i);
      out.append(text.substr(i, stop - i));
      i = stop - 1;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      // The skip above leaves the index on the line end, which is written here and then passed by
      // the loop's increment. A comment that ends the text has no line end to write.
      if (i < text.size()) endLine();
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      const size_t stop = end == std::string_view::npos ? text.size() : end + 2;
      out.push_back(' ');
      out.append(static_cast<size_t>(std::count(text.begin() + static_cast<ptrdiff_t>(i), text.begin() + static_cast<ptrdiff_t>(stop), '\n')), '\n');
      i = stop - 1;
    } else if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
      // Steps over the line end as well, taking CR LF as one, so that it is counted once in joined
      // and not written as a line of its own.
      i += text[i + 1] == '\r' && i + 2 < text.size() && text[i + 2] == '\n' ? 2 : 1;
      ++joined;
    } else if (c == '\n') {
      endLine();
    } else if (c != '\r') {
      // Carriage returns outside strings are dropped, so later steps need to look for '\n' alone.
      out.push_back(c);
    }
  }
  // Line ends swallowed on a last line that has no end of its own still have to be paid back.
  out.append(joined, '\n');
  return out;
}

std::string Trim(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(" \t");
  return std::string(s.substr(a, b - a + 1));
}

class Preprocessor {
 public:
  Preprocessor(EffectIncludeHandler* includes, std::string* errors, std::vector<EffectLineOrigin>* origins)
      : m_includes(includes), m_errors(errors), m_origins(origins) {}

  bool Define(const std::string& name, const std::string& body) {
    // At the limit an existing name may still be redefined, since that does not grow the map.
    if (m_macros.size() >= kMaxEffectMacros && !m_macros.contains(name)) return Error("too many macros");
    m_macros[name] = Macro{body, false, {}};
    return true;
  }

  // Processes one file, appending to out; Include calls it again for nested files. The checks up
  // here come before the file joins the stack, so their errors name the including file and the
  // line of its #include, or "effect" for the main file.
  bool Run(std::string_view source, const std::string& fileName, std::string& out) {
    if (m_stack.size() >= kMaxIncludeDepth) return Error("includes nested deeper than " + std::to_string(kMaxIncludeDepth));
    // Names are compared as they are spelled in the includes. The depth limit above ends any
    // recursion that this comparison does not catch.
    if (std::find(m_stack.begin(), m_stack.end(), fileName) != m_stack.end()) {
      return Error("\"" + fileName + "\" includes itself");
    }
    // The total counts a file each time it is included. Testing the size alone first also keeps
    // the sum from wrapping.
    if (source.size() > kMaxEffectSource || m_total + source.size() > kMaxEffectSource) {
      return Error("the effect source passes " + std::to_string(kMaxEffectSource) + " bytes");
    }
    m_total += source.size();
    m_stack.push_back(fileName);
    const std::string text = StripComments(source);
    // Each open conditional: whether its lines are kept, whether a branch was taken, whether the
    // enclosing lines are kept.
    struct Conditional {
      // For "#if 0 / #elif 1 / #else" in kept text, active goes false, true, false: the #elif sets
      // taken, which closes the #else. With outer false no branch can become active, whatever its
      // condition.
      bool active;
      bool taken;
      bool outer;
      bool sawElse;
    };
    // Local to one file, so an #if must be closed in the file that opened it; an include can
    // neither close nor leave open a conditional of its includer.
    std::vector<Conditional> conditionals;
    size_t lineStart = 0;
    m_line = 0;
    // The loop is a lambda so that its many early returns all pass through the single pop of the
    // file stack below.
    const bool ok = [&] {
      // The comparison includes the end of the text: "a\n" gives the line "a" and then an empty
      // one, and an empty file still gives one output line.
      while (lineStart <= text.size()) {
        const size_t end = std::min(text.find('\n', lineStart), text.size());
        const std::string_view line(text.data() + lineStart, end - lineStart);
        ++m_line;
        lineStart = end + 1;
        const bool active = conditionals.empty() || conditionals.back().active;
        const std::string trimmed = Trim(line);
        if (!trimmed.empty() && trimmed[0] == '#') {
          std::string directive;
          size_t at = 1;
          while (at < trimmed.size() && (trimmed[at] == ' ' || trimmed[at] == '\t')) ++at;
          while (at < trimmed.size() && IsIdent(trimmed[at])) directive.push_back(trimmed[at++]);
          const std::string rest = Trim(std::string_view(trimmed).substr(at));
          if (directive == "if" || directive == "ifdef" || directive == "ifndef") {
            // In a skipped region the condition is not evaluated, so an expression that cannot be
            // parsed there is no error. The conditional is pushed all the same, to pair with its
            // #endif.
            bool value = false;
            if (active) {
              if (directive == "if") {
                const auto v = Evaluate(rest);
                if (!v) return false;
                value = *v != 0;
              } else {
                // One test for both: the presence of the name must equal "this is #ifdef", which
                // for #ifndef means the name must be absent.
                value = m_macros.contains(FirstIdentifier(rest)) == (directive == "ifdef");
              }
            }
            conditionals.push_back({active && value, value, active, false});
          } else if (directive == "elif") {
            if (conditionals.empty() || conditionals.back().sawElse) return Error("#elif without #if");
            Conditional& c = conditionals.back();
            // Once a branch was taken, later #elif expressions are not evaluated and cannot fail.
            bool value = false;
            if (c.outer && !c.taken) {
              const auto v = Evaluate(rest);
              if (!v) return false;
              value = *v != 0;
            }
            c.active = c.outer && !c.taken && value;
            c.taken = c.taken || value;
          } else if (directive == "else") {
            if (conditionals.empty() || conditionals.back().sawElse) return Error("#else without #if");
            Conditional& c = conditionals.back();
            c.active = c.outer && !c.taken;
            c.taken = true;
            // After this a further #elif or #else of the same conditional is an error.
            c.sawElse = true;
          } else if (directive == "endif") {
            if (conditionals.empty()) return Error("#endif without #if");
            conditionals.pop_back();
          } else if (!active) {
            // Other directives in a skipped branch do nothing.
          } else if (directive == "define") {
            if (!ParseDefine(rest)) return false;
          } else if (directive == "undef") {
            m_macros.erase(FirstIdentifier(rest));
          } else if (directive == "include") {
            if (!Include(rest, out)) return false;
          } else if (directive == "error") {
            return Error("#error " + rest);
          } else if (directive == "pragma" || directive == "line" || directive.empty()) {
            // Compiler hints: nothing to do without a compiler.
          } else {
            return Error("unknown directive #" + directive);
          }
          // A directive leaves an empty line, and so does a skipped line below. One output line
          // per source line is what keeps the origins few. For an #include this line comes after
          // the whole included text.
          EndLine(out);
          continue;
        }
        if (active) {
          std::string expanded;
          if (!Expand(line, expanded, 0)) return false;
          // Spend counts what expansion writes, while this bounds the output itself, which also
          // holds the line ends of every file.
          if (out.size() + expanded.size() > kMaxExpandedEffect) return TooLarge();
          out.append(expanded);
        }
        EndLine(out);
      }
      if (!conditionals.empty()) return Error("#if without #endif");
      return true;
    }();
    m_stack.pop_back();
    return ok;
  }

 private:
  // Ends the output line that the current line of the current file made, noting where it came from
  // when that does not follow from the line before.
  void EndLine(std::string& out) {
    out.push_back('\n');
    ++m_outputLine;
    if (!m_origins) return;
    const auto line = static_cast<uint32_t>(m_line);
    if (!m_origins->empty()) {
      const EffectLineOrigin& last = m_origins->back();
      if (last.file == m_stack.back() && last.line + (m_outputLine - last.outputLine) == line) return;
    }
    m_origins->push_back({m_outputLine, m_stack.back(), line});
  }

  bool Error(const std::string& text) {
    if (m_errors) {
      m_errors->append(m_stack.empty() ? std::string("effect") : m_stack.back());
      m_errors->append("(" + std::to_string(m_line) + "): " + text + "\n");
    }
    // Returning false lets callers write "return Error(...)" to report and stop in one step.
    return false;
  }

  bool TooLarge() {
    return Error("the expanded source is too large (past " + std::to_string(kMaxExpandedEffect) + " bytes or " +
                 std::to_string(kMaxExpansionSteps) + " macro expansions)");
  }

  // Counts the bytes expansion writes against the whole effect's budget.
  bool Spend(size_t bytes) {
    // The amount is added before the test, and TooLarge returns false, so running past the budget
    // both records the error and fails the call.
    m_expanded += bytes;
    return m_expanded <= kMaxExpandedEffect || TooLarge();
  }

  static std::string FirstIdentifier(std::string_view s) {
    size_t at = 0;
    std::string name;
    while (at < s.size() && IsIdent(s[at])) name.push_back(s[at++]);
    return name;
  }

  bool ParseDefine(const std::string& rest) {
    const std::string name = FirstIdentifier(rest);
    if (name.empty() || !IsIdentStart(name[0])) return Error("#define without a name");
    size_t at = name.size();
    Macro macro;
    // Only a parenthesis directly after the name starts a parameter list: "#define F(x) x" takes
    // an argument, "#define F (x)" is a plain macro with the body "(x)".
    if (at < rest.size() && rest[at] == '(') {
      macro.functionLike = true;
      const size_t close = rest.find(')', at);
      if (close == std::string::npos) return Error("#define " + name + ": no closing parenthesis");
      std::string_view list(rest.data() + at + 1, close - at - 1);
      while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string parameter = Trim(list.substr(0, comma));
        // Empty entries are dropped, which is how "F()" comes to have no parameters.
        if (!parameter.empty()) macro.parameters.push_back(parameter);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
      }
      at = close + 1;
    }
    macro.body = Trim(std::string_view(rest).substr(at));
    if (m_macros.size() >= kMaxEffectMacros && !m_macros.contains(name)) return Error("too many macros");
    m_macros[name] = std::move(macro);
    return true;
  }

  bool Include(const std::string& rest, std::string& out) {
    if (rest.size() < 2 || !((rest.front() == '"' && rest.find('"', 1) != std::string::npos) ||
                             (rest.front() == '<' && rest.find('>') != std::string::npos))) {
      return Error("#include needs \"name\" or <name>");
    }
    const char close = rest.front() == '"' ? '"' : '>';
    // For "a.fxh" in quotes the closer is at index 6, so the length is 5 and the quotes fall away.
    // Text after the closer is ignored.
    const std::string name = rest.substr(1, rest.find(close, 1) - 1);
    std::string text;
    if (!m_includes || !m_includes->Open(close == '"' ? IncludeType::Local : IncludeType::System, name, m_stack.back(), text)) {
      return Error("cannot open include \"" + name + "\"");
    }
    // Run restarts m_line at 0 for the included file. Without restoring it, errors and origins in
    // the rest of this file would carry the wrong line.
    const int line = m_line;
    const bool ok = Run(text, name, out);
    m_line = line;
    return ok;
  }

  // Replaces macros in a line of text, leaving strings alone.
  bool Expand(std::string_view text, std::string& out, int depth) {
    // Reached by long chains of different macros; a macro naming itself is already held by its
    // expanding flag.
    if (depth > kMaxExpansionDepth) return Error("macros expand deeper than " + std::to_string(kMaxExpansionDepth));
    for (size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (c == '"') {
        const size_t stop = StringEnd(text, i);
        if (!Spend(stop - i)) return false;
        out.append(text.substr(i, stop - i));
        i = stop;
        continue;
      }
      if (!IsIdentStart(c)) {
        const size_t start = i;
        // A number's letters (1.0f, 0x1F) are not identifiers.
        if (std::isdigit(static_cast<unsigned char>(c))) {
          while (i + 1 < text.size() && (IsIdent(text[i + 1]) || text[i + 1] == '.')) ++i;
        }
        ++i;
        if (!Spend(i - start)) return false;
        out.append(text.substr(start, i - start));
        continue;
      }
      size_t end = i;
      while (end < text.size() && IsIdent(text[end])) ++end;
      const std::string_view name = text.substr(i, end - i);
      const auto it = m_macros.find(name);
      // A macro met inside its own expansion is written as plain text: with "#define A A + 1", A
      // becomes "A + 1" and stops there.
      if (it == m_macros.end() || it->second.expanding) {
        if (!Spend(name.size())) return false;
        out.append(name);
        i = end;
        continue;
      }
      if (++m_steps > kMaxExpansionSteps) return TooLarge();
      const Macro& macro = it->second;
      std::string body;
      const std::string* expansion = &macro.body;
      if (macro.functionLike) {
        size_t open = end;
        while (open < text.size() && (text[open] == ' ' || text[open] == '\t')) ++open;
        // The name of a function-like macro without an argument list is ordinary text, so it is
        // copied and not replaced.
        if (open >= text.size() || text[open] != '(') {
          if (!Spend(name.size())) return false;
          out.append(name);
          i = end;
          continue;
        }
        std::vector<std::string> arguments;
        int nesting = 0;
        size_t at = open + 1;
        std::string current;
        for (; at < text.size(); ++at) {
          const char a = text[at];
          if (a == '(') ++nesting;
          // A closing parenthesis ends the call only at nesting 0; otherwise it lowers the level.
          // In F(g(1, 2), 3) the comma inside g does not split, giving the arguments "g(1, 2)" and
          // "3".
          if (a == ')' && nesting-- == 0) break;
          if (a == ',' && nesting == 0) {
            arguments.push_back(Trim(current));
            current.clear();
            continue;
          }
          current.push_back(a);
        }
        if (at >= text.size()) return Error("macro " + std::string(name) + ": no closing parenthesis");
        // "F()" must count as no arguments, not as one empty one. After a comma an empty last
        // argument does count, so "F(1,)" has two.
        if (!Trim(current).empty() || !arguments.empty()) arguments.push_back(Trim(current));
        if (arguments.size() != macro.parameters.size()) {
          return Error("macro " + std::string(name) + " takes " + std::to_string(macro.parameters.size()) + " arguments");
        }
        if (!Substitute(macro, arguments, body)) return TooLarge();
        expansion = &body;
        // Continue after the closing parenthesis, not after the name; otherwise the arguments
        // would be written a second time.
        end = at + 1;
      }
      it->second.expanding = true;
      // The replacement is scanned again so that macros in it, or in its arguments, expand too.
      // The iterator and the body pointer stay valid meanwhile, because expansion does not add or
      // erase macros.
      const bool ok = Expand(*expansion, out, depth + 1);
      it->second.expanding = false;
      if (!ok) return false;
      i = end;
    }
    return true;
  }

  // The body with the arguments in place of the parameters; false past the expansion budget.
  bool Substitute(const Macro& macro, const std::vector<std::string>& arguments, std::string& out) const {
    out.clear();
    const std::string& body = macro.body;
    for (size_t i = 0; i < body.size();) {
      if (!IsIdentStart(body[i])) {
        out.push_back(body[i++]);
        continue;
      }
      size_t end = i;
      while (end < body.size() && IsIdent(body[end])) ++end;
      const std::string word = body.substr(i, end - i);
      const auto p = std::find(macro.parameters.begin(), macro.parameters.end(), word);
      out.append(p == macro.parameters.end() ? word : arguments[static_cast<size_t>(p - macro.parameters.begin())]);
      // Only tests against the budget and does not add to it: the result is charged when Expand
      // rescans and writes it. The test inside the loop stops long arguments repeated many times
      // before the string grows large.
      if (m_expanded + out.size() > kMaxExpandedEffect) return false;
      i = end;
    }
    return true;
  }

  // #if expressions: integers, defined(X) and defined X, macros (undefined names are 0), the unary
  // ! - + ~, the binary * / % + - < > <= >= == != & ^ | && ||, and parentheses.
  std::optional<int64_t> Evaluate(const std::string& expression) {
    // defined() first, before macros expand.
    std::string resolved;
    // Were macros expanded first, "#define X 0" would turn defined(X) into defined(0) and lose the
    // name being asked about. The neighbour checks keep names such as "undefined" or "defined_x"
    // from matching.
    for (size_t i = 0; i < expression.size();) {
      if (expression.compare(i, 7, "defined") == 0 && (i + 7 >= expression.size() || !IsIdent(expression[i + 7])) &&
          (i == 0 || !IsIdent(expression[i - 1]))) {
        size_t at = i + 7;
        while (at < expression.size() && expression[at] == ' ') ++at;
        const bool parenthesised = at < expression.size() && expression[at] == '(';
        if (parenthesised) ++at;
        while (at < expression.size() && expression[at] == ' ') ++at;
        const std::string name = FirstIdentifier(std::string_view(expression).substr(at));
        at += name.size();
        while (at < expression.size() && expression[at] == ' ') ++at;
        if (name.empty() || (parenthesised && (at >= expression.size() || expression[at] != ')'))) {
          Error("bad defined() in #if");
          return std::nullopt;
        }
        if (parenthesised) ++at;
        // The spaces keep the digit from fusing with the text next to it.
        resolved.append(m_macros.contains(name) ? " 1 " : " 0 ");
        i = at;
      } else {
        resolved.push_back(expression[i++]);
      }
    }
    std::string expanded;
    if (!Expand(resolved, expanded, 0)) return std::nullopt;
    // The parser works on members, not arguments: text, position and error flag must be reset
    // together before each expression.
    m_expression = expanded;
    m_at = 0;
    m_bad = false;
    const int64_t value = ParseBinary(0);
    SkipSpace();
    // The whole text must be used up: "1 2" parses as 1 and is refused for what remains.
    if (m_bad || m_at != m_expression.size()) {
      Error("cannot evaluate #if " + expression);
      return std::nullopt;
    }
    return value;
  }

  void SkipSpace() {
    while (m_at < m_expression.size() && std::isspace(static_cast<unsigned char>(m_expression[m_at]))) ++m_at;
  }

  int64_t ParseUnary(int depth) {
    SkipSpace();
    // Running out of text where an operand is due is an error, so an empty #if or one ending in an
    // operator fails here.
    if (depth > kMaxExpansionDepth || m_at >= m_expression.size()) {
      m_bad = true;
      return 0;
    }
    const char c = m_expression[m_at];
    if (c == '!' || c == '-' || c == '+' || c == '~') {
      ++m_at;
      const int64_t v = ParseUnary(depth + 1);
      // Negating through the unsigned type wraps for the smallest 64-bit value, where signed
      // negation would be undefined.
      return c == '!' ? !v : c == '-' ? static_cast<int64_t>(0 - static_cast<uint64_t>(v)) : c == '~' ? ~v : v;
    }
    if (c == '(') {
      ++m_at;
      const int64_t v = ParseBinary(depth + 1);
      SkipSpace();
      if (m_at >= m_expression.size() || m_expression[m_at] != ')') {
        m_bad = true;
        return 0;
      }
      ++m_at;
      return v;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      int base = 10;
      // from_chars does not accept a "0x" prefix itself, so it is stepped over. A leading 0 means
      // octal: "010" is 8, while "08" stops after the 0 and is refused by Evaluate for the
      // leftover 8.
      if (m_expression.compare(m_at, 2, "0x") == 0 || m_expression.compare(m_at, 2, "0X") == 0) {
        base = 16;
        m_at += 2;
      } else if (c == '0') {
        base = 8;
      }
      uint64_t value = 0;
      const char* first = m_expression.data() + m_at;
      const auto [last, error] = std::from_chars(first, m_expression.data() + m_expression.size(), value, base);
      // Catches a prefix without digits and values beyond 64 bits. Values that fit only unsigned
      // are accepted and turn negative below: 0xFFFFFFFFFFFFFFFF becomes -1.
      if (error != std::errc()) {
        m_bad = true;
        return 0;
      }
      const auto v = static_cast<int64_t>(value);
      const auto used = static_cast<size_t>(last - first);
      m_at += used;
      while (m_at < m_expression.size() && (m_expression[m_at] == 'u' || m_expression[m_at] == 'U' ||
                                            m_expression[m_at] == 'l' || m_expression[m_at] == 'L')) {
        ++m_at;
      }
      return v;
    }
    if (IsIdentStart(c)) {
      // A name no macro replaced counts as 0.
      while (m_at < m_expression.size() && IsIdent(m_expression[m_at])) ++m_at;
      return 0;
    }
    m_bad = true;
    return 0;
  }

  // Higher binds tighter, in the order of C. The 0 for no operator lies below every minimum
  // ParseBinary is given, which ends its loop.
  static int Precedence(std::string_view op) {
    if (op == "||") return 1;
    if (op == "&&") return 2;
    if (op == "|") return 3;
    if (op == "^") return 4;
    if (op == "&") return 5;
    if (op == "==" || op == "!=") return 6;
    if (op == "<" || op == ">" || op == "<=" || op == ">=") return 7;
    if (op == "+" || op == "-") return 8;
    if (op == "*" || op == "/" || op == "%") return 9;
    return 0;
  }

  std::string PeekOperator() {
    SkipSpace();
    // The two-character operators must come first, or "<=" would be read as "<" followed by a
    // stray "=".
    for (const char* op : {"||", "&&", "==", "!=", "<=", ">=", "|", "^", "&", "<", ">", "+", "-", "*", "/", "%"}) {
      if (m_expression.compare(m_at, std::char_traits<char>::length(op), op) == 0) return op;
    }
    return {};
  }

  // Precedence climbing: takes operators of at least the given minimum and leaves weaker ones to
  // the caller. In 1 + 2 * 3 the right side of + is parsed with minimum 9, takes 2 * 3 and returns
  // 6, giving 7.
  int64_t ParseBinary(int depth, int minimum = 1) {
    int64_t left = ParseUnary(depth + 1);
    while (!m_bad) {
      const std::string op = PeekOperator();
      const int precedence = op.empty() ? 0 : Precedence(op);
      if (precedence < minimum) break;
      m_at += op.size();
      // The raised minimum makes equal operators group from the left: in 8 - 3 - 2 the right side
      // stops at the second minus and returns 3, so the result is (8 - 3) - 2 = 3.
      const int64_t right = ParseBinary(depth + 1, precedence + 1);
      // Sums, differences and products are computed unsigned so that overflow wraps instead of
      // being undefined.
      const auto l = static_cast<uint64_t>(left), r = static_cast<uint64_t>(right);
      if (op == "||") left = left || right;
      else if (op == "&&") left = left && right;
      else if (op == "|") left = left | right;
      else if (op == "^") left = left ^ right;
      else if (op == "&") left = left & right;
      else if (op == "==") left = left == right;
      else if (op == "!=") left = left != right;
      else if (op == "<") left = left < right;
      else if (op == ">") left = left > right;
      else if (op == "<=") left = left <= right;
      else if (op == ">=") left = left >= right;
      else if (op == "+") left = static_cast<int64_t>(l + r);
      else if (op == "-") left = static_cast<int64_t>(l - r);
      else if (op == "*") left = static_cast<int64_t>(l * r);
      else if (right == 0 || (left == INT64_MIN && right == -1)) m_bad = true;
      else left = op == "/" ? left / right : left % right;
    }
    return left;
  }

  // Not owned, like the errors and the origins; each of the three may be null. Without a handler
  // every #include fails.
  EffectIncludeHandler* m_includes;
  std::string* m_errors;
  // The transparent comparator lets Expand look up a string_view without building a string for
  // each identifier.
  std::map<std::string, Macro, std::less<>> m_macros;
  // The files being read, innermost last; it names the file in errors and origins and detects
  // circular includes.
  std::vector<std::string> m_stack;
  std::vector<EffectLineOrigin>* m_origins;
  size_t m_total = 0;
  size_t m_expanded = 0;  // bytes macro expansion wrote, the whole effect
  size_t m_steps = 0;     // macros replaced, the whole effect
  int m_line = 0;
  // Runs on across includes, unlike m_line.
  uint32_t m_outputLine = 0;
  std::string m_expression;
  size_t m_at = 0;
  bool m_bad = false;
};

}  // namespace

std::optional<std::string> PreprocessEffect(std::string_view source, const std::string& fileName,
                                            const std::vector<EffectMacro>& macros, EffectIncludeHandler* includes,
                                            std::string* errors, std::vector<EffectLineOrigin>* origins) {
  // Origins start afresh, while errors are appended to whatever the string already holds. After a
  // failure the origins may be partly filled.
  if (origins) origins->clear();
  Preprocessor preprocessor(includes, errors, origins);
  for (const EffectMacro& macro : macros) {
    // The name must be one whole identifier, so caller macros cannot take parameters: "F(x)" is
    // refused.
    if (macro.name.empty() || !IsIdentStart(macro.name[0]) ||
        !std::all_of(macro.name.begin(), macro.name.end(), IsIdent)) {
      if (errors) errors->append("effect: bad macro name \"" + macro.name + "\"\n");
      return std::nullopt;
    }
    if (!preprocessor.Define(macro.name, macro.definition)) return std::nullopt;
  }
  std::string out;
  if (!preprocessor.Run(source, fileName, out)) return std::nullopt;
  return out;
}

namespace {

// A file name as a "#line" directive can carry it: no quote and no control character.
std::string DirectiveName(const std::string& file) {
  std::string name = file;
  for (char& c : name) {
    // A quote would end the name early and a line end would break the directive in two.
    if (c == '"') c = '\'';
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return name;
}

}  // namespace

// Expects origins in ascending outputLine order, as PreprocessEffect records them, and writes each
// directive just before the line it describes, because #line gives the number of the line that
// follows it.
std::string WithLineDirectives(std::string_view text, const std::vector<EffectLineOrigin>& origins) {
  std::string out;
  out.reserve(text.size() + origins.size() * 40);
  size_t next = 0;
  uint32_t line = 1;
  for (size_t at = 0; at < text.size(); ++line) {
    for (; next < origins.size() && origins[next].outputLine <= line; ++next) {
      if (origins[next].outputLine == line) {
        out += "#line " + std::to_string(origins[next].line) + " \"" + DirectiveName(origins[next].file) + "\"\n";
      }
    }
    const size_t end = std::min(text.find('\n', at), text.size());
    // A last line without a line end is cut off by substr at the end of the text; the position
    // then lies past the end and the loop stops.
    out.append(text.substr(at, end + 1 - at));
    at = end + 1;
  }
  return out;
}

bool FolderIncludes::Open(IncludeType, const std::string& name, const std::string&, std::string& text) {
  // Names starting with a slash or holding ".." anywhere are refused, so even "a..b.fxh" fails.
  // Quoted and angle-bracket includes resolve alike against the one folder, whichever file asks.
  // On failure text is left as it was.
  if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) return false;
  auto bytes = ReadWholeFile(JoinPath(m_folder, name));
  if (!bytes) return false;
  text = std::move(*bytes);
  return true;
}

// "fx/water.fx" gives "fx", and a bare "water.fx" gives ".", the current folder. Only forward
// slashes count as separators.
std::string EffectFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace platform::d3d9
