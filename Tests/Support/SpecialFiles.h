#pragma once
// Files that are not regular files, for tests of readers that must refuse them.
#include <string>

namespace test {

// Makes a named pipe (FIFO) at the path, readable and writable by the user; false when it failed.
bool MakeFifo(const std::string& path);

}  // namespace test
