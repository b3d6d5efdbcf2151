#include "ui/Multiplayer/Catalogue/RouteAddress.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsNetLayerGT2.h"
#include "platform/GameSpy/GameSpy.h"

kv::kvString GT2RouteAddress(gs::appNetLayerGT2* layer, const TransportRoute& route) {
  gs::appNetLayerGT2::ConnectionInfo info;
  if (layer == nullptr || layer->GetId() != route.layerId || !layer->GetConnectionInfo(route.connectionId, &info))
    return kv::kvString();
  return kv::kvString::Format(u"%s:%d", kv::kvString::FromUtf8(platform::gamespy::AddressToString(info.ip)).c_str(),
                              static_cast<int32_t>(info.port));
}

kv::kvString GT2RouteAddress(const TransportRoute& route) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return kv::kvString();
  gs::LocableGuard hold(*engine);
  return GT2RouteAddress(engine->GetGT2Layer(), route);
}
