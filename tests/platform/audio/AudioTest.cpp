/*
 * Tests the synthesised sound bank and the per-engine playback counters. The first test measures
 * the samples of each listed sound and compares them with a second synthesis and with the other
 * sounds; the second checks that names and sounds convert both ways. The last sends plays through
 * an engine to a recording output, then mutes it and detaches the output, to show which plays are
 * counted and which are heard.
 */
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Engine.h"

using namespace engine;

namespace {

// An output that keeps what reached it.
class RecordingOutput : public AudioOutput {
 public:
  // Keeps the order of plays, so a test can compare the whole sequence.
  void Play(Sound sound) override { heard.push_back(sound); }
  std::vector<Sound> heard;
};

}  // namespace

TEST(AudioTest, EverySoundIsSynthesisedAudibleBoundedAndTheSameEachTime) {
  const SoundBank bank = SoundBank::Synthesise();
  const SoundBank again = SoundBank::Synthesise();
  for (Sound sound : kAllSounds) {
    SCOPED_TRACE(std::string(SoundName(sound)));
    const std::vector<float>& samples = bank.Samples(sound);
    const double seconds = static_cast<double>(samples.size()) / SoundBank::kSampleRate;
    EXPECT_GE(seconds, 0.02);
    EXPECT_LE(seconds, 2.0);
    float peak = 0;
    double energy = 0;
    bool finite = true;
    for (float s : samples) {
      // Tracked apart from the peak, because std::max(peak, NaN) keeps the old peak and would hide
      // a bad sample.
      finite = finite && std::isfinite(s);
      peak = std::max(peak, std::fabs(s));
      energy += static_cast<double>(s) * s;
    }
    EXPECT_TRUE(finite);
    EXPECT_LE(peak, 1.0f) << "never clips on its own";
    EXPECT_GE(peak, 0.4f) << "loud enough to hear";
    // The root mean square over the whole length, which one loud spike in near silence would not
    // raise enough.
    EXPECT_GT(std::sqrt(energy / static_cast<double>(samples.size())), 0.02) << "more than a blip";
    EXPECT_EQ(samples, again.Samples(sound)) << "made from fixed sequences only";
    EXPECT_LT(std::fabs(samples.back()), 0.05f) << "ends without a click";
    for (Sound other : kAllSounds)
      if (other != sound) {
        EXPECT_NE(samples, bank.Samples(other)) << SoundName(other);
      }
  }
}

TEST(AudioTest, NamesReadBackAndAnUnknownNameIsNone) {
  for (Sound sound : kAllSounds) EXPECT_EQ(SoundNamed(SoundName(sound)), sound);
  EXPECT_EQ(SoundName(Sound::LevelWon), "LevelWon");
  EXPECT_FALSE(SoundNamed("Whistle").has_value());
}

TEST(AudioTest, PlaysAreCountedPerEngineAndAMutedEngineSendsNothing) {
  // Declared outside the block so that it outlives the engine holding its address.
  RecordingOutput output;
  {
    Engine first;
    Audio::SetOutput(first, &output);
    // Without an engine argument the play goes to the current one, here first, and so adds to its
    // Kick count.
    Audio::Play(Sound::Kick);
    Audio::Play(first, Sound::Goal);
    Audio::Play(first, Sound::Kick);
    EXPECT_EQ(Audio::PlayedCount(first, Sound::Kick), 2);
    EXPECT_EQ(Audio::PlayedCount(first, Sound::Goal), 1);
    EXPECT_EQ(Audio::PlayedCount(first), 3);
    EXPECT_EQ(output.heard, (std::vector<Sound>{Sound::Kick, Sound::Goal, Sound::Kick}));

    Audio::SetMuted(first, true);
    Audio::Play(first, Sound::Coins);
    // A muted play goes into MutedCount and leaves the played counts alone.
    EXPECT_EQ(Audio::PlayedCount(first, Sound::Coins), 0);
    EXPECT_EQ(Audio::MutedCount(first), 1);
    EXPECT_EQ(output.heard.size(), 3u) << "muted: the output hears nothing";
    Audio::SetMuted(first, false);
    // A null output detaches the recorder, so its list stays at three while the play is still
    // counted.
    Audio::SetOutput(first, nullptr);
    Audio::Play(first, Sound::Click);
    EXPECT_EQ(Audio::PlayedCount(first, Sound::Click), 1) << "counted without an output too";
    EXPECT_EQ(output.heard.size(), 3u);
  }
  Engine second;
  EXPECT_EQ(Audio::PlayedCount(second), 0) << "a new engine starts from zero";
  EXPECT_FALSE(Audio::Muted(second));
}
