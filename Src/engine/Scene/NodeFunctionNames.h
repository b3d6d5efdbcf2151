#pragma once
// The node functions: what a node does, derived from its name ("guntower0", "fire1",
// "simplewheel_r0c45w"). Codes 1 to 63 (0 is none, FN_TOTAL the count); one table gives each
// code its name, the lower-case pattern searched in node names and the alias searched when the
// pattern is absent. The same table serves naming, the script constants and the facade's names.
//
// Every distinct node name gets one shared table of 64 text pointers into a cached copy of the
// name, made the first time the name is seen and kept for the life of the program.
// Rules: main thread; the map of names only grows and takes no lock.
#include <array>
#include <cstdint>
#include <span>

namespace crv {

enum NodeFunction : uint32_t {
  FN_NONE = 1,
  FN_FIRERANGE = 2,
  FN_SELECTION = 3,
  FN_ROOT = 4,
  FN_ROTATEVEHICLE = 5,
  FN_GUNTOWER0 = 6,
  FN_GUNTOWER1 = 7,
  FN_FIRE0 = 8,
  FN_FIRE1 = 9,
  FN_FIRE2 = 10,
  FN_FIRE3 = 11,
  FN_FIRE4 = 12,
  FN_FIRE5 = 13,
  FN_FIRE6 = 14,
  FN_FIRE7 = 15,
  FN_SIMPLEWHEEL = 16,
  FN_TURNWHEEL0 = 17,
  FN_TURNWHEEL1 = 18,
  FN_STEPEMITTER0 = 19,
  FN_STEPEMITTER1 = 20,
  FN_STEPEMITTER2 = 21,
  FN_STEPEMITTER3 = 22,
  FN_EF_SMOKE0 = 23,
  FN_EF_SMOKE1 = 24,
  FN_EF_ENGINESMOKE0 = 25,
  FN_EF_ENGINESMOKE1 = 26,
  FN_EF_BODYSMOKE0 = 27,
  FN_EF_BODYSMOKE1 = 28,
  FN_EF_BODYSMOKE2 = 29,
  FN_EF_BODYSMOKE3 = 30,
  FN_EF_TOWERSMOKE0 = 31,
  FN_EF_TOWERSMOKE1 = 32,
  FN_EF_LIGHT0 = 33,
  FN_EF_LIGHT1 = 34,
  FN_ROTATEGUN0 = 35,
  FN_ROTATEGUN1 = 36,
  FN_GUNRECOILED0 = 37,
  FN_GUNRECOILED1 = 38,
  FN_LINK0 = 39,
  FN_LINK1 = 40,
  FN_EF_WINDOWCOMBUSTION0 = 41,
  FN_EF_WINDOWCOMBUSTION1 = 42,
  FN_EF_WINDOWCOMBUSTION2 = 43,
  FN_EF_WINDOWCOMBUSTION3 = 44,
  FN_EF_WINDOWCOMBUSTION4 = 45,
  FN_EF_WINDOWCOMBUSTION5 = 46,
  FN_EF_WINDOWCOMBUSTION6 = 47,
  FN_EF_WINDOWCOMBUSTION7 = 48,
  FN_EF_WINDOWCOMBUSTION8 = 49,
  FN_EF_WINDOWCOMBUSTION9 = 50,
  FN_EF_WINDOWCOMBUSTION10 = 51,
  FN_EF_CHIMNEY = 52,
  FN_EF_DEFAULTCOMBUSTION0 = 53,
  FN_EF_DEFAULTCOMBUSTION1 = 54,
  FN_EF_DEFAULTCOMBUSTION2 = 55,
  FN_EF_DEFAULTCOMBUSTION3 = 56,
  FN_EF_DEFAULTCOMBUSTION4 = 57,
  FN_EF_DEFAULTCOMBUSTION5 = 58,
  FN_EF_DEFAULTCOMBUSTION6 = 59,
  FN_EF_DEFAULTCOMBUSTION7 = 60,
  FN_EF_DEFAULTCOMBUSTION8 = 61,
  FN_EF_DEFAULTCOMBUSTION9 = 62,
  FN_EF_DEFAULTCOMBUSTION10 = 63,
  FN_TOTAL = 64,
};

class NodeFunctionNames {
 public:
  // Entry n: the tail of the name from code n's pattern (or alias) on; entry 1 the whole name;
  // null when the code does not occur.
  using Table = std::array<const char16_t*, FN_TOTAL>;

  struct Code {
    const char16_t* name;     // "FN_NONE" ...
    const char16_t* pattern;  // null for codes 1 to 3
    const char16_t* alias;    // null for most codes
  };
  // A second script name of a code ("FN_WHEEL" for FN_SIMPLEWHEEL).
  struct ScriptAlias {
    const char16_t* name;
    NodeFunction code;
  };

  // The shared table of a lower-case name, made on first use; null for a null name.
  static const Table* lookup(const char16_t* name);
  // Codes 1 to 63; null for any other value.
  static const Code* code(uint32_t code);
  // The name of a code, or "< unknown bone #%d >" for any other value (one buffer per thread,
  // overwritten by the next unknown value).
  static const char16_t* displayName(int32_t code);
  static std::span<const ScriptAlias> scriptAliases();
};

}  // namespace crv
