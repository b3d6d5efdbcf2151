/*
 * Shows the battle map from two sides that meet under one lock: Gather copies dots, control
 * points, reinforcements and marker positions out of the combat state, and onDraw turns those
 * copies into pictures on the main thread. Redraw bakes the map picture, overlay, playable zone,
 * layout preview and camera outline into one texture, on a timer or when the company under the
 * cursor changes. Frames in between reuse that texture and draw the dots and reinforcement arrows
 * over it. Mouse input runs the other way, from screen pixels through ScreenToWorld to the camera
 * and the HUD's cursor target.
 */
#include "ui/Hud/UIMinimap.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>

#include "app/Camera/CameraHandler.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Core/Angles.h"
#include "logic/Game/CombatProfile.h"
#include "logic/Game/LGameBase.h"
#include "logic/Orders/Layout.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Screens/InterfaceConsoleVariables.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvEffect.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

int32_t Span(int32_t a, int32_t b) { return std::abs(b - a); }

// Reads the rule flags under the game lock and gives 0 when no game is running. The constructor
// keeps the result, so drawing need not take that lock.
int32_t CurrentGameFlags() {
  logic::CurrentGameLock lock;
  const logic::LGameBase* game = logic::GetCurrentGame();
  return game != nullptr ? static_cast<int32_t>(game->m_ruleFlags) : 0;
}

// Redraws, blinking and marker lifetimes all take their time from here, so their stored times can
// be compared with each other.
float WallClock() { return kv::XWinServices::Get().GetTimeSeconds(true); }

// The z part of the cross product: zero when the two vectors are parallel, which is what
// IntersectSegments tests for.
float Cross(crvVec2 a, crvVec2 b) { return a.x * b.y - a.y * b.x; }
crvVec2 Minus(crvVec2 a, crvVec2 b) { return {a.x - b.x, a.y - b.y}; }

}  // namespace

UIMinimap::UIMinimap(kv::XWin* parent, UICombatantHuman* hud, const kv::kvString& name)
    : app::MinimapWindow(parent, name), m_hud(hud), m_gameFlags(CurrentGameFlags()) {
  if (m_hud == nullptr) return;
  // The id is kept beside the pointer so that Hud() can tell a live HUD from a destroyed one
  // without touching the pointer's target.
  m_hudId = m_hud->GetId();
  m_hud->GetGatherers().AddGatherer(this, kGatherPeriod);
}

UIMinimap::~UIMinimap() {
  // A HUD being taken down has destroyed its children first (the window tree's order), so a HUD
  // that is still found still holds its executer.
  if (m_hud != nullptr && kv::XWin::FindById(m_hudId) == m_hud) m_hud->GetGatherers().RemoveGatherer(this);
  // A minimap destroyed in the middle of a drag would otherwise stay the capture window.
  if (kv::XWin::GetCaptureWindow() == this) kv::XWin::ReleaseMouse();
  if (kv::kvGUIRenderer* renderer = GetRenderer(); renderer != nullptr && m_renderTexture > 0)
    renderer->TextureRelease(m_renderTexture);
}

kv::kvString UIMinimap::GetClassName() const { return kv::kvString(u"UIMinimap"); }

void UIMinimap::onGUICreate() {
  kv::XSprite::onGUICreate();
  // onDraw calls this again whenever the window is not created, so a sprite that already holds a
  // texture is emptied before it is set anew.
  if (m_reinforcementSprite.GetTexture() != 0) m_reinforcementSprite.Reset();
  m_reinforcementSprite.Set(kv::kvString(kReinforcementSprite));
  m_reinforcementSprite.Layout(GetRenderer(), kReinforcementSpriteWidth, kReinforcementSpriteHeight);
  if (m_dotSprite.GetTexture() != 0) m_dotSprite.Reset();
  m_dotSprite.Set(kv::kvString(kDotSprite));
  m_dotSprite.Layout(GetRenderer(), 16, 16);
}

// The baked texture is refreshed when its period has run out, or at once when another company
// comes under the cursor, so the blink starts without waiting. The dots are drawn one by one in
// each frame from the list the last Redraw left.
void UIMinimap::onDraw() {
  const float now = WallClock();
  if (now > m_nextRedraw || HotTrackedCompany() != m_lastHotTracked) {
    Redraw();
    m_nextRedraw = now + kRedrawPeriod;
    // Set only after Redraw has returned: UpdateMarkers, called inside it, still needs the time of
    // the previous redraw to know how much has passed.
    m_lastRedraw = now;
    std::lock_guard<std::recursive_mutex> guard(GetLock());
    // Redraw can return early before it reaches the blink code. Storing the company here as well
    // keeps such a return from forcing a redraw in every frame.
    m_lastHotTracked = HotTrackedCompany();
  }
  if (!IsCreated()) onGUICreate();
  kv::kvGUIRenderer* renderer = GetRenderer();
  if (renderer != nullptr) {
    m_sprite.DrawSimple(renderer, m_rect, GetColour(), m_angle);
    if (m_renderTexture > 0) {
      uint32_t colour = 0xffffffffu;
      kv::kvEffect::ApplyAll(colour);
      const kv::kvGUIRect area{m_rect.left + m_mapArea.left, m_rect.top + m_mapArea.top, m_rect.left + m_mapArea.right,
                               m_rect.top + m_mapArea.bottom};
      // The baked texture has the size of the map area, so the source starts at 0, 0 and is copied
      // one to one.
      const kv::kvGUIRect source{0, 0, Span(m_mapArea.left, m_mapArea.right), Span(m_mapArea.top, m_mapArea.bottom)};
      renderer->DrawTexture(m_renderTexture, area, 0.0f, source, colour, 0);
      DrawDots(*renderer);
    }
  }
  kv::XWinLua::onDraw();
  DrawReinforcementPoints();
}

