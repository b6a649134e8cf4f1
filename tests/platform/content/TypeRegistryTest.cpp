/*
 * Tests the type registry from both sides: what lookups return after a sound registration, and
 * which mistakes it lists after a bad one. A mistake does not stop registration; the calls go on,
 * and Problems() returns the collected texts afterwards. The local types below exist to provoke
 * such mistakes.
 */
#include "platform/content/TypeRegistry.h"

#include <gtest/gtest.h>

#include "tests/platform/content/TestTypes.h"

using namespace engine;
using namespace content_test;

namespace {

struct Unlisted {
  int32_t value = 0;
};
enum class Shade { Light, Dark };

// Uses a record and an enumeration that are not registered, once directly and once as list
// elements, since both ways must be noticed.
struct Holder {
  Unlisted record;
  Shade shade = Shade::Light;
  std::vector<Unlisted> records;
};

// Wrong in two ways once registered as "Other": TypeName() returns a different name, and the field
// "type" collides with the key that names an asset's type in content.
class Misnamed : public Asset {
 public:
  std::string_view TypeName() const override { return "Misnamed"; }
  int32_t type = 0;
};

}  // namespace

TEST(TypeRegistry, TheTestTypesRegisterWithoutProblems) {
  TypeRegistry types;
  RegisterTestTypes(types);
  EXPECT_TRUE(types.Problems().empty());
  const TypeInfo* probe = types.FindType("Probe");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->category, TypeCategory::Component);
  EXPECT_EQ(probe->FindField("onPoke")->type->kind, ValueKind::WiredEvent);
  // The handle's target is the abstract base Marker, and the field records that name rather than a
  // concrete type such as BoxMarker.
  EXPECT_EQ(probe->FindField("marker")->type->targetName, "Marker");
  EXPECT_EQ(types.FindType(std::type_index(typeid(Waypoint)))->name, "Waypoint");
  EXPECT_EQ(types.FindType("Waypoint"), nullptr) << "records are not named in content";
  // Use takes a const Tuning&, from which the registry derives both the argument kind and the
  // asset type's name.
  EXPECT_EQ(types.FindType("Counter")->FindOperation("Use")->argument, WiredArgumentKind::Asset);
  EXPECT_EQ(types.FindType("Counter")->FindOperation("Use")->assetTypeName, "Tuning");
  EXPECT_EQ(types.TypeNames(TypeCategory::Asset), (std::vector<std::string>{"Note", "Tuning"}));
}

TEST(TypeRegistry, RegistrationMistakesAreListed) {
  TypeRegistry types;
  types.AddRecordType<Holder>("Holder")
      .Field("record", &Holder::record)
      .Field("shade", &Holder::shade)
      .Field("records", &Holder::records)
      .Field("shade", &Holder::shade);
  // The member behind "enabled" is fine; its name is the mistake. kRequired is refused on hits
  // because an int holds no reference.
  types.AddComponentType<Counter>()
      .Field("enabled", &Counter::hits)
      .Field("hits", &Counter::hits, kRequired)
      .Button("TryHit", &Counter::TryHit)
      .Button("TryHit", &Counter::TryHit);
  types.AddAssetType<Misnamed>("Other").Field("type", &Misnamed::type);
  types.AddAssetType<Tuning>("Tuning");
  // Same class under a second name: the class is what may be registered only once, and the message
  // quotes both names.
  types.AddAssetType<Tuning>("Tuning2");
  // Order matters in this comparison. Mistakes visible in a single call come first, in call order.
  // Those about unregistered field types follow, since a later call could still have registered
  // them. The repeated "shade" is listed as unregistered only once.
  EXPECT_EQ(types.Problems(), (std::vector<std::string>{
                                  "Holder: field \"shade\" registered twice",
                                  "Counter: field \"enabled\" has the name of a reserved key",
                                  "Counter: field \"hits\" is required but holds no reference",
                                  "Counter: designer button \"TryHit\" registered twice",
                                  "Other: field \"type\" has the name of a reserved key",
                                  "Tuning: registered twice (again as \"Tuning2\")",
                                  "Holder: field \"record\" uses record type Unlisted that is not registered",
                                  "Holder: field \"shade\" uses enumeration Shade that is not registered",
                                  "Holder: field \"records\" uses record type Unlisted that is not registered",
                                  "Other: registered under another name than its TypeName() \"Misnamed\"",
                              }));
}
