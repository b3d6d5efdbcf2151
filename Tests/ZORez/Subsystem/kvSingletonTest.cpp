// kv::kvSingleton: one object from the first use on, the same on every call; at exit it is gone
// before anything that was made earlier is destroyed, and such late code gets a new object
// instead of the deleted one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "zorez/Subsystem/kvSingleton.h"

namespace {

class Counted : public kv::kvSingleton<Counted> {
 public:
  int value = 0;
  static inline int made = 0;

 private:
  friend class kv::kvSingleton<Counted>;
  Counted() { ++made; }
};

TEST(kvSingleton, IsMadeOnTheFirstUseAndIsTheSameObjectOnEveryCall) {
  Counted& first = Counted::Instance();
  first.value = 7;
  EXPECT_EQ(&Counted::Instance(), &first);
  EXPECT_EQ(Counted::Existing(), &first);
  EXPECT_EQ(Counted::Instance().value, 7);
  EXPECT_EQ(Counted::made, 1);
}

class Late : public kv::kvSingleton<Late> {
 public:
  int value = 0;

 private:
  friend class kv::kvSingleton<Late>;
  Late() = default;
};

// Made before the singleton, so destroyed after its exit routine has run.
struct LateUser {
  ~LateUser() {
    const bool gone = Late::Existing() == nullptr;
    const bool fresh = Late::Instance().value == 0;
    std::_Exit(gone && fresh ? 3 : 4);
  }
};

TEST(kvSingletonDeathTest, AfterTheExitRoutineThePointerIsNullAndALaterUseMakesANewObject) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static LateUser user;
        Late::Instance().value = 5;
        std::exit(0);
      },
      testing::ExitedWithCode(3), "");
}

}  // namespace