// Answers null once the window tree no longer finds this very HUD under its id. The pointer is
// compared and not followed, so a destroyed HUD does no harm.
UICombatantHuman* UIMinimap::Hud() const {
  return m_hud != nullptr && kv::XWin::FindById(m_hudId) == m_hud ? m_hud : nullptr;
}

int32_t UIMinimap::HotTrackedCompany() const {
  UICombatantHuman* hud = Hud();
  return hud != nullptr ? hud->GetCursorTarget().m_companyID : -1;
}

// Rebuilds the baked texture and refreshes what depends on it. It runs on the main thread, since
// it creates and moves windows, and it takes the lock only for the part that reads gathered data.
void UIMinimap::Redraw() {
  kv::kvGUIRenderer* renderer = GetRenderer();
  const int32_t width = Span(m_mapArea.left, m_mapArea.right);
  const int32_t height = Span(m_mapArea.top, m_mapArea.bottom);
  // A picture id of 0 means not loaded yet, and a load is tried below. A negative id ends here
  // silently, so a load that left one is logged once and not tried again.
  if (renderer == nullptr || m_picture.GetTexture() < 0) return;
  if (m_picture.GetTexture() == 0) {
    m_picture.Set(m_picturePath);
    m_picture.Layout(renderer, width, height);
    if (m_picture.GetTexture() < 1) {
      kv::kvLog::Error(u"UIMinimap: can not create texture \"%s\"", m_picturePath.c_str());
      return;
    }
  }
  kv::kvTextureCreator* creator =
      m_renderTexture > 0 ? renderer->GetTextureCreator(m_renderTexture) : nullptr;
  // The texture's own creator is used again when there is one; a new one is needed for the first
  // redraw or when the renderer no longer has it.
  if (creator == nullptr) creator = renderer->NewTextureCreator(width, height, 0);
  const kv::kvGUIRect whole{-1, -1, -1, -1};
  const kv::kvGUIRect source{0, 0, width, height};
  // The picture goes in only once the engine has a texture for it, and the overlay only on top of
  // a picture. Until then the lines are still drawn, without a background.
  if (renderer->GetTextureEngineId(m_picture.GetTexture()) != -1) {
    creator->AddTexture(m_picture.GetTexture(), &whole, &source, 0);
    if (m_overlay.GetTexture() > 0 && renderer->GetTextureEngineId(m_overlay.GetTexture()) != -1)
      creator->AddTexture(m_overlay.GetTexture(), &whole, &source, 1);
  }
  // Zone corners outside the map are pulled onto its edge, so the outline follows the border: with
  // a width of 200, x = 250 becomes 199 and x = -5 becomes 0. The inner max keeps the upper bound
  // from falling below 0 on an empty map, where std::clamp would be undefined.
  const auto clampToMap = [width, height](kv::XPoint p) {
    return kv::kvGUIPoint{std::clamp(p.x, 0, std::max(0, width - 1)), std::clamp(p.y, 0, std::max(0, height - 1))};
  };
  // Unlike the zone's corners, these points are not clamped: pulling one end onto the edge would
  // change the slope of a preview or camera line.
  const auto mapPoint = [this](float x, float y) {
    const kv::XPoint p = WorldToMap(x, y);
    return kv::kvGUIPoint{p.x, p.y};
  };
  UICombatantHuman* hud = Hud();
  const std::vector<crvVec3>* zone = hud != nullptr ? hud->GetPlayableZonePolygon() : nullptr;
  if (zone != nullptr && ui::GetInterfaceConsoleVariables().minimap_draw_playable_zone.Get()) {
    for (size_t i = 0; i < zone->size(); ++i) {
      const crvVec3& a = (*zone)[i];
      // The modulo joins the last corner to the first and closes the outline. An empty polygon
      // never gets here, so there is no division by zero.
      const crvVec3& b = (*zone)[(i + 1) % zone->size()];
      creator->AddLines(clampToMap(WorldToMap(a.x, a.z)), clampToMap(WorldToMap(b.x, b.z)), kZoneColour, 0);
    }
  }
  const logic::CombatProfile* colours = hud != nullptr ? hud->GetViewerRecord() : nullptr;
  const auto colourOf = [colours](int32_t owner, bool selected) {
    // Without a viewer record the dots are opaque black.
    if (colours == nullptr) return 0xff000000u;
    return static_cast<uint32_t>(selected ? colours->GetSelectedMinimapColor(owner) : colours->GetBaseMinimapColor(owner));
  };
  {
    std::lock_guard<std::recursive_mutex> guard(GetLock());
    // UpdateHotTrackBlink overwrites the stored company, so the old one is saved first. Gather
    // sets the flash marks from the stored company; moving them here as well lets the blink begin
    // before the next gather.
    const int32_t previous = m_lastHotTracked;
    const int32_t current = HotTrackedCompany();
    if (UpdateHotTrackBlink(current)) {
      for (MinimapDot& dot : m_dots) {
        if (dot.companyId == previous) dot.flash = false;
        if (dot.companyId == current) dot.flash = true;
      }
    }
    // Colours are settled here, and the result is a list that Gather never writes, so DrawDots can
    // read it in each frame without the lock.
    m_drawnDots.clear();
    for (const MinimapDot& dot : m_dots) {
      const bool selected = dot.flash && m_blinkCount > 0 && m_blinkPhase;
      // Units outside the map area are dropped and not moved to its edge.
      if (dot.x < 0 || dot.x >= width || dot.y < 0 || dot.y >= height) continue;
      m_drawnDots.push_back({dot.x, dot.y, dot.size, colourOf(dot.owner, selected)});
    }
    if (m_previewLayout != nullptr) {
      for (int32_t company : m_previewLayout->getCompanyIds()) {
        const logic::Shape* shape = m_previewLayout->getShape(company);
        if (shape == nullptr) continue;
        const float x = shape->getX();
        const float y = shape->getY();
        const float d = shape->getDirection();
        const float half = shape->getSize().y / 2.0f;
        // Each company gets two strokes: one 20 world units long from its centre along its
        // heading, and one across it as wide as the shape's y size. With direction 0 at (100, 100)
        // and a y size of 40, they run from (100, 100) to (120, 100) and from (100, 120) to (100,
        // 80).
        creator->AddLines(mapPoint(x, y), mapPoint(x + 20.0f * std::cos(d), y + 20.0f * std::sin(d)), kPreviewColour, 0);
        creator->AddLines(mapPoint(x - std::sin(d) * half, y + std::cos(d) * half),
                          mapPoint(x + std::sin(d) * half, y - std::cos(d) * half), kPreviewColour, 0);
      }
    }
    crvVec2 corners[4];
    ViewCorners(corners);
    // Three lines for four corners: down the left side, along the near edge and up the right side.
    // The far edge between the last corner and the first stays open.
    for (int32_t k = 0; k < 3; ++k)
      creator->AddLines(mapPoint(corners[k].x, corners[k].y), mapPoint(corners[k + 1].x, corners[k + 1].y), kCameraColour, 0);
    const int32_t texture = renderer->TextureCreate(creator);
    // When the creation fails, the previous texture's id stays in use.
    if (texture > 0) m_renderTexture = texture;
    // Both calls touch windows and the gathered records, so they belong on the main thread and
    // under the lock held here. UpdateMarkers goes on to RemoveMarker, which locks again; the
    // mutex has to be recursive for that.
    UpdateControlPointIcons();
    UpdateMarkers(WallClock());
  }
}

