// The US keyboard layout's characters and the machine facts.
#include <gtest/gtest.h>

#include "platform/Input/KeyCodes.h"
#include "platform/Input/Keyboard.h"
#include "platform/System/MachineInfo.h"

namespace {

char16_t Typed(uint32_t code, platform::KeyboardState state = {}) {
  char16_t c = 0;
  return platform::TranslateKey(code, state, &c) == 1 ? c : char16_t{0};
}

TEST(KeyboardTest, KeysTypeTheirCharactersWithShiftCapsLockAndControl) {
  using namespace platform;
  EXPECT_EQ(Typed(DIK_Q), u'q');
  EXPECT_EQ(Typed(DIK_Q, {.shift = true}), u'Q');
  EXPECT_EQ(Typed(DIK_Q, {.capsLock = true}), u'Q');
  EXPECT_EQ(Typed(DIK_Q, {.shift = true, .capsLock = true}), u'q');
  EXPECT_EQ(Typed(DIK_5, {.capsLock = true}), u'5');
  EXPECT_EQ(Typed(DIK_5, {.shift = true}), u'%');
  EXPECT_EQ(Typed(DIK_SLASH, {.shift = true}), u'?');
  EXPECT_EQ(Typed(DIK_A, {.control = true}), char16_t{1});
  EXPECT_EQ(Typed(DIK_5, {.control = true}), char16_t{0});
  EXPECT_EQ(Typed(DIK_RETURN, {.control = true}), u'\r');
  EXPECT_EQ(Typed(DIK_SPACE), u' ');
  EXPECT_EQ(Typed(DIK_A, {.altGr = true}), char16_t{0});
}

TEST(KeyboardTest, KeysWithoutACharacterTypeNothing) {
  using namespace platform;
  for (uint32_t code : {uint32_t{DIK_UP}, uint32_t{DIK_F1}, uint32_t{DIK_LSHIFT}, uint32_t{DIK_NUMPAD7},
                        uint32_t{DIK_DIVIDE}, uint32_t{DIK_DECIMAL}, uint32_t{0}, uint32_t{255},
                        uint32_t{256}, uint32_t{0xFFFFFFFF}}) {
    EXPECT_EQ(Typed(code, {.numLock = true}), char16_t{0}) << code;
  }
  EXPECT_EQ(platform::TranslateKey(DIK_A, {}, nullptr), 0);
}

TEST(KeyboardTest, EveryNamedKeyFindsItsCodeAgain) {
  for (uint32_t code = 0; code < 256; ++code) {
    const std::string_view name = platform::KeyCodeName(code);
    if (!name.empty()) {
      EXPECT_EQ(platform::KeyCodeFromName(name), static_cast<int32_t>(code)) << name;
    }
  }
  EXPECT_EQ(platform::KeyCodeName(256), "");
}

TEST(MachineInfoTest, TheMachineHasMemoryAndASupportedSystemVersion) {
  EXPECT_GT(platform::PhysicalMemoryBytes(), uint64_t{64} << 20);
  const platform::SystemVersion version = platform::GetSystemVersion();
  EXPECT_EQ(version.major, 6u);
  EXPECT_EQ(version.minor, 1u);
  EXPECT_EQ(platform::MeasureCpuFrequency(0), 0u);
}

}  // namespace
