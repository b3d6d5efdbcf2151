#pragma once
// The "a.b.c.d:port" a received chat line came from. The LAN chat panel and the messenger's LAN
// chat protocol know a sender by this address, never by what the line says.
// - SenderAddress: the address the chat service recorded when the line arrived; for a line
//   without one (posted by hand, or over a layer that names no addresses) what the resolver makes
//   of its route.
// - GT2RouteAddress: read from the GT2 layer's connection of a route while the layer still knows
//   it; "" for a route of another layer or a connection the layer no longer knows (the sender of a
//   chat line closes its connection at once, so this is only a fallback).
// Rules: the layer form with the caller holding the online engine's lock; the other takes the
// published engine's lock itself.
#include <functional>

#include "app/Transport/hrxSession.h"
#include "zorez/Text/kvString.h"

namespace gs {
class appNetLayerGT2;
struct ChatReceived;
}  // namespace gs

kv::kvString GT2RouteAddress(gs::appNetLayerGT2* layer, const TransportRoute& route);
// Through the published online engine's GT2 layer.
kv::kvString GT2RouteAddress(const TransportRoute& route);

kv::kvString SenderAddress(const gs::ChatReceived& received,
                           const std::function<kv::kvString(const TransportRoute&)>& resolver);
