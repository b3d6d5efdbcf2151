// Physically simulated wires: their vertices already hang where the simulation put them.
#include "data/shaders/wire.fxh"
