/*
 * Routes the pause after device creation through a replaceable function pointer, which is never
 * left null, so settleAfterDeviceCreation calls it without a check.
 */
#include "engine/dx9/DeviceCreationSteps.h"

#include "platform/System/Sleep.h"

namespace crv {
namespace {

void SleepForReal(uint32_t milliseconds) { platform::SleepMilliseconds(milliseconds); }
DeviceSettleSleep g_sleep = &SleepForReal;

}  // namespace

void setDeviceSettleSleep(DeviceSettleSleep sleep) { g_sleep = sleep != nullptr ? sleep : &SleepForReal; }

void settleAfterDeviceCreation(uint32_t milliseconds) { g_sleep(milliseconds); }

}  // namespace crv
