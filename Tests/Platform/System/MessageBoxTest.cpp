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
  EXPECT_EQ(platform::ShowMessageBox(u"Retry?", u"", platform::MessageBoxIcon::Question,
                                     platform::MessageBoxButtons::RetryCancel),
            platform::MessageBoxResult::Cancel);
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
  platform::SetMessageBoxHandler([&](std::u16string_view text, std::u16string_view, platform::MessageBoxIcon,
                                     platform::MessageBoxButtons buttons) -> std::optional<platform::MessageBoxResult> {
    handled.emplace_back(text);
    if (buttons == platform::MessageBoxButtons::YesNo) return platform::MessageBoxResult::No;
    return std::nullopt;
  });
  EXPECT_EQ(platform::ShowMessageBox(u"Quit?", u"", platform::MessageBoxIcon::Question, platform::MessageBoxButtons::YesNo),
            platform::MessageBoxResult::No);
  EXPECT_TRUE(lines.empty()) << "the handler showed it";
  EXPECT_EQ(platform::ShowMessageBox(u"Retry?", u"c", platform::MessageBoxIcon::Warning,
                                     platform::MessageBoxButtons::RetryCancel),
            platform::MessageBoxResult::Cancel);
  EXPECT_EQ(lines, std::vector<std::string>{"MessageBox (warning) [c] Retry?"});
  EXPECT_EQ(handled, (std::vector<std::u16string>{u"Quit?", u"Retry?"}));
  platform::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(platform::ShowMessageBox(u"Quit?", u"", platform::MessageBoxIcon::Question, platform::MessageBoxButtons::YesNo),
            platform::MessageBoxResult::Yes);
  EXPECT_EQ(handled.size(), 2u);
  platform::SetMessageBoxEcho(true);
  platform::SetMessageBoxSink(std::move(previous));
}

}  // namespace
