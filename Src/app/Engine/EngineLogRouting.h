#pragma once
// The engine's four log outputs routed into the framework log, each text written as it is (never
// used as a format): errors as error records, information as message records on channel 2,
// warnings as warning records, and the engine's trace texts as message records on channel 16.
// Main thread only (the engine writes from its frame).
namespace crv {

void RouteEngineLogOutputs();

}  // namespace crv
