/*
 * Matches Lua patterns by backtracking over a subject string, and builds the script functions for
 * finding, iterating and replacing on that. A pattern search sets up a MatchState on the C stack,
 * calls Reset before each start position, and hands Match the position and the pattern. Match and
 * MatchItems then call each other through the capture and repetition helpers. A null result means
 * no match from there, and a failed branch puts the captures back for the next one to try. Steps
 * gather in the MatchState, so a search that ends without an error passes through Settle.
 */
#include "zorez/Script/ScriptPatterns.h"

#include <lua.hpp>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "zorez/Script/kvLuaMachine.h"

namespace kv {
namespace {

// The pattern language is Lua 5.1's: patterns end at their first zero byte, as there.
constexpr char kEscape = '%';
// With none of these bytes in the pattern, string.find takes the plain search. A ']' is not among
// them because outside a set it stands for itself.
constexpr const char* kSpecials = "^$*+?.([%-";
constexpr int kMaxCaptures = 32;
// Both marks are negative, so they cannot be confused with the length of a closed capture, which
// is zero or more.
constexpr ptrdiff_t kCaptureUnfinished = -1;
constexpr ptrdiff_t kCapturePosition = -2;
// Steps are handed to the state's budget in batches of this many.
constexpr uint32_t kStepBatch = 4096;
// The most steps one matching call takes in a state without a budget of a machine's.
constexpr uint64_t kMaxStepsUnbounded = 100'000'000;

// A stretch of the subject: a pointer into it and a length, or one of the two marks above. It owns
// no bytes, so the subject must stay reachable from Lua while a capture is in use.
struct Capture {
  const char* init;
  ptrdiff_t len;
};

// Plain data without a destructor, because a Lua error can unwind past it.
struct MatchState {
  const char* srcInit;
  const char* srcEnd;
  lua_State* L;
  // Captures opened so far, closed or not; entries of the array from this index on are stale.
  int level;
  int depth;
  uint32_t pendingSteps;
  // Grows by whole batches across all start positions of a call, since Reset leaves it alone; the
  // cap therefore holds for the call and not for one attempt.
  uint64_t steps;
  bool bounded;  // the state's budget counts the steps
  Capture capture[kMaxCaptures];
};

// The <cctype> functions need a value in the range of unsigned char, while a plain char may be
// negative: byte 0xE9 must arrive as 233, not -23.
unsigned char U(char c) { return static_cast<unsigned char>(c); }

// Counts one step and does the costlier check only when a batch is full. The unbounded cap is thus
// noticed at a batch's end: 24414 batches are 99,999,744 steps and pass, the next makes
// 100,003,840 and raises the error.
void Step(MatchState* ms) {
  if (++ms->pendingSteps < kStepBatch) return;
  ms->steps += ms->pendingSteps;
  ms->pendingSteps = 0;
  if (!ms->bounded && ms->steps > kMaxStepsUnbounded) luaL_error(ms->L, "pattern too complex (too many steps)");
  kvLuaMachine::ChargeWork(ms->L, kStepBatch, "string pattern matching");
}

// After a matching call: the steps not yet handed over.
void Settle(MatchState* ms) {
  const uint32_t pending = ms->pendingSteps;
  ms->pendingSteps = 0;
  if (pending > 0) kvLuaMachine::ChargeWork(ms->L, pending, "string pattern matching");
}

// Forgets the captures of the previous attempt but keeps the step counts, which belong to the
// whole call.
void Reset(MatchState* ms) {
  ms->level = 0;
  ms->depth = 0;
}

// Turns the digit of a back reference into an array index: '1' gives 0. '0' gives -1 and is
// refused, as is a capture not yet opened or still open.
int CheckCapture(MatchState* ms, int l) {
  l -= '1';
  if (l < 0 || l >= ms->level || ms->capture[l].len == kCaptureUnfinished)
    return luaL_error(ms->L, "invalid capture index");
  return l;
}

// Searches from the newest capture down, so that a ')' closes the innermost open one: in "((a)b)"
// the first ')' closes index 1 and the second index 0.
int CaptureToClose(MatchState* ms) {
  int level = ms->level;
  for (level--; level >= 0; level--)
    if (ms->capture[level].len == kCaptureUnfinished) return level;
  return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the pointer just past the single-character item at p, where a repetition sign may stand:
// for "[a-z]*" that is the '*'. Malformed items raise their error here, before SingleMatch reads
// them.
const char* ClassEnd(MatchState* ms, const char* p) {
  switch (*p++) {
    case kEscape:
      if (*p == '\0') luaL_error(ms->L, "malformed pattern (ends with '%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      // The body runs before the test, so a ']' straight after '[' or '[^' is a member of the set:
      // "[]]" matches one ']'.
      do {  // look for the closing ']'
        if (*p == '\0') luaL_error(ms->L, "malformed pattern (missing ']')");
        if (*(p++) == kEscape && *p != '\0') p++;  // skip escapes such as '%]'
      } while (*p != ']');
      return p + 1;
    default:
      return p;
  }
}

// The lower-case letter picks the class and an upper-case one inverts it: '%d' accepts '7', '%D'
// refuses it. Any other byte after the escape stands for itself, so '%.' matches only a dot.
bool MatchClass(int c, int cl) {
  bool res;
  switch (std::tolower(cl)) {
    case 'a': res = std::isalpha(c) != 0; break;
    case 'c': res = std::iscntrl(c) != 0; break;
    case 'd': res = std::isdigit(c) != 0; break;
    case 'l': res = std::islower(c) != 0; break;
    case 'p': res = std::ispunct(c) != 0; break;
    case 's': res = std::isspace(c) != 0; break;
    case 'u': res = std::isupper(c) != 0; break;
    case 'w': res = std::isalnum(c) != 0; break;
    case 'x': res = std::isxdigit(c) != 0; break;
    case 'z': res = c == 0; break;
    default: return cl == c;
  }
  return std::islower(cl) ? res : !res;
}

// Here p is at the '[' and ec at the closing ']'. The first member that fits decides: for "[^0-9]"
// sig is false, so '5' falls in the range and gives false, while 'x' fits nothing and gives true.
bool MatchBracketClass(int c, const char* p, const char* ec) {
  bool sig = true;
  if (*(p + 1) == '^') {
    sig = false;
    p++;
  }
  while (++p < ec) {
    if (*p == kEscape) {
      p++;
      if (MatchClass(c, U(*p))) return sig;
    } else if (*(p + 1) == '-' && p + 2 < ec) {
      // A range needs its upper end before the closing bracket. In "[a-]" p + 2 equals ec, so this
      // branch is not taken and 'a' and '-' are both literal members.
      p += 2;
      if (U(*(p - 2)) <= c && c <= U(*p)) return sig;
    } else if (U(*p) == c) {
      return sig;
    }
  }
  return !sig;
}

// Tests one byte against the item from p to ep, where ep comes from ClassEnd; ep - 1 is then the
// closing ']' of a set. The caller must know that there is a byte to test.
bool SingleMatch(int c, const char* p, const char* ep) {
  switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, U(*(p + 1)));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return U(*p) == c;
  }
}

// Declared ahead because the helpers below match the rest of the pattern through it.
const char* Match(MatchState* ms, const char* s, const char* p);

// Here p is at the two delimiters after "%b". On "(a(b)c)" with "()" the count goes 1, 2, 1, 0 and
// the result points past the last ')'.
const char* MatchBalance(MatchState* ms, const char* s, const char* p) {
  if (*p == '\0' || *(p + 1) == '\0') luaL_error(ms->L, "unbalanced pattern");
  // At the subject's end this reads the zero byte that Lua keeps after every string; it equals
  // neither delimiter, as both were just found to be non-zero.
  if (*s != *p) return nullptr;
  const int b = *p;
  const int e = *(p + 1);
  int cont = 1;
  while (++s < ms->srcEnd) {
    Step(ms);
    // The closing delimiter is tested first, so that with two equal delimiters the second one
    // closes the stretch instead of nesting.
    if (*s == e) {
      if (--cont == 0) return s + 1;
    } else if (*s == b) {
      cont++;
    }
  }
  return nullptr;
}

// Takes as many repetitions as fit, then gives them back one at a time until the rest matches. For
// "a*ab" on "aaab" the run is 3, "ab" fails at the 'b', and with 2 repetitions it matches.
const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
  ptrdiff_t i = 0;
  while (s + i < ms->srcEnd && SingleMatch(U(*(s + i)), p, ep)) {
    Step(ms);
    i++;
  }
  while (i >= 0) {  // try with the most repetitions first
    const char* res = Match(ms, s + i, ep + 1);
    if (res != nullptr) return res;
    i--;
  }
  return nullptr;
}

// Tries the rest first and takes one more repetition only when that fails. Each Match call returns
// to the same depth and counts its own steps, so a long run neither nests deeper nor goes
// uncounted.
const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
  for (;;) {
    const char* res = Match(ms, s, ep + 1);
    if (res != nullptr) return res;
    if (s < ms->srcEnd && SingleMatch(U(*s), p, ep)) {
      s++;
    } else {
      return nullptr;
    }
  }
}

