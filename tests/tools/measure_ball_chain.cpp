// Measures the kicker chain of the shipped content: passes per ball, balls that went back to the
// pool with no goal and no miss, kick animations per kicker, and the body's downward speed while
// a pass drives it. Rerun it after a content or physics change and compare.
//
//   measure_ball_chain CONTENT_DIR LEVEL_INDEX PARTNER_LEVEL [FORCE_LEVEL ACCURACY_LEVEL
//                      FIRST_SEED LAST_SEED BALLS INTERVAL]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/BallChainPlay.h"

// Plays the chain once per seed, printing each seed's figures as it goes and the sums at the end.
// Returns 2 when arguments are missing and 0 otherwise; errors in a report are printed and leave
// the exit code at 0.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: %s CONTENT_DIR LEVEL_INDEX PARTNER_LEVEL [FORCE_LEVEL ACCURACY_LEVEL FIRST_SEED LAST_SEED "
                 "BALLS INTERVAL]\n",
                 argv[0]);
    return 2;
  }
  // Optional arguments go by position, so giving BALLS means giving all those before it. Text that
  // does not start with a number makes stoi or stod throw.
  auto arg = [&](int i, const char* fallback) { return std::string(i < argc ? argv[i] : fallback); };
  testing_support::ChainPlaySettings settings;
  settings.contentDir = argv[1];
  settings.levelIndex = std::stoi(arg(2, "0"));
  settings.partnerLevel = std::stoi(arg(3, "0"));
  settings.forceLevel = std::stoi(arg(4, "0"));
  settings.accuracyLevel = std::stoi(arg(5, "0"));
  // The seed range includes both ends: 1 to 1 plays one seed, and a first seed above the last
  // plays none.
  const int firstSeed = std::stoi(arg(6, "1"));
  const int lastSeed = std::stoi(arg(7, "1"));
  settings.balls = std::stoi(arg(8, "100"));
  settings.interval = std::stod(arg(9, "0.5"));

  std::map<int, int> total;
  int balls = 0, vanished = 0, scored = 0, missed = 0, saved = 0, unfinished = 0;
  // Starts at 0 and only falls, so 0.00 in the last line means that no downward speed was
  // recorded.
  float lowestVelocity = 0;
  for (int seed = firstSeed; seed <= lastSeed; ++seed) {
    settings.seed = static_cast<uint32_t>(seed);
    const testing_support::ChainPlayReport report = testing_support::PlayChain(settings);
    for (const std::string& error : report.errors) std::printf("seed %d error: %s\n", seed, error.c_str());
    std::printf("seed %d: P %d, stat level %d, balls %zu, passes:", seed, report.partnerCount, report.statLevel,
                report.roads.size());
    for (const auto& [passes, count] : report.PassHistogram()) {
      // Reads as balls x passes: " 12x3" is 12 balls with 3 passes each.
      std::printf(" %dx%d", count, passes);
      total[passes] += count;
    }
    int fivePlus = 0;
    for (const auto& road : report.roads) {
      // Counts balls with more passes than the partner count, whatever that is: with P 3, a ball
      // with 4 passes counts and one with 3 does not.
      fivePlus += road.passes > report.partnerCount ? 1 : 0;
      lowestVelocity = std::min(lowestVelocity, road.lowestPassVelocityY);
      if (road.vanished)
        std::printf(" [vanished at y %.1f after %d passes, %d shots]", road.lastY, road.passes, road.shots);
    }
    std::printf("; more than P: %d\n  kick animations:", fivePlus);
    for (size_t k = 0; k < report.kickers.size(); ++k)
      std::printf(" kicker %zu Kick %d / KickHead %d;", k, report.kickers[k].kick, report.kickers[k].kickHead);
    std::printf("\n  received at foot / head:");
    for (size_t k = 0; k < report.received.size(); ++k)
      std::printf(" kicker %zu %d / %d;", k, report.received[k].kick, report.received[k].kickHead);
    std::printf("\n");
    balls += static_cast<int>(report.roads.size());
    // The member pointer picks which flag of the balls' roads is tallied.
    vanished += report.Count(&testing_support::BallRoad::vanished);
    scored += report.Count(&testing_support::BallRoad::scored);
    missed += report.Count(&testing_support::BallRoad::missed);
    saved += report.Count(&testing_support::BallRoad::saved);
    unfinished += report.Count(&testing_support::BallRoad::unfinished);
  }
  std::printf("all seeds: balls %d, goals %d, misses %d, saves %d, vanished %d, unfinished %d, passes:", balls, scored,
              missed, saved, vanished, unfinished);
  // Same balls x passes form as the seed lines, summed over all seeds.
  for (const auto& [passes, count] : total) std::printf(" %dx%d", count, passes);
  std::printf("\nlowest body velocity y while a pass drives the ball: %.2f m/s\n", lowestVelocity);
  return 0;
}
