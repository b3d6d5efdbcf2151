/*
 * Answers the ROAM messages: a finished build is joined and deleted, a progress text is stored,
 * and a debug lines message draws the stored text. One static owner holds the handler, so
 * installing replaces it and removing deletes it.
 */
#include "engine/Landscape/RoamHandler.h"

#include <memory>

#include "engine/Core/EngineServices.h"
#include "engine/Landscape/LandscapeText.h"
#include "engine/Landscape/RoamBuilder.h"

namespace ROAM {
namespace {

std::unique_ptr<ROAM_handler>& Handler() {
  static std::unique_ptr<ROAM_handler> handler;
  return handler;
}

}  // namespace

int32_t ROAM_handler::handleMessage(int32_t kind, crv::EngineMessage* message) {
  tSimplyMessageHandler::handleMessage(kind, message);
  switch (kind) {
    case crv::EngineMessageKind::kDebugLines:
      drawLines();
      // Returns the kind unconsumed, unlike the two ROAM messages, which end here.
      return kind;
    case crv::EngineMessageKind::kRoamBuilt: {
      auto* holder = message != nullptr ? static_cast<RoamBuilder*>(message->data) : nullptr;
      if (holder != nullptr) {
        // The worker posted this as its last touch of the holder; it ends right after.
        holder->joinWorker();
        holder->destroyContents();
        delete holder;
      }
      appendLine(u"=============== Roam tree deleted!");
      return crv::kMessageConsumed;
    }
    case crv::EngineMessageKind::kRoamProgress:
      if (message != nullptr && message->data != nullptr) {
        // appendLine copies the text, so nothing here keeps a pointer into the message.
        appendLine(static_cast<const crv::tLandscapeText*>(message->data)->text);
      }
      return crv::kMessageConsumed;
    default:
      return kind;
  }
}

// A null text still adds an empty line, which drawLines skips.
void ROAM_handler::appendLine(const char16_t* text) {
  std::u16string line;
  for (int32_t i = 0; text != nullptr && i < kLineCapacity && text[i] != 0; ++i) line.push_back(text[i]);
  m_lines.push_back(std::move(line));
}

void ROAM_handler::drawLines() {
  int32_t counted = 0;
  int32_t drawn = 0;
  for (const std::u16string& line : m_lines) {
    if (line.empty()) continue;
    // Counts before comparing, so the 30th line with text ends the loop; the last row drawn is k =
    // 28, at y 470.
    if (++counted >= kMaxLines) break;
    crv::EngineServices::callHeld<&crv::EngineServices::drawText>(u"drawText(fntID,text,xpos,ypos,color)", 0,
                                                                  line.c_str(), 10, 50 + 15 * drawn, kLineColour);
    ++drawn;
  }
  while (m_lines.size() > static_cast<size_t>(kMaxLines)) m_lines.pop_front();
}

ROAM_handler* installRoamHandler() {
  // The assignment deletes any earlier handler, so pointers from a previous install end here.
  Handler() = std::make_unique<ROAM_handler>();
  crv::tSimplyMessageHandler::registerHandler(Handler().get());
  return Handler().get();
}

ROAM_handler* roamHandler() { return Handler().get(); }

void removeRoamHandler() { Handler().reset(); }

void showDebugLine(const char16_t* text) { crv::crvPostLandscapeText(text); }

}  // namespace ROAM
