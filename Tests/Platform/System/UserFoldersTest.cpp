/*
 * Checks the folder functions in two states of the environment: as the fixture leaves it, and
 * after the test has unset or overridden the XDG variables itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/System/UserFolders.h"
#include "tests/Support/TempHome.h"

namespace {

class UserFolders : public test::TempHomeTest {};

TEST_F(UserFolders, FollowTheXdgVariablesAndFallBackToTheHome) {
  EXPECT_EQ(platform::ConfigFolder(), Home() + "/.config");
  EXPECT_EQ(platform::DocumentsFolder(), Home() + "/Documents");
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_DOCUMENTS_DIR");
  ::unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(platform::ConfigFolder(), Home() + "/.config");
  EXPECT_EQ(platform::DocumentsFolder(), Home() + "/Documents");
  EXPECT_EQ(platform::StateFolder(), Home() + "/.local/state");
  ::setenv("XDG_CONFIG_HOME", "/elsewhere/conf/", 1);
  // The variable's trailing slash is dropped, so callers can append "/name" to the answer.
  EXPECT_EQ(platform::ConfigFolder(), "/elsewhere/conf");
}

}  // namespace
