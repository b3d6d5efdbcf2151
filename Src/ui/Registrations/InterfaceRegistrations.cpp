/*
 * Sets up the interface's console variables, camera entries and tool commands through a single
 * call.
 */
#include "ui/Registrations/InterfaceRegistrations.h"

#include "app/Camera/FancyManeuver.h"
#include "ui/Camera/FancyBuzzingAlgorithms.h"
#include "ui/Camera/FancyCameraModifier.h"
#include "ui/Screens/InterfaceConsoleVariables.h"
#include "ui/Tools/UIInputScript.h"
#include "ui/Tools/UISShotMaker.h"

namespace ui {

void RegisterInterfaceEntries() {
  // The static's initialiser runs the registrations on the first call only, so repeated calls
  // cannot enter anything twice.
  static const bool registered = [] {
    GetInterfaceConsoleVariables();
    app::RegisterFancyCameraData();
    app::RegisterFancyBuzzingAlgorithms();
    app::RegisterFancyConsoleCommand();
    RegisterToolsConsoleCommand();
    RegisterInputScriptCommand();
    return true;
  }();
  (void)registered;
}

}  // namespace ui
