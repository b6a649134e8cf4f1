// Reading authored values: bodies of fields, numbers, vectors, colours, curves, enumerations.

#include "platform/content/detail/ContentSession.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/content/WiredEvent.h"
#include "platform/content/detail/ContentText.h"

namespace engine::content_detail {

// --- Values ---------------------------------------------------------------------------------

void ContentSession::ReadBody(const TypeInfo& type, const JsonNode& body, void* target, ReadContext& ctx) {
  // With a null `target` the body is only checked. An error does not end the loop, so one pass
  // reports the problems of every member.
  for (const JsonMember& member : body.members) {
    // In a record "type" is an ordinary field name. In the other categories it is skipped before
    // the field lookup, so a field registered under that name could not be set from content.
    if (type.category != TypeCategory::Record && member.key == "type") continue;
    // "enabled" is not a registered field: without this case it would be reported as unknown. Only
    // its kind is checked here; the value is not stored.
    if (type.category == TypeCategory::Component && member.key == "enabled") {
      if (member.value.kind != JsonNode::Kind::Bool) {
        PointerScope scope(ctx.pointer, member.key);
        Expected(ctx, member.value, "true or false");
      }
      continue;
    }
    const FieldInfo* field = type.FindField(member.key);
    if (!field) {
      PointerScope scope(ctx.pointer, member.key);
      // Reported at the offset of the key rather than the value, since the name is what is wrong.
      Report(*ctx.file, ctx.pointer, member.keyOffset,
             Unknown("field", member.key, " of " + type.name, FieldNames(type), "fields"));
      continue;
    }
    PointerScope scope(ctx.pointer, member.key);
    // The field's address is taken only when there is an object, so a null target is passed down
    // through nested records and lists.
    ReadValue(*field->type, member.value, target ? field->address(target) : nullptr, ctx, field->required, field->name);
  }
  // The loop above sees only members that were written, so absent ones need their own pass. A
  // required field that is present but unusable is left to ReadValue, which gets the `required`
  // flag.
  for (const FieldInfo& field : type.fields)
    if (field.required && !body.Find(field.name))
      Report(ctx, body, "missing required reference " + Quote(field.name) + " of " + type.name);
}

// Returns false after reporting, with `out` untouched, so callers store the value only on true.
bool ContentSession::ReadInt(const JsonNode& node, int32_t& out, ReadContext& ctx) {
  if (!node.IsNumber()) {
    Expected(ctx, node, "a whole number");
    return false;
  }
  // A number not held as an integer is still accepted when it has no fraction: 4.0 becomes 4, 4.5
  // is refused.
  if (!node.isInteger && (!std::isfinite(node.number) || std::floor(node.number) != node.number)) {
    Report(ctx, node, "expected a whole number, got " + NumberText(node));
    return false;
  }
  double value = node.isInteger ? static_cast<double>(node.integer) : node.number;
  // Must come before the casts below, because converting an out-of-range double to int32_t is
  // undefined. Both limits are exact as doubles, so 2147483647 passes and 2147483648 does not.
  bool fits =
      node.isInteger
          ? node.integer >= std::numeric_limits<int32_t>::min() && node.integer <= std::numeric_limits<int32_t>::max()
          : value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
  if (!fits) {
    Report(ctx, node, "whole number " + NumberText(node) + " is out of range for a 32-bit integer");
    return false;
  }
  out = node.isInteger ? static_cast<int32_t>(node.integer) : static_cast<int32_t>(value);
  return true;
}

// Reads `number` whatever `isInteger` says, so it relies on the parser filling that member for
// integers too.
bool ContentSession::ReadFloat(const JsonNode& node, float& out, ReadContext& ctx) {
  if (!node.IsNumber()) {
    Expected(ctx, node, "a number");
    return false;
  }
  // Checked while still a double: a value beyond FLT_MAX has no defined conversion to float.
  // Smaller values are rounded to the nearest floats by the cast.
  if (!std::isfinite(node.number) || std::fabs(node.number) > FLT_MAX) {
    Report(ctx, node, "number " + NumberText(node) + " is out of range for a 32-bit float");
    return false;
  }
  out = static_cast<float>(node.number);
  return true;
}

// `out` must have room for `size` floats and may not be null, even while checking. Failure shows
// only in the error list, and elements read before or after a bad one are still written.
void ContentSession::ReadVector(const JsonNode& node, float* out, int size, ReadContext& ctx, std::string_view what) {
  if (!node.IsArray()) {
    Expected(ctx, node, what);
    return;
  }
  // An exact count is required, so the loop below cannot index past the items.
  if (node.items.size() != static_cast<size_t>(size)) {
    Report(ctx, node,
           "expected " + std::string(what) + ", got a list of " + std::to_string(node.items.size()) +
               (node.items.size() == 1 ? " value" : " values"));
    return;
  }
  for (int i = 0; i < size; ++i) {
    PointerScope item(ctx.pointer, static_cast<size_t>(i));
    ReadFloat(node.items[static_cast<size_t>(i)], out[i], ctx);
  }
}

// The colour is put together in a local and copied out only at the end, so a bad value leaves
// `out` as it was.
void ContentSession::ReadColor(const JsonNode& node, Color* out, ReadContext& ctx) {
  Color color;
  if (node.IsString()) {
    const std::string& text = node.text;
    // The length test comes first, which makes text[0] and the later two-character slices valid.
    // Since every other character is known to be a hex digit, the strtol results need no check.
    bool hex =
        (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
        std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!hex) {
      Report(ctx, node, Quote(text) + " is not a colour \"#rrggbb\" or \"#rrggbbaa\"");
      return;
    }
    // `at` is the index of a channel's first digit, after the "#". "#ff8000" gives 255/255 = 1,
    // 128/255 = about 0.502 and 0, with alpha 1 because there is no fourth pair.
    auto channel = [&](size_t at) {
      return static_cast<float>(std::strtol(text.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
    };
    color = {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
  } else if (node.IsArray() && (node.items.size() == 3 || node.items.size() == 4)) {
    // The fourth 1 remains as alpha when the list has three values. List values are not limited to
    // 0..1.
    float values[4] = {1, 1, 1, 1};
    bool ok = true;
    for (size_t i = 0; i < node.items.size(); ++i) {
      PointerScope item(ctx.pointer, i);
      // ReadFloat stands left of the && so that it still runs after an earlier failure and each
      // bad channel is reported.
      ok = ReadFloat(node.items[i], values[i], ctx) && ok;
    }
    if (!ok) return;
    color = {values[0], values[1], values[2], values[3]};
  } else {
    Expected(ctx, node, "a colour [r, g, b], [r, g, b, a] or \"#rrggbb\"");
    return;
  }
  if (out) *out = color;
}

// Keys are handed over in file order, without sorting or a check that times rise. An empty list is
// accepted and gives a curve with no keys.
void ContentSession::ReadCurve(const JsonNode& node, AnimationCurve* out, ReadContext& ctx) {
  if (!node.IsArray()) {
    Expected(ctx, node, "a curve: a list of keys {\"time\": t, \"value\": v}");
    return;
  }
  std::vector<Keyframe> keys;
  for (size_t i = 0; i < node.items.size(); ++i) {
    PointerScope item(ctx.pointer, i);
    const JsonNode& key = node.items[i];
    if (!key.IsObject()) {
      Expected(ctx, key, "a key {\"time\": t, \"value\": v, \"inTangent\": s, \"outTangent\": s}");
      continue;
    }
    // Tangents the file leaves out keep the defaults of Keyframe.
    Keyframe keyframe;
    for (const JsonMember& member : key.members) {
      PointerScope scope(ctx.pointer, member.key);
      const JsonNode& value = member.value;
      if (member.key == "time") {
        ReadFloat(value, keyframe.time, ctx);
      } else if (member.key == "value") {
        ReadFloat(value, keyframe.value, ctx);
      } else if (member.key == "inTangent" || member.key == "outTangent") {
        float& tangent = member.key == "inTangent" ? keyframe.inTangent : keyframe.outTangent;
        // JSON has no literal for infinity and ReadFloat refuses non-finite numbers, so infinite
        // tangents are written as these two strings. Only tangents accept them; time and value
        // must be finite.
        if (value.IsString() && (value.text == "Infinity" || value.text == "-Infinity"))
          tangent = value.text == "Infinity" ? std::numeric_limits<float>::infinity()
                                             : -std::numeric_limits<float>::infinity();
        else if (value.IsString())
          Report(ctx, value, "expected a number, \"Infinity\" or \"-Infinity\", got " + Quote(value.text));
        else
          ReadFloat(value, tangent, ctx);
      } else {
        Report(*ctx.file, ctx.pointer, member.keyOffset,
               Unknown("key", member.key, " of a curve key", {"time", "value", "inTangent", "outTangent"}, "keys"));
      }
    }
    // Tests presence only. A "time" of the wrong kind was already reported by ReadFloat and does
    // not also count as missing.
    if (!key.Find("time") || !key.Find("value")) Report(ctx, key, "a curve key needs \"time\" and \"value\"");
    keys.push_back(keyframe);
  }
  if (out) *out = AnimationCurve(std::move(keys));
}

// Content names an enumeration's value by its registered entry; numbers are refused.
void ContentSession::ReadEnum(const ValueType& type, const JsonNode& node, void* target, ReadContext& ctx) {
  const EnumInfo* info = registry_.FindEnum(type.cppType);
  if (!info) {
    Report(ctx, node, "enumeration " + ReadableTypeName(type.cppType.name()) + " is not registered");
    return;
  }
  if (!node.IsString()) {
    Expected(ctx, node, "a " + info->name + " name");
    return;
  }
  const auto* entry = info->Find(node.text);
  if (!entry) {
    std::vector<std::string> names;
    for (const auto& e : info->entries) names.push_back(e.first);
    std::string guess = Suggest(node.text, names);
    Report(ctx, node,
           Quote(node.text) + " is not a " + info->name + " name (" +
               (guess.empty() ? "names: " + Join(names) : "did you mean " + Quote(guess) + "?") + ")");
    return;
  }
  // `target` is untyped here, so the value type's own setter does the write.
  if (target) type.setEnum(target, entry->second);
}

// Picks the reader by kind and recurses for nesting: a list calls back here for each element, a
// record goes through ReadBody, which calls back for each field. A non-null `target` must point to
// the C++ type that belongs to `type.kind`, since the casts below are unchecked.
void ContentSession::ReadValue(const ValueType& type, const JsonNode& node, void* target, ReadContext& ctx,
                               bool required, const std::string& fieldName) {
  switch (type.kind) {
    case ValueKind::Bool:
      if (node.kind != JsonNode::Kind::Bool)
        Expected(ctx, node, "true or false");
      else if (target)
        *static_cast<bool*>(target) = node.boolean;
      break;
    case ValueKind::Int: {
      int32_t value = 0;
      // Reading into a local first keeps a failed read from touching the target.
      if (ReadInt(node, value, ctx) && target) *static_cast<int32_t*>(target) = value;
      break;
    }
    case ValueKind::Float: {
      float value = 0;
      if (ReadFloat(node, value, ctx) && target) *static_cast<float*>(target) = value;
      break;
    }
    case ValueKind::String:
      if (!node.IsString())
        Expected(ctx, node, "a string");
      else if (target)
        *static_cast<std::string*>(target) = node.text;
      break;
    case ValueKind::Enum:
      ReadEnum(type, node, target, ctx);
      break;
    case ValueKind::Vector2: {
      float values[2] = {0, 0};
      // ReadVector returns nothing, so an unchanged error count is the sign that all components
      // were read. Errors from earlier fields do not matter, only ones added in between.
      size_t before = errors_.size();
      ReadVector(node, values, 2, ctx, "[x, y]");
      if (target && errors_.size() == before) *static_cast<Vector2*>(target) = Vector2(values[0], values[1]);
      break;
    }
    case ValueKind::Vector3: {
      float values[3] = {0, 0, 0};
      size_t before = errors_.size();
      ReadVector(node, values, 3, ctx, "[x, y, z]");
      if (target && errors_.size() == before) *static_cast<Vector3*>(target) = Vector3(values[0], values[1], values[2]);
      break;
    }
    case ValueKind::Color:
      // ReadColor, like the curve reader, accepts a null target and tests it itself.
      ReadColor(node, static_cast<Color*>(target), ctx);
      break;
    case ValueKind::Curve:
      ReadCurve(node, static_cast<AnimationCurve*>(target), ctx);
      break;
    case ValueKind::List:
      if (!node.IsArray()) {
        Expected(ctx, node, "a list");
        break;
      }
      // The list must get its size before any listAt call, so that each index below has an element
      // to write into.
      if (target) type.listReset(target, node.items.size());
      for (size_t i = 0; i < node.items.size(); ++i) {
        PointerScope item(ctx.pointer, i);
        // Elements inherit `required` and the field's name, so in a required list of references
        // the rule applies to each entry.
        ReadValue(*type.element, node.items[i], target ? type.listAt(target, i) : nullptr, ctx, required, fieldName);
      }
      break;
    case ValueKind::Record: {
      // The C++ type may be registered under another category, so the category is checked as well;
      // ReadBody would otherwise apply the "type" and "enabled" rules of that category.
      const TypeInfo* record = registry_.FindType(type.cppType);
      if (!record || record->category != TypeCategory::Record) {
        Report(ctx, node, "record type " + ReadableTypeName(type.cppType.name()) + " is not registered");
        break;
      }
      if (!node.IsObject()) {
        Expected(ctx, node, "a " + record->name + " record {field: value, ...}");
        break;
      }
      ReadBody(*record, node, target, ctx);
      break;
    }
    // The three kinds of reference to scene objects share one reader, which gets the whole `type`
    // and so can still tell them apart.
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef:
      ReadHandle(type, node, target, ctx, required, fieldName);
      break;
    case ValueKind::AssetRef:
      ReadAssetReference(type, node, target, ctx, required, fieldName);
      break;
    case ValueKind::WiredEvent:
      ReadWiredEvent(node, static_cast<WiredEvent*>(target), ctx);
      break;
  }
}

}  // namespace engine::content_detail