// Opens a capture and matches the rest inside it. A position capture is complete at once, while
// the other kind waits for EndCapture to set its length.
const char* StartCapture(MatchState* ms, const char* s, const char* p, ptrdiff_t what) {
  const int level = ms->level;
  if (level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
  ms->capture[level].init = s;
  ms->capture[level].len = what;
  ms->level = level + 1;
  const char* res = Match(ms, s, p);
  // Gives the slot back, so that the caller's next branch numbers its captures from the same
  // level.
  if (res == nullptr) ms->level--;
  return res;
}

// Closes the innermost open capture and matches the rest. On failure it is opened again: for
// "(a*)a" on "aa" it closes with length 2, the rest fails, and the next try closes it with length
// 1.
const char* EndCapture(MatchState* ms, const char* s, const char* p) {
  const int l = CaptureToClose(ms);
  ms->capture[l].len = s - ms->capture[l].init;
  const char* res = Match(ms, s, p);
  if (res == nullptr) ms->capture[l].len = kCaptureUnfinished;
  return res;
}

// Matches the same bytes that an earlier capture took. The length is compared first, so memcmp
// stays inside the subject; a position capture's mark becomes a huge size_t and never fits.
const char* MatchCapture(MatchState* ms, const char* s, int l) {
  l = CheckCapture(ms, l);
  const size_t len = static_cast<size_t>(ms->capture[l].len);
  if (static_cast<size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0) return s + len;
  return nullptr;
}

// One pattern item at a time; the items that can fail later (optional, repeated, captures)
// recurse, and the depth of that recursion is what the bound holds.
const char* MatchItems(MatchState* ms, const char* s, const char* p) {
  for (;;) {
    Step(ms);
    switch (*p) {
      case '(':
        if (*(p + 1) == ')') return StartCapture(ms, s, p + 2, kCapturePosition);
        return StartCapture(ms, s, p + 1, kCaptureUnfinished);
      case ')':
        return EndCapture(ms, s, p + 1);
      case '\0':
        return s;
      case kEscape:
        if (*(p + 1) == 'b') {
          s = MatchBalance(ms, s, p + 2);
          if (s == nullptr) return nullptr;
          // Past '%', 'b' and the two delimiters.
          p += 4;
          continue;
        }
        if (*(p + 1) == 'f') {
          p += 2;
          if (*p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
          const char* ep = ClassEnd(ms, p);
          // The frontier consumes nothing: it holds where the byte before is outside the set and
          // the byte here is inside. Both ends of the subject count as a zero byte, so "%f[%w]"
          // holds at the start of "hi".
          const char previous = (s == ms->srcInit) ? '\0' : *(s - 1);
          if (MatchBracketClass(U(previous), p, ep - 1) || !MatchBracketClass(U(*s), p, ep - 1)) return nullptr;
          p = ep;
          continue;
        }
        if (std::isdigit(U(*(p + 1)))) {
          s = MatchCapture(ms, s, U(*(p + 1)));
          if (s == nullptr) return nullptr;
          p += 2;
          continue;
        }
        break;
      case '$':
        // The '$' is an anchor only as the last byte of the pattern; elsewhere it is an ordinary
        // character.
        if (*(p + 1) == '\0') return (s == ms->srcEnd) ? s : nullptr;
        break;
      default:
        break;
    }
    // A single character class, perhaps with a repetition.
    const char* ep = ClassEnd(ms, p);
    // The end is checked before the byte is read, so an item cannot match the zero byte after the
    // subject. A repetition that allows zero times still goes on from here.
    const bool m = s < ms->srcEnd && SingleMatch(U(*s), p, ep);
    switch (*ep) {
      case '?': {
        if (m) {
          // Only the branch that takes the character recurses; skipping the item goes on in this
          // loop.
          const char* res = Match(ms, s + 1, ep + 1);
          if (res != nullptr) return res;
        }
        p = ep + 1;
        continue;
      }
      case '*':
        return MaxExpand(ms, s, p, ep);
      case '+':
        // The first, required character is taken here, so MaxExpand may fall back to zero further
        // ones.
        return m ? MaxExpand(ms, s + 1, p, ep) : nullptr;
      case '-':
        return MinExpand(ms, s, p, ep);
      default:
        if (!m) return nullptr;
        s++;
        p = ep;
        continue;
    }
  }
}

// Adds one level of depth around MatchItems. The outermost call is level 1 and each "a?" that
// takes its character adds one, so 199 of them in a row reach 200 and pass, while a 200th raises
// the error. An error leaves depth raised, which is harmless as the call is over.
const char* Match(MatchState* ms, const char* s, const char* p) {
  if (++ms->depth > kMaxPatternDepth)
    luaL_error(ms->L, "pattern too complex (nested deeper than %d)", kMaxPatternDepth);
  const char* res = MatchItems(ms, s, p);
  --ms->depth;
  return res;
}

// Pushes capture i, counted from 0. Without captures, index 0 stands for the whole match from s to
// e, which is why "%1" works in a replacement for a pattern that has none. Positions are pushed
// counted from 1.
void PushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
  if (i >= ms->level) {
    if (i == 0) {
      lua_pushlstring(ms->L, s, static_cast<size_t>(e - s));  // the whole match
    } else {
      luaL_error(ms->L, "invalid capture index");
    }
    return;
  }
  const ptrdiff_t l = ms->capture[i].len;
  if (l == kCaptureUnfinished) luaL_error(ms->L, "unfinished capture");
  if (l == kCapturePosition) {
    lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
  } else {
    lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(l));
  }
}

