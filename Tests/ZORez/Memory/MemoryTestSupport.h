#pragma once
// A fresh allocator per test, and capture of the message boxes and log records it writes.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "zorez/Memory/MemoryLog.h"
#include "zorez/Memory/MemoryManager.h"
#include "platform/System/MessageBox.h"

namespace test {

class MemoryTest : public testing::Test {
 protected:
  void SetUp() override {
    Captured().clear();
    m_previousBoxSink = platform::GetMessageBoxSink();  // the log's, given back
    platform::SetMessageBoxSink([](std::string_view line) {
      std::lock_guard lock(Mutex());
      Captured().emplace_back(line);
    });
    kv::SetMemoryLogSink([](const char* line) {
      std::lock_guard lock(Mutex());
      Captured().emplace_back(std::string("log: ") + line);
    });
    m_savedSlot = kv::MemoryManager::GetThreadControllerIndex();
  }
  void TearDown() override {
    m_manager.reset();
    platform::SetMessageBoxSink(std::move(m_previousBoxSink));
    kv::SetMemoryLogSink(nullptr);
    kv::MemoryManager::SetThreadControllerIndex(m_savedSlot);
  }

  kv::MemoryManager& Manager(const kv::MemoryConfig& config = kv::MemoryConfig()) {
    if (!m_manager) m_manager.reset(new kv::MemoryManager(config));
    return *m_manager;
  }

  // Message boxes ("MessageBox (error) [caption] text") and log records ("log: ...") so far.
  static std::vector<std::string> Messages() {
    std::lock_guard lock(Mutex());
    return Captured();
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<std::string>& Captured() {
    static std::vector<std::string> lines;
    return lines;
  }

  std::unique_ptr<kv::MemoryManager> m_manager;
  int32_t m_savedSlot = 0;
  platform::MessageBoxSink m_previousBoxSink;
};

}  // namespace test