// Dots are placed on whole screen pixels so that they keep an even size at any interface scale. At
// scale 1.5 a dot of size 3 becomes round(4.5) = 5 pixels wide. With its pixel at interface x 100
// the centre is 100.5 * 1.5 = 150.75, and the left edge is floor(150.75 - 2.5 + 0.5) = 148. A dot
// never gets narrower than one pixel.
void UIMinimap::DrawDots(kv::kvGUIRenderer& renderer) {
  if (m_dotSprite.GetTexture() < 1) return;
  const float scale = kv::kvGUIRenderer::ScaleValueF(1.0f);
  const kv::kvGUIRect source{0, 0, 16, 16};
  for (const DrawnDot& dot : m_drawnDots) {
    // The dot's pixel centre on the screen; the square on whole screen pixels round it, given
    // back in interface units for the renderer to scale.
    const float side = std::max(1.0f, std::round(dot.size * scale));
    const float centreX = (static_cast<float>(m_rect.left + m_mapArea.left + dot.x) + 0.5f) * scale;
    const float centreY = (static_cast<float>(m_rect.top + m_mapArea.top + dot.y) + 0.5f) * scale;
    const float left = std::floor(centreX - side / 2.0f + 0.5f);
    const float top = std::floor(centreY - side / 2.0f + 0.5f);
    uint32_t colour = dot.colour;
    kv::kvEffect::ApplyAll(colour);
    renderer.DrawTextureF(m_dotSprite.GetTexture(),
                          kv::kvGUIRenderer::UnscaleRectF({left, top, left + side, top + side}), 0.0f, source,
                          colour, 0);
  }
}

// Finds where the four corners of the view meet the ground, in the order far left, near left, near
// right, far right. The ground is taken as a flat plane at the terrain height under the camera, so
// the outline is approximate over hills.
void UIMinimap::ViewCorners(crvVec2 (&corners)[4]) const {
  crvMat34 camera;
  corvidEngGetCameraTransformation(camera);
  dsp::InterfaceGraphic* graphic = dsp::InterfaceGraphic::Instance();
  const float ground = graphic != nullptr ? graphic->GetHeight(camera.translation.x, camera.translation.z) : 0.0f;
  // The parent's rectangle stands for the screen; a minimap without a parent falls back to its
  // own.
  const kv::XWin* screen = GetParent() != nullptr ? GetParent() : this;
  const int32_t w = Span(screen->GetRect().left, screen->GetRect().right);
  const int32_t h = Span(screen->GetRect().top, screen->GetRect().bottom);
  const kv::XPoint at[4] = {{0, 0}, {0, h - 1}, {w - 1, h - 1}, {w - 1, 0}};
  const float m = WorldScale();
  for (int32_t k = 0; k < 4; ++k) {
    crvVec3 origin;
    crvVec3 direction;
    if (graphic != nullptr) graphic->GetPickRay(at[k].x, at[k].y, &origin, &direction);
    if (direction.y < 0.0f) {
      // Steps along the ray down to the ground plane: from height 50 to ground 10 with a direction
      // y of -0.5, t is (10 - 50) / -0.5 = 80. The test above makes sure that the divisor is not
      // zero.
      const float t = (ground - origin.y) / direction.y;
      corners[k] = {origin.x + direction.x * t, origin.z + direction.z * t};
    } else {
      // Above the horizon: far along the camera's heading, turned out to the corner's side.
      const float phi = 1.5707964f - std::atan2(-camera.x.z, camera.x.x) + (k == 0 ? 0.64f : -0.64f);
      // Twice the world's longer side is more than its diagonal, so from a camera over the world
      // this point lies outside it, and the clipping below brings it back to the border.
      corners[k] = {origin.x + 2.0f * m * std::cos(phi), origin.z + 2.0f * m * std::sin(phi)};
    }
  }
  int32_t worldW = 1024;
  int32_t worldH = 1024;
  if (const app::CameraHandler* handler = app::CameraHandler::Instance()) handler->GetWorldSize(worldW, worldH);
  // Only the far corners are clipped, each along its own side of the view towards the near corner,
  // so the two side lines keep their direction.
  ClipViewCorner(corners[0], corners[1], static_cast<float>(worldW), static_cast<float>(worldH));
  ClipViewCorner(corners[3], corners[2], static_cast<float>(worldW), static_cast<float>(worldH));
}