// A null s comes from string.find, which has already pushed the bounds: a pattern without captures
// then adds nothing, where the other callers get the whole match.
int PushCaptures(MatchState* ms, const char* s, const char* e) {
  const int levels = (ms->level == 0 && s != nullptr) ? 1 : ms->level;
  luaL_checkstack(ms->L, levels, "too many captures");
  for (int i = 0; i < levels; i++) PushOneCapture(ms, i, s, e);
  return levels;
}

// Counts a negative position from the end: with length 5, -1 becomes 5 and -7 becomes 0, which
// FindOrMatch then holds to the start.
ptrdiff_t RelativePosition(ptrdiff_t pos, size_t len) {
  if (pos < 0) pos += static_cast<ptrdiff_t>(len) + 1;
  return pos >= 0 ? pos : 0;
}

void InitState(MatchState* ms, lua_State* L, const char* s, size_t length) {
  ms->L = L;
  ms->srcInit = s;
  ms->srcEnd = s + length;
  ms->level = 0;
  ms->depth = 0;
  ms->pendingSteps = 0;
  ms->steps = 0;
  ms->bounded = kvLuaMachine::IsBounded(L);
}

// A plain search: the bytes of the pattern anywhere in the subject.
const char* FindPlain(const char* s, size_t l1, const char* p, size_t l2) {
  if (l2 == 0) return s;
  if (l2 > l1) return nullptr;
  // The last start at which the whole pattern still fits. Searching no further keeps memcmp within
  // the subject; the length test above keeps l1 - l2 from wrapping.
  const char* last = s + (l1 - l2);
  for (const char* at = s; at <= last; ++at) {
    at = static_cast<const char*>(std::memchr(at, p[0], static_cast<size_t>(last - at) + 1));
    if (at == nullptr) return nullptr;
    if (std::memcmp(at + 1, p + 1, l2 - 1) == 0) return at;
  }
  return nullptr;
}

