/*
 * Renders one frame of a scene with OpenGL: the 3D shapes, then trail ribbons, then the user
 * interface. Each pass collects its draw list from the active scene into a member and hands it to
 * the shape or UI renderer. Init() must succeed before Draw(), as it creates both renderers, and a
 * GL context has to be current.
 */
#include "app/window/SceneRenderer.h"

#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "app/window/Gl.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiText.h"

namespace app {

namespace {

constexpr engine::Color kNoCameraBackground{0.12f, 0.12f, 0.14f, 1};

// Seen from behind and above the pitch's near end, when the scene has no camera.
const engine::Vector3 kDefaultEye{0, 10, -14};
// Left-handed, so the eye at z -14 looks along +z, with depth running from -1 to 1 as OpenGL
// expects by default.
glm::mat4 DefaultViewProjection(float aspect) {
  glm::mat4 view = glm::lookAtLH(kDefaultEye, glm::vec3(0, 0, 2), glm::vec3(0, 1, 0));
  return glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f) * view;
}

}  // namespace

bool SceneRenderer::Init(const engine::Font& font, std::string& error) {
  shapes_ = std::make_unique<ShapeRenderer>();
  ui_ = std::make_unique<UiRenderer>();
  // A failed shape renderer skips the UI one, so `error` keeps the first message.
  return shapes_->Init(error) && ui_->Init(font, error);
}

void SceneRenderer::Draw(engine::Engine& engine, int width, int height) {
  counts_ = {};
  glViewport(0, 0, width, height);
  engine::Camera* camera = engine::Camera::Main(engine);
  engine::Color background = camera ? camera->backgroundColor : kNoCameraBackground;
  glClearColor(background.r, background.g, background.b, 1.0f);
  // glClear() leaves the depth buffer alone while depth writes are off, so they are turned on
  // first.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glm::mat4 viewProjection = camera ? camera->ProjectionMatrix() * camera->WorldToCameraMatrix()
                                    : DefaultViewProjection(static_cast<float>(width) / static_cast<float>(height));
  engine::CollectShapeDraws(engine.ActiveScene(), shapeDraws_);
  shapes_->Draw(shapeDraws_, viewProjection, height, counts_);
  engine::Vector3 eye = camera ? camera->GetTransform().Position() : kDefaultEye;
  engine::CollectTrailRibbons(engine.ActiveScene(), engine.GameTime(), eye, ribbons_);
  shapes_->DrawRibbons(ribbons_, viewProjection, counts_);

  ui_->Begin(width, height);
  engine::CollectUiDraws(engine.ActiveScene(), uiDraws_);
  for (const engine::UiDraw& draw : uiDraws_) {
    if (draw.kind == engine::UiDrawKind::Polygon) {
      ui_->AddPolygon(draw.points.data(), draw.pointCount, draw.color);
    } else {
      std::array<engine::Vector2, 4> corners = {draw.points[0], draw.points[1], draw.points[2], draw.points[3]};
      // The outline goes in first so that the letters are added over it.
      if (draw.outlinePixels > 0 && draw.outlineColor.a > 0)
        ui_->AddTextOutline(draw.label->text, draw.pixelSize, corners, draw.outlinePixels, draw.outlineColor);
      ui_->AddText(draw.label->text, draw.pixelSize, corners, draw.color);
    }
  }
}

}  // namespace app
