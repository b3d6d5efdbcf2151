#pragma once
// A data manager of the test's own preferences, published for the display's tables and the
// prototype store (emptied before and after, so that lookups read these preferences); the log
// captured. Main thread.
#include <gtest/gtest.h>

#include <string>

#include "logic/Units/Prototypes.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Data/kvDataManager.h"

namespace test {

class DisplayDataTest : public testing::Test {
 protected:
  // Loads the XML text as the data root.
  void Load(const std::string& xml) {
    text = xml;
    data.Initialize();
    data.SetResourceReader([this](const kv::kvString&, std::string& bytes) {
      bytes = text;
      return true;
    });
    ASSERT_TRUE(data.LoadRoot(u"prefs.xml"));
    data.SetInstance(&data);
    logic::ResetPrototypeStoreForTests();
    log.Clear();
  }
  void TearDown() override {
    logic::ResetPrototypeStoreForTests();
    data.SetInstance(nullptr);
  }
  // The index of a unit prototype of the preferences.
  static int32_t UnitIndex(const char16_t* name) {
    const logic::UnitPrototype* prototype = logic::GetUnitPrototype(name, false);
    return prototype != nullptr ? prototype->prototypeID : -1;
  }
  size_t Logged(const std::u16string& part) const {
    size_t n = 0;
    for (const std::u16string& line : log.Lines()) n += line.find(part) != std::u16string::npos ? 1 : 0;
    return n;
  }

  std::string text;
  kv::kvDataManager data;
  LogCapture log;
};

}  // namespace test
