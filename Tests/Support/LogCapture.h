#pragma once
// test::LogCapture: collects the records that reach the process-wide log on the given channels
// while it exists, as the lines a module receives ("ERROR: " prefix included, "\r\n" removed).
// Header-only, for test executables that link the framework library.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "zorez/Log/kvLog.h"
#include "zorez/Log/kvLogModule.h"

namespace test {

class LogCapture {
 public:
  explicit LogCapture(int32_t channels = kv::kLogChannelFile, const char16_t* name = u"test://capture")
      : m_name(name), m_buffer(std::make_shared<Buffer>()) {
    kv::kvLog::Get()->AddModule(new Module(m_name, channels, m_buffer));
  }
  ~LogCapture() { kv::kvLog::Get()->RemoveModule(m_name); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Every complete line received so far, without line ends.
  std::vector<std::u16string> Lines() const {
    std::lock_guard<std::mutex> lock(m_buffer->mutex);
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (size_t end; (end = m_buffer->text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2) {
      lines.push_back(m_buffer->text.substr(start, end - start));
    }
    return lines;
  }
  // The raw text received, line ends included.
  std::u16string Text() const {
    std::lock_guard<std::mutex> lock(m_buffer->mutex);
    return m_buffer->text;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_buffer->mutex);
    m_buffer->text.clear();
  }

 private:
  struct Buffer {
    std::mutex mutex;
    std::u16string text;
  };
  class Module final : public kv::kvLogModule {
   public:
    Module(kv::kvString name, int32_t channels, std::shared_ptr<Buffer> buffer)
        : kvLogModule(std::move(name), channels), m_buffer(std::move(buffer)) {}
    void WriteV(const char16_t* format, va_list args) override {
      if (!format || !*format) return;
      kv::kvString text;
      text.FormatV(format, args);
      std::lock_guard<std::mutex> lock(m_buffer->mutex);
      m_buffer->text += text;
    }
    void Flush() override {}

   private:
    std::shared_ptr<Buffer> m_buffer;
  };

  kv::kvString m_name;
  std::shared_ptr<Buffer> m_buffer;
};

}  // namespace test
