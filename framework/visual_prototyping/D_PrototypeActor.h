#pragma once
// An object of a prototype scene that a designer's visual actions move, scale, recolour, show,
// hide and label. Its operations take the typed argument assets where a wired call's plain
// arguments do not reach (a position, a colour):
//
//   { "object": "Cube", "component": "D_PrototypeActor", "operation": "MoveBy",
//     "argument": { "asset": { "type": "VisualActionVector3Argument", "vector3Value": [0, 1, 0] } } }

#include <string>

#include "framework/visual_prototyping/VisualActionArgument.h"
#include "platform/core/Component.h"
#include "platform/tween/TweenHandle.h"

namespace D_Framework::VisualPrototyping {

/// Moves, scales, recolours, shows and labels its object for visual actions.
class D_PrototypeActor : public engine::Component {
  ENGINE_COMPONENT(D_PrototypeActor)

  D_PrototypeActor() = default;
  /// Copies the authored fields; the copy runs no tweens of the original.
  D_PrototypeActor(const D_PrototypeActor& other) : Component(other), transitionDuration(other.transitionDuration) {}

  /// Authored: seconds a move or a scale takes.
  float transitionDuration = 0.5f;

  /// Glides to the world position `target` holds; a move under way is replaced.
  void MoveTo(const VisualActionVector3Argument& target);
  /// Glides by the offset `offset` holds, from where the object is now.
  void MoveBy(const VisualActionVector3Argument& offset);
  /// Grows or shrinks to the uniform scale `scale`; a scale under way is replaced.
  void ScaleTo(float scale);
  /// Gives the object's shape (else its image or label) the colour `color` holds.
  void Recolour(const VisualActionColorArgument& color);
  /// Shows or hides the object (its active flag).
  void SetActive(bool active);
  /// Writes `text` into the label of the object or of its first child that has one.
  void SetText(const std::string& text);

 private:
  engine::TweenHandle moveTween;
  engine::TweenHandle scaleTween;
};

}  // namespace D_Framework::VisualPrototyping
