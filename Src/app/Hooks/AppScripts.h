#pragma once
// The application's script hooks (defined with the other hooks, AppHooks.cpp): script text and
// files for the engine's script engine, on the thread of the script machine (the main thread).
// A header of their own, without the engine's, for the layers that may not include it.
#include "zorez/Text/kvString.h"

// Runs a script text in the engine's script engine (corvidEngScriptEngineExecString); without an
// engine the engine reports its null-engine assertion and nothing runs.
void AppExecScriptString(const kv::kvString& script);
// Runs a script file (a resource path) in the engine's script engine
// (corvidEngScriptEngineExecFile).
void AppExecScriptFile(const kv::kvString& file);
