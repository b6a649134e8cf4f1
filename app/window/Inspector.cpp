/*
 * Draws a debug panel with ImGui and edits the live scene through it. Draw() lists the object
 * tree, and a click there stores a handle that decides whose transform and components are shown
 * below. Plain field values are written straight into the component through addresses from the
 * type registry, while activation, enabling and button presses wait in pending_ until
 * ApplyPending() runs them. NoteInput() must run before Draw() in a frame for the last key and tap
 * lines to be current.
 */
#include "app/window/Inspector.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include <imgui.h>
#include <imgui_stdlib.h>

#include "platform/content/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/curves/AnimationCurve.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace app {

namespace {

// Component fields start at depth 0, so records at depths 0 to 3 can be opened and one met at
// depth 4 draws nothing.
constexpr int kMaxRecordDepth = 4;  // records inside records are shown this deep

std::string Describe(const engine::SceneObject* object) { return object ? object->Path() : std::string("none"); }

}  // namespace

void Inspector::Draw(engine::Engine& engine, const engine::TypeRegistry* types) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->WorkPos, ImGuiCond_FirstUseEver);
  // Wide enough for the longest field names beside their values; the corner grip resizes it.
  const float width = std::min(std::max(420.0f, viewport->WorkSize.x * 0.4f), viewport->WorkSize.x);
  // Position and size apply only the first time the window is used, so later moves and resizes by
  // the user stay. A work area 540 wide gives 216, raised to 420; one 1920 wide gives 768; one 360
  // wide is capped at 360.
  ImGui::SetNextWindowSize(ImVec2(width, viewport->WorkSize.y * 0.9f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSizeConstraints(ImVec2(240, 160), ImVec2(FLT_MAX, FLT_MAX));
  ImGui::SetNextWindowBgAlpha(0.9f);
  bool expanded = ImGui::Begin("Inspector (F1)");
  // Taken before the folded case returns, so Covers() also answers for a panel reduced to its
  // title bar.
  ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  panelMinX_ = at.x, panelMinY_ = at.y, panelMaxX_ = at.x + size.x, panelMaxY_ = at.y + size.y;
  if (!expanded) {
    ImGui::End();
    return;
  }
  ImGui::Text("time %.2f s  frame %lld  %.0f fps", engine.GameTime(), static_cast<long long>(engine.FrameCount()),
              ImGui::GetIO().Framerate);
  int64_t taps = engine.FindSystem<engine::UiSystem>() ? engine.FindSystem<engine::UiSystem>()->TapCount() : 0;
  ImGui::Text("haptic pulses %d  taps %lld", engine::Haptics::PulseCount(engine), static_cast<long long>(taps));
  if (lastKeyTime_ >= 0) {
    std::string_view name = engine::KeyName(static_cast<engine::Key>(lastKey_));
    ImGui::Text("last key %.*s at %.2f s", static_cast<int>(name.size()), name.data(), lastKeyTime_);
  }
  if (lastTapTime_ >= 0) ImGui::Text("last tap %.0f, %.0f px at %.2f s", lastTapX_, lastTapY_, lastTapTime_);
  ImGui::Separator();

  ImGui::TextUnformatted(engine.ActiveScene().Name().c_str());
  ImGui::BeginChild("Hierarchy", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.4f), true);
  for (const auto& root : engine.ActiveScene().Roots()) DrawTree(*root);
  ImGui::EndChild();

  // The handle yields null once the object is gone, so a destroyed selection falls back to the
  // hint.
  if (engine::SceneObject* selected = selected_.Get())
    DrawSelected(*selected, types);
  else
    ImGui::TextDisabled("Select an object above.");
  ImGui::End();
}

void Inspector::NoteInput(engine::Engine& engine) {
  // What the game itself saw this frame, as its hooks read it.
  const engine::Input* input = engine.FindSystem<engine::Input>();
  if (!input) return;
  // Key 0 stands for no key, so the scan starts at 1. When several keys go down in one frame, the
  // highest numbered one is kept; of several taps, the last in the list.
  for (int key = 1; key < engine::kKeyCount; ++key)
    if (input->GetKeyDown(static_cast<engine::Key>(key))) {
      lastKey_ = key;
      lastKeyTime_ = engine.GameTime();
    }
  if (!input->TapsThisFrame().empty()) {
    lastTapX_ = input->TapsThisFrame().back().x;
    lastTapY_ = input->TapsThisFrame().back().y;
    lastTapTime_ = engine.GameTime();
  }
}

