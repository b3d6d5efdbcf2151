// fuzz_seed_maker <folder>: writes small valid inputs of every fuzz target into <folder>/<target>/,
// made by the system's own writers, so each campaign and seed test starts from files the readers
// accept. Exit code 0 when every seed was written.
#include <lua.hpp>

#include <cstdio>
#include <list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Trajectories/Trajectory.h"
#include "fuzz/ZORez/Archive/ArchiveFuzzHolder.h"
#include "fuzz/logic/Combat/EvaluationQueueFuzz.h"
#include "fuzz/logic/Game/GameModeSaveFuzz.h"
#include "fuzz/logic/Lockstep/ProtocolPacketFuzz.h"
#include "fuzz/logic/Fortification/FortificationManagerFuzz.h"
#include "fuzz/logic/Movement/GridArchiveFuzz.h"
#include "fuzz/logic/Movement/MovementArchiveFuzz.h"
#include "fuzz/logic/Orders/FigureFuzz.h"
#include "fuzz/logic/Orders/LayoutFuzz.h"
#include "fuzz/logic/Orders/OrderFuzz.h"
#include "fuzz/logic/Scenario/LuaStateRoot.h"
#include "logic/Scenario/Script/ScriptApi_AIHelper.h"
#include "fuzz/logic/Scenario/ScriptCommandSeeds.h"
#include "fuzz/logic/Tactics/FireControlArchiveFuzz.h"
#include "fuzz/logic/Units/ModifierRegistryFuzz.h"
#include "fuzz/logic/Units/PrototypeStoreFuzz.h"
#include "logic/Units/PrototypeModifiers.h"
#include "logic/AI/CommonAIData.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Disposition.h"
#include "logic/Game/ReplayManager.h"
#include "logic/Game/SavedGame.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/BattleCommands.h"
#include "logic/Orders/DamageTaggedBuilding.h"
#include "logic/Orders/LoadDisposition.h"
#include "logic/Orders/Movement.h"
#include "logic/Orders/ParatroopOrders.h"
#include "logic/Orders/TransportOrders.h"
#include "logic/Movement/MapEntitiesFileData.h"
#include "logic/Units/Unit.h"
#include "app/Transport/Base64Star.h"
#include "app/Transport/TransportPacket.h"
#include "logic/Registrations/LogicClassRegistrations.h"
#include "platform/System/Files.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Data/kvDMNodeBinLoader.h"
#include "zorez/Data/kvDMNodeXmlLoader.h"
#include "zorez/Resource/ResourcePath.h"
#include "zorez/Resource/kvPkgFile.h"
#include "zorez/Settings/RegistryFile.h"
#include "zorez/Stream/kvCompressStream.h"
#include "zorez/Resource/kvCompressedStream.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// The output folder from the command line. Main sets it before the first maker runs, and every
// maker builds its paths from it.
std::string g_root;
// Goes only from true to false. A failed save or write clears it and the run goes on, so one run
// names each file Put could not write; main turns the final value into the exit code.
bool g_ok = true;

