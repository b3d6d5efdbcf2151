#pragma once
// A path in the test temporary folder that no other test process uses at the same time. CTest
// runs each case in its own process, many side by side, and the sanitised builds hand out the
// same heap addresses in every process, so neither a fixed name nor an object's address keeps
// two running cases apart; the process id and a per-process count do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace test {

inline std::filesystem::path UniqueTempPath(const std::string& stem) {
  static std::atomic<unsigned> count{0};
  return std::filesystem::path(testing::TempDir()) /
         (stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(count.fetch_add(1)));
}

}  // namespace test
