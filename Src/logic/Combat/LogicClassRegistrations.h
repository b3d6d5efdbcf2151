#pragma once
// The logic's class registrations: one table of (factory, key, class) rows, run by a static
// initialiser in the order the factories and keys are listed there. A class with two keys gets
// its first key first, so archives save it under the id of that key and load it under either.

namespace logic {

// True when every row registered. Code that needs the classes findable refers to it, which links
// the table into every program that uses that code.
bool LogicClassesRegistered();

}  // namespace logic