void UIMinimap::ClipViewCorner(crvVec2& far, crvVec2 near, float width, float height) {
  if (far.x == 0.0f) far.x = -1022.0f;
  if (far.y == 0.0f) far.y = -1022.0f;
  // A near corner beyond the border on the same side leaves no line to follow: the far corner
  // only moves onto the border then.
  const auto along = [](float from, float to, float nearFrom, float nearTo, float border) {
    // Gives the other coordinate at the place where the line from the near to the far corner
    // crosses the border. For far (1200, 600), near (800, 200) and a border at x = 1000 it is 200
    // + 400 * 200 / 400 = 400. Equal coordinates would divide by zero, so the near value is taken
    // then.
    return to == nearTo ? nearFrom : nearFrom + (from - nearFrom) * (border - nearTo) / (to - nearTo);
  };
  if (far.x > width || far.x < 0.0f) {
    const float border = far.x > width ? width : 0.0f;
    far.y = along(far.y, far.x, near.y, near.x, border);
    far.x = border;
  }
  // Works on the corner as the x step left it: (1000, 400) with near (800, 200) and a height of
  // 300 becomes (900, 300).
  if (far.y > height || far.y < 0.0f) {
    const float border = far.y > height ? height : 0.0f;
    far.x = along(far.x, far.y, near.x, near.y, border);
    far.y = border;
  }
}

// Runs once per redraw and returns true only when the company has changed, which tells Redraw to
// move the flash marks. A change starts a full count in the bright phase. Each further redraw
// takes one step off and flips the phase: a count of 4 would show bright, plain, bright, plain and
// then stay plain. The caller holds the lock, as Gather reads the stored company.
bool UIMinimap::UpdateHotTrackBlink(int32_t company) {
  if (company == m_lastHotTracked) {
    if (m_lastHotTracked != -1 && m_blinkCount > 0) {
      --m_blinkCount;
      if (m_blinkCount > 0) m_blinkPhase = !m_blinkPhase;
    }
    return false;
  }
  m_blinkPhase = true;
  m_blinkCount = kBlinkSteps;
  m_lastHotTracked = company;
  return true;
}

// Gives each gathered control point an icon window and keeps it up to date. The first pass that
// finds points only creates and places the icons; owner and hidden state are applied from the next
// redraw on. An icon whose window has gone is made again and placed at once.
void UIMinimap::UpdateControlPointIcons() {
  const logic::CombatProfile* colours = Hud() != nullptr ? Hud()->GetViewerRecord() : nullptr;
  const bool placing = !m_controlPointsPlaced && !m_controlPoints.empty();
  for (MinimapControlPoint& point : m_controlPoints) {
    auto* icon = dynamic_cast<kv::XAnimatedSprite*>(kv::XWin::FindById(point.icon));
    if (icon == nullptr) {
      // Windows are the main thread's: the gather only recorded the point.
      icon = new kv::XAnimatedSprite();
      // Created before it is sized: the creation's layout would size it again.
      icon->onGUICreate();
      icon->SetSprite(kv::kvString(kControlPointSprite));
      icon->SetSize(kControlPointSide, kControlPointSide);
      icon->SetFrameSize(kControlPointSide, kControlPointSide);
      // The frames are the owners' markers and not an animation, hence the very long frame time;
      // SetFrame below picks the one to show.
      icon->SetFrameTime(100000.0f);
      icon->SetFrame(0);
      icon->ModifyFlags(kVisible | kDisabled | kTransparent, 0);
      point.icon = icon->GetId();
      PlaceChildAt(point.x, point.y, icon);
    } else if (placing) {
      PlaceChildAt(point.x, point.y, icon);
    }
    if (placing) continue;
    icon->ModifyFlags(point.hidden ? 0u : kVisible, point.hidden ? kVisible : 0u);
    icon->SetFrame(colours != nullptr ? colours->GetControlPointMarkerTexture(point.owner) : 0);
  }
  if (placing) m_controlPointsPlaced = true;
}

void UIMinimap::UpdateMarkers(float now) {
  // Takes over the markers whose company Gather no longer found. The clear is needed because a
  // moved-from vector has no guaranteed content.
  std::vector<int32_t> expired = std::move(m_orphanedMarkers);
  m_orphanedMarkers.clear();
  for (auto& [id, marker] : m_markers) {
    // A marker that starts with a time of zero or less has no limit and stays until it is removed
    // by id or its company is gone.
    if (marker->timeLeft > 0.0f) {
      // A marker added since the last redraw is charged only for its own life: added at 10.3, with
      // the last redraw at 10.0 and now at 10.5, it loses 0.2 and not 0.5.
      marker->timeLeft -= now - std::max(m_lastRedraw, marker->countedFrom);
      if (marker->timeLeft <= 0.0f) expired.push_back(id);
    }
    if (kv::XWin* window = kv::XWin::FindById(marker->window)) PlaceWindow(*window, marker->x, marker->y);
  }
  // Removal waits until the loop is over, since erasing inside it would break the iteration. An id
  // can be listed twice, for instance when two gathers ran between redraws; RemoveMarker ignores
  // the second.
  for (int32_t id : expired) RemoveMarker(id);
}

