#include "TestData.h"

#include "System/Files.h"

namespace test {

std::string TestDataPath(const std::string& relative) {
  return platform::JoinPath(platform::JoinPath(platform::ExecutableDirectory(), "TestData"), relative);
}

}  // namespace test
