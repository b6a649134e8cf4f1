// The game as a page for phone browsers (`make web`): the content's main scene played at the
// browser's animation frames, drawn through WebGL 2 by the window's scene renderer, fingers and
// the mouse turned into the engine's taps, and the preference file kept in the browser's storage
// (the page mounts it at /save and loads it before main runs; see shell.html).

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameRun.h"
#include "app/web/WebFeedback.h"
#include "app/web/WebPage.h"
#include "app/window/SceneRenderer.h"
#include "game/ui/UIController.h"
#include "game/ui/UpgradeButton.h"
#include "platform/camera/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Font.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

// The page's own functions (shell.html): messages on the page and the storage sync.
EM_JS(void, kc_page_show_error, (const char* text), { Module.kcShowError(UTF8ToString(text)); });
EM_JS(void, kc_page_started, (), { Module.kcStarted(); });
EM_JS(void, kc_page_sync_saves, (), { Module.kcSyncSaves(); });
EM_JS(void, kc_page_recording_stored, (), { Module.kcRecordingStored(); });
// Where the canvas sits on the page (inside the safe area), in CSS pixels.
EM_JS(double, kc_page_canvas_left, (), { return Module.canvas.getBoundingClientRect().left; });
EM_JS(double, kc_page_canvas_top, (), { return Module.canvas.getBoundingClientRect().top; });

namespace app {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kContentDir = "/content";
constexpr const char* kPrefsFile = "/save/prefs.sqlite";
// Packed beside the content by the build; the built-in stroke font when it is missing.
const std::filesystem::path kFontCandidates[] = {"/fonts/DejaVuSans.ttf"};
// The most real time one animation frame makes up for: a tab in the background gets no frames,
// and coming back must not bring a burst of ticks.
constexpr double kMaxDelta = 0.1;
// Every tick is one step of this length, so that the page's recording replays on the desktop.
constexpr int kFps = 60;
// The page's recording of this session, in the browser's storage with the saves; the one of the
// session before is kept beside it.
constexpr const char* kRecordingFile = "/save/recording.kcrec";
constexpr const char* kPreviousRecordingFile = "/save/previous-recording.kcrec";
// A replay needs the whole session from its start, so the recording keeps the first half hour
// of each session (a reload starts a new one) and is stored every ten game seconds.
constexpr int64_t kRecordingFrames = int64_t{30} * 60 * kFps;
constexpr int64_t kStoreEveryFrames = 10 * kFps;

// The last frames' times, for the page's counters.
class FrameCounters {
 public:
  static constexpr int kFrames = 120;
  void Add(double intervalMs, double workMs) {
    intervals_[next_] = intervalMs;
    work_[next_] = workMs;
    next_ = (next_ + 1) % kFrames;
    if (count_ < kFrames) ++count_;
    ++total_;
    intervalSum_ += intervalMs;
    workSum_ += workMs;
  }
  double MeanInterval() const { return Mean(intervals_); }
  double MaxInterval() const { return Max(intervals_); }
  double MeanWork() const { return Mean(work_); }
  double MaxWork() const { return Max(work_); }
  long long Total() const { return total_; }
  /// Sums over every frame so far, so that a reader can average over any stretch of its own.
  double IntervalSum() const { return intervalSum_; }
  double WorkSum() const { return workSum_; }

 private:
  double Mean(const double (&values)[kFrames]) const {
    double sum = 0;
    for (int i = 0; i < count_; ++i) sum += values[i];
    return count_ > 0 ? sum / count_ : 0;
  }
  double Max(const double (&values)[kFrames]) const {
    double most = 0;
    for (int i = 0; i < count_; ++i) most = std::max(most, values[i]);
    return most;
  }
  double intervals_[kFrames] = {};
  double work_[kFrames] = {};
  int next_ = 0;
  int count_ = 0;
  long long total_ = 0;
  double intervalSum_ = 0;
  double workSum_ = 0;
};

class WebGame;

// The engine's drawing stage hands the frame to the page. Made after the UI system, so the UI
// layout of the frame is done when it draws.
class PageDrawStage : public engine::EngineSystem {
 public:
  explicit PageDrawStage(engine::Engine& engine) : engine_(engine) {}
  void Draw() override;
  WebGame* game = nullptr;

 private:
  engine::Engine& engine_;
};

class WebGame {
 public:
  WebGame() {
    options_.contentDir = kContentDir;
    options_.prefsFile = kPrefsFile;
    options_.player = PlayerKind::Idle;  // the player's fingers play
    options_.fps = kFps;
    options_.record = true;
    options_.recordFrameLimit = kRecordingFrames;
  }

