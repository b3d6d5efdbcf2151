#pragma once
// While it exists, the process's locale reads and writes numbers with a decimal comma, as a
// German user's does: the C++ global locale always (a numpunct facet over the classic locale),
// the C library's numeric category where a German locale is installed. The destructor puts back
// both.
#include <clocale>
#include <locale>
#include <string>

namespace test {

class DecimalCommaLocale {
 public:
  DecimalCommaLocale() : m_previous(std::locale::global(std::locale(std::locale::classic(), new CommaPunct()))) {
    const char* c = std::setlocale(LC_NUMERIC, nullptr);
    m_cPrevious = c ? c : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
      if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
  }
  ~DecimalCommaLocale() {
    std::locale::global(m_previous);
    std::setlocale(LC_NUMERIC, m_cPrevious.c_str());
  }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

 private:
  struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };

  std::locale m_previous;
  std::string m_cPrevious;
};

}  // namespace test
