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
  Camera& MakeCamera(const Vector3& position, const Vector3& euler, const char* name = "Camera") {
    SceneObject& object = engine.CreateObject(name);
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetEulerAngles(euler);
    return object.AddComponent<Camera>();
  }
  Engine engine;
};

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
    engine.DestroyImmediate(camera.Object());
  }
}

TEST_F(CameraTest, PointsBehindTheCameraReportNegativeDepthAndPlanePointsStayFinite) {
  Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_FLOAT_EQ(camera.WorldToScreenPoint({1, 1, -5}).z, -5);
  Vector3 inPlane = camera.WorldToScreenPoint({1, 1, 0});
  EXPECT_EQ(inPlane.z, 0);
  EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y));
}

TEST_F(CameraTest, ScreenPointToRayMatchesHandComputedDirections) {
  Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  Ray centre = camera.ScreenPointToRay({270, 480});
  ExpectNear(centre.direction, {0, 0, 1}, 1e-6f, "centre pixel looks forward");
  ExpectNear(centre.origin, {0, 0, 0.3f}, 1e-6f, "rays start on the near plane");
  ExpectNear(camera.ScreenPointToRay({540, 960}).direction, {0.27074558f, 0.48132547f, 0.83368017f},
             1e-5f, "top-right corner");
  ExpectNear(camera.ScreenPointToRay({135, 240}).direction,
             {-0.15414485f, -0.27403528f, 0.94928606f}, 1e-5f, "lower-left quarter");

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
  EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f) * 540, expected.x, 1e-2f);
  EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f) * 960, expected.y, 1e-2f);
  EXPECT_NEAR(clip.w, expected.z, 1e-4f) << "clip w is the depth along forward";
}

TEST_F(CameraTest, PixelSizeFollowsTheScreenAndRefusesNonPositiveSizes) {
  Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(camera.PixelWidth(), 540);
  EXPECT_EQ(camera.PixelHeight(), 960);
  ASSERT_TRUE(Screen::SetSize(1080, 1920));
  EXPECT_EQ(camera.PixelWidth(), 1080);
  EXPECT_FLOAT_EQ(camera.WorldToScreenPoint({0, 0, 10}).y, 960);

  testing_support::QuietCapture log;
  EXPECT_FALSE(Screen::SetSize(0, 1920));
  EXPECT_FALSE(Screen::SetSize(1080, -1));
  EXPECT_EQ(log.CountPrefix("Screen.SetSize: the size must be positive, got 0 x 1920"), 1);
  EXPECT_EQ(camera.PixelWidth(), 1080) << "a refused size changes nothing";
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
  second.SetEnabled(true);
  second.Object().SetActive(false);
  EXPECT_EQ(Camera::Main(), &first) << "so is one on an inactive object";
  first.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(ScreenTest, EachEngineStartsAtTheHeadlessSize) {
  {
    Engine first;
    ASSERT_TRUE(Screen::SetSize(800, 600));
    EXPECT_EQ(Screen::Width(), 800);
  }
  Engine second;
  EXPECT_EQ(Screen::Width(), Screen::kHeadlessWidth);
  EXPECT_EQ(Screen::Height(), Screen::kHeadlessHeight);
}
