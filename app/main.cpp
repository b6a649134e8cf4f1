// kickchain: run (headless), play (window), validate (content check).

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ReplayCommand.h"
#include "app/RunCommand.h"
#include "app/RunOptions.h"
#include "app/SchemaCommand.h"
#include "app/ValidateCommand.h"
#include "app/balance/BalanceCommand.h"
#include "app/balance/Comparison.h"
#include "app/window/RunWindow.h"
#include "platform/content/ContentOverride.h"
#include "platform/content/detail/ContentText.h"
#include "platform/core/Format.h"

namespace {

// Returned from main when the command line is refused, whether by CLI11, by the parsers here or by
// a missing argument. It differs from the 1 that play returns in a build without a window, so a
// script can tell a mistyped command from one this build cannot run.
constexpr int kExitBadInput = 2;

// A number as written on the command line, read before the option's own conversion so that
// every refusal names the value as given (not a conversion failure or a bound of 300 digits).
bool ReadNumber(const std::string& text, double& value) {
  // strtod leaves `end` at the first character it did not use, so the text counts as a number only
  // when `end` reaches its last character. "60s" stops at the s and is refused; "1e999" does pass,
  // as infinity, and is left to the range tests of the callers.
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

// A whole number from `low` to `high`, in any form strtod reads (1e3, 60.0): given to the option's
// own conversion in digits, so that it takes every form this accepts. Added with transform(),
// which keeps the rewritten text (check() would drop it).
CLI::Validator WholeNumber(int64_t low, int64_t high) {
  // The lambda follows CLI11's convention for validators: an empty string means accepted, anything
  // else is the message shown. It captures the bounds by value because the validator outlives this
  // call.
  return CLI::Validator(
      [low, high](std::string& text) {
        double value = 0;
        // The range is tested before the cast further down, since turning a double outside int64_t
        // into an integer is undefined. Writing it as a negated "inside" makes NaN fail too, as
        // both comparisons are false for it.
        if (!ReadNumber(text, value) || !(value >= static_cast<double>(low) && value <= static_cast<double>(high)) ||
            value != std::trunc(value))
          return "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", got \"" +
                 text + "\"";
        // Rewrites the argument itself: "1e3" becomes "1000" and "60.0" becomes "60", which an
        // integer option can then convert.
        text = std::to_string(static_cast<int64_t>(value));
        return std::string();
      },
      "INT in [" + std::to_string(low) + ", " + std::to_string(high) + "]");
}

// A number of `what` from `low` to `high` (NaN and infinities are outside every range).
CLI::Validator NumberIn(double low, double high, const std::string& what) {
  // Built once, outside the lambda, and copied into it, so the refusal quotes the same bounds that
  // are tested.
  const std::string range = engine::Format("from {0} to {1}", low, high);
  return CLI::Validator(
      [low, high, what, range](std::string& text) {
        double value = 0;
        // Leaves `text` as typed, unlike WholeNumber, so check() is enough to attach this one. The
        // negated test refuses NaN, for which `value >= low && value <= high` is false.
        if (!ReadNumber(text, value) || !(value >= low && value <= high))
          return "expected " + what + " " + range + ", got \"" + text + "\"";
        return std::string();
      },
      engine::Format("{0} in [{1}, {2}]", what, low, high));
}

// Seconds of a habit of the automatic player: 0 or more, finite.
const CLI::Validator kHabitSeconds = NumberIn(0, app::kMaxGameSeconds, "a number of seconds");

// Game seconds of a run or of a moment in it: a finite number, above 0 (or from 0 when
// `fromZero`), at most kMaxGameSeconds. NaN and infinities are refused before any conversion.
CLI::Validator GameSeconds(bool fromZero) {
  return CLI::Validator(
      [fromZero](std::string& text) {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // The only difference between the two forms is zero: a tap at 0 is a moment in the game,
        // but a run of 0 seconds is refused. NaN fails either comparison and so ends up refused.
        const bool inRange = fromZero ? value >= 0 : value > 0;
        if (text.empty() || end != text.c_str() + text.size() || !inRange || !(value <= app::kMaxGameSeconds))
          return std::string("expected a number of game seconds ") + (fromZero ? "from 0" : "above 0") +
                 " up to 1e9, got \"" + text + "\"";
        return std::string();
      },
      fromZero ? "0<=SECONDS<=1e9" : "0<SECONDS<=1e9");
}

// A preference file's name: --prefs '' would quietly mean the user's own save.
const CLI::Validator kFileName(
    [](std::string& text) {
      // Runs only when the option is given, so leaving out --prefs still keeps the default while
      // an explicit empty name is stopped.
      return text.empty() ? std::string("expected a file name, got an empty one") : std::string();
    },
    "FILE");

// The automatic player's kind and habits, shared by run and balance.
void AddPlayerOptions(CLI::App& command, app::RunOptions& options, std::string& player) {
  // The choice stays text because "both" is no single player kind; each command turns it into a
  // PlayerKind after the parse. `player` must already hold its default here, since
  // capture_default_str copies the current value into the help. CLI11 also keeps references to
  // `options` and `player`, so both must live until parsing is done.
  command
      .add_option("--player", player,
                  "automatic player: auto (taps, buys upgrades) or idle; for balance also both (the idle "
                  "player's sweep on the same page)")
      ->check(CLI::IsMember({"auto", "idle", "both"}))
      ->capture_default_str();
  command
      .add_option("--player-tap-interval", options.habits.pitchTapInterval,
                  "automatic player: seconds between two taps on the pitch")
      ->check(kHabitSeconds)
      ->capture_default_str();
  command
      .add_option("--player-upgrade-interval", options.habits.upgradeTapInterval,
                  "automatic player: seconds between two upgrade purchases")
      ->check(kHabitSeconds)
      ->capture_default_str();
  command
      .add_option("--player-reaction", options.habits.winReactionTime,
                  "automatic player: seconds from the win panel showing to tapping its next-level button")
      ->check(kHabitSeconds)
      ->capture_default_str();
}

// What `run` and `play` both take: the game played, how it starts, who plays and what inputs
// come at which game times; parsed into `options` by FinishGameOptions.
struct GameArguments {
  // The --call texts in the order typed, not yet checked: they are parsed only after CLI11 has
  // finished.
  std::vector<std::string> calls;
  // The --key texts, handled the same way as the calls.
  std::vector<std::string> keys;
  // "auto", "idle" or "both"; main sets the default before the options are added, "auto" for run
  // and "idle" for play.
  std::string player;
};

// Attaches the shared options to one command, writing into that command's own `options` and
// `arguments`. Settings that are plain values go straight into `options`; the timed calls, the
// timed keys and the player pass through `arguments` and need FinishGameOptions afterwards.
void AddGameOptions(CLI::App& command, app::RunOptions& options, GameArguments& arguments) {
  command.add_option("--content", options.contentDir, "content folder (scenes/, templates/, assets/)")
      ->capture_default_str();
  command.add_option("--scene", options.scene, "scene to play: the name of a file under scenes/ (main, prototype)")
      ->capture_default_str();
  command
      .add_option("--prefs", options.prefsFile,
                  "preference file (default: kickchain/prefs.sqlite under the user's data directory)")
      ->check(kFileName);
  command.add_flag("--fresh", options.fresh, "play from an empty store kept in memory: no save is read or written");
  // transform() rather than check(), so a seed typed as 1e6 reaches the integer conversion as
  // 1000000. The upper bound keeps it within 32 unsigned bits.
  command.add_option("--seed", options.seed, "seed of the engine's random source")
      ->transform(WholeNumber(0, UINT32_MAX))
      ->capture_default_str();
  AddPlayerOptions(command, options, arguments.player);
  // Repeating the option appends to the list, and 0 is accepted, so a tap can come at the very
  // start.
  command.add_option("--tap", options.taps, "a pointer tap at the screen centre at this game time (repeatable)")
      ->check(GameSeconds(true));
  command.add_option("--key", arguments.keys, "press a key at a game time: TIME:KEY, such as 2.5:Space (repeatable)");
  command.add_option("--call", arguments.calls,
                     "run a designer button at a game time: TIME:OBJECT:Component.Operation (repeatable)");
  command.add_option("--record", options.recordFile,
                     "write a recording of the play to this file (kickchain replay plays it again)");
}

// Adds what only the headless run needs on top of the shared game options: a length, a frame rate
// and how much to print.
void AddRunOptions(CLI::App& run, app::RunOptions& options, GameArguments& arguments) {
  AddGameOptions(run, options, arguments);
  run.add_option("--seconds", options.seconds, "game seconds to play")
      ->check(GameSeconds(false))
      ->capture_default_str();
  run.add_option("--fps", options.fps, "frames per game second")
      ->transform(WholeNumber(1, 1000))
      ->capture_default_str();
  run.add_flag("--quiet", options.quiet, "print only the summary");
  run.add_flag("--trace", options.trace,
               "print every bus and stats event, wired call and effect change with its game time");
}

// Turns the arguments CLI11 left as text into `options`; false after printing what is wrong.
bool FinishGameOptions(const char* command, const GameArguments& arguments, app::RunOptions& options) {
  // The option's own check lets "both" through because balance shares it, so the commands that
  // play one game refuse it here.
  if (arguments.player == "both") {
    std::fprintf(stderr, "kickchain %s: --player both is for balance: a game has one player, auto or idle\n", command);
    return false;
  }
  // "both" is already gone, so anything other than "idle" can only be "auto".
  options.player = arguments.player == "idle" ? app::PlayerKind::Idle : app::PlayerKind::Auto;
  std::string error;
  for (const std::string& text : arguments.calls) {
    app::TimedCall call;
    // Stops at the first bad call and leaves its message in `error`. The calls before it are
    // already in `options`, which does no harm because the caller gives up when this returns
    // false.
    if (!app::ParseTimedCall(text, call, error)) break;
    options.calls.push_back(call);
  }
  for (const std::string& text : arguments.keys) {
    app::TimedKey key;
    // `error` is tested first, so after a bad --call no key is parsed and the message printed is
    // still the call's.
    if (!error.empty() || !app::ParseTimedKey(text, key, error)) break;
    options.keys.push_back(key);
  }
  if (error.empty()) return true;
  std::fprintf(stderr, "kickchain %s: %s\n", command, error.c_str());
  return false;
}

// `balance`: the sweep's size and shards, and how each play runs.
void AddBalanceOptions(CLI::App& balance, app::balance::BalanceOptions& options, std::string& player) {
  // Used by both balance and balance compare, each with its own `options`, so a new sweep option
  // added here appears in both.
  balance.add_option("--runs", options.runs, "number of plays, seeds --seed-from onwards")
      ->transform(WholeNumber(1, 1000000))
      ->capture_default_str();
  balance.add_option("--seconds", options.play.seconds, "game seconds each play lasts")
      ->check(NumberIn(1, 1e7, "a number of game seconds"))
      ->capture_default_str();
  // No default is captured here, so the help text itself says what happens when the option is left
  // out.
  balance.add_option("--jobs", options.jobs, "plays at once (default: one per core)")->transform(WholeNumber(1, 4096));
  balance.add_option("--seed-from", options.seedFrom, "seed of the first play")
      ->transform(WholeNumber(0, UINT32_MAX))
      ->capture_default_str();
  balance.add_option("--content", options.play.contentDir, "content folder")->capture_default_str();
  balance.add_option("--fps", options.play.fps, "frames per game second")
      ->transform(WholeNumber(1, 1000))
      ->capture_default_str();
  // The lower bound of 0.1 keeps out zero and negative intervals, which would never move the
  // sampling forward.
  balance.add_option("--gold-sample-interval", options.goldSampleInterval, "game seconds between gold samples")
      ->check(NumberIn(0.1, 3600, "a number of game seconds"))
      ->capture_default_str();
  // Not marked as required here; main tests for an empty folder after the parse and prints its own
  // message.
  balance.add_option("--out", options.outDir, "folder for levels.csv, purchases.csv, summary.json, report.html");
  AddPlayerOptions(balance, options.play, player);
}

// `--set FILE#/json/pointer=VALUE`, repeatable: one authored value replaced for this command.
void AddSetOption(CLI::App& command, std::vector<std::string>& sets) {
  command.add_option("--set", sets,
                     "replace one authored value: FILE#/json/pointer=VALUE, VALUE as JSON, such as "
                     "assets/force.json#/elements/4/price=30 (repeatable)");
}

// The --set arguments of `command` parsed; false after printing the first refusal.
bool ParseOverrides(const char* command, const std::vector<std::string>& sets,
                    std::vector<engine::ContentOverride>& overrides) {
  // Overrides are appended in the order typed. The first refusal ends the loop with the earlier
  // ones already added, so callers must not go on with the list after false.
  for (const std::string& text : sets) {
    engine::ContentOverride override;
    std::string error;
    if (!engine::ParseContentOverride(text, override, error)) {
      std::fprintf(stderr, "kickchain %s: %s\n", command, error.c_str());
      return false;
    }
    overrides.push_back(std::move(override));
  }
  return true;
}

// Refuses a first word that names none of `cli`'s commands, naming the closest command and all of
// them (CLI11 would only say that a command is needed); true when it refused.
bool RefuseUnknownCommand(const CLI::App& cli, int argc, char** argv) {
  std::vector<std::string> names;
  // Passing a filter makes CLI11 return the registered commands; without one it returns those
  // already parsed, and nothing is parsed yet. Only direct children are listed, so merge and
  // compare, which belong to balance, are not among the names.
  for (const CLI::App* command : cli.get_subcommands([](const CLI::App*) { return true; }))
    names.push_back(command->get_name());
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // Words starting with a dash are options, so `kickchain --help` gets through to CLI11
    // untouched.
    if (word.empty() || word.front() == '-') continue;
    // The first plain word settles it: in `kickchain replay game.rec`, "replay" is known and the
    // file name is never looked at.
    if (std::find(names.begin(), names.end(), word) != names.end()) return false;
    const std::string guess = engine::content_detail::Suggest(word, names);
    std::fprintf(stderr, "kickchain: unknown command \"%s\"%s; the commands: %s (kickchain --help tells more)\n",
                 word.c_str(), guess.empty() ? "" : (" (did you mean \"" + guess + "\"?)").c_str(),
                 engine::content_detail::Join(names).c_str());
    return true;
  }
  return false;
}

}  // namespace

