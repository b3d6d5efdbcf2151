/*
 * Gives the package callbacks empty bodies, so a package constructed without a hook still has an
 * object it can report to.
 */
#include "zorez/Resource/kvPkgHook.h"

namespace kv {

void kvPkgHook::OnEntryAdded(kvPkgFile&, const kvPkgEntry&) {}
void kvPkgHook::OnEntryListed(kvPkgFile&, const kvPkgEntry&) {}
void kvPkgHook::OnEntryRead(kvPkgFile&, const kvPkgEntry&) {}
void kvPkgHook::OnEntryExtracted(kvPkgFile&, const kvPkgEntry&, const std::u16string&) {}
void kvPkgHook::OnError(const kvPkgException&) {}

}  // namespace kv
