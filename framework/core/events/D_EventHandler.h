#pragma once
// A bus handler: an operation bound to a receiver, taking the event's payload (or nothing, for
// events without one). Identified by (receiver, operation) alone, so one built afresh for the
// same pair equals, and removes, one built earlier.
//
//   auto onWon = D_EventHandler::Bind<&UIController::OnLevelWon>(*this);
//   EventController::AddListener(ObservedEventType::LevelWon, onWon);
//   EventController::RemoveListener(ObservedEventType::LevelWon,
//                                   D_EventHandler::Bind<&UIController::OnLevelWon>(*this));

#include "framework/core/events/BoundCallback.h"
#include "framework/core/events/EventPayload.h"

namespace D_Framework::Events {

/// An operation bound to a receiver, called with one untyped payload.
using D_EventHandler = BoundCallback<const EventPayload&>;

}  // namespace D_Framework::Events