// Shared by string.find and string.match. Script positions count from 1 and offsets from 0; a
// start past the end is moved to the end, where an empty pattern still matches.
int FindOrMatch(lua_State* L, bool find) {
  size_t l1 = 0;
  size_t l2 = 0;
  const char* s = luaL_checklstring(L, 1, &l1);
  const char* p = luaL_checklstring(L, 2, &l2);
  ptrdiff_t init = RelativePosition(luaL_optinteger(L, 3, 1), l1) - 1;
  if (init < 0) {
    init = 0;
  } else if (static_cast<size_t>(init) > l1) {
    init = static_cast<ptrdiff_t>(l1);
  }
  if (find && (lua_toboolean(L, 4) || std::strpbrk(p, kSpecials) == nullptr)) {
    // Plain search: linear in the subject, counted as work by its length.
    kvLuaMachine::ChargeWork(L, (l1 - static_cast<size_t>(init)) / 16, "string.find");
    const char* at = FindPlain(s + init, l1 - static_cast<size_t>(init), p, l2);
    if (at != nullptr) {
      lua_pushinteger(L, at - s + 1);
      lua_pushinteger(L, at - s + static_cast<ptrdiff_t>(l2));
      return 2;
    }
  } else {
    MatchState ms;
    const bool anchor = *p == '^';
    if (anchor) p++;
    const char* s1 = s + init;
    InitState(&ms, L, s, l1);
    // The loop also tries the position just past the last byte, where an empty match or "$" can
    // succeed: "abc" gives offsets 0 to 3. An anchored pattern gets one attempt.
    do {
      Reset(&ms);
      const char* e = Match(&ms, s1, p);
      if (e != nullptr) {
        // Charges the unfinished batch; without this, calls shorter than one batch would cost the
        // budget nothing.
        Settle(&ms);
        if (find) {
          lua_pushinteger(L, s1 - s + 1);
          // The offset past the match equals the position of its last byte counted from 1: "l+" in
          // "hello" gives 3 and 4.
          lua_pushinteger(L, e - s);
          return PushCaptures(&ms, nullptr, nullptr) + 2;
        }
        return PushCaptures(&ms, s1, e);
      }
    } while (s1++ < ms.srcEnd && !anchor);
    Settle(&ms);
  }
  lua_pushnil(L);
  return 1;
}