void Inspector::DrawTree(engine::SceneObject& object) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (object.Children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.Get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
  bool inactive = !object.ActiveInHierarchy();
  if (inactive) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  // The object's address is the node's identity, so siblings with the same name open and close
  // separately.
  bool open = ImGui::TreeNodeEx(static_cast<const void*>(&object), flags, "%s", object.Name().c_str());
  if (inactive) ImGui::PopStyleColor();
  // A click on the arrow only folds or unfolds; a click on the rest of the row selects.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) Select(&object);
  if (!open) return;
  for (const auto& child : object.Children()) DrawTree(*child);
  ImGui::TreePop();
}

void Inspector::DrawSelected(engine::SceneObject& object, const engine::TypeRegistry* types) {
  ImGui::Separator();
  ImGui::BeginChild("Selected");
  ImGui::TextWrapped("%s", object.Path().c_str());
  // The checkbox flips this copy; the object keeps its old state until ApplyPending() handles the
  // queued value.
  bool active = object.ActiveSelf();
  if (ImGui::Checkbox("active", &active))
    pending_.push_back({ChangeKind::SetActive, object.GetHandle(), {}, nullptr, active});
  ImGui::SameLine();
  ImGui::Text("layer %d", object.Layer());

  if (ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) {
    engine::Transform& t = object.GetTransform();
    // Copies are edited and only a changed one is set back, so dragging the position does not
    // rewrite the rotation from its Euler angles.
    engine::Vector3 position = t.LocalPosition(), euler = t.LocalEulerAngles(), scale = t.LocalScale();
    if (ImGui::DragFloat3("position", &position.x, 0.05f)) t.SetLocalPosition(position);
    if (ImGui::DragFloat3("rotation", &euler.x, 0.5f)) t.SetLocalEulerAngles(euler);
    if (ImGui::DragFloat3("scale", &scale.x, 0.01f)) t.SetLocalScale(scale);
  }
  int index = 0;
  for (const auto& component : object.Components()) DrawComponent(*component, index++, types);
  engine::UiRect::LayoutInputsChanged();  // the fields above are written in place
  ImGui::EndChild();
}

void Inspector::DrawComponent(engine::Component& component, int index, const engine::TypeRegistry* types) {
  ImGui::PushID(index);
  std::string title(component.TypeName());
  // The header fills the row, so it must allow overlap for the checkbox placed on its right end to
  // get clicks.
  bool open =
      ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_AllowItemOverlap);
  ImGui::SameLine(ImGui::GetContentRegionAvail().x - 10);
  bool enabled = component.Enabled();
  if (ImGui::Checkbox("##enabled", &enabled))
    pending_.push_back({ChangeKind::SetEnabled, {}, engine::Handle<engine::Component>(&component), nullptr, enabled});
  if (open) {
    // Looked up by the run-time type of the component, not by the base class it is passed as.
    // Without a registry or an entry, the header and checkbox are still drawn.
    const engine::TypeInfo* info = types ? types->FindType(std::type_index(typeid(component))) : nullptr;
    if (!info || !info->componentData) {
      ImGui::TextDisabled("no registered fields");
    } else {
      // Values leave room on their right for the widest field name of the component.
      float widest = 0;
      for (const engine::FieldInfo& field : info->fields)
        widest = std::max(widest, ImGui::CalcTextSize(field.name.c_str()).x);
      // A negative width makes each value end that far from the right edge: with a widest name of
      // 120 and a spacing of 4, 128 pixels stay free for the name.
      ImGui::PushItemWidth(-(widest + ImGui::GetStyle().ItemInnerSpacing.x * 2));
      DrawFields(info->componentData(component), info->fields, *types, 0);
      ImGui::PopItemWidth();
      for (const auto& button : info->buttons)
        if (ImGui::Button(button->name.c_str()))
          pending_.push_back({ChangeKind::RunButton, {}, engine::Handle<engine::Component>(&component), button, false});
    }
  }
  ImGui::PopID();
}

void Inspector::DrawFields(void* owner, const std::vector<engine::FieldInfo>& fields, const engine::TypeRegistry& types,
                           int depth) {
  for (const engine::FieldInfo& field : fields) {
    if (!field.type || !field.address) continue;
    DrawValue(field.name.c_str(), *field.type, field.address(owner), types, depth);
  }
}

