#pragma once
// GT2RouteAddress: the "a.b.c.d:port" a received chat line came from, read from the GT2 layer's
// connection of its transport route while the layer still knows it; "" for a route of another
// layer or a connection the layer no longer knows. The LAN chat panel and the messenger's LAN
// chat protocol know a sender by this address, never by what the line says.
// Rules: the layer form with the caller holding the online engine's lock; the other takes the
// published engine's lock itself.
#include "app/Transport/hrxSession.h"
#include "zorez/Text/kvString.h"

namespace gs {
class appNetLayerGT2;
}

kv::kvString GT2RouteAddress(gs::appNetLayerGT2* layer, const TransportRoute& route);
// Through the published online engine's GT2 layer.
kv::kvString GT2RouteAddress(const TransportRoute& route);