// Records an arrow on the map's border for a reinforcement point that is outside the map or close
// to its edge. The arrow sits where a ray from the map's centre through the point leaves the map.
// Gather calls this with the lock held.
void UIMinimap::AddReinforcementPoint(int32_t id, bool enabled, float x, float y, bool enemy) {
  const kv::XPoint p = WorldToMap(x, y);
  const int32_t width = Span(m_mapArea.left, m_mapArea.right);
  const int32_t height = Span(m_mapArea.top, m_mapArea.bottom);
  // 100 world units in map pixels: a map 256 high over a world of 1024 gives 25. Points at least
  // that far inside the edges get no arrow.
  const auto margin = static_cast<int32_t>(static_cast<float>(height) / WorldScale() * 100.0f);
  if (margin <= p.x && p.x < width - margin && margin <= p.y && p.y < height - margin) return;
  const crvVec2 centre{static_cast<float>(m_rect.left + m_mapArea.left) + static_cast<float>(width) / 2.0f,
                       static_cast<float>(m_rect.top + m_mapArea.top) + static_cast<float>(height) / 2.0f};
  const crvVec2 at{static_cast<float>(m_rect.left + m_mapArea.left + p.x), static_cast<float>(m_rect.top + m_mapArea.top + p.y)};
  crvVec2 direction = Minus(at, centre);
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  if (length != 0.0f) direction = {direction.x / length, direction.y / length};
  const float diagonal = std::sqrt(static_cast<float>(width * width + height * height));
  // Lengthening the ray by the map's diagonal puts its end beyond the border even for a point that
  // is still on the map, so there is a crossing to find.
  const crvVec2 far{at.x + direction.x * diagonal, at.y + direction.y * diagonal};
  const kv::XRect border{m_rect.left + m_mapArea.left, m_rect.top + m_mapArea.top, m_rect.left + m_mapArea.right,
                         m_rect.top + m_mapArea.bottom};
  const SegmentCrossing crossing = IntersectRectangleBorder(border, centre, far);
  MinimapReinforcementPoint point;
  point.id = id;
  point.x = x;
  point.y = y;
  point.enabled = enabled;
  point.enemy = enemy;
  point.iconX = static_cast<int32_t>(crossing.point.x);
  point.iconY = static_cast<int32_t>(crossing.point.y);
  // Turns the picture along the ray. A point straight below the centre has direction (0, 1) and
  // gives -pi/2 + pi/2 = 0, so the picture is not turned; one straight above gives pi.
  point.angle = logic::WrapAngle(std::atan2(-direction.y, -direction.x) + 1.5707964f, 3.1415927f);
  m_reinforcementPoints.push_back(point);
}

// Runs in each frame and not in the baked texture, so the highlighted arrow blinks on its own
// clock. The highlighted own point uses the second picture of the sprite; the others, enemy points
// among them, appear only when the game's flag asks for all of them, and then half transparent.
void UIMinimap::DrawReinforcementPoints() {
  kv::kvGUIRenderer* renderer = GetRenderer();
  if (renderer == nullptr || m_reinforcementSprite.GetTexture() < 1) return;
  const float now = WallClock();
  UICombatantHuman* hud = Hud();
  const logic::CombatProfile* colours = hud != nullptr ? hud->GetViewerRecord() : nullptr;
  const int32_t own = hud != nullptr ? hud->GetCombatantId() : -1;
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  for (const MinimapReinforcementPoint& point : m_reinforcementPoints) {
    if (!point.enabled) continue;
    uint32_t colour = point.enemy ? kEnemyReinforcementColour
                                  : (colours != nullptr ? static_cast<uint32_t>(colours->GetControlPointColor(own)) : 0xff000000u);
    kv::kvGUIRect source{0, 0, 25, 25};
    uint32_t alpha = 0;
    if (point.id == m_highlightedReinforcement && !point.enemy) {
      // One cycle lasts two half periods, visible in the first and hidden in the second. With a
      // half period of 0.5 started at 10.0 the end is 11.0, so the arrow shows until 10.5; the
      // first frame after 11.0 starts the next cycle.
      if (now > m_blinkEnd) m_blinkEnd = now + 2.0f * kBlinkHalfPeriod;
      alpha = now + kBlinkHalfPeriod <= m_blinkEnd ? 0xffu : 0u;
      source = {25, 0, 50, 25};
    } else if ((m_gameFlags & kShowAllReinforcementsFlag) != 0) {
      alpha = 0xa0u;
    } else {
      continue;
    }
    // The blink or fixed alpha replaces whatever alpha the colour came with.
    colour = (colour & 0x00ffffffu) | (alpha << 24);
    const kv::kvGUIRect rect{point.iconX - 14, point.iconY - 14, point.iconX + 11, point.iconY + 11};
    m_reinforcementSprite.Draw(renderer, &source, rect, colour, false, point.angle);
  }
}

