/*
 * Finds test data from the executable's directory, not from the working folder.
 */
#include "tests/Support/TestData.h"

#include "platform/System/Files.h"

namespace test {

std::string TestDataPath(const std::string& relative) {
  return platform::JoinPath(platform::JoinPath(platform::ExecutableDirectory(), "TestData"), relative);
}

}  // namespace test
