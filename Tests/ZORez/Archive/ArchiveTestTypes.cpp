/*
 * Builds the object graph and the archives that round trips share. The shape classes are
 * registered by name during static initialisation, and FillScene then links instances of them into
 * a scene.
 */
#include "tests/ZORez/Archive/ArchiveTestTypes.h"

namespace archive_test {

namespace {
auto& g_shapes = kv::PatternFactory<Shape>::getInstance();
// The && chain stops at the first registration that fails, leaving the later ones undone.
const bool g_registered = g_shapes.Register<Shape>("Shape") && g_shapes.Register<Circle>("Circle") &&
                          g_shapes.Register<Square>("Square");
}  // namespace

// Expects a fresh scene: shapes are appended, and solo is overwritten without deleting an earlier
// one.
void FillScene(Scene& s) {
  (void)g_registered;
  auto c = std::make_unique<Circle>();
  c->id = 1;
  c->radius = 2.5f;
  auto sq = std::make_unique<Square>();
  sq->id = 2;
  sq->label = u"sq\u00e9";
  sq->blob = {1, 2, 3, 0, 255};
  auto c2 = std::make_unique<Circle>();
  c2->id = 3;
  c2->radius = -1.0f;
  c->neighbour = sq.get();  // read before its target is stored
  c2->neighbour = c.get();
  s.shapes.push_back(std::move(c));
  s.shapes.push_back(std::move(sq));
  s.shapes.push_back(std::move(c2));
  // Moving the owners into the vector leaves the objects in place, so raw pointers taken earlier
  // still hold; this one is the square, id 2.
  s.focus = s.shapes[1].get();
  auto shared = std::make_shared<Square>();
  shared->id = 40;
  shared->label = u"shared";
  s.a = shared;
  s.b = shared;
  s.byId[1] = s.shapes[0].get();
  s.byId[3] = s.shapes[2].get();
  s.tags = {5, -7, 1000000};
  s.fixed[0] = 10;
  s.fixed[1] = 20;
  s.fixed[2] = 30;
  auto* solo = new Circle();
  solo->id = 99;
  // Points at an object held by a and b, outside the shapes list.
  solo->neighbour = shared.get();
  s.solo = solo;
  s.names = {u"", u"alpha", u"\u65e5\u672c"};
}

kv::Archive* Make(ArchiveHolder& holder, Kind kind) {
  switch (kind) {
    case Kind::Simple: return holder.CreateSimple();
    case Kind::Binary: return holder.CreateBinary();
    // The false leaves out member nodes, so a Point's x, y and tag get ordinals 1, 2 and 3 instead
    // of 1 each.
    case Kind::BinaryUnnamed: return holder.CreateBinarySigned("TEST", 0, false);
    case Kind::BinaryDebug: return holder.CreateBinary(1);
  }
  return nullptr;
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Simple: return "Simple";
    case Kind::Binary: return "Binary";
    case Kind::BinaryUnnamed: return "BinaryUnnamed";
    case Kind::BinaryDebug: return "BinaryDebug";
  }
  return "";
}

}  // namespace archive_test
