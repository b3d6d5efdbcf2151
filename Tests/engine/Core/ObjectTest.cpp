// Engine objects and the pointers that own them: counts, names and flags.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Core/Object.h"
#include "engine/Core/Pointer.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace {

// An object that says when it dies and may own another one.
struct Probe : crv::Object {
  explicit Probe(int* deaths = nullptr) : deaths(deaths) {}
  ~Probe() override {
    if (deaths) ++*deaths;
  }
  int* deaths;
  // Released after the destructor's body has run, as members are. An owner therefore counts its
  // own death before that of the object it holds.
  crv::Pointer<Probe> owned;
};

std::u16string Name(const crv::Object& object) {
  // A string cannot be built from a null pointer, so an unnamed object reads as (null) and a
  // failed check stays readable.
  return object.getName() ? std::u16string(object.getName()) : u"(null)";
}

// The function gets the log of its own row, so a row can demand an exact report or none at all.
struct ObjectCase {
  const char* what;
  std::function<void(test::EngineLogCapture& log)> run;
};

const ObjectCase kCases[] = {
    {"a release at count 0 reports, counts -1 and leaves the object alive",
     [](test::EngineLogCapture& log) {
       int deaths = 0;
       auto* probe = new Probe(&deaths);
       // A new object starts at count 0, before any owner. Releasing it then only reports the
       // failed condition and goes to -1, so the object has to be deleted by hand below.
       probe->release();
       EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"RefCount > 0"});
       EXPECT_EQ(probe->getRefCount(), -1);
       EXPECT_EQ(deaths, 0);
       delete probe;
     }},
    {"retained once and released once the object dies; retained twice it survives with count 1",
     [](test::EngineLogCapture& log) {
       int deaths = 0;
       auto* probe = new Probe(&deaths);
       // Two retains give 2, the first release 1, and the second 0, which deletes the object. The
       // probe must not be touched after that, only the counter.
       probe->retain();
       probe->retain();
       probe->release();
       EXPECT_EQ(probe->getRefCount(), 1);
       EXPECT_EQ(deaths, 0);
       probe->release();
       EXPECT_EQ(deaths, 1);
       EXPECT_TRUE(log.Lines().empty());
     }},
    {"a mixed-case name is stored lower-cased, beyond ASCII too, whatever the locale",
     [](test::EngineLogCapture&) {
       Probe probe;
       probe.setName(u"Tiger_Ausf.E \u00C4\u0416");
       // Both letters beyond ASCII change as well: U+00C4 becomes U+00E4, and the Cyrillic U+0416
       // becomes U+0436.
       EXPECT_EQ(Name(probe), u"tiger_ausf.e \u00E4\u0436");
       EXPECT_EQ(probe.getType(), 1);
     }},
    {"an empty name keeps the old one and a null name changes nothing",
     [](test::EngineLogCapture&) {
       Probe probe;
       // The cast picks the wide overload; a bare nullptr would not say which kind of text is
       // meant.
       probe.setName(static_cast<const char16_t*>(nullptr));
       EXPECT_EQ(probe.getName(), nullptr);
       // Stored as old. The empty name and both null names after it must leave that text standing.
       probe.setName(u"Old");
       probe.setName(u"");
       probe.setName(static_cast<const char16_t*>(nullptr));
       probe.SetName(static_cast<const char*>(nullptr));
       EXPECT_EQ(Name(probe), u"old");
     }},
    {"a narrow name is widened and lower-cased",
     [](test::EngineLogCapture&) {
       Probe probe;
       probe.SetName("Panzer IV");
       EXPECT_EQ(Name(probe), u"panzer iv");
     }},
    {"setNameIfChanged with the stored pointer does nothing and returns it",
     [](test::EngineLogCapture&) {
       Probe probe;
       probe.setName(u"Bridge");
       const char16_t* stored = probe.getName();
       // The test is on the pointer, not on the text: the object's own name handed back is
       // recognised and stays at the same address.
       EXPECT_EQ(probe.setNameIfChanged(stored), stored);
       EXPECT_EQ(probe.getName(), stored);
       // Compared as text through the view. The returned name keeps its capitals, while the stored
       // one below is lower-cased.
       EXPECT_EQ(probe.setNameIfChanged(u"River"), std::u16string_view(u"River"));
       EXPECT_EQ(Name(probe), u"river");
     }},
    {"transferNameTo hands the text itself and a copy of the flags over",
     [](test::EngineLogCapture&) {
       Probe from;
       Probe to;
       from.setName(u"Node");
       from.setFlags(0x5);
       const char16_t* text = from.getName();
       from.transferNameTo(to);
       // The same address shows that the text itself moved and was not copied. The source is left
       // without a name, so just one object owns the text.
       EXPECT_EQ(to.getName(), text);
       EXPECT_EQ(from.getName(), nullptr);
       EXPECT_EQ(to.getFlags(), 0x5u);
     }},
    {"assigning a pointer to itself or to another holding the same object keeps the count",
     [](test::EngineLogCapture& log) {
       int deaths = 0;
       crv::Pointer<Probe> a(new Probe(&deaths));
       crv::Pointer<Probe> b(a);
       EXPECT_EQ(a->getRefCount(), 2);
       // A second name for the same pointer, which makes the next assignment a true
       // self-assignment.
       crv::Pointer<Probe>& same = a;
       a = same;
       a = b;
       // Assigning the raw pointer of the object already held must not count it twice either.
       a = a.get();
       EXPECT_EQ(a->getRefCount(), 2);
       b = nullptr;
       EXPECT_EQ(a->getRefCount(), 1);
       a = nullptr;
       EXPECT_EQ(deaths, 1);
       EXPECT_TRUE(log.Lines().empty());
     }},
    {"B is the only owner of A: assigning A's last pointer over B's holder retains A first",
     [](test::EngineLogCapture& log) {
       int deaths = 0;
       crv::Pointer<Probe> holder(new Probe(&deaths));  // B
       holder->owned = new Probe(&deaths);             // A, owned only by B
       Probe* a = holder->owned.get();
       // A goes from 1 to 2, then B falls to 0 and dies, and its member releases A back to 1. In
       // the other order A would reach 0 and be deleted before the holder could take it.
       holder = holder->owned;  // releasing B would release A: A is retained before
       EXPECT_EQ(holder.get(), a);
       EXPECT_EQ(a->getRefCount(), 1);
       // Only B has died so far; A follows when the holder is cleared below.
       EXPECT_EQ(deaths, 1);
       holder = nullptr;
       EXPECT_EQ(deaths, 2);
       EXPECT_TRUE(log.Lines().empty());
     }},
    {"a moved pointer hands its reference over without counting",
     [](test::EngineLogCapture&) {
       int deaths = 0;
       crv::Pointer<Probe> a(new Probe(&deaths));
       // The source is left empty and the count stays 1. A copy would have given 2.
       crv::Pointer<Probe> b(std::move(a));
       EXPECT_FALSE(a);
       EXPECT_EQ(b->getRefCount(), 1);
       // A pointer to the base class made from one to Probe is a further owner of the same object,
       // so this one does count.
       crv::Pointer<crv::Object> base(b);
       EXPECT_EQ(b->getRefCount(), 2);
       base = nullptr;
       EXPECT_EQ(b->getRefCount(), 1);
       EXPECT_EQ(deaths, 0);
     }},
    {"setFlagsIfClear with 0x3 on 0x1 leaves 0x1 and returns it; on 0x4 it sets the bits",
     [](test::EngineLogCapture&) {
       Probe probe;
       probe.setFlags(0x1);
       // One bit of 0x3 is already set in 0x1, so neither bit is added. On 0x4 both are clear, and
       // 0x4 with 0x3 gives 0x7.
       EXPECT_EQ(probe.setFlagsIfClear(0x3), 0x1u);
       EXPECT_EQ(probe.getFlags(), 0x1u);
       Probe other;
       other.setFlags(0x4);
       EXPECT_EQ(other.setFlagsIfClear(0x3), 0x7u);
     }},
    {"testFlags with 0x6 on 0x4 is true and testAllFlags false",
     [](test::EngineLogCapture&) {
       Probe probe;
       EXPECT_EQ(probe.setFlags(0x4), 0x4u);
       // 0x4 shares one bit with 0x6, which is enough for testFlags; testAllFlags needs both bits,
       // 2 and 4.
       EXPECT_TRUE(probe.testFlags(0x6));
       EXPECT_FALSE(probe.testAllFlags(0x6));
       EXPECT_TRUE(probe.testAllFlags(0x4));
     }},
};

TEST(EngineObjects, CountNameAndFlagAsEachRowOfTheTableSays) {
  for (const ObjectCase& row : kCases) {
    SCOPED_TRACE(row.what);
    // Made anew for each row, so a report expected in one row cannot disturb the rows that demand
    // an empty log.
    test::EngineLogCapture log;
    row.run(log);
  }
}

}  // namespace
