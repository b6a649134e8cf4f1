#pragma once
// The typed events raised when gold or an upgrade changes (and by the kick points): the
// framework's D_Event, whose subscribers are a receiver's member operations.
//
//   stats.OnGoldCountChanged.Subscribe(StatCallback<int32_t>::Bind<&Hud::ShowGold>(hud));
//   stats.OnGoldCountChanged.Unsubscribe(StatCallback<int32_t>::Bind<&Hud::ShowGold>(hud));

#include "framework/core/events/BoundCallback.h"
#include "framework/core/events/D_Event.h"

/// A subscriber: a receiver's operation taking `Args`, as the bus binds its handlers.
template <class... Args>
using StatCallback = D_Framework::Events::BoundCallback<Args...>;

/// An ordered list of callbacks, called in order of subscription (see D_Event).
template <class... Args>
using StatEvent = D_Framework::Events::D_Event<Args...>;