// Writes the bytes to <g_root>/<target>/<name>. The folder is made first, and the write isn't
// tried when that fails; either failure prints the same message and clears g_ok.
void Put(const std::string& target, const std::string& name, std::string_view bytes) {
  const std::string folder = platform::JoinPath(g_root, target);
  if (!platform::CreateDirectories(folder) || !platform::WriteFileAtomically(platform::JoinPath(folder, name), bytes)) {
    std::fprintf(stderr, "fuzz_seed_maker: can't write %s/%s\n", target.c_str(), name.c_str());
    g_ok = false;
  }
}
// Views the vector's bytes without copying them, so the view holds only for this call. An empty
// vector still goes through as a seed of no bytes.
void Put(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
  Put(target, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
// A seed of a target that reads an archived object: the archive kind's byte, then the object saved
// in that kind.
template <class Root>
void PutArchived(const std::string& target, const std::string& name, uint8_t kind, Root& root) {
  ArchiveHolder archives;
  kv::kvMemStream stream;
  // A failed save only clears g_ok: whatever bytes reached the stream are still written below.
  if (!kv::SaveRoot(*fuzz::CreateArchiveOfKind(archives, kind), stream, root)) g_ok = false;
  std::vector<uint8_t> bytes = stream.ToBytes();
  // Inserted after the save, so the archive itself starts at the second byte. CreateArchiveOfKind
  // looks at the lowest bit alone: a leading 0 means the rest is binary, a leading 1 means it is
  // simple.
  bytes.insert(bytes.begin(), kind);
  Put(target, name, bytes);
}
// The inverse of fuzz::Utf16Of: low byte first, so 'a' becomes 61 00. Neither a byte order mark
// nor a terminator is added; a caller that needs a zero unit appends it itself.
std::string Utf16Bytes(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// root / settings (value 3, id "7") / unit (name "Tiger", text) + unit, link to the settings.
std::unique_ptr<kv::kvDMNode> SampleTree() {
  auto root = std::make_unique<kv::kvDMNode>(u"root");
  kv::kvDMNode* settings = root->AddChild(new kv::kvDMNode(u"settings"));
  settings->SetAttribute(u"id", u"7");
  settings->setValue(Variant::fromInt(3));
  kv::kvDMNode* unit = settings->AddChild(new kv::kvDMNode(u"unit"));
  unit->SetAttribute(u"name", u"Tiger");
  unit->SetValueByPath(u"armour/front", Variant::fromInt(100));
  settings->AddChild(new kv::kvDMNode(u"a_name_longer_than_ten"));
  kv::kvDMNode* link = root->AddChild(new kv::kvDMNodeLink(u"lnk", u"/root/settings"));
  // The qualified name calls kvDMNode's own SetAttribute even if the link class overrides it, so
  // the attribute lands on the link node itself. The path repeats the one given to the constructor
  // and has to change with it.
  link->kvDMNode::SetAttribute(u"link_path", u"/root/settings");
  return root;
}

// Packs the same two small files twice, once with the scrambled flag and once without, so the two
// seeds differ only by that flag. Each package is built beside the seed folder, copied into
// pkg_file through Put and then removed; the folder of source files stays.
void Packages() {
  // The files to pack live beside the seed folders, not among them.
  const std::string folder = g_root + ".pkg_source";
  platform::CreateDirectories(platform::JoinPath(folder, "sub"));
  platform::WriteFileAtomically(platform::JoinPath(folder, "a.txt"), "first file");
  platform::WriteFileAtomically(platform::JoinPath(folder, "sub/b.xml"), "<root><b/></root>");
  for (const bool scrambled : {false, true}) {
    const std::string path = g_root + (scrambled ? ".scrambled.pkg" : ".plain.pkg");
    // Clears away a package that an interrupted run may have left at this path, so that Open
    // doesn't meet old contents.
    platform::RemoveFile(path);
    kv::kvPkgFile package;
    package.SetSourceRoot(kv::WideFromUtf8(folder));
    const uint32_t flags = 0x13 | (scrambled ? kv::kvPkgFile::kScrambledFlag : 0);
    // The || stops at a failed Open, so AddFolder never runs on a package that did not open.
    if (!package.Open(kv::WideFromUtf8(path), flags) || !package.AddFolder(u"*", u"")) g_ok = false;
    package.Close();
    const auto bytes = platform::ReadWholeFile(path);
    if (bytes) Put("pkg_file", scrambled ? "scrambled.pkg" : "plain.pkg", *bytes);
    platform::RemoveFile(path);
  }
}

void Streams() {
  // A scratch path. The compressed stream writes to a named file rather than to memory, so each
  // round writes this one, reads it back for Put and removes it.
  const std::string path = platform::JoinPath(g_root, "compressed.bin");
  for (const std::string& content : {std::string("COMPRESSEDSTREAM"), std::string(300, 'a') + "abcabcabcabd",
                                     std::string("FW_DMNODE_0001 and more")}) {
    kv::kvCompressedStream out;
    out.Open(kv::kvString::FromUtf8(path), 0x12);
    out.Write(content.data(), static_cast<uint32_t>(content.size()));
    if (!out.Commit()) g_ok = false;
    // Named by the length before compression: the three contents give 16, 312 (300 + 12) and 23. A
    // new content needs a length of its own, or it replaces the seed of that length.
    if (const auto bytes = platform::ReadWholeFile(path)) Put("compressed_stream", std::to_string(content.size()), *bytes);
    platform::RemoveFile(path);
  }
  for (const uint8_t piece : {0, 7, 63}) {
    kv::kvMemStream inner;
    {
      // The inner scope destroys zip before inner is read. Nothing here closes the stream
      // explicitly, so anything it still holds after Write can reach inner only from its
      // destructor; calling ToBytes inside the scope could cut the data short.
      kv::kvCompressStream zip(&inner);
      const std::string text = "zlib stream seed " + std::string(200, 'z');
      zip.Write(text.data(), static_cast<uint32_t>(text.size()));
    }
    std::vector<uint8_t> bytes = inner.ToBytes();
    // The compressed text is the same in all three rounds; only this leading byte changes, and the
    // seed's name shows it (piece0, piece7, piece63).
    bytes.insert(bytes.begin(), piece);
    Put("zlib_stream", "piece" + std::to_string(piece), bytes);
  }
}

// Saves one holder in both archive formats, then uses its tree again for the binary and the XML
// node loaders. No kind byte goes in front of these seeds: each target here stands for one format,
// so its name already tells which.
void Archives() {
  fuzz::NodeHolder holder;
  holder.before = 1;
  holder.tree = SampleTree();
  // A plain pointer into the tree the holder owns, so the tree must stay in place while the holder
  // is saved. The static_cast checks nothing: it relies on SampleTree making the node called lnk
  // as a kvDMNodeLink, and changing either the name or the class there breaks this line.
  holder.picked = static_cast<kv::kvDMNodeLink*>(holder.tree->GetChild(u"lnk"));
  holder.inPlace.SetValueByPath(u"x/y", Variant::fromInt(5));
  holder.text = u"text";
  holder.after = 2;
  for (const bool binary : {true, false}) {
    ArchiveHolder archives;
    kv::Archive* archive = binary ? archives.CreateBinary() : archives.CreateSimple();
    kv::kvMemStream stream;
    if (!kv::SaveRoot(*archive, stream, holder)) g_ok = false;
    Put(binary ? "binary_archive" : "simple_archive", "holder", stream.ToBytes());
  }
  kv::kvMemStream node;
  if (!kv::kvDMNodeBinLoader::SaveToStream(*holder.tree, node)) g_ok = false;
  Put("bin_node_loader", "tree", node.ToBytes());
  std::string xml;
  if (!kv::kvDMNodeXmlLoader::BuildDocument(*holder.tree, true, true, xml)) g_ok = false;
  Put("xml_node_loader", "tree.xml", xml);
}

// The queue in the archive kind, after its kind byte, as the evaluation_queue target reads it.
void PutQueue(const std::string& name, fuzz::QueueArchive kind, logic::EvaluationQueue& queue) {
  ArchiveHolder archives;
  kv::kvMemStream stream;
  // Uses CreateQueueArchive, not CreateArchiveOfKind, because this target knows three kinds of
  // archive and the lowest bit of a byte can tell only two apart.
  if (!kv::SaveRoot(*fuzz::CreateQueueArchive(archives, kind), stream, queue)) g_ok = false;
  std::vector<uint8_t> bytes = stream.ToBytes();
  bytes.insert(bytes.begin(), static_cast<uint8_t>(kind));
  // The kind's number ends the name, so one queue saved in three kinds gives three files instead
  // of one written over twice.
  Put("evaluation_queue", name + std::to_string(static_cast<int>(kind)), bytes);
}

// The mission script's commands waiting in the queue as a saved game holds them: one one-shot
// evaluation of each class, in every archive kind.
void ScriptCommandsWaiting() {
  for (const auto kind : {fuzz::QueueArchive::Binary, fuzz::QueueArchive::SavedGame, fuzz::QueueArchive::Simple}) {
    logic::CombatState state;
    logic::EvaluationQueue queue(state);
    int32_t stamp = 200;
    // The seeds are made anew for each kind, since the loop moves every command out of its list
    // into an executer.
    for (auto& command : fuzz::ScriptCommandSeeds()) {
      auto waiting = std::make_unique<logic::eval::Executer<logic::cmd::control::ControlBase>>(std::move(command));
      // The stamp grows before it is used: the first command gets 300, the second 400 and so on,
      // so no two share a stamp and they follow the order of the list. Init comes before the next
      // line, which gives the executer away.
      waiting->Init(stamp += 100, 0, -1);
      queue.ScheduleOnce(std::move(waiting));
    }
    PutQueue("script_commands", kind, queue);
  }
}

// A queue with periodic and one-shot plain evaluations, part of it run, in each archive kind; and
// the queued script commands.
void EvaluationQueues() {
  for (const auto kind : {fuzz::QueueArchive::Binary, fuzz::QueueArchive::SavedGame, fuzz::QueueArchive::Simple}) {
    logic::CombatState state;
    logic::EvaluationQueue queue(state);
    // The periodic evaluations get 0, 100, 200 and 300 as their first number, the one-shot ones
    // 50, 150, 250 and 350, so the two sorts alternate in the queue.
    for (int32_t i = 0; i < 4; ++i) {
      auto periodic = std::make_unique<logic::Evaluation>();
      periodic->Init(100 * i, 1, i);
      queue.Add(std::move(periodic));
      auto once = std::make_unique<logic::Evaluation>();
      once->Init(50 + 100 * i, 2, i);
      queue.ScheduleOnce(std::move(once));
    }
    // 120 falls between 100 and 150, so the run stops part of the way and the save holds a queue
    // already in use, not a fresh one. Raising it past 350 would leave no one-shot evaluation
    // waiting.
    queue.RunUntil(120);
    PutQueue("queue", kind, queue);
  }
  ScriptCommandsWaiting();
}

// Every figure kind in both archive kinds.
void Figures() {
  for (const uint8_t kind : {uint8_t{0}, uint8_t{1}}) {
    // Built again for each kind, because saving moves every figure into a root of its own.
    std::vector<std::unique_ptr<logic::Figure>> figures;
    figures.push_back(std::make_unique<logic::Circle>(3.0f, 4.0f, 2.0f));
    figures.push_back(std::make_unique<logic::InnerCircle>(5.0f, 5.0f, 3.0f));
    std::vector<logic::FigureSegment> wall = {{0, 0, 10, 0}, {10, 0, 0, 0}};
    figures.push_back(std::make_unique<logic::Polygon>(wall, 1.0f));
    for (size_t i = 0; i < figures.size(); ++i) {
      fuzz::FigureRoot root{std::move(figures[i])};
      // The kind comes first, then the place in the list: figure0_0 to figure1_2, six seeds in
      // all.
      PutArchived("figure", "figure" + std::to_string(static_cast<int>(kind)) + "_" + std::to_string(i), kind, root);
    }
  }
}

// A layout of every shape kind in both archive kinds.
void Layouts() {
  for (const uint8_t kind : {uint8_t{0}, uint8_t{1}}) {
    logic::Layout layout;
    layout.setShape(1, std::make_unique<logic::Shape>());
    auto rect = std::make_unique<logic::RectangularShape>();
    // Each shape is set up through its own class before the move: afterwards the layout holds it
    // and the local pointer is null.
    rect->setUnitCount(6, 1.0f);
    layout.setShape(2, std::move(rect));
    auto chess = std::make_unique<logic::ChessShape>();
    chess->setUnitCount(5, 0.5f);
    chess->setPosition(10.0f, 4.0f, 0.5f);
    layout.setShape(3, std::move(chess));
    auto pointed = std::make_unique<logic::PointedShape>();
    // The 3 matches the number of coordinate pairs in the text, so both must change together.
    pointed->setPointsFromText(u"0 0, 3 -2, 3 2", 3);
    pointed->setUnitCount(3, 0.0f);
    layout.setShape(4, std::move(pointed));
    auto absolute = std::make_unique<logic::AbsoluteShape>();
    // Must come before setUnitPoint: index 1 is the last of two points and doesn't exist until the
    // list has grown. Point 0 stays as resizing leaves it, and the unit count below is the same 2.
    absolute->resizePoints(2);
    absolute->setUnitPoint(1, {2.0f, 1.0f, 0.25f});
    absolute->setUnitCount(2, 0.0f);
    layout.setShape(5, std::move(absolute));
    // Applied last, once all five shapes are in the layout, so that the saved state is that of a
    // layout already moved and turned.
    layout.transform(logic::Position{1.0f, 2.0f, 0.3f}, false);
    PutArchived("layout", "layout" + std::to_string(static_cast<int>(kind)), kind, layout);
  }
}

// Each basic order and a movement with points for its companies, in both archive kinds.
void Orders() {
  // The order of this list numbers the seeds: Default is order0, Movement order5 and
  // ParashuteLanded order10. Add a new order at the end, or every later seed changes its name.
  std::vector<std::unique_ptr<logic::order::OrderBase>> orders;
  orders.push_back(std::make_unique<logic::order::Default>());
  orders.push_back(std::make_unique<logic::order::CancelActivity>());
  orders.push_back(std::make_unique<logic::order::Neutral>());
  auto rotate = std::make_unique<logic::order::Rotate>();
  rotate->m_fDirection = 1.5f;
  orders.push_back(std::move(rotate));
  auto idle = std::make_unique<logic::order::Idle>();
  idle->m_eStatus = 1;
  orders.push_back(std::move(idle));
  auto move = std::make_unique<logic::order::Movement>();
  // The points belong to company 1000, one of the two companies that the loop below gives to each
  // order.
  move->addIntermediatePoints(1000, {{5.0f, 6.0f}, {7.0f, 8.0f}});
  move->sTempShape = u"wedge";
  orders.push_back(std::move(move));
  auto unloading = std::make_unique<logic::order::TransportUnloading>();
  unloading->m_CreationTransportPosition.setShape(0, std::make_unique<logic::Shape>());
  unloading->m_UnloadDestination.setShape(1000, std::make_unique<logic::RectangularShape>());
  // One flag of each value, for the same two company numbers as in the loop below.
  unloading->m_StartFlags = {{1000, true}, {1001, false}};
  orders.push_back(std::move(unloading));
  auto flight = std::make_unique<logic::order::ParashuteDeliveryFirstStage>();
  flight->m_originalPoint = {90.0f, 60.0f};
  flight->m_timeToDeliver = 7000;
  orders.push_back(std::move(flight));
  auto drop = std::make_unique<logic::order::ParashuteDeliverySecondStage>();
  drop->m_combatantID = 1;
  drop->setCompanyProtoName(u"I_G.Mixed");
  orders.push_back(std::move(drop));
  auto falling = std::make_unique<logic::order::Parashute>();
  falling->setProtoName(u"I_G.Mixed");
  // Both entries carry a null prototype, so the seed covers a list whose numbers have no object
  // behind them.
  falling->m_unitPrototypes = {{3, nullptr}, {5, nullptr}};
  orders.push_back(std::move(falling));
  auto landed = std::make_unique<logic::order::ParashuteLanded>();
  landed->m_companies = {1000, 1001};
  orders.push_back(std::move(landed));
  for (size_t i = 0; i < orders.size(); ++i) {
    logic::order::OrderBase& order = *orders[i];
    // Whatever its class, each order gets the same common part: company 1000 with a rectangular
    // shape, company 1001 with a plain one and marked complete, and a start time. Even an order
    // with no fields of its own, such as Default, then has something to save.
    order.setCompanyShape(1000, std::make_unique<logic::RectangularShape>());
    order.setCompanyShape(1001, std::make_unique<logic::Shape>());
    order.setCompanyComplete(1001, true);
    order.m_StartTime = 700;
    for (const uint8_t kind : {uint8_t{0}, uint8_t{1}}) {
      // The root is the owning pointer, not the order it points to. Passing order itself would
      // make the template save a plain OrderBase, while the pointer leaves the archive to deal
      // with the concrete class. Saving doesn't move it, so one object serves both kinds.
      PutArchived("order", "order" + std::to_string(i) + "_" + std::to_string(static_cast<int>(kind)), kind, orders[i]);
    }
  }
}

// A packet of every protocol command for each receiver, and each handshake request.
void ProtocolPackets() {
  // The packets go out as the helper made them, with no kind byte in front.
  for (const auto& [name, bytes] : fuzz::ProtocolSeedPackets()) Put("protocol_packet", name, bytes);
}

// A half-built path, a line, an arc and a small road graph, in both archive kinds.
void Movement() {
  // Adds the kind's number to the name, so the two formats don't share a file. The root is taken
  // by reference to non-const, as PutArchived needs it, which is why each root below is a named
  // variable and not a temporary.
  const auto put = [](const char* target, const std::string& name, uint8_t kind, auto& root) {
    PutArchived(target, name + std::to_string(static_cast<int>(kind)), kind, root);
  };
  for (const uint8_t kind : {uint8_t{0}, uint8_t{1}}) {
    const std::list<common::PointT<float>> corners{{0, 0}, {10, 0}, {10, -10}, {25, -10}};
    auto path = std::make_unique<logic::Path>(corners, corners, 3.0f);
    // The result is dropped: the call is made for what it does to the path. The corner line is 10
    // + 10 + 15 = 35 long, and 12 lies just past its first corner, so the saved path is built only
    // in part.
    path->getPointAt(12.0f, 0.0f);
    fuzz::PathRoot halfBuilt{std::move(path)};
    put("path", "path", kind, halfBuilt);
    fuzz::PathRoot line{std::make_unique<logic::LineSegment>(common::PointT<float>{1, 2}, common::PointT<float>{4, 6})};
    put("path", "line", kind, line);
    fuzz::PathRoot arc{std::make_unique<logic::CircularSegment>(common::PointT<float>{1, 1}, 2.0f, 3.0f, 1.0f)};
    put("path", "arc", kind, arc);
    logic::RoadsMap roads;
    roads.m_RoadPoints = {{0, 15}, {10, 15}, {20, 15}, {10, 40}};
    // Row i lists the points that point i connects to, so there must be as many rows as points and
    // each number must stay below 4. Row 3 names point 3 twice, which gives the seed both a link
    // to itself and a duplicate.
    roads.m_Connections = {{1}, {0, 2, 3}, {1}, {1, 3, 3}};
    put("roads_map", "roads", kind, roads);
  }
}

// A store with one unit and one weapon of its own, and references to both.
void PrototypeStores() {
  auto weapon = std::make_unique<logic::UnitWeaponInfo>();
  weapon->name = weapon->m_baseName = u"Seed gun";
  // The prototype is moved into the registry, so from here on it is reached through the returned
  // pointer; the local weapon is null.
  const logic::UnitWeaponInfo* gun = logic::RegisterWeaponPrototype(std::move(weapon));
  auto unit = std::make_unique<logic::UnitPrototype>();
  unit->name = unit->m_baseName = u"Seed tank";
  unit->pvt_PostInit();
  const logic::UnitPrototype* tank = logic::RegisterUnitPrototype(std::move(unit));
  fuzz::SavedPrototypes root;
  // Both numbers are read from the registered prototypes and not assumed, so they stay right
  // whatever else is registered before them.
  root.unitIndex = tank->prototypeID;
  root.weaponIndex = gun->prototypeID;
  root.unit = const_cast<logic::UnitPrototype*>(tank);
  // Points into the middle of the unit, at the first weapon of its first state, so the archive has
  // to keep a reference to a part of another object. Both index 0 entries must exist by now.
  root.mount = &root.unit->m_states[0].m_weapons[0];
  ArchiveHolder archives;
  kv::kvMemStream stream;
  if (!kv::SaveRoot(*archives.CreateBinary(), stream, root)) g_ok = false;
  Put("prototype_store", "store", stream.ToBytes());
}

// A registry whose modifiers made copies of copies against registry order (A's source is B's
// copy; C copied its own copy), and a price already scaled. Last: it publishes its data tree.
void ModifierRegistries() {
  fuzz::PrepareModifierRegistry();
  namespace mod = logic::modifier;
  // The casts depend on the order in which PrepareModifierRegistry sets up the registry. If an
  // index holds another class, its cast gives null and the seed is given up with g_ok cleared,
  // before any modifier is changed.
  auto* a = dynamic_cast<mod::UnitPrototypeModifier*>(mod::GetModifierByIndex(0));
  auto* b = dynamic_cast<mod::WeaponPrototypeModifier*>(mod::GetModifierByIndex(1));
  auto* c = dynamic_cast<mod::CompanyPrototypeModifier*>(mod::GetModifierByIndex(2));
  auto* d = dynamic_cast<mod::PriceModifier*>(mod::GetModifierByIndex(3));
  if (a == nullptr || b == nullptr || c == nullptr || d == nullptr) {
    g_ok = false;
    return;
  }
  // The name after > is the modifier that made the copy. A stands at index 0 but starts from the
  // copy that B, at index 1, makes of Seed tank, so a reader that rebuilds copies in registry
  // order meets A before its source exists.
  a->m_prototypeNames = {u"Seed tank>B"};
  b->m_prototypeNames = {u"Seed tank"};
  b->m_weaponNames = {u"Seed gun"};
  // C works on the original and on its own copy of it, so its second source exists only once its
  // first copy is made.
  c->m_prototypeNames = {u"Seed company", u"Seed company>C"};
  d->m_reinfNameSet = {u"Seed company"};
  // Nothing is put into root here: what the seed has to hold was set on the modifiers in the
  // registry.
  fuzz::SavedModifiers root;
  ArchiveHolder archives;
  kv::kvMemStream stream;
  if (!kv::SaveRoot(*archives.CreateBinary(), stream, root)) g_ok = false;
  Put("modifier_registry", "registry", stream.ToBytes());
  // Only after the save, which needs the modifiers still registered.
  mod::ClearModifierRegistry();
}

// A quick combat's save without a running battle, in both archive kinds.
void GameModeSaves() {
  for (const uint8_t kind : {uint8_t{0}, uint8_t{1}}) {
    fuzz::GameModeSaveRoot root;
    root.info.type = u"simple";
    root.info.scenario = u"scen";
    // A new game for each kind. It is released by Destroy, not by delete, and only after
    // PutArchived has read it through root.
    root.game = new logic::LGameQuickCombat(u"DevGameSingle");
    PutArchived("game_mode_save", "idle" + std::to_string(static_cast<int>(kind)), kind, root);
    root.game->Destroy();
  }
}

// A quick combat saved from the menu as the save writes it, and one with a damaged magic.
void SavedGames() {
  auto* game = new logic::LGameQuickCombat(u"DevGameSingle");
  logic::GAME_INFO info;
  game->FillSaveInfo(info);
  const std::string folder = platform::JoinPath(g_root, "saved_game");
  // SaveGameArchive takes a path and writes the file itself, so this seed doesn't pass through
  // Put. The folder must therefore be spelled like the target's name in the Put below.
  if (!logic::SaveGameArchive(kv::kvString::FromUtf8(platform::JoinPath(folder, "menu")), info)) g_ok = false;
  game->Destroy();
  // The length is given by hand and must follow the literal: twelve characters, then 01, x and 9C
  // make 15. Nothing comes after them.
  Put("saved_game", "bad_magic", std::string_view("IVL_SAVE0001\x01x\x9c", 15));
}

// Saved script globals of every kind the save writes: numbers, booleans, texts, nested tables
// with a metatable, a function (read past on load), a point, and numeric keys.
void LuaStates() {
  fuzz::LuaStateRoot root;
  // The mission table mixes named keys with a list keyed 1 to 3, and the list has a metatable that
  // holds a table of its own. The spot table has a fractional key and two more tables nested
  // inside it.
  root.state->ExecuteString(
      "mission = {step = 'capture', tag = 7, done = false, list = {3, 1, 2}}\n"
      "setmetatable(mission.list, {__index = {extra = 'meta'}})\n"
      "function SampleTimer(helper) return helper end\n"
      "spot = {[2.5] = 'half', deep = {deeper = {deepest = 1}}}",
      false);
  logic::PushScriptPoint(root.state->GetState(), 12.5f, -3.0f);
  // Pops the point that the line above pushed and binds it to a global, which leaves the stack as
  // it was. Without it the point would be on the stack only and not among the globals.
  lua_setglobal(root.state->GetState(), "point");
  ArchiveHolder archives;
  kv::kvMemStream stream;
  if (!kv::SaveRoot(*archives.CreateBinary(), stream, root)) g_ok = false;
  Put("lua_state", "globals", stream.ToBytes());
}

// A client's state dump of a started battle: two enemy sides, a company with two units.
void StateDumps() {
  logic::CombatState cs;
  cs.Start();
  const int32_t allies = cs.AddCombatant(std::make_unique<logic::Combatant>());
  const int32_t axis = cs.AddCombatant(std::make_unique<logic::Combatant>());
  cs.AddEnemy(allies, axis);
  // The numbers come from the Add calls and are passed on as returned. The company goes to the
  // first side, so the second is a combatant without companies.
  const int32_t company = cs.AddCompany(std::make_unique<logic::Company>(), allies, -1);
  for (float x : {10.0f, 12.5f}) {
    auto unit = std::make_unique<logic::Unit>();
    // The two units stand at (10, 10) and (12.5, 7.5).
    unit->m_position = {x, 20.0f - x, 0.5f};
    cs.AddUnit(std::move(unit), company);
  }
  kv::kvMemStream stream;
  // Here 0 means success, the reverse of the bool that SaveRoot returns.
  if (cs.WriteToStream(&stream) != 0) g_ok = false;
  Put("state_dump", "battle", stream.ToBytes());
}

// Dispositions (empty, and one container inside another) and shared AI data with a finalised
// zone, a path and a hooked company with a queued damage event.
void BattleEntry() {
  using Container = logic::cmd::CommandContainer<logic::CombatState>;
  Container empty;
  Container outer;
  outer.Add(std::make_unique<Container>());
  // The battle-level commands a disposition may carry.
  Container commands;
  {
    auto destroy = std::make_unique<logic::cmd::control::DestroyCompanies>();
    destroy->m_companies = {1000, 1001};
    destroy->m_disappear = true;
    commands.Add(std::move(destroy));
    auto chat = std::make_unique<logic::cmd::control::ChatMessage>();
    chat->m_text = u"hello";
    commands.Add(std::move(chat));
    auto building = std::make_unique<logic::cmd::control::DamageTaggedBuilding>();
    building->m_tag = u"bridge";
    building->m_damage = 60;
    commands.Add(std::move(building));
    auto nested = std::make_unique<logic::cmd::control::GameControlCmd_LoadDisposition>();
    // Only these six characters, with nothing behind them: the command carries its data as raw
    // bytes, and no complete disposition is built for it.
    nested->m_data = {'F', 'W', '_', 'D', 'S', 'P'};
    commands.Add(std::move(nested));
  }
  int index = 0;
  // Numbered from 1 in this order: the empty container, the nested one, the one with commands.
  for (Container* container : {&empty, &outer, &commands}) {
    kv::kvMemStream stream;
    if (!logic::WriteDisposition(stream, *container)) g_ok = false;
    Put("disposition", "disposition" + std::to_string(++index), stream.ToBytes());
  }
  // A replay macro: three order records, two of them at one time.
  {
    logic::ReplayManager replays;
    // A multimap, because two records share the time 10500 and a map would keep just one of them.
    // Records with equal times stay in the order they were added.
    std::multimap<int32_t, std::unique_ptr<logic::ReplayData>> records;
    for (int32_t time : {10000, 10500, 10500}) {
      std::unique_ptr<logic::cmd::control::ControlBase> order;
      if (time == 10000) {
        auto chat = std::make_unique<logic::cmd::control::ChatMessage>();
        chat->m_text = u"macro";
        order = std::move(chat);
      } else {
        auto destroy = std::make_unique<logic::cmd::control::DestroyCompanies>();
        // The time doubles as a company number, only to have a value there: both later records
        // name company 10500.
        destroy->m_companies = {time};
        order = std::move(destroy);
      }
      auto record = std::make_unique<logic::ReplayData>();
      record->channel = logic::ReplayManager::kChannelOrders;
      record->time = time;
      // Encodes the command into the record's bytes, so the record doesn't need the command object
      // once the loop's round ends.
      if (!logic::cmd::protocol::EncodeControl(order, logic::cmd::protocol::kControlBinaryArchive, record->data))
        g_ok = false;
      records.emplace(time, std::move(record));
    }
    kv::kvMemStream stream;
    if (!replays.WriteRecords(stream, records)) g_ok = false;
    Put("replay_macro", "three_orders.rmc", stream.ToBytes());
  }
  logic::CombatState cs;
  logic::CommonAIData ai;
  const int32_t zone = ai.CreateZone();
  for (float xy : {0.0f, 20.0f}) ai.AddPointToZone(zone, xy, 0.0f);
  // The third corner: with (0, 0) and (20, 0) from the loop the zone is a triangle. All its points
  // have to be in before FinalizeZones.
  ai.AddPointToZone(zone, 0.0f, 20.0f);
  ai.AddToPath(ai.CreatePath(), 3.0f, 4.0f);
  ai.FinalizeZones(30, 20, 5);
  // The hook on company 1000 is set before the damage to that same company is reported, so that
  // the event finds its hook.
  ai.HookEvent(1000, 0, "onHit");
  cs.onDamageCompany(1000, 5, 1001, 2);
  ArchiveHolder holder;
  kv::kvMemStream stream;
  if (!kv::SaveRoot(*holder.CreateBinary(), stream, ai)) g_ok = false;
  Put("common_ai_data", "zones", stream.ToBytes());
}

// The sample line-of-fire cache and state controller in both archive kinds.
void FireControl() {
  for (const uint8_t kind : {uint8_t{0}, uint8_t{1}}) {
    const std::string suffix = std::to_string(static_cast<int>(kind));
    {
      fuzz::FireControlBattle battle;
      fuzz::FillSampleCache(battle);
      // The saved object belongs to the battle, which must live through the call. The scope around
      // it ends this battle before the controller gets a fresh one, so neither sample shows in the
      // other's seed.
      PutArchived("line_of_fire_cache", "cache" + suffix, kind, *battle.cs.m_UnitsIntersections);
    }
    fuzz::FireControlBattle battle;
    fuzz::FillSampleController(battle);
    PutArchived("state_controller", "controller" + suffix, kind, *battle.cs.m_stateController);
  }
}

// A sample grid and a sample fortification manager in both archive kinds, and a decoration file of
// every record class.
void GridsAndDecorations() {
  for (const uint8_t kind : {uint8_t{0}, uint8_t{1}}) {
    logic::Grid grid;
    fuzz::FillSampleGrid(grid);
    PutArchived("grid_archive", "grid" + std::to_string(static_cast<int>(kind)), kind, grid);
  }
  for (const uint8_t kind : {uint8_t{0}, uint8_t{1}}) {
    logic::CombatState cs;
    // The units go in before the manager's sample is filled, so that it is filled over a battle
    // which already has them.
    fuzz::AddFortificationUnits(cs);
    fuzz::FillSampleManager(cs);
    PutArchived("fortification_manager", "manager" + std::to_string(static_cast<int>(kind)), kind,
                *cs.m_poFortificationManager);
  }
  logic::MapEntitiesFileData file;
  auto house = std::make_unique<logic::MapEntityFileData_Item>();
  house->transform[0] = 2.0f;
  house->transform[9] = 50.0f;
  house->transform[11] = 40.0f;
  house->tag = u"depot";
  house->damage = 60;
  house->controllerData = {1, 2};
  file.AddRecord(std::move(house), u"Models/Houses/House_01.xml");
  auto tree = std::make_unique<logic::MapEntityFileData_ST_Standalone>();
  tree->transform[0] = 1.0f;
  tree->transform[9] = 10.0f;
  file.AddRecord(std::move(tree), u"oak");
  file.AddRecord(std::make_unique<logic::MapEntityFileData_ST_Cluster>(), u"wood");
  file.AddRecord(std::make_unique<logic::MapEntityFileData_Billboard>(), u"board");
  // Pushed straight into the list, not through AddRecord, so the file also has an entry without a
  // record.
  file.records.push_back(nullptr);
  const std::vector<uint8_t> bytes = file.Write();
  // Write tells of failure only by an empty result.
  if (bytes.empty()) g_ok = false;
  Put("decoration_file", "decorations", bytes);
}

void Texts() {
  kv::RegistryFile registry;
  auto& section = registry.GetOrAddSection(u"Settings\\Graphics");
  // The explicit length matters: the bytes begin with a zero, and without it the string would be
  // empty. Read little-endian they are 0x400, that is 1024. The map's key is in lower case while
  // the value keeps the name as written.
  section.values[u"width"] = {u"Width", kv::kRegistryTypeDword, std::string("\x00\x04\x00\x00", 4)};
  // Ten bytes: the four letters of Name as UTF-16 and a closing zero unit.
  section.values[u"name"] = {u"Name", kv::kRegistryTypeString, std::string("N\0a\0m\0e\0\0\0", 10)};
  // A section with no values.
  registry.GetOrAddSection(u"Last");
  Put("registry_profile", "profile.reg", registry.ToText());

  using namespace TransportPacket;
  // Puts the connection number in the first four bytes, ahead of the packet built by BuildPacket.
  // The control seeds and the data seed share this layout and differ in the packet's target:
  // kControlTarget for the former, 1 for the latter.
  const auto withConnection = [](int32_t connection, const std::vector<uint8_t>& block) {
    std::vector<uint8_t> bytes(4);
    WriteInt32(bytes.data(), connection);
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
  };
  const auto control = [&](const std::vector<uint8_t>& message) {
    return withConnection(1, BuildPacket(kControlTarget, message.data(), message.size(), DefaultScrambleKey()));
  };
  Put("transport_packet", "connect", control(BuildConnectRequest(5, u"local://game_v1")));
  Put("transport_packet", "connect_unknown", control(BuildConnectRequest(6, u"local://other@host:1?a=b")));
  Put("transport_packet", "accept", control(BuildAccept(1, 9)));
  Put("transport_packet", "close", control(BuildClose(1, 2, kServiceNotFoundText)));
  const std::vector<uint8_t> payload = {'d', 'a', 't', 'a'};
  Put("transport_packet", "data", withConnection(1, BuildPacket(1, payload.data(), payload.size(), DefaultScrambleKey())));

  int index = 0;
  for (const char16_t* uri : {u"local://game_v1", u"udp://LobbyServer@10.0.0.2:7000?uid=42&x=y", u"a://b:c"}) {
    Put("transport_uri", "uri" + std::to_string(++index), Utf16Bytes(uri));
  }
  for (const std::string& raw : {std::string("a"), std::string("ab"), std::string("abc"), std::string("\xff\xfe\x00", 3)}) {
    kv::kvString encoded;
    EncodeBase64Star(reinterpret_cast<const uint8_t*>(raw.data()), raw.size(), encoded);
    Put("base64_star", "len" + std::to_string(raw.size()), Utf16Bytes(encoded));
  }
  // Starts the count again, since the names above used it: path1 to path6.
  index = 0;
  for (const char16_t* path : {u"Data\\Units\\Tiger.XML", u"game/../x", u"/abs", u"a//b", u"c:x", u"Data/Local/*.txt"}) {
    // Two texts in one seed, split by a zero UTF-16 unit: the path, then the pattern *.xml. The
    // paths cover backslashes, a step to the parent, a leading slash, a doubled slash, a colon and
    // a wildcard.
    Put("resource_path", "path" + std::to_string(++index), Utf16Bytes(path) + std::string(2, '\0') + Utf16Bytes(u"*.xml"));
  }
}

// Trajectory files: a ground path of three key points with a formation and a pivot, an air path
// with its scales and movement kinds, and a file whose root is null.
void PutTrajectory(const std::string& name, std::unique_ptr<dsp::TrajectoryBase> root) {
  kv::kvMemStream stream;
  {
    BinaryArchive archive(dsp::TrajectoryManager::kSignature, 0, false);
    BinaryArchive::Rebind(&archive, &stream, false);
    // The block ends the scope and the archive before the stream's bytes are taken, so nothing
    // they still have to write is lost.
    kv::ArchiveScope scope(archive);
    // Passes the pointer itself, so a null root is saved as well, as null.trj needs.
    archive.Unnamed(root);
  }
  Put("trajectory_file", name, stream.ToBytes());
}

void Trajectories() {
  auto ground = std::make_unique<dsp::TrajectoryGround>();
  for (float x : {0.0f, 20.0f, 40.0f}) {
    ground->m_points.emplace_back();
    ground->m_points.back().m_T = {x, 0.0f, x * 0.5f};
    // Gives 0, 2 and -1: the last point, at 40, is past the limit of 30 and gets -1 in place of 4.
    ground->m_points.back().m_fTime = x < 30.0f ? x * 0.1f : -1.0f;
  }
  ground->m_points[0].m_formation = std::make_unique<dsp::FormationBase>();
  ground->m_points[0].m_formation->m_LocalPosition = {{-3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}};
  ground->m_Pivot = 1;
  // Called once the points, the formation and the pivot are all set, since later changes would not
  // be in what it builds.
  ground->BuildSegments();
  PutTrajectory("ground.trj", std::move(ground));
  auto air = std::make_unique<dsp::TrajectoryAir>();
  for (int32_t kind : {0, 1, -3}) {
    air->m_points.emplace_back();
    air->m_points.back().m_T = {100.0f * static_cast<float>(kind), 200.0f, 0.0f};
    // The size already counts the point just added, so the times are 1, 2 and 3.
    air->m_points.back().m_fTime = static_cast<float>(air->m_points.size());
    air->m_points.back().m_MoveType = kind;
    // True for the second point alone.
    air->m_points.back().m_bSplineBreak = kind == 1;
  }
  PutTrajectory("air.trj", std::move(air));
  PutTrajectory("null.trj", nullptr);
  // Reproducers: numbers that are not finite or beyond their ranges, which loaded once and gave
  // NaN poses (each file is refused now).
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // One row for each file: its name, the single field to spoil and the number to put there. The
  // number is handed over as a parameter so that the lambdas capture nothing, which lets them
  // convert to plain function pointers.
  const struct {
    const char* name;
    void (*spoil)(dsp::TrajectoryGround&, float);
    float value;
  } hostile[] = {
      {"nan_position.trj", [](dsp::TrajectoryGround& t, float v) { t.m_points[1].m_T.x = v; }, nan},
      {"inf_time.trj", [](dsp::TrajectoryGround& t, float v) { t.m_points[1].m_fTime = v; }, inf},
      {"nan_orientation.trj", [](dsp::TrajectoryGround& t, float v) { t.m_points[0].m_orientation.w = v; }, nan},
      {"huge_easing.trj", [](dsp::TrajectoryGround& t, float v) { t.m_points[0].m_fTimeTangentRight = v; }, 1e30f},
      {"far_position.trj", [](dsp::TrajectoryGround& t, float v) { t.m_points[2].m_T.z = v; }, 1e12f},
  };
  for (const auto& h : hostile) {
    // A new trajectory for each row, so a file has just one bad number and a refusal can be traced
    // to it. There must be three points, because the rows reach up to index 2; their own times, 0,
    // 2 and 4, are all finite.
    auto spoilt = std::make_unique<dsp::TrajectoryGround>();
    for (float x : {0.0f, 20.0f, 40.0f}) {
      spoilt->m_points.emplace_back();
      spoilt->m_points.back().m_T = {x, 0.0f, x * 0.5f};
      spoilt->m_points.back().m_fTime = x * 0.1f;
    }
    // Runs after the points are filled in, which would otherwise write over it. BuildSegments
    // isn't called here, so the number goes to the archive as it was set.
    h.spoil(*spoilt, h.value);
    PutTrajectory(h.name, std::move(spoilt));
  }
}

}  // namespace

// Runs the makers one after another. A failed maker doesn't stop the next, and seeds already
// written stay on disk. The exit code is 2 for a wrong call and 1 when anything failed on the way.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seed_maker <folder>\n");
    return 2;
  }
  g_root = argv[1];
  // The logic's classes, as the programs register them, before any writer archives one.
  if (!logic::RegisterLogicClasses()) g_ok = false;
  Packages();
  Streams();
  Archives();
  EvaluationQueues();
  Figures();
  Layouts();
  Orders();
  ProtocolPackets();
  Movement();
  PrototypeStores();
  GameModeSaves();
  SavedGames();
  LuaStates();
  BattleEntry();
  StateDumps();
  GridsAndDecorations();
  FireControl();
  Texts();
  ModifierRegistries();
  Trajectories();
  return g_ok ? 0 : 1;
}