// Takes the map area's place and size from the layout, in any order. Moving an edge carries the
// opposite one along, so the size is kept: an area from 0 to 200 with map_left 10 becomes 10 to
// 210, and map_width 180 then makes it 10 to 190. Other keys go to the base class.
void UIMinimap::InitValue(const char* key, const kv::variant& value) {
  const std::string_view name(key != nullptr ? key : "");
  if (name == "map_left") {
    const int32_t width = m_mapArea.right - m_mapArea.left;
    m_mapArea.left = value.AsInt();
    m_mapArea.right = m_mapArea.left + width;
  } else if (name == "map_top") {
    const int32_t height = m_mapArea.bottom - m_mapArea.top;
    m_mapArea.top = value.AsInt();
    m_mapArea.bottom = m_mapArea.top + height;
  } else if (name == "map_width") {
    m_mapArea.right = m_mapArea.left + value.AsInt();
  } else if (name == "map_height") {
    m_mapArea.bottom = m_mapArea.top + value.AsInt();
  } else {
    kv::XSprite::InitValue(key, value);
  }
}

// Copies what the minimap needs out of the combat state, so drawing never has to look at the state
// itself. The lock is held throughout, and no window is created or moved here.
void UIMinimap::Gather(logic::CombatState& state) {
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  m_dots.clear();
  const int32_t flagged = state.FirstCombatantWithFlag1();
  for (const auto& [companyId, company] : state.m_companies) {
    // The companies of the first combatant with that flag are left out.
    if (company == nullptr || company->m_combatantID == flagged) continue;
    const bool flash = company->m_companyID == m_lastHotTracked;
    const int32_t unitClass = company->getUnitPrototype()->unit_class & 0xF;
    // The dot size comes from the low four bits of the class: 1 gives 1, 3 gives 2 and anything
    // else 3.
    const float size = unitClass == 1 ? 1.0f : (unitClass == 3 ? 2.0f : 3.0f);
    for (int32_t unitId : company->m_units) {
      const logic::Unit* unit = state.GetUnit(unitId);
      if (unit == nullptr) continue;
      const kv::XPoint p = WorldToMap(unit->m_position.x, unit->m_position.y);
      m_dots.push_back({p.x, p.y, size, flash, company->m_companyID, company->m_combatantID});
    }
  }
  const logic::ScenarioTracker* tracker = state.m_scenarioTracker.get();
  if (tracker != nullptr) {
    // The list is filled once and afterwards only updated in place, because each record also holds
    // the id of its icon window. Rebuilding it would lose those ids, and the icons would be
    // created again. While no usable point is found, each gather tries again.
    if (m_controlPoints.empty()) {
      for (int32_t id : tracker->getControlPointIds()) {
        const logic::ControlPoint* point = tracker->getControlPoint(id);
        if (point == nullptr || point->info == nullptr) continue;
        m_controlPoints.push_back({id, point->info->point.x, point->info->point.y, point->isHide, point->owner, -1});
      }
    } else {
      for (MinimapControlPoint& record : m_controlPoints) {
        if (const logic::ControlPoint* point = tracker->getControlPoint(record.id)) {
          record.hidden = point->isHide;
          record.owner = point->owner;
        }
      }
    }
    // Reinforcement points own no window, so they can simply be rebuilt.
    m_reinforcementPoints.clear();
    const int32_t own = m_hud != nullptr ? m_hud->GetCombatantId() : -1;
    if (const std::vector<logic::ReinforcementPoint>* points = tracker->getTeamInfo(own))
      for (const logic::ReinforcementPoint& point : *points)
        AddReinforcementPoint(point.id, point.isEnable, point.point.x, point.point.y, false);
    int32_t cursor = 0;
    const logic::ReinforcementPoint* other = nullptr;
    // The cursor carries the position of the walk from one call to the next, so it must start at 0
    // and stay untouched in the loop.
    while (tracker->nextOtherReinforcementPoint(own, cursor, other))
      if (other != nullptr) AddReinforcementPoint(other->id, other->isEnable, other->point.x, other->point.y, true);
  }
  for (auto& [id, marker] : m_markers) {
    // Markers without a company keep the place they were added at.
    if (marker->companyId == -1) continue;
    if (const logic::Company* company = state.GetCompany(marker->companyId)) {
      const logic::Position centre = company->GetCenterAndDirection();
      marker->x = centre.x;
      marker->y = centre.y;
    } else {
      // Windows are the main thread's: the next redraw removes it.
      m_orphanedMarkers.push_back(id);
    }
  }
}

// Replaces the overlay at once, but it becomes visible only with the next redraw, which bakes it
// in over the picture. An empty path just removes it.
void UIMinimap::SetOverlay(const kv::kvString& path) {
  m_overlay.Reset();
  if (path.empty()) return;
  m_overlay.Set(path);
  m_overlay.Layout(GetRenderer(), Span(m_mapArea.left, m_mapArea.right), Span(m_mapArea.top, m_mapArea.bottom));
  if (m_overlay.GetTexture() < 1) kv::kvLog::Error(u"UIMinimap: can not create texture \"%s\"", path.c_str());
}

void UIMinimap::ClearOverlay() {
  if (m_overlay.GetTexture() != 0) m_overlay.Reset();
}

// ---- Conversions ----

float UIMinimap::WorldScale() {
  int32_t width = 1024;
  int32_t height = 1024;
  if (const app::CameraHandler* handler = app::CameraHandler::Instance()) handler->GetWorldSize(width, height);
  return static_cast<float>(std::max(width, height));
}

// Turns a point round the middle of the map area and cuts the offsets to whole pixels. On a 200 by
// 200 map a quarter turn takes (150, 100), an offset of (50, 0), to (100, 150).
kv::XPoint UIMinimap::RotatePoint(kv::XPoint point, float angle) const {
  const int32_t cx = Span(m_mapArea.left, m_mapArea.right) / 2;
  const int32_t cy = Span(m_mapArea.top, m_mapArea.bottom) / 2;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const auto du = static_cast<float>(point.x - cx);
  const auto dv = static_cast<float>(point.y - cy);
  return {static_cast<int32_t>(c * du - s * dv) + cx, static_cast<int32_t>(c * dv + s * du) + cy};
}

