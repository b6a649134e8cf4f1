// The shipped game's sounds, headless: each game event plays its sound once through the wiring
// the content makes, and the HUD's mute button silences them and is saved.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "game/kicking/BallLoopCounts.h"
#include "game/kicking/KickEvents.h"
#include "game/level/LevelController.h"
#include "game/progress/GameStatsController.h"
#include "game/progress/SavedKeys.h"
#include "game/ui/AudioController.h"
#include "game/ui/UIController.h"
#include "game/ui/UpgradeButton.h"
#include "platform/audio/Audio.h"
#include "platform/core/UniformRandom.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/ShippedContentFixture.h"

using engine::Audio;
using engine::Sound;

namespace {

class SoundTest : public testing_support::ShippedContentFixture {
 protected:
  // A method and not part of the constructor, so that a test can put saved values into the store
  // before the scene loads and reads them.
  void Start() {
    // A fixed seed gives the automatic kicks the same random numbers in each run.
    engine::UniformRandom::Seed(3);
    engine.System<engine::UiSystem>();
    ASSERT_TRUE(LoadMainScene());
    // The kicks are counted from the game's own event, which gives a number to hold against the
    // sounds played.
    KickEvents::Current().OnKick.Subscribe(
        StatCallback<KickKind, const engine::SceneObject&>::Bind<&SoundTest::CountKick>(*this));
  }
  void Play(double seconds) {
    for (double end = engine.GameTime() + seconds; engine.GameTime() < end;) engine.Tick(kFrame);
  }
  UIController& Hud() { return *engine.ActiveScene().FindFirstActive<UIController>(); }
  void TapOn(engine::Component& component) {
    engine.System<engine::UiSystem>().Tap(component.GetComponent<engine::UiRect>()->ScreenRect().Center());
    // The frame lets the effects of the tap take place before the caller looks.
    engine.Tick(kFrame);
  }
  engine::UiButton& MuteButton() { return *AudioController::Instance()->muteButton; }
  /// Every sound's count of plays, by name.
  std::map<std::string, int> Played() {
    // Sounds that never played are entered too, with 0, so comparing two of these maps also
    // catches a sound that should have stayed silent.
    std::map<std::string, int> played;
    for (Sound sound : engine::kAllSounds)
      played[std::string(engine::SoundName(sound))] = Audio::PlayedCount(engine, sound);
    return played;
  }
  void CountKick(KickKind, const engine::SceneObject&) { ++kicks; }

  int kicks = 0;
};

}  // namespace

TEST_F(SoundTest, EveryGameEventPlaysItsOwnSoundOnce) {
  Start();
  engine.Tick(kFrame);                                                   // the level is made on the first frame
  // Keeps the goals of the next 60 s from winning the level, which would add a sound and change
  // the scene too early.
  LevelController::Instance()->CurrentLevel()->scoreRequirement = 1000;  // won below, by hand
  Play(60);  // the automatic kicks: passes, shots, goals and misses
  const BallLoopCounts balls = BallLoopCounts::Current();
  ASSERT_GT(kicks, 0);
  ASSERT_GT(balls.goals, 0);
  ASSERT_GT(balls.misses, 0);
  std::map<std::string, int> played = Played();
  EXPECT_EQ(played["Kick"], kicks) << "a kick for every pass and shot";
  EXPECT_EQ(played["Goal"], balls.goals);
  EXPECT_EQ(played["Miss"], balls.misses);
  EXPECT_GE(played["Coins"], 1) << "the coins of a goal reached the gold counter";
  // Coins fly for a while before they sound, so some goals may still be waiting for theirs when
  // the minute ends.
  EXPECT_LE(played["Coins"], balls.goals);
  EXPECT_EQ(played["Upgrade"] + played["LevelWon"] + played["Click"], 0);

  // The rest of the level by hand, with the kicks stopped: each step adds exactly its sound.
  engine.ActiveScene().Find("GameSequenceController")->SetActive(false);
  // Sounds that arrived late would upset the exact comparisons of the steps below.
  Play(15);  // the last balls land and their coins arrive
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* sound;
  };
  const Step steps[] = {
      {"an upgrade bought on its button",
       [&] {
         // Gold first, and then a frame, so that the button can be pressed when the tap comes.
         GameStatsController::Instance()->TryChangeGoldCount(1000);
         engine.Tick(kFrame);
         TapOn(*Hud().upgradePanel.upgradeForceButton);
       },
       "Upgrade"},
      {"the level won",
       [&] {
         // Called until it reports the win; the requirement was raised to 1000 above, so this may
         // take many calls.
         while (!LevelController::Instance()->CurrentLevel()->TryWin()) {
         }
         // Gives the win panel time to fade in, since the next step taps its button.
         Play(1);
       },
       "LevelWon"},
      {"the next-level button pressed", [&] { TapOn(*Hud().winPanel.winButton); }, "Click"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Takes the counts before the step and adds one to its sound alone, so a missing, doubled or
    // additional sound fails the comparison.
    std::map<std::string, int> expected = Played();
    ++expected[step.sound];
    step.act();
    EXPECT_EQ(Played(), expected);
  }
  EXPECT_EQ(Audio::MutedCount(engine), 0);
}

TEST_F(SoundTest, TheMuteButtonSilencesEverySoundAndSavesTheChoice) {
  Start();
  Play(3);
  ASSERT_FALSE(Audio::Muted(engine));
  TapOn(MuteButton());
  EXPECT_TRUE(Audio::Muted(engine));
  // The fallback of -1 tells a key that was never written from a saved 0 or 1.
  EXPECT_EQ(store->GetInt(SOUND_MUTED_PREFS_KEY, -1), 1) << "saved at once";
  const int before = Audio::PlayedCount(engine);
  Play(30);
  EXPECT_EQ(Audio::PlayedCount(engine), before) << "nothing reaches the speaker";
  EXPECT_GT(Audio::MutedCount(engine), 0) << "though the game asked for its sounds";
  TapOn(MuteButton());
  EXPECT_FALSE(Audio::Muted(engine));
  EXPECT_EQ(store->GetInt(SOUND_MUTED_PREFS_KEY, -1), 0);
  // One click in total after two taps: the tap that muted the game was not heard, the one that
  // unmuted it was.
  EXPECT_EQ(Audio::PlayedCount(engine, Sound::Click), 1) << "turning the sound on is heard";
}

TEST_F(SoundTest, AGameStartedAfterTheSoundWasTurnedOffStartsSilent) {
  // Written before Start, so the choice is already in the store when the scene loads.
  store->SetInt(SOUND_MUTED_PREFS_KEY, 1);
  Start();
  EXPECT_TRUE(Audio::Muted(engine));
  const engine::RectArea mark = AudioController::Instance()->mutedMark->ScreenRect();
  EXPECT_GT(mark.size.x, 0) << "the mute button shows its stroke";
  // Long enough for the automatic kicks to ask for sounds.
  Play(10);
  EXPECT_EQ(Audio::PlayedCount(engine), 0);
}
