#pragma once
// test::HostileScripts: the one table of scripts that try to take a Lua state of the program down
// by work, memory or stack (an endless loop, one a script catches, a pattern that recurses past
// the C stack or backtracks for ever, a string or a table past the memory limit, a finalizer no
// hook can stop, a break of the state's globals or its string metatable). Each ends within its
// state's budget with a Lua error whose text holds `logged`; the tests of every kind of state run
// the whole table through that state's own start-up path.
#include <chrono>
#include <string>
#include <vector>

namespace test {

struct HostileScript {
  const char* name;
  std::string script;
  const char16_t* logged;  // a part of the error record
};

inline std::vector<HostileScript> HostileScripts() {
  return {
      {"loop", "while true do end", u"ran past its budget of"},
      {"loop caught by pcall", "while true do pcall(function() while true do end end) end", u"ran past its budget of"},
      {"loop caught by xpcall", "while true do xpcall(function() while true do end end, print) end",
       u"ran past its budget of"},
      {"loop in a coroutine", "while true do coroutine.resume(coroutine.create(function() while true do end end)) end",
       u"ran past its budget of"},
      {"recursion", "local function f() return 1 + f() end f()", u"stack overflow"},
      {"pattern past the C stack",
       "string.find(string.rep('a', 300000), string.rep('a?', 300000) .. string.rep('a', 300000))",
       u"pattern too complex"},
      {"backtracking pattern", "string.find(('a'):rep(40) .. 'b', ('a*'):rep(40) .. 'c')", u"ran past its budget of"},
      {"backtracking pattern caught by pcall",
       "while true do pcall(string.find, ('a'):rep(40) .. 'b', ('a*'):rep(40) .. 'c') end", u"ran past its budget of"},
      {"backtracking gsub", "string.gsub(('a'):rep(60), ('a-'):rep(30) .. 'b', '')", u"ran past its budget of"},
      {"huge string.rep", "local s = string.rep('x', 2 ^ 30)", u"not enough memory"},
      {"growing table", "local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1e6) .. i end", u"not enough memory"},
      {"looping finalizer", "local p = newproxy(true) getmetatable(p).__gc = function() while true do end end",
       u"newproxy"},
      {"globals replaced", "setfenv(0, {})", u"level 0"},
      {"string metatable", "getmetatable('').__index = { len = function() return 0 end }", u"nil value"},
  };
}

// The wall-clock bound of one hostile script, far above the budgets' fraction of a second, also in
// the sanitizer build.
constexpr std::chrono::seconds kHostileScriptBound{20};

}  // namespace test
