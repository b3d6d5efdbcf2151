// The system keyboard device: acquiring with the focus, the buffer's limit and the full state.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Input/InputDevice.h"

namespace {

// The key and focus state belongs to the KeyboardDevice class and not to one device, so it is
// reset on both sides of each test to keep held keys or a lost focus from leaking into the next.
class InputDeviceTest : public testing::Test {
 protected:
  void SetUp() override { platform::KeyboardDevice::ResetSystemKeyboard(); }
  void TearDown() override { platform::KeyboardDevice::ResetSystemKeyboard(); }
};

TEST_F(InputDeviceTest, ADeviceBuffersChangesOnlyWhileAcquiredAndNeverWithoutTheFocus) {
  platform::KeyboardDevice device(4);
  std::vector<platform::InputEvent> events;
  EXPECT_EQ(device.Read(events, 4), platform::InputResult::NotAcquired);
  platform::KeyboardDevice::ReportKey(30, true);  // before the acquire: not buffered
  ASSERT_TRUE(device.Acquire());
  platform::KeyboardDevice::ReportKey(31, true);
  ASSERT_EQ(device.Read(events, 4), platform::InputResult::Ok);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, 31u);
  EXPECT_EQ(events[0].data, 0x80u);
  // The state covers key 30 as well, although its press came before the acquire and was never
  // buffered: the buffer records changes, the state what is down now. The high bit, 0x80, marks a
  // key as down.
  uint8_t state[256] = {};
  ASSERT_TRUE(device.ReadState(state));
  EXPECT_EQ(state[30], 0x80);
  EXPECT_EQ(state[31], 0x80);

  // Losing the focus ends the acquisition, and Acquire fails until the focus is back.
  platform::KeyboardDevice::ReportFocus(false);
  EXPECT_FALSE(device.IsAcquired());
  EXPECT_FALSE(device.Acquire());
  EXPECT_FALSE(device.ReadState(state));
  platform::KeyboardDevice::ReportKey(32, true);  // another window has the keys
  platform::KeyboardDevice::ReportFocus(true);
  ASSERT_TRUE(device.Acquire());
  ASSERT_TRUE(device.ReadState(state));
  EXPECT_EQ(state[30], 0) << "keys held when the focus went are up";
  EXPECT_EQ(state[32], 0);
}

TEST_F(InputDeviceTest, MoreChangesThanTheBufferHoldsOverflowAndTheOldestAreKept) {
  platform::KeyboardDevice device(2);
  ASSERT_TRUE(device.Acquire());
  // Three presses meet a buffer of two: codes 1 and 2 stay, 3 is dropped.
  for (uint8_t code = 1; code <= 3; ++code) platform::KeyboardDevice::ReportKey(code, true);
  std::vector<platform::InputEvent> events;
  // The overflow result still comes with the events that were kept.
  EXPECT_EQ(device.Read(events, 16), platform::InputResult::BufferOverflow);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].code, 1u);
  EXPECT_EQ(events[1].code, 2u);
  EXPECT_EQ(device.Read(events, 16), platform::InputResult::Ok) << "the overflow is reported once";
  EXPECT_TRUE(events.empty());
  // A read takes at most its capacity; the rest waits.
  platform::KeyboardDevice::ReportKey(1, false);
  platform::KeyboardDevice::ReportKey(2, false);
  EXPECT_EQ(device.Read(events, 1), platform::InputResult::Ok);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(device.Read(events, 1), platform::InputResult::Ok);
  // Each read replaces the contents of the vector, so the size is 1 again and not 2; this is the
  // release of key 2, with data 0.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].data, 0u);
}

}  // namespace
