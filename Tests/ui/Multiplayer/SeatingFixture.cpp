/*
 * Builds and takes down the world in which the seating tests run, and gives them short ways to
 * seat players and read the result. SetUp installs the data tree, resources, Lua machine and
 * window services before it creates the root window and the stage on it; TearDown removes the
 * windows first and the services after them. Tests then work through the stage, and Seating turns
 * a copy's rows into one string that can be compared.
 */
#include "tests/ui/Multiplayer/SeatingFixture.h"

#include "app/Localization/Localization.h"
#include "ui/Multiplayer/Catalogue/RaceCatalogue.h"
#include "ui/Multiplayer/UISlotsSwapDialog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace test {

void SeatingFixture::SetUp() {
  app::ResetLocalization();
  BootEventManagerWithMainQueue();
  m_data.Initialize();
  m_data.SetInstance(&m_data);
  const std::string xml = MainXml();
  // The reader keeps its own copy of the text, since the local string ends with SetUp. MainXml is
  // virtual, so a derived fixture can supply another tree.
  m_data.SetResourceReader([xml](const kv::kvString& path, std::string& bytes) {
    if (path != u"main.xml") return false;
    bytes = xml;
    return true;
  });
  ASSERT_TRUE(m_data.LoadRoot(u"main.xml"));
  ClearRaceNodes();
  ASSERT_TRUE(m_resources.CreateProviders());
  ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
  m_resources.SetInstance(&m_resources);
  services.machine = &machine;
  kv::UICreator::OpenLua(machine.GetState());
  kv::UICreator::Instance();
  kv::kvGUIRenderer::ResetScale();
  kv::XWinServices::Install(&services);
  root = new TestRoot();
  stage = std::make_unique<SeatingStage>(root);
}

void SeatingFixture::TearDown() {
  CloseSlotsSwapDialog();
  // The stage holds plain pointers to pages under the root window and destroys them itself, so it
  // must go while the root still exists.
  stage.reset();
  kv::XWin::ReleaseMouse();
  if (root != nullptr) root->Destroy();
  root = nullptr;
  kv::XWinServices::Install(nullptr);
  kv::kvGUIRenderer::ResetScale();
  m_resources.SetInstance(nullptr);
  ClearRaceNodes();
  m_data.SetInstance(nullptr);
  kv::SubsystemRegistry::DeactivateAll();
  app::ResetLocalization();
}

std::string SeatingFixture::MainXml() const {
  return "<root><preferences><prototypes><races>"
         "<race name=\"usa\"><info><name>RACE_USA_NAME</name></info></race>"
         "<race name=\"ger\"><info><name>Germany</name></info></race>"
         "<race name=\"hidden\"/>"
         "</races></prototypes></preferences></root>";
}

// Null when the member has no copy or the row is not a TestSlotRow, so tests should check it
// before use.
TestSlotRow* SeatingFixture::Row(const std::string& id, int32_t row) const {
  TestSlotsContainer* copy = stage->Copy(id);
  return copy != nullptr ? dynamic_cast<TestSlotRow*>(copy->GetSlot(row)) : nullptr;
}

// Rows are joined by single spaces: player h, a free row and a row taken with status 2 give "h -
// #2". A missing copy gives an empty string.
std::string SeatingFixture::Seating(const std::string& id) const {
  TestSlotsContainer* copy = stage->Copy(id);
  std::string text;
  for (int32_t r = 0; copy != nullptr && r < copy->getRowCount(); ++r) {
    const UISlotInfo* row = copy->GetSlot(r);
    if (!text.empty()) text += " ";
    if (row->hasPlayer()) {
      text += row->getPlayer().ToUtf8();
    } else if (row->isTaken()) {
      text += "#" + std::to_string(row->getStatus());
    } else {
      text += "-";
    }
  }
  return text;
}

// The host joins first because the first member entered becomes host. The layout is set before the
// clients join, so each one gets it on joining and the host has rows to place them in.
void SeatingFixture::FourPlayers() {
  stage->Join("h", "Hosting");
  stage->SetLayout(2, 2);
  for (const char* id : {"a", "b", "c"}) stage->Join(id, std::string("Nick_") + id);
  for (int32_t r = 0; r < 4; ++r) stage->Host()->setRowRace(r, kv::kvString(r % 2 == 0 ? u"usa" : u"ger"));
  stage->Settle();
}

}  // namespace test
