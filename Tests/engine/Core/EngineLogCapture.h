#pragma once
// Collects what reaches the engine log output's message callback while it exists (the callback it
// replaced comes back afterwards). One at a time; main thread.
#include <string>
#include <vector>

#include "engine/Core/LogOutput.h"

namespace test {

class EngineLogCapture {
 public:
  EngineLogCapture() : m_previous(crv::LogOutput::Instance().Message()) {
    Texts().clear();
    crv::LogOutput::Instance().SetMessage(&Collect);
  }
  ~EngineLogCapture() { crv::LogOutput::Instance().SetMessage(m_previous); }
  EngineLogCapture(const EngineLogCapture&) = delete;
  EngineLogCapture& operator=(const EngineLogCapture&) = delete;

  const std::vector<std::u16string>& Lines() const { return Texts(); }
  void Clear() { Texts().clear(); }

 private:
  static std::vector<std::u16string>& Texts() {
    static std::vector<std::u16string> texts;
    return texts;
  }
  static void Collect(const char16_t* text) { Texts().emplace_back(text); }

  crv::LogOutput::Callback m_previous;
};

}  // namespace test
