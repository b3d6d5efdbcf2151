/*
 * Checks that StartProgram finds a program through the search path and reports its process id, and
 * that a refused start returns false and leaves the caller's id untouched.
 */
#include <gtest/gtest.h>

#include "platform/Shell/StartProgram.h"

namespace {

TEST(StartProgram, StartsAProgramFoundInThePath) {
  int pid = 0;
  EXPECT_TRUE(platform::StartProgram("true", {"ignored", "words"}, &pid));
  EXPECT_GT(pid, 0);
}

TEST(StartProgram, RefusesEmptyAndMissingPrograms) {
  int pid = -7;
  EXPECT_FALSE(platform::StartProgram("", {}, &pid));
  EXPECT_FALSE(platform::StartProgram("/nonexistent/fieldrun-no-such-program", {}, &pid));
  // The explicit length keeps the zero byte inside the name; a plain literal would end at "tr".
  EXPECT_FALSE(platform::StartProgram(std::string("tr\0ue", 5), {}, &pid));
  EXPECT_EQ(pid, -7);
}

}  // namespace