  /// Opens the store, the WebGL 2 context and the content; false with a message in `error`.
  bool Start(std::string& error) {
    std::error_code ignored;  // none yet: a first visit
    std::filesystem::rename(kRecordingFile, kPreviousRecordingFile, ignored);
    prefs_ = engine::PreferenceStore::Open(kPrefsFile);
    engine::PreferenceStore::SetActive(prefs_.get());
    // Opening may have moved a damaged file aside or made a new one: keep that in storage too.
    syncedCommits_ = prefs_->CommitCount();
    kc_page_sync_saves();

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.depth = EM_TRUE;
    // Phones draw at device pixels, where edges are fine without multisampling's cost.
    attributes.antialias = EM_FALSE;
    context_ = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context_ <= 0) {
      error = "This browser cannot draw the game: it offers no WebGL 2.";
      return false;
    }
    emscripten_webgl_make_context_current(context_);
    font_ = engine::Font::FirstAvailable(kFontCandidates);
    if (!scene_.Init(*font_, error)) return false;
    engine::Log::Info(engine::Format("Page: WebGL 2, labels in font {0}", font_->Source()));

    run_ = std::make_unique<GameRun>(options_);
    if (!run_->Start(error)) return false;
    engine::Engine& engine = run_->Engine();
    engine.System<PageDrawStage>().game = this;
    feedback_.Attach(engine);
    ResizeCanvas();

    emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, &WebGame::OnTouchStart);
    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, &WebGame::OnMouseDown);
    emscripten_set_mousemove_callback(kCanvas, this, EM_FALSE, &WebGame::OnMouseMove);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebGame::OnVisibilityChange);
    lastFrameMs_ = emscripten_get_now();
    return true;
  }

  /// One animation frame: the canvas follows the page's size, the engine ticks and draws, and a
  /// save made in the frame is synced to the browser's storage.
  void Frame() {
    const double now = emscripten_get_now();
    const double intervalMs = now - lastFrameMs_;
    lastFrameMs_ = now;
    ResizeCanvas();
    // Fixed steps, as many as the real time allows; an interval within a little of one step
    // counts as one, so a display of that rate ticks once a frame.
    constexpr double kStep = 1.0 / kFps;
    double real = intervalMs / 1000.0;
    if (std::abs(real - kStep) < kStep * 0.1) real = kStep;
    owed_ = std::min(owed_ + real, kMaxDelta);
    for (; owed_ >= kStep; owed_ -= kStep) {
      run_->Frame(1.0f / static_cast<float>(kFps));
      if (run_->Engine().FrameCount() % kStoreEveryFrames == 0) StoreRecording();
    }
    feedback_.AfterFrame(run_->Engine());
    if (prefs_->CommitCount() != syncedCommits_) {
      syncedCommits_ = prefs_->CommitCount();
      WriteRecording();  // stored with the save: a lost level's recording is there when its save is
      kc_page_sync_saves();
    }
    counters_.Add(intervalMs, emscripten_get_now() - now);
    if (counters_.Total() == 1) kc_page_started();
  }

  /// Draws the frame (the drawing stage calls it).
  void Render(engine::Engine& engine) {
    scene_.Draw(engine, width_, height_);
    scene_.FlushUi();
  }

  /// What the page shows and counts, as JSON, for tests and the curious (Module.kcState()).
  const std::string& StateJson();

  /// The recording of this session so far, with its ending as of now.
  const std::string& RecordingText() {
    recording_ = run_->RecordingText();
    return recording_;
  }
  /// Writes the recording into the storage folder; false when it could not be written.
  bool WriteRecording() {
    const std::string& text = RecordingText();
    std::FILE* file = std::fopen(kRecordingFile, "wb");
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
  }
  /// Writes the recording and syncs it to the browser's storage.
  void StoreRecording() {
    if (WriteRecording()) kc_page_recording_stored();
  }
  /// Ends the recording here: what comes next is not an input a replay could repeat.
  void EndRecording() {
    std::string error;
    run_->FinishRecording(error);
    StoreRecording();
  }

 private:
  void ResizeCanvas() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    cssWidth_ = cssWidth > 0 ? cssWidth : 1;
    cssHeight_ = cssHeight > 0 ? cssHeight : 1;
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    emscripten_set_canvas_element_size(kCanvas, width, height);
    scene_.SetPixelDensity(static_cast<float>(ratio));
    engine::Screen::SetSize(run_->Engine(), width, height);
  }

  /// A point on the canvas in CSS pixels from its top-left corner, as the engine's pixels from
  /// the bottom-left.
  engine::Vector2 ToPixels(double x, double y) const {
    return {static_cast<float>(x * width_ / cssWidth_), static_cast<float>(height_ - y * height_ / cssHeight_)};
  }
  /// The engine's pixel position as CSS pixels of the page (where a finger would tap it).
  engine::Vector2 ToCss(const engine::Vector2& p) const {
    return {static_cast<float>(canvasLeft_ + p.x * cssWidth_ / width_),
            static_cast<float>(canvasTop_ + (height_ - p.y) * cssHeight_ / height_)};
  }

  // Hidden (a call, another app in front): the game clock stops with the frames (the page syncs
  // the save as it hides). Shown again, play goes on from where it stopped, without a step for
  // the time away.
  static EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
    auto& game = *static_cast<WebGame*>(data);
    if (event->hidden == game.paused_) return EM_FALSE;
    game.paused_ = event->hidden;
    if (game.paused_) {
      emscripten_pause_main_loop();
    } else {
      game.lastFrameMs_ = emscripten_get_now();
      emscripten_resume_main_loop();
    }
    return EM_FALSE;
  }

  // A finger going down is a tap, as a click is on the desktop. Handled, so the browser neither
  // scrolls, zooms nor sends the mouse events it would make of the touch.
  static EM_BOOL OnTouchStart(int, const EmscriptenTouchEvent* event, void* data) {
    auto& game = *static_cast<WebGame*>(data);
    engine::Input& input = game.run_->Engine().System<engine::Input>();
    for (int i = 0; i < event->numTouches; ++i) {
      const EmscriptenTouchPoint& touch = event->touches[i];
      if (!touch.isChanged) continue;
      engine::Vector2 p = game.ToPixels(touch.targetX, touch.targetY);
      input.InjectTap(p.x, p.y);
    }
    return EM_TRUE;
  }
  static EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* event, void* data) {
    if (event->button != 0) return EM_FALSE;
    auto& game = *static_cast<WebGame*>(data);
    engine::Vector2 p = game.ToPixels(event->targetX, event->targetY);
    game.run_->Engine().System<engine::Input>().InjectTap(p.x, p.y);
    return EM_TRUE;
  }
  static EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void* data) {
    auto& game = *static_cast<WebGame*>(data);
    engine::Vector2 p = game.ToPixels(event->targetX, event->targetY);
    game.run_->Engine().System<engine::Input>().InjectPointerPosition(p.x, p.y);
    return EM_FALSE;
  }

  std::string ButtonJson(const char* name, UpgradeButton* upgrade);

  RunOptions options_;
  std::unique_ptr<engine::PreferenceStore> prefs_;
  uint64_t syncedCommits_ = 0;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  std::unique_ptr<engine::Font> font_;
  SceneRenderer scene_;
  WebFeedback feedback_;          // before the run: the engine holds it as its audio output
  std::unique_ptr<GameRun> run_;  // after the renderer: its scene goes first
  int width_ = 0, height_ = 0;
  double cssWidth_ = 1, cssHeight_ = 1;
  double canvasLeft_ = 0, canvasTop_ = 0;
  double lastFrameMs_ = 0;
  double owed_ = 0;  // real seconds not yet ticked
  bool paused_ = false;
  FrameCounters counters_;
  std::string recording_;
  std::string state_;
};

void PageDrawStage::Draw() {
  if (game) game->Render(engine_);
}

std::string WebGame::ButtonJson(const char* name, UpgradeButton* upgrade) {
  engine::UiRect* rect = upgrade ? upgrade->GetComponent<engine::UiRect>() : nullptr;
  const engine::UiButton* button = upgrade ? upgrade->GetComponent<engine::UiButton>() : nullptr;
  if (!rect || !button) return engine::Format("\"{0}\": null", name);
  engine::Vector2 centre = ToCss(rect->ScreenRect().Center());
  return engine::Format("\"{0}\": {{\"x\": {1}, \"y\": {2}, \"tappable\": {3}, \"cost\": {4}}}", name, centre.x,
                        centre.y, button->AcceptsTaps() ? "true" : "false", upgrade->CurrentUpgradeGoldCost());
}

