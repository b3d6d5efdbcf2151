/*
 * Finds a peer's remote address from its transport route, with an empty text for "not known".
 */
#include "ui/Multiplayer/Catalogue/RouteAddress.h"

#include "online/Online/gsChatService.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsNetLayerGT2.h"

kv::kvString GT2RouteAddress(gs::appNetLayerGT2* layer, const TransportRoute& route) {
  // The connection id is looked up only in the layer the route names.
  if (layer == nullptr || layer->GetId() != route.layerId) return kv::kvString();
  return layer->GetRemoteAddress(route.connectionId);
}

kv::kvString GT2RouteAddress(const TransportRoute& route) {
  gs::Engine* engine = gs::Engine::Instance();
  if (engine == nullptr) return kv::kvString();
  gs::LocableGuard hold(*engine);
  return GT2RouteAddress(engine->GetGT2Layer(), route);
}

kv::kvString SenderAddress(const gs::ChatReceived& received,
                           const std::function<kv::kvString(const TransportRoute&)>& resolver) {
  // An address that came with the message wins; an empty resolver is never called, since that
  // would throw.
  if (!received.senderAddress.empty() || !resolver) return received.senderAddress;
  return resolver(received.sender);
}
