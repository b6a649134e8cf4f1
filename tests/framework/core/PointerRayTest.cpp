/*
 * Checks which collider a ray cast through the pointer position reports. The fixture builds one
 * scene with a camera and two boxes in line; each test then places the pointer, runs a frame and
 * casts with a layer mask. The names passed to the callback are collected, so a comparison shows
 * both which object was hit and how often the callback ran.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Utilities.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RaycastHit.h"
#include "tests/support/TestLog.h"

using namespace engine;
using D_Framework::Utilities::CastRayAtMousePosition;

namespace {

// A camera at z = -10 looking along +z at a near box (layer 4) in front of a far box (layer 3),
// both on the line through the centre pixel.
class PointerRayTest : public ::testing::Test {
 protected:
  PointerRayTest() {
    SceneObject& cameraObject = engine.CreateObject("Camera");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<Camera>();
    AddBox("Far", {0, 0, 0}, 3);
    AddBox("Near", {0, 0, -5}, 4);
  }
  BoxCollider& AddBox(const char* name, Vector3 position, int layer) {
    SceneObject& box = engine.CreateObject(name);
    box.SetLayer(layer);
    box.GetTransform().SetPosition(position);
    return box.AddComponent<BoxCollider>();
  }
  // The injected position is followed by one frame before a test casts, so tests call this before
  // Cast.
  void PointAt(float px, float py) {
    engine.System<Input>().InjectPointerPosition(px, py);
    engine.Tick(0.02f);
  }
  std::vector<std::string> Cast(uint32_t mask) {
    std::vector<std::string> hits;
    CastRayAtMousePosition([&](const RaycastHit& hit) { hits.push_back(hit.collider->Object().Name()); }, mask);
    return hits;
  }
  Engine engine;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(PointerRayTest, TheNearestHitOnTheMaskedLayersIsPassedOnce) {
  PointAt(270, 480);
  EXPECT_EQ(Cast(kAllLayersMask), Names{"Near"});
  // The mask filters before the nearest hit is chosen: with layer 3 alone, the near box does not
  // block the far one.
  EXPECT_EQ(Cast(LayerMaskOf(3)), Names{"Far"}) << "the near box is on another layer";
  EXPECT_EQ(Cast(LayerMaskOf(5)), Names{}) << "nothing on that layer: silent";
}

TEST_F(PointerRayTest, TheRayFollowsThePointer) {
  PointAt(5, 5);
  EXPECT_EQ(Cast(kAllLayersMask), Names{}) << "the corner ray passes beside both boxes";
}

TEST_F(PointerRayTest, TriggerVolumesAreHitAsThePhysicsDefaultSays) {
  // At z = -8 the trigger is 2 units from the camera and the near box at z = -5 is 5 units away,
  // so the trigger wins while triggers count as hits.
  AddBox("Trigger", {0, 0, -8}, 4).isTrigger = true;
  PointAt(270, 480);
  EXPECT_EQ(Cast(kAllLayersMask), Names{"Trigger"});
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(Cast(kAllLayersMask), Names{"Near"});
}

TEST_F(PointerRayTest, WithoutAMainCameraNothingIsCastAndAnErrorSaysWhy) {
  engine.DestroyImmediate(*engine.ActiveScene().Find("Camera"));
  // The capture starts after the camera is gone and before the cast, so it holds the error the
  // cast logs.
  testing_support::QuietCapture log;
  PointAt(270, 480);
  EXPECT_EQ(Cast(kAllLayersMask), Names{});
  EXPECT_EQ(log.Count(LogLevel::Error, "CastRayAtMousePosition: there is no main camera to cast from"), 1);
}
