#pragma once
// An animation controller: named triggers and booleans that drive a character's animation.
// Nothing is animated headless; the controller keeps what was asked of it so that the window
// can draw the state and tests can read it.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

/// A boolean parameter of a controller and the value it starts with.
struct AnimatorBoolParameter {
  /// The parameter's name.
  std::string name;
  /// Its value until first set.
  bool defaultValue = false;
};

/// How a drawn character stands when a trigger fires: its shapes turned and moved about the
/// controller's object, in that object's own axes. Headless runs keep it as data; the window
/// draws it. Only drawing changes: transforms and colliders stay where they are.
struct AnimatorPose {
  /// The trigger that starts the pose.
  std::string trigger;
  /// Euler angles in degrees, about the object's origin.
  Vector3 rotation{0, 0, 0};
  /// Offset along the object's axes, applied after the rotation.
  Vector3 offset{0, 0, 0};
  /// Seconds to blend from the pose before to this one.
  float blendTime = 0.2f;
  /// Seconds the pose is held before it blends back to rest; below 0, held until another posed
  /// trigger fires.
  float holdTime = -1;
};

/// A pose as drawn at one moment.
struct PoseTransform {
  Quaternion rotation{1, 0, 0, 0};
  Vector3 offset{0, 0, 0};

  /// Object space of the posed drawing to object space.
  glm::mat4 Matrix() const;
};

/// One trigger that was fired.
struct AnimatorTrigger {
  /// The trigger's name.
  std::string name;
  /// Game time at which it was fired.
  double time = 0;
  /// Whether the controller was enabled then (a disabled controller plays nothing).
  bool whileEnabled = true;
};

class Animator : public Component {
  ENGINE_COMPONENT(Animator)

  /// The controller's boolean parameters with their starting values (authored).
  std::vector<AnimatorBoolParameter> boolParameters;
  /// The poses its triggers start (authored); triggers without one leave the pose as it is.
  std::vector<AnimatorPose> poses;

  /// How many fired triggers the record keeps; older ones drop out (the counts stay).
  static constexpr int kRecordCapacity = 32;

  Animator() = default;
  /// Copies the authored parameters; values set at run time and the record are not copied.
  Animator(const Animator& other);

  /// Fires the trigger `name`: recorded with the current game time.
  void SetTrigger(std::string_view name);
  /// Sets the boolean `name` (made on first use if no parameter of that name is authored).
  void SetBool(std::string_view name, bool value);
  /// The boolean `name`: its last value set, else its authored start value, else false.
  bool GetBool(std::string_view name) const;

  /// Triggers fired so far, all names.
  int FiredTriggerCount() const { return firedTotal_; }
  /// How often the trigger `name` was fired.
  int TriggerCount(std::string_view name) const;
  /// Number of fired triggers the record holds (at most kRecordCapacity).
  int RecordedCount() const;
  /// The recorded trigger `index`, 0 the oldest kept; an index outside 0..RecordedCount()-1
  /// logs an error and gives an empty record.
  const AnimatorTrigger& Recorded(int index) const;
  /// The pose drawn at game time `time`: rest before any posed trigger and while the controller
  /// is disabled (a disabled controller plays nothing).
  PoseTransform PoseAt(double time) const;

  /// The last fired trigger, or nullptr.
  const AnimatorTrigger* LastTrigger() const;
  /// The names of the recorded triggers, oldest first (for tests and tools; allocates).
  std::vector<std::string> RecordedNames() const;

 protected:
  void OnCreate() override;

 private:
  /// Distinct trigger and boolean names kept without growing their lists (a controller has a handful).
  static constexpr size_t kCountedNames = 16;

  struct BoolValue {
    std::string name;
    bool value;
  };
  struct NameCount {
    std::string name;
    int count;
  };

  BoolValue* FindBool(std::string_view name);
  /// Starts the pose of trigger `name`, if it has one, at game time `time`.
  void StartPose(std::string_view name, double time);
  const BoolValue* FindBool(std::string_view name) const;

  std::vector<BoolValue> bools_;
  std::vector<NameCount> triggerCounts_;
  std::array<AnimatorTrigger, kRecordCapacity> record_;
  int firedTotal_ = 0;
  int poseIndex_ = -1;
  double poseStartedAt_ = 0;
  PoseTransform poseFrom_;
};

}  // namespace engine
