#pragma once
// The logic's class registrations: one table of (factory, key, class) rows, run by a static
// initialiser in the order the factories and keys are listed there. A class with two keys gets
// its first key first, so archives save it under the id of that key and load it under either.
// A static library's file is linked only when something else of it is used, so a program that
// needs the classes findable calls RegisterLogicClasses: the programs' entry, the test main's
// start-up, the fuzz targets' initialiser and the benchmarks do, before any archive is read or
// written and before any factory lookup; no other logic file refers to the table.
// Rules: the rows register once, before main; the function only links them and reports.

namespace logic {

// Links the table into the program and answers whether every row registered; the same answer on
// every call, which registers nothing again.
bool RegisterLogicClasses();

}  // namespace logic
