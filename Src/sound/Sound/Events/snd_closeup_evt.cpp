/*
 * Runs a named generator that passes updates, enable and disable calls and offered sources to its
 * ordered layers, followed by the do-nothing base layer. Binding is kept in step with the owning
 * system's map: the generator removes its own entry there before its system or name changes.
 * Layers are stopped before they are deleted.
 */
#include "sound/Sound/Events/snd_closeup_evt.h"

#include "sound/Sound/Events/snd_category_evt.h"
#include "sound/Sound/Events/snd_source_evt.h"
#include "sound/Sound/Events/snd_system_evt.h"

namespace snd_evt {

_snd_closeupper::~_snd_closeupper() {
  clear_layers(true);
  leave_owner();
}

void _snd_closeupper::leave_owner() {
  if (m_system == nullptr) return;
  auto& map = m_system->closeuppers();
  // Only its own entry: another generator entered under the same name stays.
  const auto found = map.find(m_name);
  if (found != map.end() && found->second == this) map.erase(found);
}

bool _snd_closeupper::initialize(_snd_system* system, const char16_t* name) {
  clear_layers(true);
  // Looks the entry up by the old system and old name, so both may be replaced only after this
  // call.
  leave_owner();
  m_system = system;
  m_name = kv::kvString(name);
  return true;
}

void _snd_closeupper::release() {
  clear_layers(true);
  leave_owner();
  m_system = nullptr;
}

void _snd_closeupper::update(float now) {
  for (const auto& layer : m_layers) layer->update(now);
}

void _snd_closeupper::on_system_enable() {
  for (const auto& layer : m_layers) layer->on_system_enable();
}

void _snd_closeupper::on_system_disable() {
  for (const auto& layer : m_layers) layer->on_system_disable();
}

bool _snd_closeupper::offer_source(_snd_source* source) {
  if (source == nullptr || m_system == nullptr || m_layers.empty()) return false;
  _snd_listener* listener = m_system->get_listener(0);
  // Without a first listener the distance is measured from the origin.
  const FMOD_VECTOR at = listener != nullptr ? listener->position() : FMOD_VECTOR{};
  const float dx = source->position.x - at.x;
  const float dy = source->position.y - at.y;
  const float dz = source->position.z - at.z;
  // Left squared to save the root: an offset of (3, 0, 4) gives 25, not 5, so layers must compare
  // it with squared ranges.
  const float distance_sq = dx * dx + dy * dy + dz * dz;
  for (const auto& layer : m_layers) {
    // List order is priority: once a layer accepts, later ones are not asked.
    if (layer->accept_source(source, distance_sq)) return true;
  }
  return false;
}

void _snd_closeupper::clear_layers(bool destroy) {
  for (const auto& layer : m_layers) layer->stop_all(destroy);
  if (destroy) m_layers.clear();
}

void _snd_closeupper::add_layer(std::unique_ptr<_snd_closeup_layer> layer) {
  if (layer != nullptr) m_layers.push_back(std::move(layer));
}

bool _snd_closeup_layer::initialize(_snd_system* system) {
  // Runs while m_system still holds the old binding, so an overriding stop_all can still use it.
  stop_all(true);
  m_lastUpdate = 0.0f;
  m_system = system;
  return true;
}

void _snd_closeup_layer::release() {
  stop_all(true);
  m_lastUpdate = 0.0f;
  m_system = nullptr;
}

bool _snd_closeup_layer::accept_source(_snd_source*, float) { return false; }
void _snd_closeup_layer::stop_all(bool) {}
void _snd_closeup_layer::update(float now) { m_lastUpdate = now; }
void _snd_closeup_layer::on_system_enable() {}
// The call is virtual, so a layer that overrides only stop_all also falls silent on disable.
void _snd_closeup_layer::on_system_disable() { stop_all(false); }

}  // namespace snd_evt
