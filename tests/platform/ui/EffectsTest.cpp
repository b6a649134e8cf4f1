/*
 * Drives particle effects and trails through an engine ticked by hand, so that play times and
 * point ages follow from the steps given to Tick. Effects are judged by their playing state and
 * play count while objects are switched on and off, trails by the positions left after ageing or
 * after the capacity is reached. The fixture gives every test a fresh engine, so no time or object
 * carries over.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/TrailRenderer.h"

using namespace engine;

namespace {

class EffectsTest : public ::testing::Test {
 protected:
  Engine engine;
};

}  // namespace

TEST_F(EffectsTest, AParticleEffectPlaysForItsDurationUnlessItLoops) {
  SceneObject& object = engine.CreateObject("Press");
  // The object is inactive while the effect is set up, so playOnEnable can be cleared before
  // activation reads it.
  object.SetActive(false);
  ParticleEffect& effect = object.AddComponent<ParticleEffect>();
  effect.playOnEnable = false;
  effect.duration = 0.5f;
  object.SetActive(true);
  EXPECT_FALSE(effect.IsPlaying());
  effect.Play();
  EXPECT_TRUE(effect.IsPlaying());
  engine.Tick(0.25f);
  EXPECT_TRUE(effect.IsPlaying());
  engine.Tick(0.25f);
  EXPECT_FALSE(effect.IsPlaying()) << "over after half a second";
  effect.loop = true;
  effect.Play();
  engine.Tick(3);
  EXPECT_TRUE(effect.IsPlaying());
  effect.Stop();
  EXPECT_FALSE(effect.IsPlaying());
  EXPECT_EQ(effect.PlayCount(), 2);
  // The second Play came after two ticks of 0.25 s. The 3 s of looping since then count as the
  // same play and leave its start time alone.
  EXPECT_DOUBLE_EQ(effect.LastPlayTime(), 0.5);
}

TEST_F(EffectsTest, AnEffectPlaysOnActivationWhenAskedAndStopsWithItsObject) {
  auto tmpl = SceneObject::CreateDetached("Fire");
  ParticleEffect& authored = tmpl->AddComponent<ParticleEffect>();
  authored.loop = true;
  tmpl->SetActive(false);
  SceneObject& fire = engine.Instantiate(*tmpl);
  ParticleEffect& effect = *fire.GetComponent<ParticleEffect>();
  EXPECT_EQ(effect.PlayCount(), 0) << "inactive: nothing plays";
  fire.SetActive(true);
  EXPECT_TRUE(effect.IsPlaying());
  fire.SetActive(false);
  EXPECT_FALSE(effect.IsPlaying());
  EXPECT_EQ(effect.PlayCount(), 1);
}

TEST_F(EffectsTest, ATrailKeepsRecentPositionsForItsTime) {
  SceneObject& ball = engine.CreateObject("Ball");
  TrailRenderer& trail = ball.AddComponent<TrailRenderer>();
  trail.time = 0.1f;
  for (int i = 0; i < 10; ++i) {
    ball.GetTransform().SetPosition({static_cast<float>(i), 0, 0});
    engine.Tick(0.02f);
  }
  // Frames at 0.02 s steps: the points of the last 0.1 s stay (6, the newest included).
  EXPECT_EQ(trail.PointCount(), 6);
  // The newest point, x = 9, has age 0 and x = 4 is 0.1 s old, just kept; x = 3, at 0.12 s, is
  // gone.
  EXPECT_EQ(trail.Point(0).position.x, 4);
  EXPECT_EQ(trail.Point(trail.PointCount() - 1).position.x, 9);

  engine.Tick(0.02f);  // standing still: no new point, one more ages out
  EXPECT_EQ(trail.PointCount(), 5);
  trail.SetEnabled(false);
  trail.SetEnabled(true);
  EXPECT_EQ(trail.PointCount(), 0) << "a re-enabled trail starts without a streak";
  EXPECT_FLOAT_EQ(trail.ColorAt(0.5f).a, 0.5f);
  EXPECT_FLOAT_EQ(trail.WidthAt(1), trail.endWidth);
}

TEST_F(EffectsTest, ATrailHoldsAtMostItsCapacity) {
  SceneObject& ball = engine.CreateObject("Ball");
  TrailRenderer& trail = ball.AddComponent<TrailRenderer>();
  // Long enough that the capacity, not the age, decides which points are dropped.
  trail.time = 100;
  for (int i = 0; i < TrailRenderer::kCapacity + 10; ++i) {
    ball.GetTransform().SetPosition({static_cast<float>(i), 0, 0});
    engine.Tick(0.02f);
  }
  EXPECT_EQ(trail.PointCount(), TrailRenderer::kCapacity);
  EXPECT_EQ(trail.Point(0).position.x, 10) << "the oldest gave way";

  // Round the ring: points still age out from the oldest one left.
  trail.time = 0.11f;
  // After this tick x = kCapacity + 5 is 0.1 s old and x = kCapacity + 4 is 0.12 s old. The limit
  // of 0.11 s falls between them, so rounding cannot change the count.
  engine.Tick(0.02f);
  EXPECT_EQ(trail.PointCount(), 5);
  EXPECT_EQ(trail.Point(0).position.x, TrailRenderer::kCapacity + 5);
}
