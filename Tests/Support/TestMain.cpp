// The one main() of every test executable: it sends headless message boxes to the log only,
// so a test run's stderr shows failures rather than expected boxes.
#include <gtest/gtest.h>

#include "platform/System/MessageBox.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  platform::SetMessageBoxEcho(false);
  return RUN_ALL_TESTS();
}
