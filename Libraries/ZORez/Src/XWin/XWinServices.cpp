#include "zorez/XWin/XWinServices.h"

namespace kv {
namespace {

XWinServices g_defaults;
XWinServices* g_installed = nullptr;

}  // namespace

void XWinServices::Install(XWinServices* services) { g_installed = services; }

XWinServices& XWinServices::Get() { return g_installed ? *g_installed : g_defaults; }

bool XWinServices::IsInstalled() { return g_installed != nullptr; }

}  // namespace kv
