#include "platform/camera/Camera.h"

#include <gtest/gtest.h>

#include <glm/mat4x4.hpp>

#include "platform/camera/Screen.h"
#include "platform/core/Engine.h"
#include "tests/support/TestLog.h"

using namespace engine;

namespace {

// Expected values below are worked out by hand for a 60 degree vertical field of view on the
// headless 540 x 960 surface: tan(30) = 0.5773503, aspect 0.5625.
class CameraTest : public ::testing::Test {
 protected:
  // The engine keeps the object, so the returned reference is good until that object is destroyed
  // or the test ends. Angles are in degrees.
  Camera& MakeCamera(const Vector3& position, const Vector3& euler, const char* name = "Camera") {
    SceneObject& object = engine.CreateObject(name);
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetEulerAngles(euler);
    return object.AddComponent<Camera>();
  }
  // googletest builds a new fixture for each test, so cameras and screen sizes from one test do
  // not reach the next.
  Engine engine;
};

// The tolerance is absolute and applies per axis, and a miss on one axis does not hide the others.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

struct ProjectionCase {
  const char* what;
  Vector3 cameraPosition;
  Vector3 cameraEuler;
  Vector3 world;
  Vector3 expected;  // pixels x, y and depth
};

}  // namespace

TEST_F(CameraTest, WorldToScreenPointMatchesHandComputedPixels) {
  // Worked for the point (1, 2, 5): at depth 5 the view reaches 5 * 0.5773503 = 2.88675 up and
  // 2.88675 * 0.5625 = 1.62380 across. So x = 270 + 270 * 1 / 1.62380 = 436.277 and y = 480 + 480
  // * 2 / 2.88675 = 812.554. The turned, pitched and moved cases place the same camera-relative
  // point elsewhere, so they must give the same pixel.
  const ProjectionCase cases[] = {
      {"straight ahead lands on the centre", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {270, 480, 10}},
      {"top edge of the view", {0, 0, 0}, {0, 0, 0}, {0, 5.7735027f, 10}, {270, 960, 10}},
      {"right edge of the view", {0, 0, 0}, {0, 0, 0}, {3.2475953f, 0, 10}, {540, 480, 10}},
      {"off-centre point", {0, 0, 0}, {0, 0, 0}, {1, 2, 5}, {436.27688f, 812.55376f, 5}},
      {"left and below", {0, 0, 0}, {0, 0, 0}, {-2, -1, 4}, {-145.69219f, 272.15390f, 4}},
      // Turned 90 degrees about y: forward is +x and right is -z.
      {"turned camera, ahead", {0, 1, -10}, {0, 90, 0}, {10, 1, -10}, {270, 480, 10}},
      {"turned camera, off-centre", {0, 1, -10}, {0, 90, 0}, {5, 3, -11}, {436.27688f, 812.55376f, 5}},
      // Pitched down 30 degrees: forward (0, -0.5, 0.8660254); the point is camera + R * (1, 2, 5).
      {"pitched camera", {0, 5, -10}, {30, 0, 0}, {1, 4.2320508f, -4.6698730f}, {436.27688f, 812.55376f, 5}},
      {"moved camera", {3, -2, 7}, {0, 0, 0}, {4, 0, 12}, {436.27688f, 812.55376f, 5}},
  };
  for (const ProjectionCase& c : cases) {
    Camera& camera = MakeCamera(c.cameraPosition, c.cameraEuler);
    ExpectNear(camera.WorldToScreenPoint(c.world), c.expected, 2e-3f, c.what);
    // Removes the camera at once, so that the next case starts without it.
    engine.DestroyImmediate(camera.Object());
  }
}

TEST_F(CameraTest, PointsBehindTheCameraReportNegativeDepthAndPlanePointsStayFinite) {
  Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_FLOAT_EQ(camera.WorldToScreenPoint({1, 1, -5}).z, -5);
  // Depth 0 would make a plain perspective divide infinite; x and y need only be finite here,
  // their values are left open.
  Vector3 inPlane = camera.WorldToScreenPoint({1, 1, 0});
  EXPECT_EQ(inPlane.z, 0);
  EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y));
}

TEST_F(CameraTest, ScreenPointToRayMatchesHandComputedDirections) {
  Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  Ray centre = camera.ScreenPointToRay({270, 480});
  ExpectNear(centre.direction, {0, 0, 1}, 1e-6f, "centre pixel looks forward");
  ExpectNear(centre.origin, {0, 0, 0.3f}, 1e-6f, "rays start on the near plane");
  ExpectNear(camera.ScreenPointToRay({540, 960}).direction, {0.27074558f, 0.48132547f, 0.83368017f}, 1e-5f,
             "top-right corner");
  ExpectNear(camera.ScreenPointToRay({135, 240}).direction, {-0.15414485f, -0.27403528f, 0.94928606f}, 1e-5f,
             "lower-left quarter");

  Camera& turned = MakeCamera({0, 1, -10}, {0, 90, 0}, "Turned");
  Ray ray = turned.ScreenPointToRay({270, 480});
  ExpectNear(ray.direction, {1, 0, 0}, 1e-6f, "turned camera looks along +x");
  ExpectNear(ray.origin, {0.3f, 1, -10}, 1e-5f, "turned camera's near plane");
}

