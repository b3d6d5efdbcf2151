// The process's own clipboard (no desktop window exists in the tests): a write that opens it
// replaces the text, one that cannot open it changes nothing, and a read that cannot open it
// answers nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Window/GlWindow.h"

namespace {

class ClipboardTest : public testing::Test {
 protected:
  void SetUp() override { platform::SetClipboardText(u""); }
  void TearDown() override {
    platform::SetClipboardUnavailable(false);
    platform::SetClipboardText(u"");
  }
};

TEST_F(ClipboardTest, AnOpenedClipboardTakesAndGivesTheTextAndAClosedOneNeither) {
  EXPECT_TRUE(platform::TryWriteClipboardText(u"caf\u00e9 \U0001F600"));
  EXPECT_EQ(platform::TryReadClipboardText(), std::optional<std::u16string>(u"caf\u00e9 \U0001F600"));
  EXPECT_EQ(platform::GetClipboardText(), u"caf\u00e9 \U0001F600");
  platform::SetClipboardUnavailable(true);
  EXPECT_FALSE(platform::TryWriteClipboardText(u"lost"));
  EXPECT_EQ(platform::TryReadClipboardText(), std::nullopt);
  platform::SetClipboardUnavailable(false);
  EXPECT_EQ(platform::TryReadClipboardText(), std::optional<std::u16string>(u"caf\u00e9 \U0001F600"));
}

}  // namespace
