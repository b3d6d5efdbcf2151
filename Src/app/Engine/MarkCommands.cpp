/*
 * Checks and carries out the console command "marks". MarksCommand parses and tests every value
 * before it asks the engine for anything, so a refused command leaves the scene as it was. It then
 * creates the cube, sets it on the ground and gives it the ring or the fire range.
 */
#include "app/Engine/MarkCommands.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/Facade/corvidEng.h"
#include "engine/Scene/ItemController.h"
#include "zorez/Log/kvLog.h"

namespace app {
namespace {

constexpr int32_t kConsole = kv::kLogChannelConsole;
constexpr const char16_t* kHelp =
    u"Ground marks around stand-ins for units\n"
    u"  Syntax: marks ring <x> <z> <radius>\n"
    u"          marks firerange <x> <z> <from> <to>";
// The stand-in: a grey cube of 0.3 a side, the size the battle's markers use for a unit.
constexpr float kStandInSize = 0.3f;
constexpr uint32_t kStandInColour = 0xFF808080u;
constexpr uint32_t kRingColour = 0xFF20E040u;
constexpr uint32_t kFireRangeColour = 0xFFE04020u;
// A fire range all around: the full turn its sectors are measured in.
constexpr float kFullTurn = 6.2831855f;

// The word as a finite number; none for anything else (trailing characters included).
std::optional<float> Number(const kv::kvConsoleArgs& words, int32_t index) {
  const std::string text = words.Word(index).ToUtf8();
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // strtof sets errno on a range error but does not clear it, so an old error would refuse a good
  // number. "12x" fails because the end stops at x, "1e99" by errno, and "inf" by the finite test.
  errno = 0;
  const float value = std::strtof(text.c_str(), &end);
  if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool Refused() {
  kv::kvLog::MessageOn(kConsole, u"Error: Parameters format not correct");
  return false;
}

}  // namespace

void RegisterMarkCommands() { kv::kvConsole::getInstance()->RegisterCommand(u"marks", kHelp, MarksCommand); }

bool MarksCommand(const kv::kvConsoleArgs& words) {
  const int32_t n = words.GetCount();
  const kv::kvString& kind = words.Word(1);
  // The count includes the command word and the kind: a ring has 2 + 3 words, a fire range 2 + 4.
  const bool ring = kind == u"ring" && n == 5;
  const bool range = kind == u"firerange" && n == 6;
  if (!ring && !range) return Refused();
  const std::optional<float> x = Number(words, 2);
  const std::optional<float> z = Number(words, 3);
  const std::optional<float> first = Number(words, 4);
  // A ring has no fifth word; the 0 stands in so that one test covers both kinds.
  const std::optional<float> second = range ? Number(words, 5) : std::optional<float>(0.0f);
  if (!x || !z || !first || !second) return Refused();
  if (ring && !(*first > 0.0f)) return Refused();
  if (range && !(*first >= 0.0f && *second > *first)) return Refused();
  crv::ItemController* standIn =
      corvidEngCreateCubeItemController(kStandInSize, kStandInSize, kStandInSize, kStandInColour);
  if (standIn == nullptr) {
    kv::kvLog::ErrorA("marks: the engine made no stand-in for the mark (no engine or no scene)");
    return false;
  }
  standIn->setPosition({*x, corvidEngGetPointMapHeight_Ext(*x, *z), *z});
  if (ring) {
    standIn->setSelectionRadius(*first);
    standIn->setSelection(true, kRingColour);
  } else {
    // The colour is above the signed maximum; the cast keeps its bits.
    standIn->setFireRange(*first, *second, kFullTurn, static_cast<int32_t>(kFireRangeColour));
  }
  return true;
}

}  // namespace app
