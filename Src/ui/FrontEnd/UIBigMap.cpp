/*
 * Each draw advances a floating view over a large picture, recomposes the masked window texture
 * while the view travels, and then draws the map, with its marker once the view rests. MoveToPoint
 * sets the target but moves nothing; Step, called from onDraw, closes the distance, and IsMoving
 * decides whether Compose or DrawMarker runs. The layout keys have to arrive through InitValue
 * before onGUICreate, which turns them into the point rectangle and sizes the view.
 */
#include "ui/FrontEnd/UIBigMap.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "app/Random/SingletonRandom.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

float Now() { return kv::XWinServices::Get().GetTimeSeconds(true); }

int32_t Span(int32_t a, int32_t b) { return std::abs(b - a); }

// Picture pixels as the composition and the marker address them: truncated towards zero.
int32_t Whole(float value) { return static_cast<int32_t>(value); }

// The step of one axis: 5 % of the distance left, none within a pixel.
float AxisStep(float distance) { return std::fabs(distance) > UIBigMap::kArrived ? UIBigMap::kStepShare * distance : 0.0f; }

// Blend modes of the composition: the mask replaces the target's texels, the map is laid over it
// by its own alpha without touching the mask's alpha (the window's shape).
constexpr int32_t kReplace = 0;
constexpr int32_t kColourOnly = 2;
// The composed map is drawn alpha-blended, so that the mask's shape shows.
constexpr int32_t kBlend = 1;

}  // namespace

UIBigMap::UIBigMap(kv::XWin* parent, const kv::kvString& name) : kv::XSprite(parent, name), m_lastStepTime(Now()) {}

UIBigMap::~UIBigMap() {
  // An id of 0 means that nothing was composed, so there is nothing to release.
  if (kv::kvGUIRenderer* renderer = GetRenderer(); renderer != nullptr && m_composed > 0)
    renderer->TextureRelease(m_composed);
}

kv::kvString UIBigMap::GetClassName() const { return kv::kvString(u"UIBigMap"); }

void UIBigMap::InitValue(const char* givenKey, const kv::variant& value) {
  const std::string_view key(givenKey != nullptr ? givenKey : "");
  if (key == "point_left") {
    m_pointLeft = value.AsInt();
  } else if (key == "point_top") {
    m_pointTop = value.AsInt();
  } else if (key == "point_width") {
    m_pointWidth = value.AsInt();
  } else if (key == "point_height") {
    m_pointHeight = value.AsInt();
  } else if (key == "anim_cell_size") {
    m_cellSize = value.AsInt();
  } else if (key == "move_speed") {
    m_moveSpeed = value.AsFloat();
  } else if (key == "anim_speed") {
    m_frameInterval = value.AsFloat();
  } else if (key == "sprite_mask") {
    // Both picture keys are kept as text; EnsureTextures makes the textures later, when it can lay
    // them out at the window's size.
    m_maskText = value.AsString();
  } else if (key == "sprite") {
    m_mapText = value.AsString();
  } else if (key == "anim_sprite") {
    m_marker.InitFromLua(value);
  } else {
    kv::XSprite::InitValue(givenKey, value);
  }
}

void UIBigMap::onGUICreate() {
  kv::XSprite::onGUICreate();
  // Example: left 100 and width 50 give an area from 100 to 150. Keys set after this point no
  // longer change the rectangle.
  m_pointRect = {m_pointLeft, m_pointTop, m_pointLeft + m_pointWidth, m_pointTop + m_pointHeight};
  m_view = {0.0f, 0.0f, static_cast<float>(Span(m_rect.left, m_rect.right)),
            static_cast<float>(Span(m_rect.top, m_rect.bottom))};
}

void UIBigMap::onSize() {
  EnsureTextures();
  kv::XSprite::onSize();
}

void UIBigMap::MoveToPoint(kv::XPoint point) {
  m_mapPoint = point;
  app::SingletonRandom& random = app::SingletonRandom::Instance();
  // The height first: the order of the draws is part of where the marker lands.
  const int32_t ry = random.Next(Span(m_pointRect.top, m_pointRect.bottom) + 1);
  const int32_t rx = random.Next(Span(m_pointRect.left, m_pointRect.right));
  // Example: a point at x 500, a rectangle starting at 100 and a draw of 20 give a target of 380,
  // so the point comes to rest about 120 pixels from the window's left edge, 20 inside the
  // rectangle.
  m_targetLeft = static_cast<float>(point.x - m_pointRect.left - rx);
  m_targetTop = static_cast<float>(point.y - m_pointRect.top - ry);
}

