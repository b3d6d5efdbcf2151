/*
 * Copies a pattern character by character into the output and puts a checked value in place of
 * each placeholder. Build walks the pattern once, taking values in order and tracking whether it
 * stands inside brackets, which decides the rules IsSafeValue applies. A mismatch goes through
 * Refuse, so a failed build leaves the output empty.
 */
#include "zorez/Data/kvDMQuery.h"

#include "zorez/Log/kvLog.h"

namespace kv {
namespace {

bool IsSafeValue(std::u16string_view text, bool inPredicate) {
  if (text.find_first_of(u"'\"]") != std::u16string_view::npos) return false;
  if (inPredicate) {
    // "!=" anywhere turns the test into a not-equal test, and the comparison drops these
    // characters from both ends of the value, so such values would match other nodes.
    constexpr std::u16string_view kTrimmed = u" !=\t\r\n";
    if (text.find(u"!=") != std::u16string_view::npos) return false;
    // Of single characters, just the two ends are tested here: "a!b" passes and "!a" does not.
    // Empty text is accepted in a predicate, though not as a step name.
    return text.empty() || (kTrimmed.find(text.front()) == std::u16string_view::npos &&
                            kTrimmed.find(text.back()) == std::u16string_view::npos);
  }
  return !text.empty() && text.find_first_of(u"/[") == std::u16string_view::npos && text != u"." &&
         text != u".." && text != u"*";
}

// Empties the half-built output, so a caller that ignores the result has no partial query to run.
bool Refuse(kvString& out, const char16_t* why, std::u16string_view pattern) {
  out.clear();
  const kvString text(pattern);
  kvLog::Error(u"kv::kvDMQuery::Build: %s in query '%s'", why, text.CStr());
  return false;
}

}  // namespace

bool kvDMQuery::Build(kvString& out, std::u16string_view pattern, std::initializer_list<Value> values) {
  out.clear();
  auto next = values.begin();
  bool inPredicate = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char16_t c = pattern[i];
    // Pattern characters move this flag, inserted ones do not. In "./%s[@id='%s']" the value "a/b"
    // is refused in the first place and accepted in the second.
    if (c == u'[') inPredicate = true;
    if (c == u']') inPredicate = false;
    if (c != u'%') {
      out += c;
      continue;
    }
    // A "%" at the very end gets a null here and is refused as an unknown placeholder.
    const char16_t conversion = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
    ++i;
    if (conversion == u'%') {
      out += u'%';
      continue;
    }
    if (conversion != u's' && conversion != u'd') return Refuse(out, u"unknown placeholder", pattern);
    if (next == values.end()) return Refuse(out, u"too few values", pattern);
    const Value& value = *next++;
    if (conversion == u'd') {
      const int32_t* number = std::get_if<int32_t>(&value);
      if (!number) return Refuse(out, u"text given for %d", pattern);
      const std::string digits = std::to_string(*number);
      out.append(digits.begin(), digits.end());
    } else {
      const std::u16string_view* text = std::get_if<std::u16string_view>(&value);
      if (!text) return Refuse(out, u"number given for %s", pattern);
      if (!IsSafeValue(*text, inPredicate)) return Refuse(out, u"a value that would change the query", pattern);
      out += *text;
    }
  }
  if (next != values.end()) return Refuse(out, u"too many values", pattern);
  return true;
}

}  // namespace kv
