#pragma once
// The mission helper's fixture for the tests of its scene and camera functions, with the display
// queue taken as owned commands: Queued takes what reached this client's display queue since the
// last call, QueuedOne the one command of a class.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dsp/Commands/CmdBase.h"
#include "tests/logic/Scenario/Script/MOBHelperFixture.h"

namespace mob_test {

using Queue = std::vector<std::unique_ptr<dsp::CmdBase>>;

class MOBScriptTest : public MOBHelperTest {
 protected:
  // Every display command queued since the last call, in order; the caller owns them.
  static Queue Queued() { return TakeDisplay(); }
  // The one command queued since the last call, as T; a test failure when there is not exactly one
  // of that class.
  template <class T>
  static std::unique_ptr<T> QueuedOne() {
    Queue queue = Queued();
    EXPECT_EQ(queue.size(), 1u);
    if (queue.size() != 1 || dynamic_cast<T*>(queue[0].get()) == nullptr) {
      ADD_FAILURE() << "not one command of the class expected";
      return std::make_unique<T>();
    }
    return std::unique_ptr<T>(static_cast<T*>(queue[0].release()));
  }
};

}  // namespace mob_test