// Builds the tree of commands with options bound to the locals below, parses once, then runs the
// one command that was given. Those locals must stay in scope until the parse is over, because
// CLI11 writes through references to them. Text arguments are finished inside each command's
// branch, so a command never complains about another's.
int main(int argc, char** argv) {
  CLI::App cli{"kickchain: a casual football game, its engine and its content"};
  cli.require_subcommand(1);

  app::RunOptions runOptions;
  GameArguments runArguments{{}, {}, "auto"};
  CLI::App* run = cli.add_subcommand("run", "play the content headless and print a summary");
  AddRunOptions(*run, runOptions, runArguments);
  std::vector<std::string> runSets, playSets, validateSets, balanceSets;
  AddSetOption(*run, runSets);

  // The window takes run's game options; a person plays it unless --player auto is asked for.
  app::RunOptions playOptions;
  GameArguments playArguments{{}, {}, "idle"};
  app::WindowOptions windowOptions;
  CLI::App* play = cli.add_subcommand("play", "play in a desktop window");
  AddGameOptions(*play, playOptions, playArguments);
  play->add_flag("--demo", windowOptions.demo, "play the content's prototype scene, from nothing and saving nothing");
  play->add_flag("--inspector", windowOptions.inspector, "open the inspector at start (F1 toggles it)");
  // Bounded by INT32_MAX, so the rewritten digits fit a 32-bit signed count.
  play->add_option("--frames", windowOptions.frames, "run this many frames (1/60 s each), then quit")
      ->transform(WholeNumber(1, INT32_MAX));
  play->add_option("--screenshot", windowOptions.screenshotFile, "write a PNG of the last frame (needs --frames)");
  std::string playSize;
  AddSetOption(*play, playSets);
  // Kept as text and split into width and height after the parse; when it is left out, the sizes
  // already in `windowOptions` stand.
  play->add_option("--size", playSize, "window size in pixels, WIDTHxHEIGHT (default 540x960; the screenshot's size)");

  app::ReplayOptions replayOptions;
  CLI::App* replay = cli.add_subcommand("replay", "play a recording again headless and check it plays the same");
  replay->add_option("file", replayOptions.file, "the recording (made with --record, or by the page)")->required();
  replay->add_option("--content", replayOptions.contentDir, "content folder: the content it was recorded with")
      ->capture_default_str();
  replay->add_flag("--log", replayOptions.log, "print the game's log while it replays");

  std::string validateContent = "content";
  CLI::App* validate = cli.add_subcommand("validate", "check the content and print what it holds");
  validate->add_option("--content", validateContent, "content folder")->capture_default_str();
  AddSetOption(*validate, validateSets);

  app::balance::BalanceOptions balanceOptions;
  std::string balancePlayer = "auto";
  CLI::App* balance =
      cli.add_subcommand("balance", "many seeded plays from empty stores: CSV tables, summary.json, report.html");
  AddBalanceOptions(*balance, balanceOptions, balancePlayer);
  AddSetOption(*balance, balanceSets);
  std::vector<std::string> mergeShards;
  std::string mergeOut;
  // A child of balance, not of the top level, so parsing it marks balance as parsed as well; the
  // branches below depend on that.
  CLI::App* merge = balance->add_subcommand("merge", "merge the outputs of shards of one sweep into one report");
  // Both named by the command's own message when missing, with an example.
  merge->add_option("shards", mergeShards, "output folders of the shards")->check(CLI::ExistingDirectory);
  merge->add_option("--out", mergeOut, "folder for the merged output");
  std::string vary;
  balance->add_option("--vary", vary,
                      "play each value of one authored value on the same seeds: FILE#/json/pointer=V1,V2,... "
                      "(writes vary.html and a folder per value under --out)");
  // compare has options of its own, apart from balance's, so its flags belong after the word
  // compare: `balance compare a b --runs 8` sets these.
  app::balance::BalanceOptions compareOptions;
  std::string comparePlayer = "auto";
  std::vector<std::string> compareSides, compareSets;
  CLI::App* compare = balance->add_subcommand(
      "compare", "play two content folders on the same seeds (or read two balance outputs) and set them side by side");
  // expected(2) counts the folders only when some are given, so main tests the count again for a
  // bare `balance compare`.
  compare->add_option("versions", compareSides, "A and B: two content folders, or two folders of balance output")
      ->expected(2)
      ->check(CLI::ExistingDirectory);
  AddBalanceOptions(*compare, compareOptions, comparePlayer);
  AddSetOption(*compare, compareSets);
  CLI::App* types =
      cli.add_subcommand("types", "print every component and asset type content may use: fields, operations, buttons");
  std::string schemaOut;
  CLI::App* schema = cli.add_subcommand("schema", "write the JSON Schema of the content files for editors");
  schema->add_option("--out", schemaOut, "folder for the schema files (content/schema is the one editors read)")
      ->required();

  // Has to come before the parse, which would otherwise answer a mistyped command first with its
  // more general error.
  if (RefuseUnknownCommand(cli, argc, argv)) return kExitBadInput;
  try {
    // Both help requests are thrown as exceptions derived from ParseError, so they are caught
    // ahead of it and keep CLI11's own exit code for help.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    // Called for the message it prints; its return value is dropped so that the exit code is the
    // same for any parse error.
    cli.exit(e);
    return kExitBadInput;
  }

  // An App converts to true when it was parsed, which is how the branches from here on pick the
  // command.
  if (*run) {
    if (!ParseOverrides("run", runSets, runOptions.overrides)) return kExitBadInput;
    if (!FinishGameOptions("run", runArguments, runOptions)) return kExitBadInput;
    return app::RunHeadless(runOptions);
  }
  if (*play) {
    if (!ParseOverrides("play", playSets, playOptions.overrides)) return kExitBadInput;
    std::string error;
    if (!FinishGameOptions("play", playArguments, playOptions)) return kExitBadInput;
    if (!playSize.empty() && !app::ParseWindowSize(playSize, windowOptions.width, windowOptions.height, error)) {
      std::fprintf(stderr, "kickchain play: %s\n", error.c_str());
      return kExitBadInput;
    }
#ifdef KC_HAS_WINDOW
    return app::RunWindow(playOptions, windowOptions);
#else
    // Comes after the argument checks, so a bad argument to play gives the same refusal with or
    // without a window.
    std::fprintf(stderr, "kickchain play: this build has no window (configured with KC_WINDOW=OFF)\n");
    return 1;
#endif
  }
  if (*replay) return app::RunReplay(replayOptions);
  // merge and compare are tested before balance, because balance is true for them too and would
  // otherwise start a plain sweep.
  if (*merge) {
    if (mergeShards.empty() || mergeOut.empty()) {
      std::fprintf(
          stderr,
          "kickchain balance merge: needs %s, such as: kickchain balance merge sweep-1 sweep-2 --out merged "
          "(each folder the --out of one `kickchain balance` of the sweep)\n",
          mergeShards.empty() ? "the output folders of the shards to merge" : "--out DIR, the merged output's folder");
      return kExitBadInput;
    }
    return app::balance::MergeBalance(mergeShards, mergeOut);
  }
  if (*compare) {
    if (compareSides.size() != 2 || compareOptions.outDir.empty()) {
      std::fprintf(stderr,
                   "kickchain balance compare: needs two folders and --out DIR, such as: kickchain balance compare "
                   "content tuned-content --runs 32 --seconds 900 --out compared\n");
      return kExitBadInput;
    }
    if (!ParseOverrides("balance compare", compareSets, compareOptions.play.overrides)) return kExitBadInput;
    // With "both" the main sweep uses Auto and `alsoIdle` asks for the idle one as well; "idle"
    // alone gives Idle with `alsoIdle` false.
    compareOptions.play.player = comparePlayer == "idle" ? app::PlayerKind::Idle : app::PlayerKind::Auto;
    compareOptions.alsoIdle = comparePlayer == "both";
    return app::balance::CompareBalance(compareOptions, compareSides[0], compareSides[1]);
  }
  if (*balance) {
    if (balanceOptions.outDir.empty()) {
      std::fprintf(stderr, "kickchain balance: --out DIR is required\n");
      return kExitBadInput;
    }
    if (!ParseOverrides("balance", balanceSets, balanceOptions.play.overrides)) return kExitBadInput;
    balanceOptions.play.player = balancePlayer == "idle" ? app::PlayerKind::Idle : app::PlayerKind::Auto;
    balanceOptions.alsoIdle = balancePlayer == "both";
    // A --vary argument replaces the plain sweep, after the overrides and the player have been
    // filled in, so both apply to it too.
    if (!vary.empty()) return app::balance::VaryBalance(balanceOptions, vary);
    return app::balance::RunBalance(balanceOptions);
  }
  if (*validate) {
    std::vector<engine::ContentOverride> overrides;
    if (!ParseOverrides("validate", validateSets, overrides)) return kExitBadInput;
    return app::ValidateContentFolder(validateContent, overrides);
  }
  if (*types) return app::PrintTypes();
  if (*schema) return app::WriteSchemas(schemaOut);
  // require_subcommand(1) makes a parse without a command fail earlier, so this is reached only if
  // a command is added above without a branch here.
  return kExitBadInput;
}