const std::string& WebGame::StateJson() {
  canvasLeft_ = kc_page_canvas_left();
  canvasTop_ = kc_page_canvas_top();
  RunSummary summary;
  run_->Fill(summary);
  UIController* hud = run_->Engine().ActiveScene().FindFirstActive<UIController>();
  std::string buttons = "\"force\": null, \"accuracy\": null, \"partner\": null";
  std::string tapArea = "null", nextLevel = "null";
  if (hud) {
    buttons = ButtonJson("force", hud->upgradePanel.upgradeForceButton.Get()) + ", " +
              ButtonJson("accuracy", hud->upgradePanel.upgradeAccuracyButton.Get()) + ", " +
              ButtonJson("partner", hud->upgradePanel.upgradePartnerButton.Get());
    if (engine::UiRect* area = hud->levelPanel.tapArea.Get()) {
      engine::Vector2 centre = ToCss(area->ScreenRect().Center());
      tapArea = engine::Format("{{\"x\": {0}, \"y\": {1}}}", centre.x, centre.y);
    }
    // The win panel's button, while it takes taps.
    engine::UiButton* next = hud->winPanel.winButton.Get();
    engine::UiRect* nextRect = next ? next->GetComponent<engine::UiRect>() : nullptr;
    if (nextRect && next->AcceptsTaps() &&
        run_->Engine().System<engine::UiSystem>().ButtonAt(nextRect->ScreenRect().Center()) == next) {
      engine::Vector2 centre = ToCss(nextRect->ScreenRect().Center());
      nextLevel = engine::Format("{{\"x\": {0}, \"y\": {1}}}", centre.x, centre.y);
    }
  }
  state_ = engine::Format(
      "{{\"gameTime\": {0}, \"levelsWon\": {1}, \"goals\": {2}, \"misses\": {3}, \"gold\": {4}, "
      "\"levelIndex\": {5}, \"forceLevel\": {6}, \"accuracyLevel\": {7}, \"partnerLevel\": {8}, "
      "\"ballsInFlight\": {9}, \"saves\": {24}, \"persistent\": {10}, \"commits\": {11}, \"width\": {12}, \"height\": "
      "{13}, "
      "\"frames\": {14}, \"frameMs\": {15}, \"frameMsMax\": {16}, \"workMs\": {17}, \"workMsMax\": {18}, "
      "\"frameMsSum\": {19}, \"workMsSum\": {20}, \"tapArea\": {21}, \"nextLevel\": {22}, \"buttons\": {{{23}}}, "
      "\"triangles\": {25}, \"drawCalls\": {26}, \"paused\": {27}}}",
      run_->GameTime(), summary.levelsWon, summary.goals, summary.misses, summary.gold, summary.levelIndex,
      summary.forceLevel, summary.accuracyLevel, summary.partnerLevel, summary.ballsInFlight,
      prefs_->IsPersistent() ? "true" : "false", prefs_->CommitCount(), width_, height_, counters_.Total(),
      counters_.MeanInterval(), counters_.MaxInterval(), counters_.MeanWork(), counters_.MaxWork(),
      counters_.IntervalSum(), counters_.WorkSum(), tapArea, nextLevel, buttons, summary.saves,
      scene_.Counts().triangles, scene_.Counts().drawCalls, paused_ ? "true" : "false");
  return state_;
}

WebGame* g_game = nullptr;  // lives for the page's life: the browser calls into it every frame

void RunFrame() { g_game->Frame(); }

}  // namespace

bool PageRunning() { return g_game != nullptr; }

void EndPageRecording() {
  if (g_game) g_game->EndRecording();
}

}  // namespace app

extern "C" EMSCRIPTEN_KEEPALIVE const char* kc_state() {
  static const std::string none = "null";
  return app::g_game ? app::g_game->StateJson().c_str() : none.c_str();
}

// Writes the session's recording into the storage folder (the page syncs it as it is left).
extern "C" EMSCRIPTEN_KEEPALIVE void kc_write_recording() {
  if (app::g_game) app::g_game->WriteRecording();
}

// The session's recording (the page's debug link downloads it).
extern "C" EMSCRIPTEN_KEEPALIVE const char* kc_recording() {
  static const std::string none;
  return app::g_game ? app::g_game->RecordingText().c_str() : none.c_str();
}

int main() {
  engine::Log::SetEchoToStderr(true);
  auto* game = new app::WebGame();
  std::string error;
  if (!game->Start(error)) {
    engine::Log::Error("kickchain page: " + error);
    kc_page_show_error(error.c_str());
    return 1;
  }
  app::g_game = game;
  emscripten_set_main_loop(app::RunFrame, 0, false);  // 0: at the browser's animation frames
  return 0;
}