kv::XPoint UIMinimap::WorldToMap(float x, float y) const {
  const float m = WorldScale();
  const auto width = static_cast<float>(Span(m_mapArea.left, m_mapArea.right));
  const auto height = static_cast<float>(Span(m_mapArea.top, m_mapArea.bottom));
  // Points far off the world (a view corner past the horizon) stay representable pixels.
  const auto pixel = [](float value) {
    return std::isfinite(value) ? static_cast<int32_t>(std::clamp(value, -1.0e6f, 1.0e6f)) : 0;
  };
  // The axes are swapped: world y runs along the map's width and world x down its height. With a
  // world of 1024, a 256 by 256 map and no rotation, world (256, 512) lands on map pixel (128,
  // 64). The result counts from the map area's corner, not the screen's.
  const kv::XPoint map{pixel(y * width / m), pixel(x * height / m)};
  return RotatePoint(map, m_rotation);
}

// The inverse of WorldToMap, starting from a screen point: take off the window and map offsets,
// turn back, then swap the axes and scale. In the example there, map pixel (128, 64) gives world
// (256, 512) again. Points outside the map area are converted too; callers that mind ask
// ContainsMapPoint first.
crvVec2 UIMinimap::ScreenToWorld(kv::XPoint point) const {
  const kv::XPoint map{point.x - m_rect.left - m_mapArea.left, point.y - m_rect.top - m_mapArea.top};
  const kv::XPoint turned = RotatePoint(map, -m_rotation);
  const float m = WorldScale();
  const int32_t width = Span(m_mapArea.left, m_mapArea.right);
  const int32_t height = Span(m_mapArea.top, m_mapArea.bottom);
  // An empty map area has no world under it.
  if (width == 0 || height == 0) return {};
  return {m * static_cast<float>(turned.y) / static_cast<float>(height),
          m * static_cast<float>(turned.x) / static_cast<float>(width)};
}

crvVec3 UIMinimap::ScreenToGround(int32_t x, int32_t y) const {
  const crvVec2 world = ScreenToWorld({x, y});
  dsp::InterfaceGraphic* graphic = dsp::InterfaceGraphic::Instance();
  const float height = graphic != nullptr ? graphic->GetHeight(world.x, world.y) : 0.0f;
  return {world.x, height, world.y};
}

// The right and bottom edges are excluded, so an empty map area contains no point.
bool UIMinimap::ContainsMapPoint(kv::XPoint point) const {
  return m_rect.left + m_mapArea.left <= point.x && point.x < m_rect.left + m_mapArea.right &&
         m_rect.top + m_mapArea.top <= point.y && point.y < m_rect.top + m_mapArea.bottom;
}

UIMinimap::SegmentCrossing UIMinimap::IntersectSegments(crvVec2 edgeStart, crvVec2 edgeEnd, crvVec2 start,
                                                        crvVec2 end) {
  const crvVec2 edge = Minus(edgeEnd, edgeStart);
  const crvVec2 segment = Minus(end, start);
  const crvVec2 between = Minus(start, edgeStart);
  const float denominator = Cross(edge, segment);
  SegmentCrossing result;
  if (std::abs(denominator) < kParallelEpsilon) {
    result.kind = std::abs(Cross(between, edge)) < kParallelEpsilon ? kCollinear : kParallel;
    return result;
  }
  // Solves edgeStart + t * edge = start + u * segment. For the edge (0, 0) to (10, 0) and the
  // segment (4, -5) to (4, 5) the denominator is 100, t is 40 / 100 = 0.4 and u is 50 / 100 = 0.5,
  // so they cross at (4, 0).
  const float t = Cross(between, segment) / denominator;  // along the edge
  const float u = Cross(between, edge) / denominator;     // along the segment
  result.point = {edgeStart.x + edge.x * t, edgeStart.y + edge.y * t};
  const bool inEdge = t >= 0.0f && t <= 1.0f;
  const bool inSegment = u >= 0.0f && u <= 1.0f;
  // The point is filled in even here, but it then lies only on the lines prolonged beyond their
  // ends. For parallel lines it keeps its initial value.
  if (!inEdge || !inSegment) {
    result.kind = kOutside;
  } else if (t == 0.0f || t == 1.0f || u == 0.0f || u == 1.0f) {
    result.kind = kAtEnd;
  } else {
    result.kind = kProper;
  }
  return result;
}

// Tries the top, right, bottom and left edges and returns the first one hit, so a ray through a
// corner counts for the earlier edge. When none is hit, the top edge's result comes back, and its
// kind must be checked before the point is relied on.
UIMinimap::SegmentCrossing UIMinimap::IntersectRectangleBorder(const kv::XRect& rect, crvVec2 start, crvVec2 end) {
  const auto l = static_cast<float>(rect.left);
  const auto t = static_cast<float>(rect.top);
  const auto r = static_cast<float>(rect.right);
  const auto b = static_cast<float>(rect.bottom);
  const crvVec2 edges[4][2] = {{{l, t}, {r, t}}, {{r, b}, {r, t}}, {{l, b}, {r, b}}, {{l, b}, {l, t}}};
  SegmentCrossing top;
  for (int32_t i = 0; i < 4; ++i) {
    const SegmentCrossing crossing = IntersectSegments(edges[i][0], edges[i][1], start, end);
    if (i == 0) top = crossing;
    if (crossing.kind == kProper || crossing.kind == kAtEnd) return crossing;
  }
  return top;
}