bool UIBigMap::EnsureTextures() {
  kv::kvGUIRenderer* renderer = GetRenderer();
  const int32_t width = Span(m_rect.left, m_rect.right);
  const int32_t height = Span(m_rect.top, m_rect.bottom);
  struct Part {
    kv::kvSpriteDesc& sprite;
    const kv::kvString& text;
  };
  for (const Part& part : {Part{m_mask, m_maskText}, Part{m_sprite, m_mapText}}) {
    // A part that has its texture is skipped, so calling this at every draw loads a picture once;
    // one that failed is tried again at the next call.
    if (part.sprite.GetTexture() > 0) continue;
    part.sprite.Set(part.text);
    part.sprite.Layout(renderer, width, height);
    if (part.sprite.GetTexture() <= 0) {
      kv::kvLog::Error(u"UIBigMap: can not create texture \"%s\"", part.text.c_str());
      return false;
    }
  }
  return true;
}

bool UIBigMap::IsMoving() const {
  return std::fabs(m_targetTop - m_view.top) > kArrived || std::fabs(m_targetLeft - m_view.left) > kArrived;
}

void UIBigMap::Step(float now) {
  // One step at most per call, however long the pause was: slow drawing lengthens the glide
  // instead of making the view jump.
  if (!(now > m_lastStepTime + kStepPeriod)) return;
  m_lastStepTime = now;
  // Example: a target 100 pixels away gives a step of 5, and the 95 left then give 4.75.
  const float dx = AxisStep(m_targetLeft - m_view.left);
  const float dy = AxisStep(m_targetTop - m_view.top);
  // Opposite edges move by the same amount, which keeps the view at the window's size.
  m_view.left += dx;
  m_view.right += dx;
  m_view.top += dy;
  m_view.bottom += dy;
}

void UIBigMap::Compose() {
  kv::kvGUIRenderer* renderer = GetRenderer();
  if (renderer == nullptr) return;
  const int32_t width = Span(m_rect.left, m_rect.right);
  const int32_t height = Span(m_rect.top, m_rect.bottom);
  kv::kvTextureCreator* recipe = m_composed > 0 ? renderer->GetTextureCreator(m_composed) : nullptr;
  if (recipe == nullptr) recipe = renderer->NewTextureCreator(width, height, 0);
  if (recipe == nullptr) return;
  const kv::kvGUIRect whole{0, 0, width, height};
  // The mask's whole picture: the texture as it was laid out (its own size, or the window's).
  const kv::kvGUIRect mask{0, 0, m_mask.GetLaidOutWidth(), m_mask.GetLaidOutHeight()};
  const kv::kvGUIRect view{Whole(m_view.left), Whole(m_view.top), Whole(m_view.right), Whole(m_view.bottom)};
  recipe->AddTexture(m_mask.GetTexture(), &whole, &mask, kReplace);
  recipe->AddTexture(m_sprite.GetTexture(), &whole, &view, kColourOnly);
  const int32_t texture = renderer->TextureCreate(recipe);
  // A failed creation leaves the earlier id in place.
  if (texture > 0) m_composed = texture;
}

void UIBigMap::DrawMarker(float now) {
  const int32_t side = m_cellSize;
  if (side > 0) {
    const int32_t half = side / 2;
    // Example: a window at 10, a point at 500, a view starting at 380 and a cell of 64 give 10 +
    // 500 - 380 - 32 = 98.
    const int32_t left = m_rect.left + m_mapPoint.x - Whole(m_view.left) - half;
    const int32_t top = m_rect.top + m_mapPoint.y - Whole(m_view.top) - half;
    const kv::kvGUIRect source{side * m_frameIndex, 0, side * m_frameIndex + side, side};
    m_marker.Draw(GetRenderer(), &source, kv::kvGUIRect{left, top, left + side, top + side}, GetColour(), false, 0.0f);
  }
  if (!(now > m_lastFrameTime + m_frameInterval)) return;
  m_lastFrameTime = now;
  // A strip of height 0 has no frames: the count stays 0 (asked again at every advance) and the
  // frame index 0.
  if (m_frameCount == 0 && m_marker.GetHeight() > 0) m_frameCount = m_marker.GetWidth() / m_marker.GetHeight();
  // Example: a strip of 256 by 64 has 4 frames, so index 3 is followed by 0.
  if (++m_frameIndex >= m_frameCount) m_frameIndex = 0;
}

void UIBigMap::onDraw() {
  if (!IsCreated()) onGUICreate();
  const float now = Now();
  Step(now);
  const bool moving = IsMoving();
  if (!EnsureTextures()) {
    kv::XWinLua::onDraw();
    return;
  }
  // The first composition is made even for a resting view, which would otherwise have no texture
  // to draw.
  if (m_composed == 0 || moving) Compose();
  if (kv::kvGUIRenderer* renderer = GetRenderer(); renderer != nullptr && m_composed > 0) {
    const kv::kvGUIRect source{0, 0, Span(m_rect.left, m_rect.right), Span(m_rect.top, m_rect.bottom)};
    renderer->DrawTexture(m_composed, m_rect, 0.0f, source, GetColour(), kBlend);
  }
  if (moving) {
    // The marker starts again from its first frame after each glide.
    m_frameIndex = 0;
  } else {
    DrawMarker(now);
  }
  kv::XWinLua::onDraw();
}
