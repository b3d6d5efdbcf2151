#pragma once
// The reaction of a second copy of the program: the first step of the application main process's
// activation. Main thread only.
#include <functional>

#include "zorez/Text/kvString.h"

class hrxApplication;

namespace app {

// Turns a localisation key ("MSG_APP_ALREADY_STARTED") into the text shown to the user. An empty
// lookup shows the keys themselves.
using TextLookup = std::function<kv::kvString(const char* key)>;

// True for the first copy. A second copy shows the warning "MSG_APP_ALREADY_STARTED" (caption
// "MSG_WARNING_CAPTION"), brings the first copy's window (titled with the product text) to the
// front when there is one, and returns false: its start-up fails and it exits with -1.
bool CheckSingleInstance(const hrxApplication& application, const TextLookup& localise = {});

}  // namespace app