// ---- Camera ----

void UIMinimap::MoveCameraTo(float x, float z) { app::MoveCameraOverGround(x, z, kEdgeMargin); }

// Moves the camera to the average position of the company's units as they are displayed. Units
// without a controller do not count, and with none left the camera stays where it is.
void UIMinimap::CenterOnCompany(int32_t companyId) {
  const dsp::CmdDispatcher* display = dsp::CmdDispatcher::Instance();
  if (display == nullptr) return;
  float sumX = 0.0f;
  float sumZ = 0.0f;
  int32_t count = 0;
  display->ForEachUnitEntity([&](const dsp::UnitEntity& entity) {
    if (entity.m_companyID != companyId) return;
    dsp::BaseController* item = entity.GetItemController();
    if (item == nullptr) return;
    float x = 0.0f;
    float z = 0.0f;
    item->GetPosition2D(&z, &x);  // the display point (a, b) stands at the engine's (x, z) = (b, a)
    sumX += x;
    sumZ += z;
    ++count;
  });
  if (count == 0) return;
  MoveCameraTo(sumX / static_cast<float>(count), sumZ / static_cast<float>(count));
}

// Points beside the map are ignored, so a drag that leaves it keeps the camera at the last place
// and goes on when the mouse returns.
void UIMinimap::TrackCameraAt(kv::XPoint point) {
  if (!ContainsMapPoint(point)) return;
  const crvVec2 world = ScreenToWorld(point);
  MoveCameraTo(world.x, world.y);
}

// ---- Input ----

int32_t UIMinimap::onLeftButtonDown(kv::XPoint point) {
  m_dragging = true;
  // With the mouse captured, the release of the button arrives here even outside the minimap and
  // ends the drag.
  kv::XWin::CaptureMouse(this);
  TrackCameraAt(point);
  return 0;
}

int32_t UIMinimap::onLeftButtonUp(kv::XPoint /*point*/) {
  m_dragging = false;
  // The capture may have passed to another window in the meantime, and that one must keep it.
  if (kv::XWin::GetCaptureWindow() == this) kv::XWin::ReleaseMouse();
  return 0;
}

int32_t UIMinimap::onMouseMove(kv::XPoint point, kv::XPoint /*delta*/) {
  if (m_dragging) TrackCameraAt(point);
  // The HUD's cursor target follows the mouse over the map with or without a drag.
  if (ContainsMapPoint(point) && m_hud != nullptr && kv::XWin::FindById(m_hudId) == m_hud) {
    const crvVec2 world = ScreenToWorld(point);
    m_hud->GetCursorTarget().SetCursorPoint(world.x, world.y, true);
  }
  return 0;
}

// ---- Windows and markers ----

void UIMinimap::PlaceWindow(kv::XWin& window, float x, float y) const {
  const kv::XPoint map = WorldToMap(x, y);
  const kv::XRect& r = window.GetRect();
  window.SetPosition(map.x - Span(r.left, r.right) / 2, m_mapArea.top + map.y - Span(r.top, r.bottom) / 2 - kPlaceLift);
}

void UIMinimap::PlaceChildAt(float x, float y, kv::XWin* window) {
  if (window == nullptr) return;
  if (window->GetParent() != this) {
    // The window leaves its old parent before it is inserted here, so it is never a child of two
    // windows.
    if (kv::XWin* parent = window->GetParent()) parent->RemoveChild(window);
    InsertChild(window, true);
  }
  PlaceWindow(*window, x, y);
}

// Creates the marker's window and its record; an id already in use keeps its first marker. The
// lock is free while the window is built, so gathers can go on. The record is stored even if the
// window is already gone, because later steps look the window up by id and skip a missing one.
void UIMinimap::AddMarker(const ScriptMarker& marker, const kv::kvString& markerName) {
  {
    // The gather moves the company-bound markers.
    std::lock_guard<std::recursive_mutex> guard(GetLock());
    if (m_markers.contains(marker.scriptId)) return;
  }
  auto* window = new kv::XAnimatedSprite();
  // Taken before InitUI, since the pointer may no longer be valid afterwards.
  const int32_t windowId = window->GetId();
  kv::UICreator::Instance().InitUI(window, kv::kvString::Format(u"%s%s", kMarkerSprites, markerName.c_str()));
  // The marker's own script may have taken its window down again.
  if (kv::XWin::FindById(windowId) == window) {
    window->ModifyFlags(kDisabled | kTransparent, 0);
    InsertChild(window, true);
  }
  auto record = std::make_unique<MinimapMarker>();
  record->markerId = marker.scriptId;
  record->companyId = marker.companyId;
  record->x = marker.x;
  record->y = marker.y;
  record->window = windowId;
  record->timeLeft = marker.timer;
  // Time spent before this moment is not charged to the marker by the next redraw.
  record->countedFrom = WallClock();
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  m_markers.emplace(marker.scriptId, std::move(record));
}

// Takes the lock itself, so it can be called from outside as well as from UpdateMarkers, which
// already holds it. An unknown id does nothing.
void UIMinimap::RemoveMarker(int32_t scriptId) {
  std::lock_guard<std::recursive_mutex> guard(GetLock());
  const auto found = m_markers.find(scriptId);
  if (found == m_markers.end()) return;
  // The window stays a hidden child until the minimap goes.
  if (kv::XWin* window = kv::XWin::FindById(found->second->window)) window->ModifyFlags(0, kVisible);
  m_markers.erase(found);
}
