#pragma once
// The display controllers in the controller factory (kv::PatternFactory<dsp::BaseController>),
// so saved display states make them again by class name.
// Rules: called once by the program's main before any archive is read (a static library's
// static initialisers would be dropped by the linker); later calls register nothing again.

namespace dsp {

// Registers the controller classes; false when a name was refused (logged), the same answer on
// every call.
bool RegisterDisplayControllers();

}  // namespace dsp
