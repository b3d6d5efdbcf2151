#pragma once
// The failure that package operations raise internally: the operating system's error code (0 for
// format errors), its text, and the package's own message. Public package operations catch it,
// report a copy to their hook and return false.
#include <cstdint>
#include <string>

namespace kv {

class kvPkgException {
 public:
  kvPkgException(int32_t code, std::u16string message);

  int32_t Code() const { return m_code; }
  // The operating system's text for the code; empty for code 0.
  const std::u16string& SystemText() const { return m_systemText; }
  const std::u16string& Message() const { return m_message; }

 private:
  int32_t m_code;
  std::u16string m_systemText;
  std::u16string m_message;
};

}  // namespace kv
