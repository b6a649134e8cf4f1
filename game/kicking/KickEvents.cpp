/*
 * Puts kick kinds into words and passes kicks and misses to the running engine's subscribers,
 * dropping an announcement when there is no engine or nobody listens.
 */
#include "game/kicking/KickEvents.h"

const char* KickKindName(KickKind kind) {
  switch (kind) {
    case KickKind::FootPass:
      return "foot pass";
    case KickKind::HeadPass:
      return "head pass";
    case KickKind::Shot:
      return "shot";
  }
  // Reached only by a value outside the enum, as the three kinds return above.
  return "?";
}

void KickEvents::AnnounceKick(KickKind kind, const engine::SceneObject& kicker) {
  if (!engine::Engine::HasCurrent()) return;
  KickEvents& events = Current();
  if (events.OnKick.HasSubscribers()) events.OnKick.Invoke(kind, kicker);
}

void KickEvents::AnnounceMiss(const engine::SceneObject& ball) {
  if (!engine::Engine::HasCurrent()) return;
  KickEvents& events = Current();
  if (events.OnMiss.HasSubscribers()) events.OnMiss.Invoke(ball);
}
