#pragma once
// What the team finders' key listeners share: whether the event being handled on the queue sets
// the scenario key "MN" to a value (a key cleared to empty does not count).
// Rules: main thread, inside the listener.
#include <cstdint>

bool IsScenarioKeyEvent(int32_t queue);
