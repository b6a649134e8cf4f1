/*
 * Describes the test types to a TypeRegistry: the enumeration, records, assets and components,
 * with the names that content uses for their fields and operations. The loader, review and
 * registry tests call it on an empty registry before they use any content. A member that is not
 * listed here cannot be set from JSON, which is how run-time state stays out of content.
 */
#include "tests/platform/content/TestTypes.h"

namespace content_test {

void RegisterTestTypes(engine::TypeRegistry& types) {
  types.AddEnumType<Mood>("Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
  types.AddRecordType<Waypoint>("Waypoint")
      .Field("label", &Waypoint::label)
      .Field("offset", &Waypoint::offset)
      .Field("marker", &Waypoint::marker)
      .Field("extras", &Waypoint::extras);
  types.AddRecordType<Panel>("Panel")
      .Field("self", &Panel::self)
      .Field("corner", &Panel::corner)
      .Field("order", &Panel::order);
  // Draws and subscribers are left out on purpose; the load tests rely on them starting fresh.
  types.AddAssetType<Tuning>("Tuning")
      .Field("strength", &Tuning::strength)
      .Field("falloff", &Tuning::falloff)
      .Field("steps", &Tuning::steps);
  types.AddAssetType<Note>("Note")
      .Field("text", &Note::text)
      .Field("tuning", &Note::tuning)
      .Field("attachments", &Note::attachments)
      .Field("prefab", &Note::prefab)
      .Field("onRead", &Note::onRead);
  // The operations take no argument, a number, an integer, a flag, a text and an asset in turn.
  // Reset is private, so this function has to be a friend of Counter.
  types.AddComponentType<Counter>()
      .Field("hits", &Counter::hits)
      .Operation("Hit", &Counter::Hit)
      .Operation("Scale", &Counter::Scale)
      .Operation("Add", &Counter::Add)
      .Operation("Toggle", &Counter::Toggle)
      .Operation("Say", &Counter::Say)
      .Operation("Use", &Counter::Use)
      .Button("TryHit", &Counter::TryHit)
      .Button("Reset", &Counter::Reset);
  // The common base Marker is not registered itself, though fields may refer to it.
  types.AddComponentType<BoxMarker>();
  types.AddComponentType<BallMarker>();
  types.AddComponentType<Probe>()
      .Field("flag", &Probe::flag)
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("label", &Probe::label)
      .Field("mood", &Probe::mood)
      .Field("size", &Probe::size)
      .Field("offset", &Probe::offset)
      .Field("tint", &Probe::tint)
      .Field("curve", &Probe::curve)
      .Field("weights", &Probe::weights)
      .Field("grid", &Probe::grid)
      .Field("other", &Probe::other)
      .Field("anchor", &Probe::anchor)
      .Field("counter", &Probe::counter)
      .Field("marker", &Probe::marker)
      .Field("tuning", &Probe::tuning)
      .Field("tunings", &Probe::tunings)
      .Field("note", &Probe::note)
      .Field("waypoint", &Probe::waypoint)
      .Field("route", &Probe::route)
      .Field("panel", &Probe::panel)
      .Field("prefab", &Probe::prefab)
      .Field("onPoke", &Probe::onPoke);
  // The required flag is accepted on references, here a single handle and a list of them; on a
  // plain value it counts as a mistake.
  types.AddComponentType<Linker>()
      .Field("target", &Linker::target, engine::kRequired)
      .Field("chain", &Linker::chain, engine::kRequired);
}

}  // namespace content_test
