#include <gtest/gtest.h>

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

}  // namespace
