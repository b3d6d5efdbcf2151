#pragma once
// Test data copied from Tests/Data next to the test binaries.
#include <string>

namespace test {

// The full path of a file or folder under the copied test data ("Platform/two_lines.txt").
std::string TestDataPath(const std::string& relative);

}  // namespace test