TEST_F(CameraTest, RaysAndProjectionAreInverses) {
  Camera& camera = MakeCamera({2, 3, -4}, {20, 35, 10});
  const Vector2 pixels[] = {{0, 0}, {540, 960}, {123.5f, 801}, {400, 17}};
  for (const Vector2& pixel : pixels) {
    Ray ray = camera.ScreenPointToRay(pixel);
    // Any point along the ray must land on the pixel it came from; 25 is just a distance beyond
    // the near plane.
    Vector3 back = camera.WorldToScreenPoint(ray.GetPoint(25));
    EXPECT_NEAR(back.x, pixel.x, 2e-3f);
    EXPECT_NEAR(back.y, pixel.y, 2e-3f);
    EXPECT_GT(back.z, 0);
  }
}

TEST_F(CameraTest, MatricesProjectLikeWorldToScreenPoint) {
  Camera& camera = MakeCamera({2, 3, -4}, {20, 35, 10});
  Vector3 world{4, 1, 6};
  glm::vec4 clip = camera.ProjectionMatrix() * camera.WorldToCameraMatrix() * glm::vec4(world, 1);
  Vector3 expected = camera.WorldToScreenPoint(world);
  // Dividing by w gives -1 to 1 across the view; halving and adding 0.5 turns that into 0 to 1,
  // then the headless size gives pixels.
  EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f) * 540, expected.x, 1e-2f);
  EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f) * 960, expected.y, 1e-2f);
  EXPECT_NEAR(clip.w, expected.z, 1e-4f) << "clip w is the depth along forward";
}

TEST_F(CameraTest, PixelSizeFollowsTheScreenAndRefusesNonPositiveSizes) {
  Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(camera.PixelWidth(), 540);
  EXPECT_EQ(camera.PixelHeight(), 960);
  ASSERT_TRUE(Screen::SetSize(1080, 1920));
  // The existing camera must report the new size, so it cannot keep the one it was created with.
  EXPECT_EQ(camera.PixelWidth(), 1080);
  // Half of the new height of 1920: the point straight ahead stays in the centre.
  EXPECT_FLOAT_EQ(camera.WorldToScreenPoint({0, 0, 10}).y, 960);

  testing_support::QuietCapture log;
  EXPECT_FALSE(Screen::SetSize(0, 1920));
  EXPECT_FALSE(Screen::SetSize(1080, -1));
  EXPECT_EQ(log.CountPrefix("Screen.SetSize: the size must be positive, got 0 x 1920"), 1);
  EXPECT_EQ(camera.PixelWidth(), 1080) << "a refused size changes nothing";
}

TEST_F(CameraTest, AReferenceAspectKeepsTheViewAcrossOnNarrowerScreens) {
  Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  camera.referenceAspect = 0.5625f;  // framed for 540 x 960
  // A point at the right edge of the reference view: x = tan(30) * 0.5625 at depth 1.
  const Vector3 edge{0.5773503f * 0.5625f, 0, 1};
  struct Case {
    int width, height;
    float fieldOfView;  // drawn, degrees
    float edgeX;        // pixels
  };
  // Wider screens keep the authored 60 degrees upright; narrower ones widen it:
  // 720 x 1600 is 0.45 across, so tan(half) grows by 0.5625 / 0.45 = 1.25 to 0.7216878 (71.64 degrees).
  for (Case c :
       {Case{540, 960, 60, 540}, Case{1280, 720, 60, 640 + 640 * 0.5773503f * 0.5625f / (0.5773503f * 1.7777778f)},
        Case{720, 1600, 71.6351f, 720}}) {
    ASSERT_TRUE(Screen::SetSize(engine, c.width, c.height));
    EXPECT_NEAR(camera.DrawnFieldOfView(), c.fieldOfView, 1e-3f) << c.width << " x " << c.height;
    Vector3 pixel = camera.WorldToScreenPoint(edge);
    EXPECT_NEAR(pixel.x, c.edgeX, 0.01f) << c.width << " x " << c.height;
    EXPECT_NEAR(pixel.y, c.height * 0.5f, 0.01f) << c.width << " x " << c.height;
    Ray back = camera.ScreenPointToRay({pixel.x, pixel.y});
    EXPECT_NEAR(back.direction.x / back.direction.z, edge.x, 1e-5f) << "the ray goes back through the point";
  }
  camera.referenceAspect = 0;
  EXPECT_NEAR(camera.DrawnFieldOfView(), 60, 1e-3f) << "without a reference aspect the vertical view is fixed";
}

