// The US keyboard layout's characters and the machine facts.
#include <gtest/gtest.h>

#include <set>

#include "platform/Input/KeyCodes.h"
#include "platform/Input/Keyboard.h"
#include "platform/System/MachineInfo.h"

namespace {

// Any result other than exactly one character becomes 0, so 0 means in these tests that the key
// typed nothing.
char16_t Typed(uint32_t code, platform::KeyboardState state = {}) {
  char16_t c = 0;
  return platform::TranslateKey(code, state, &c) == 1 ? c : char16_t{0};
}

TEST(KeyboardTest, KeysTypeTheirCharactersWithShiftCapsLockAndControl) {
  using namespace platform;
  EXPECT_EQ(Typed(DIK_Q), u'q');
  EXPECT_EQ(Typed(DIK_Q, {.shift = true}), u'Q');
  EXPECT_EQ(Typed(DIK_Q, {.capsLock = true}), u'Q');
  // Shift and caps lock cancel out on a letter, while caps lock alone leaves the digit below
  // unchanged.
  EXPECT_EQ(Typed(DIK_Q, {.shift = true, .capsLock = true}), u'q');
  EXPECT_EQ(Typed(DIK_5, {.capsLock = true}), u'5');
  EXPECT_EQ(Typed(DIK_5, {.shift = true}), u'%');
  EXPECT_EQ(Typed(DIK_SLASH, {.shift = true}), u'?');
  // Control turns a letter into its place in the alphabet, so A gives 1; the digit 5 has no such
  // character.
  EXPECT_EQ(Typed(DIK_A, {.control = true}), char16_t{1});
  EXPECT_EQ(Typed(DIK_5, {.control = true}), char16_t{0});
  EXPECT_EQ(Typed(DIK_RETURN, {.control = true}), u'\r');
  EXPECT_EQ(Typed(DIK_SPACE), u' ');
  EXPECT_EQ(Typed(DIK_A, {.altGr = true}), char16_t{0});
}

TEST(KeyboardTest, KeysWithoutACharacterTypeNothing) {
  using namespace platform;
  // The last two codes lie past the 256 keys and must be turned away before any table lookup. The
  // casts give the list a single element type.
  for (uint32_t code : {uint32_t{DIK_UP}, uint32_t{DIK_F1}, uint32_t{DIK_LSHIFT}, uint32_t{DIK_NUMPAD7},
                        uint32_t{DIK_DIVIDE}, uint32_t{DIK_DECIMAL}, uint32_t{0}, uint32_t{255},
                        uint32_t{256}, uint32_t{0xFFFFFFFF}}) {
    // Num lock is on, and still the keypad keys type nothing.
    EXPECT_EQ(Typed(code, {.numLock = true}), char16_t{0}) << code;
  }
  // Without a place for the character the result is 0, even for a key that types one.
  EXPECT_EQ(platform::TranslateKey(DIK_A, {}, nullptr), 0);
}

TEST(KeyboardTest, EveryNamedKeyFindsItsCodeAgain) {
  for (uint32_t code = 0; code < 256; ++code) {
    const std::string_view name = platform::KeyCodeName(code);
    if (!name.empty()) {
      // Some codes have several names, so the name returned must be one that leads back to the
      // same code.
      EXPECT_EQ(platform::KeyCodeFromName(name), static_cast<int32_t>(code)) << name;
    }
  }
  EXPECT_EQ(platform::KeyCodeName(256), "");
}

TEST(KeyboardTest, TheKeyTableHas159NamesFor144CodesAndACodeReadsAsItsSecondName) {
  // The set folds names that share a code, which is why the two counts differ.
  std::set<uint8_t> codes;
  for (const platform::NamedKey& key : platform::KeyNames()) codes.insert(key.code);
  EXPECT_EQ(platform::KeyNames().size(), platform::kKeyNameCount);
  EXPECT_EQ(codes.size(), platform::kKeyCodeCount);
  EXPECT_EQ(platform::KeyNames().front().name, "DIK_ESCAPE");
  EXPECT_EQ(platform::KeyNames().back().name, "DIK_PGDN");
  struct Case {
    const char* name;
    int32_t code;
    const char* codeName;
  };
  // Both names of 0x38 lead to the code, but the code reads back as DIK_LALT only; a key with a
  // single name reads back as itself.
  const Case cases[] = {
      {"DIK_LMENU", 0x38, "DIK_LALT"},        {"DIK_LALT", 0x38, "DIK_LALT"},
      {"DIK_BACK", 0x0E, "DIK_BACKSPACE"},    {"DIK_NEXT", 0xD1, "DIK_PGDN"},
      {"DIK_MEDIASELECT", 0xED, "DIK_MEDIASELECT"}, {"DIK_NUMPADENTER", 0x9C, "DIK_NUMPADENTER"},
      {"DIK_F13", 0x64, "DIK_F13"},           {"DIK_RMENU", 0xB8, "DIK_RALT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::KeyCodeFromName(c.name), c.code) << c.name;
    EXPECT_EQ(platform::KeyCodeName(static_cast<uint32_t>(c.code)), c.codeName) << c.name;
  }
  // Names are matched with their case, and an unknown one gives -1.
  EXPECT_EQ(platform::KeyCodeFromName("dik_a"), -1);
  EXPECT_EQ(platform::KeyCodeName(0x54), "");
}

TEST(MachineInfoTest, TheMachineHasMemoryAndASupportedSystemVersion) {
  // The bound is 64 MiB, or 67108864 bytes.
  EXPECT_GT(platform::PhysicalMemoryBytes(), uint64_t{64} << 20);
  const platform::SystemVersion version = platform::GetSystemVersion();
  // Compared exactly, so the reported version must be 6.1 wherever the test runs.
  EXPECT_EQ(version.major, 6u);
  EXPECT_EQ(version.minor, 1u);
  EXPECT_EQ(platform::MeasureCpuFrequency(0), 0u);
}

}  // namespace
