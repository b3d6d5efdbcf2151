// Wires hung between posts, swinging with the wind the node writes into its colour vector.
#define WIRE_SWAY
#include "data/shaders/wire.fxh"
