#pragma once
// A started engine (headless renderer) whose file system serves the files a test puts in
// `Files()` by name, as the application's file callback would, and the effect files of
// EffectFiles.h for the names it left out; the engine log is captured. Main thread.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/engine/Core/EngineMainFixture.h"

namespace test {

class EngineFilesTest : public EngineMainTest {
 protected:
  static std::map<std::u16string, std::vector<uint8_t>>& Files() {
    static std::map<std::u16string, std::vector<uint8_t>> files;
    return files;
  }
  void SetUp() override {
    EngineMainTest::SetUp();
    Files().clear();
    params.getFileCallback = &Serve;
    ASSERT_TRUE(Start());
    log.Clear();
  }
  void TearDown() override {
    Files().clear();
    EngineMainTest::TearDown();
  }
  // The lines logged since the last Clear that contain `part`.
  size_t Logged(const std::u16string& part) const {
    size_t n = 0;
    for (const std::u16string& line : log.Lines()) n += line.find(part) != std::u16string::npos ? 1 : 0;
    return n;
  }

 private:
  static int32_t Serve(const char16_t* name, uint8_t** buffer, int32_t* size) {
    const auto found = Files().find(name);
    // A name the test left out may still be one of the engine's effects; an empty entry is missing.
    if (found == Files().end()) return ServeEffectFile(name, buffer, size);
    if (found->second.empty()) return 0;
    const std::vector<uint8_t>& bytes = found->second;
    if (buffer != nullptr) {
      *buffer = new uint8_t[bytes.size()];
      std::memcpy(*buffer, bytes.data(), bytes.size());
    }
    if (size != nullptr) *size = static_cast<int32_t>(bytes.size());
    return static_cast<int32_t>(bytes.size());
  }
};

}  // namespace test
