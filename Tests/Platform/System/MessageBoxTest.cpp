/*
 * Checks how a message box is answered when no window is shown. A box goes first to the handler,
 * if one is set, and the handler may answer it or pass it on. A box that is passed on is written
 * as one line to the sink and answered with its default button. Sink, handler and echo are
 * settings of the whole process, so each test puts back what it changed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/System/MessageBox.h"

namespace {

TEST(MessageBox, HeadlessBoxGoesToTheSinkAndAnswersTheDefaultButton) {
  std::vector<std::string> lines;
  platform::MessageBoxSink previous = platform::GetMessageBoxSink();  // the log's, given back
  platform::SetMessageBoxSink([&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_EQ(platform::ShowMessageBox(u"Out of memory", u"MSG_ERROR_CAPTION", platform::MessageBoxIcon::Error),
            platform::MessageBoxResult::Ok);
  // For retry and cancel the default answer is Cancel, so an unattended run does not retry
  // forever.
  EXPECT_EQ(platform::ShowMessageBox(u"Retry?", u"", platform::MessageBoxIcon::Question,
                                     platform::MessageBoxButtons::RetryCancel),
            platform::MessageBoxResult::Cancel);
  // The sink refers to the local lines, so the old one goes back before the ASSERT below, which
  // could leave the test early.
  platform::SetMessageBoxSink(std::move(previous));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "MessageBox (error) [MSG_ERROR_CAPTION] Out of memory");
}

TEST(MessageBox, AHandlerAnswersInsteadOfThePlatformOrLeavesTheBoxToIt) {
  std::vector<std::string> lines;
  platform::MessageBoxSink previous = platform::GetMessageBoxSink();
  platform::SetMessageBoxSink([&](std::string_view line) { lines.emplace_back(line); });
  platform::SetMessageBoxEcho(false);
  std::vector<std::u16string> handled;
  // The handler answers yes/no boxes itself and returns nullopt for the others, which sends them
  // on to the platform.
  platform::SetMessageBoxHandler([&](std::u16string_view text, std::u16string_view, platform::MessageBoxIcon,
                                     platform::MessageBoxButtons buttons) -> std::optional<platform::MessageBoxResult> {
    handled.emplace_back(text);
    if (buttons == platform::MessageBoxButtons::YesNo) return platform::MessageBoxResult::No;
    return std::nullopt;
  });
  EXPECT_EQ(platform::ShowMessageBox(u"Quit?", u"", platform::MessageBoxIcon::Question, platform::MessageBoxButtons::YesNo),
            platform::MessageBoxResult::No);
  EXPECT_TRUE(lines.empty()) << "the handler showed it";
  // The handler sees this box too but declines it, so it reaches the sink and gets the default
  // answer, Cancel.
  EXPECT_EQ(platform::ShowMessageBox(u"Retry?", u"c", platform::MessageBoxIcon::Warning,
                                     platform::MessageBoxButtons::RetryCancel),
            platform::MessageBoxResult::Cancel);
  EXPECT_EQ(lines, std::vector<std::string>{"MessageBox (warning) [c] Retry?"});
  EXPECT_EQ(handled, (std::vector<std::u16string>{u"Quit?", u"Retry?"}));
  platform::SetMessageBoxHandler(nullptr);
  // Without the handler the same question gets the default, Yes, which shows that the earlier No
  // came from the handler.
  EXPECT_EQ(platform::ShowMessageBox(u"Quit?", u"", platform::MessageBoxIcon::Question, platform::MessageBoxButtons::YesNo),
            platform::MessageBoxResult::Yes);
  EXPECT_EQ(handled.size(), 2u);
  platform::SetMessageBoxEcho(true);
  platform::SetMessageBoxSink(std::move(previous));
}

// One reading of a style for the game's box and for the posts from other threads.
TEST(MessageBox, AStyleNamesItsIconAndButtons) {
  using platform::MessageBoxButtons;
  using platform::MessageBoxIcon;
  // One style number and the icon and buttons it must be read as.
  struct Case {
    int32_t style;
    MessageBoxIcon icon;
    MessageBoxButtons buttons;
  };
  // The low hex digit picks the buttons and the next digit the icon, each read on its own: 0x34 is
  // icon 3, a warning, with buttons 4, yes and no. Digits without a match fall back, so 0x50 has
  // no icon and 0x02 gets a plain Ok.
  const Case cases[] = {
      {0x00, MessageBoxIcon::None, MessageBoxButtons::Ok},
      {0x10, MessageBoxIcon::Error, MessageBoxButtons::Ok},
      {0x21, MessageBoxIcon::Question, MessageBoxButtons::OkCancel},
      {0x34, MessageBoxIcon::Warning, MessageBoxButtons::YesNo},
      {0x45, MessageBoxIcon::Information, MessageBoxButtons::OkCancel},
      {0x50, MessageBoxIcon::None, MessageBoxButtons::Ok},
      {0x02, MessageBoxIcon::None, MessageBoxButtons::Ok},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::MessageBoxIconOfStyle(c.style), c.icon) << "style " << c.style;
    EXPECT_EQ(platform::MessageBoxButtonsOfStyle(c.style), c.buttons) << "style " << c.style;
  }
}

}  // namespace