int Find(lua_State* L) { return FindOrMatch(L, true); }
int MatchFunction(lua_State* L) { return FindOrMatch(L, false); }

// One step of the iteration. The closure holds the subject, the pattern and the offset to go on
// from, which also keeps both strings alive between steps. A leading '^' is not taken off here, so
// it matches a literal '^'.
int GmatchNext(lua_State* L) {
  MatchState ms;
  size_t ls = 0;
  const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
  const char* p = lua_tostring(L, lua_upvalueindex(2));
  InitState(&ms, L, s, ls);
  for (const char* src = s + static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3))); src <= ms.srcEnd; src++) {
    Reset(&ms);
    const char* e = Match(&ms, src, p);
    if (e != nullptr) {
      Settle(&ms);
      // After an empty match at the very end this passes srcEnd, and the next call ends the walk:
      // "x*" on "ab" matches at 0, 1 and 2, then 3 stops it.
      lua_Integer next = e - s;
      if (e == src) next++;  // an empty match: go on at least one position
      lua_pushinteger(L, next);
      lua_replace(L, lua_upvalueindex(3));
      return PushCaptures(&ms, src, e);
    }
  }
  Settle(&ms);
  return 0;
}

// The checks also turn number arguments into strings in place, so GmatchNext finds strings in its
// upvalues. Extra arguments are dropped so that the closure takes exactly these two and the
// offset.
int Gmatch(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  lua_settop(L, 2);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, GmatchNext, 3);
  return 1;
}