// The HUD covers bands along the top and bottom edges, more of the height on some screens than
// on the reference one. What the reference screen shows between its bands shows between the
// current screen's bands, centred there, and the view never gets narrower than authored.
TEST_F(CameraTest, WhatTheReferenceShowsBetweenTheCoveredBandsShowsBetweenThemEverywhere) {
  Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  camera.referenceAspect = 0.5625f;
  const CoveredBands reference{0.2f, 0.1f};
  // At depth 1 the reference screen (tan(30) = 0.5773503 up and down) shows, between its bands,
  // y from 0.5773503 * (2 * 0.2 - 1) to 0.5773503 * (1 - 2 * 0.1).
  const Vector3 keptTop{0, 0.5773503f * 0.8f, 1}, keptBottom{0, -0.5773503f * 0.6f, 1};
  struct Case {
    const char* what;
    int width, height;
    CoveredBands current;
    float topY, bottomY;  // pixels where the kept edges land
  };
  const Case cases[] = {
      {"the reference screen: the plain view", 540, 960, reference, 960 * 0.9f, 960 * 0.2f},
      {"sideways, larger bands: fitted between them", 1280, 720, {0.25f, 0.15f}, 720 * 0.85f, 720 * 0.25f},
      // The fit would narrow the view to 0.7 / 0.85 of the authored one: it keeps the authored
      // height, 0.7 of it centred between the bands on rows 0.525 +- 0.35.
      {"sideways, smaller bands: never narrower", 1280, 720, {0.1f, 0.05f}, 720 * 0.875f, 720 * 0.175f},
      // 0.45 across widens the view by 1.25 (the reference aspect's rule); the kept part, 0.7
      // of the reference's 2 * 0.5773503, takes 0.7 / 1.25 of the height, centred between the
      // bands: rows 0.15 + 0.77 / 2 = 0.535 of the height, 0.35 / 1.25 = 0.28 either way.
      {"tall, smaller bands: centred between them",
       720,
       1600,
       {0.15f, 0.08f},
       1600 * (0.535f + 0.28f),
       1600 * (0.535f - 0.28f)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Screen::SetSize(engine, c.width, c.height));
    camera.SetCoveredBands(c.current, reference);
    EXPECT_NEAR(camera.WorldToScreenPoint(keptTop).y, c.topY, 0.05f) << c.what;
    EXPECT_NEAR(camera.WorldToScreenPoint(keptBottom).y, c.bottomY, 0.05f) << c.what;
    // Rays and the drawn picture use the same view.
    const Vector2 pixel{c.width * 0.3f, c.height * 0.8f};
    const Vector3 back = camera.WorldToScreenPoint(camera.ScreenPointToRay(pixel).GetPoint(25));
    EXPECT_NEAR(back.x, pixel.x, 2e-3f) << c.what;
    EXPECT_NEAR(back.y, pixel.y, 2e-3f) << c.what;
    const Vector3 world{1, 2, 5};
    const glm::vec4 clip = camera.ProjectionMatrix() * camera.WorldToCameraMatrix() * glm::vec4(world, 1);
    const Vector3 expected = camera.WorldToScreenPoint(world);
    EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f) * c.height, expected.y, 1e-2f) << c.what;
    EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f) * c.width, expected.x, 1e-2f) << c.what;
  }
  ASSERT_TRUE(Screen::SetSize(engine, 540, 960));
  camera.SetCoveredBands(reference, reference);
  const Vector3 banded = camera.WorldToScreenPoint({1, 2, 5});
  camera.SetCoveredBands({}, {});
  EXPECT_EQ(banded.y, camera.WorldToScreenPoint({1, 2, 5}).y) << "equal bands leave the view exactly as it was";
  camera.SetCoveredBands({0.9f, -1}, {});
  EXPECT_EQ(camera.CurrentCoveredBands().bottom, 0.45f) << "a band keeps to 0.45 of the height";
  EXPECT_EQ(camera.CurrentCoveredBands().top, 0);
}

TEST_F(CameraTest, MainPrefersTheMarkedCameraThenTheFirstEnabledOne) {
  EXPECT_EQ(Camera::Main(), nullptr) << "no camera";
  Camera& first = MakeCamera({0, 0, 0}, {0, 0, 0}, "First");
  Camera& second = MakeCamera({0, 0, 0}, {0, 0, 0}, "Second");
  EXPECT_EQ(Camera::Main(), &first) << "unmarked: the first in scene order";
  second.isMainCamera = true;
  EXPECT_EQ(Camera::Main(), &second);
  second.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &first) << "a disabled camera is passed over";
  // Enabled again first, so that the inactive object is the sole reason for passing the camera
  // over.
  second.SetEnabled(true);
  second.Object().SetActive(false);
  EXPECT_EQ(Camera::Main(), &first) << "so is one on an inactive object";
  first.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(ScreenTest, EachEngineStartsAtTheHeadlessSize) {
  {
    Engine first;
    // The size must differ from the headless one, or the checks after the block could not tell a
    // reset from a leftover. The block ends the first engine before the second starts.
    ASSERT_TRUE(Screen::SetSize(800, 600));
    EXPECT_EQ(Screen::Width(), 800);
  }
  Engine second;
  EXPECT_EQ(Screen::Width(), Screen::kHeadlessWidth);
  EXPECT_EQ(Screen::Height(), Screen::kHeadlessHeight);
}
