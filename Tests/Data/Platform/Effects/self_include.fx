// Includes itself: refused, not looped.
#include "self_include.fx"
float Value;