// Draws one value by its kind and recurses through lists and records. `value` points at the live
// storage and is cast without a check, so type.kind must match what is really there. Leave each
// case with break, not return: the PopID() at the end has to balance the PushID().
void Inspector::DrawValue(const char* label, const engine::ValueType& type, void* value,
                          const engine::TypeRegistry& types, int depth) {
  using engine::ValueKind;
  ImGui::PushID(value);
  switch (type.kind) {
    case ValueKind::Bool:
      ImGui::Checkbox(label, static_cast<bool*>(value));
      break;
    case ValueKind::Int:
      ImGui::InputInt(label, static_cast<int*>(value));
      break;
    case ValueKind::Float:
      ImGui::DragFloat(label, static_cast<float*>(value), 0.01f);
      break;
    case ValueKind::String:
      ImGui::InputText(label, static_cast<std::string*>(value));
      break;
    case ValueKind::Vector2:
      ImGui::DragFloat2(label, &static_cast<engine::Vector2*>(value)->x, 0.05f);
      break;
    case ValueKind::Vector3:
      ImGui::DragFloat3(label, &static_cast<engine::Vector3*>(value)->x, 0.05f);
      break;
    case ValueKind::Color:
      ImGui::ColorEdit4(label, &static_cast<engine::Color*>(value)->r, ImGuiColorEditFlags_AlphaBar);
      break;
    case ValueKind::Enum: {
      // The registry can write an enumeration but not read one back: offer its names to set.
      const engine::EnumInfo* info = types.FindEnum(type.cppType);
      if (info && type.setEnum && ImGui::BeginCombo(label, "set...")) {
        for (const auto& [name, number] : info->entries)
          if (ImGui::Selectable(name.c_str())) type.setEnum(value, number);
        ImGui::EndCombo();
      } else if (!info) {
        ImGui::Text("%s: enumeration", label);
      }
      break;
    }
    case ValueKind::Curve:
      ImGui::Text("%s: curve of %zu keys", label, static_cast<engine::AnimationCurve*>(value)->Keys().size());
      break;
    case ValueKind::List: {
      size_t size = type.listSize ? type.listSize(value) : 0;
      // The label alone identifies the node, so the list stays open when the size in its text
      // changes.
      if (ImGui::TreeNode(label, "%s: %zu", label, size)) {
        // With no element type or accessor only the count is shown. Items keep the depth of the
        // list, since only records count towards the limit.
        for (size_t i = 0; i < size && type.element && type.listAt; ++i) {
          std::string item = "[" + std::to_string(i) + "]";
          DrawValue(item.c_str(), *type.element, type.listAt(value, i), types, depth);
        }
        ImGui::TreePop();
      }
      break;
    }
    case ValueKind::Record: {
      const engine::TypeInfo* record = types.FindType(type.cppType);
      if (record && depth < kMaxRecordDepth && ImGui::TreeNode(label)) {
        DrawFields(value, record->fields, types, depth + 1);
        ImGui::TreePop();
      } else if (!record) {
        ImGui::Text("%s: record", label);
      }
      break;
    }
    case ValueKind::ObjectRef:
      ImGui::Text("%s: %s", label, Describe(static_cast<engine::ObjectRef*>(value)->Get()).c_str());
      break;
    case ValueKind::TransformRef: {
      engine::Transform* target = static_cast<engine::TransformRef*>(value)->Get();
      ImGui::Text("%s: %s", label, Describe(target ? &target->Object() : nullptr).c_str());
      break;
    }
    case ValueKind::ComponentRef:
      ImGui::Text("%s: %s reference", label, type.targetName.c_str());
      break;
    case ValueKind::AssetRef:
      ImGui::Text("%s: %s asset", label, type.targetName.c_str());
      break;
    case ValueKind::WiredEvent:
      ImGui::Text("%s: %zu wired calls", label, static_cast<engine::WiredEvent*>(value)->Calls().size());
      break;
  }
  ImGui::PopID();
}

// Runs the queued changes in the order they were asked for, then empties the queue. Nothing called
// from here may add to pending_, as that would invalidate the loop over it.
void Inspector::ApplyPending(const std::function<void(engine::Component&, const engine::DesignerButton&)>& onButton) {
  for (const Change& change : pending_) {
    switch (change.kind) {
      case ChangeKind::SetActive:
        // The target may have gone since the click, or through an earlier change in this same
        // queue, so the handle is resolved only now.
        if (engine::SceneObject* object = change.object.Get()) object->SetActive(change.value);
        break;
      case ChangeKind::SetEnabled:
        if (engine::Component* component = change.component.Get()) component->SetEnabled(change.value);
        break;
      case ChangeKind::RunButton:
        // accepts() is asked here, just before the run; a refusal skips both the notice to
        // `onButton` and the run.
        if (engine::Component* component = change.component.Get(); component && change.button->accepts(*component)) {
          if (onButton) onButton(*component, *change.button);
          change.button->run(*component);
        }
        break;
    }
  }
  pending_.clear();
}

}  // namespace app
