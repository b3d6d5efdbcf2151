/*
 * Swaps the installed services and builds the defaults on first use.
 */
#include "zorez/XWin/XWinServices.h"

namespace kv {

void XWinServices::Install(XWinServices* services) { s_installed = services; }

XWinServices& XWinServices::Defaults() {
  static XWinServices defaults;
  return defaults;
}

}  // namespace kv