// Copies the replacement text, where "%0" is the whole match, "%1" to "%9" are captures, and an
// escaped non-digit such as "%%" is the character itself.
void AddText(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
  size_t l = 0;
  const char* news = lua_tolstring(ms->L, 3, &l);
  for (size_t i = 0; i < l; i++) {
    if (news[i] != kEscape) {
      luaL_addchar(b, news[i]);
    } else {
      i++;  // skip the escape
      if (!std::isdigit(U(news[i]))) {
        luaL_addchar(b, news[i]);
      } else if (news[i] == '0') {
        luaL_addlstring(b, s, static_cast<size_t>(e - s));
      } else {
        PushOneCapture(ms, news[i] - '1', s, e);
        luaL_addvalue(b);
      }
    }
  }
}

// Adds the replacement for one match. The function and table cases leave exactly one value on top,
// since luaL_addvalue takes the top value and the buffer may keep pieces of its own below it.
void AddValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
  lua_State* L = ms->L;
  switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
      AddText(ms, b, s, e);
      return;
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      const int n = PushCaptures(ms, s, e);
      lua_call(L, n, 1);
      break;
    }
    case LUA_TTABLE:
      PushOneCapture(ms, 0, s, e);
      lua_gettable(L, 3);
      break;
    default:
      break;
  }
  if (!lua_toboolean(L, -1)) {  // nil or false: keep the original text
    lua_pop(L, 1);
    lua_pushlstring(L, s, static_cast<size_t>(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(b);
}

// Builds the result in a Lua buffer and returns it with the number of matches. The default limit
// is one match at each offset, the end included: an empty pattern on "abc" with "-" gives
// "-a-b-c-" and 4.
int Gsub(lua_State* L) {
  size_t srcl = 0;
  const char* src = luaL_checklstring(L, 1, &srcl);
  const char* p = luaL_checkstring(L, 2);
  const int tr = lua_type(L, 3);
  const lua_Integer maxReplacements = luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl) + 1);
  const bool anchor = *p == '^';
  if (anchor) p++;
  luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                "string/function/table expected");
  MatchState ms;
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  InitState(&ms, L, src, srcl);
  lua_Integer n = 0;
  while (n < maxReplacements) {
    Reset(&ms);
    const char* e = Match(&ms, src, p);
    if (e != nullptr) {
      n++;
      AddValue(&ms, &b, src, e);
    }
    // A match that took bytes moves src past them. After an empty match or none, one byte is
    // copied instead, so the loop always advances or stops at the end.
    if (e != nullptr && e > src) {
      src = e;
    } else if (src < ms.srcEnd) {
      luaL_addchar(&b, *src++);
    } else {
      break;
    }
    if (anchor) break;
  }
  Settle(&ms);
  luaL_addlstring(&b, src, static_cast<size_t>(ms.srcEnd - src));
  luaL_pushresult(&b);
  lua_pushinteger(L, n);
  return 2;
}

}  // namespace

// Changes the string table in place, so method calls such as s:find(p) reach these functions too,
// as the strings' metatable indexes that table. It must run after the string library is opened;
// without the table it does nothing.
void OpenBoundedPatterns(lua_State* state) {
  static const luaL_Reg kFunctions[] = {
      {"find", Find}, {"match", MatchFunction}, {"gmatch", Gmatch}, {"gsub", Gsub}, {nullptr, nullptr}};
  lua_getglobal(state, LUA_STRLIBNAME);
  if (!lua_istable(state, -1)) {
    lua_pop(state, 1);
    return;
  }
  luaL_register(state, nullptr, kFunctions);
  // string.gfind, gmatch's old name, where the library has it.
  lua_getfield(state, -1, "gfind");
  const bool hasOldName = !lua_isnil(state, -1);
  lua_pop(state, 1);
  if (hasOldName) {
    lua_pushcfunction(state, Gmatch);
    lua_setfield(state, -2, "gfind");
  }
  lua_pop(state, 1);
}

}  // namespace kv
