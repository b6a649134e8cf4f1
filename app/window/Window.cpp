#include "app/window/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <array>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "app/GameRun.h"
#include "app/window/Inspector.h"
#include "app/window/KeyMap.h"
#include "app/window/SceneRenderer.h"
#include "app/window/Screenshot.h"
#include "app/window/SdlAudio.h"
#include "platform/audio/Audio.h"
#include "platform/camera/Screen.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/render/Font.h"
#include "platform/ui/UiSystem.h"

namespace app {

namespace {

constexpr engine::Color kPulseFlash{1.0f, 0.75f, 0.1f, 0.9f};
// Content errors over the game: dark red under white text.
constexpr engine::Color kNoticeBackground{0.45f, 0.05f, 0.05f, 0.92f};
constexpr engine::Color kNoticeText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kPulseFlashSeconds = 0.2f;

// The engine's drawing stage hands the frame to the window. Made after the UI system, so the
// UI layout of the frame is done when it draws.
class WindowDrawStage : public engine::EngineSystem {
 public:
  explicit WindowDrawStage(engine::Engine& engine) : engine_(engine) {}
  void Draw() override {
    if (window) window->Render(engine_);
  }
  Window* window = nullptr;

 private:
  engine::Engine& engine_;
};

}  // namespace

struct Window::State {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool sdlStarted = false;
  bool imguiStarted = false;
  bool inspectorOpen = false;
  std::unique_ptr<engine::Font> font;
  std::unique_ptr<SceneRenderer> scene;
  Inspector inspector;
  SdlAudio audio;
  std::array<bool, engine::kKeyCount> keysDown{};
  int refreshRate = 60;
  std::vector<std::string> noticeLines;    // wrapped to the window's width when drawn
  std::vector<std::string> noticeWrapped;  // noticeLines as last wrapped, for this width
  int noticeWrappedWidth = -1;             // -1: not wrapped since the notice changed
};

Window::Window() : state_(std::make_unique<State>()) {}

Window::~Window() {
  State& s = *state_;
  if (s.imguiStarted) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  s.scene.reset();  // GL objects go while the context is still current
  if (s.context) SDL_GL_DeleteContext(s.context);
  if (s.window) SDL_DestroyWindow(s.window);
  s.audio.Close();
  if (s.sdlStarted) SDL_Quit();
}

bool Window::Open(const WindowSettings& settings, std::string& error) {
  State& s = *state_;
  // Without a display SDL would probe every driver (with messages of their own) and fall back
  // to one that draws nowhere, leaving the player in front of nothing. A driver asked for by
  // name (tests, screenshots) is used as asked.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  auto isSet = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
  constexpr const char* kNoDisplay =
      "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set): kickchain run plays without one, "
      "and with SDL_VIDEODRIVER=offscreen play --frames N --screenshot FILE draws without one";
  if (!(chosen && *chosen) && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
    error = kNoDisplay;
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return false;
  }
  s.sdlStarted = true;
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !(chosen && driver == chosen)) {
    error = kNoDisplay;
    return false;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  s.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                              settings.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s.window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  s.context = SDL_GL_CreateContext(s.window);
  if (!s.context) {
    error = std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(s.window, s.context);
  glewExperimental = GL_TRUE;
  // GLEW loads the GL functions first, then looks for a GLX display; on an EGL context (the
  // offscreen and Wayland drivers) that last step fails although GL itself is ready.
  GLenum status = glewInit();
  if ((status != GLEW_OK && status != GLEW_ERROR_NO_GLX_DISPLAY) || !glGenVertexArrays) {
    error = std::string("cannot load OpenGL: ") + reinterpret_cast<const char*>(glewGetErrorString(status));
    return false;
  }
  while (glGetError() != GL_NO_ERROR) {
  }  // glewInit on a core context leaves an error behind

  s.font = engine::Font::FirstAvailable(engine::Font::SystemCandidates());
  engine::Log::Info(engine::Format("Window: OpenGL {0}, labels in font {1}",
                                   reinterpret_cast<const char*>(glGetString(GL_VERSION)), s.font->Source()));
  s.scene = std::make_unique<SceneRenderer>();
  if (!s.scene->Init(*s.font, error)) return false;

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini left in the working folder
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(s.window, s.context);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  s.imguiStarted = true;
  s.inspectorOpen = settings.inspectorOpen;

  std::string audioError;
  if (s.audio.Open(audioError))
    engine::Log::Info(engine::Format("Window: sound through the {0} audio driver", s.audio.DriverName()));
  else
    engine::Log::Info(engine::Format("Window: no sound ({0})", audioError));

  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(s.window, &mode) == 0 && mode.refresh_rate > 0) s.refreshRate = mode.refresh_rate;
  return true;
}

bool Window::Run(engine::Engine& first, const FrameSettings& frames, std::string& error) {
  State& s = *state_;
  engine::Engine* current = &first;
  GameRun* game = frames.game;
  auto attach = [this, &s](engine::Engine& engine) {
    engine.System<engine::UiSystem>();  // before the drawing stage: layout first
    engine.System<WindowDrawStage>().window = this;
    engine::Audio::SetOutput(engine, &s.audio);
  };
  attach(first);
  // Counted runs go as fast as they can; open-ended ones keep to the display.
  SDL_GL_SetSwapInterval(frames.frames > 0 ? 0 : 1);
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  const double frameBudget = 1.0 / s.refreshRate;
  const double step = frames.fixedDelta;
  uint64_t last = SDL_GetPerformanceCounter();
  double owed = 0;  // real time not yet ticked
  bool ok = true;
  for (int frame = 0; frames.frames <= 0 || frame < frames.frames;) {
    if (frames.nextGame) {
      GameRun* next = frames.nextGame();
      if (!next) break;
      if (next != game) {  // the one before may be gone already: nothing of it is touched
        s.inspector.Hide();
        s.keysDown.fill(false);
        game = next;
        current = &next->Engine();
        attach(*current);
      }
    }
    engine::Engine& engine = *current;
    if (!PumpEvents(engine)) break;
    s.inspector.ApplyPending([&game](engine::Component& component, const engine::DesignerButton& button) {
      if (game) game->NoteDesignerCall(component.Object().Path(), button.componentType, button.name);
    });
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(s.window, &width, &height);
    if (width > 0 && height > 0) engine::Screen::SetSize(engine, width, height);

    uint64_t now = SDL_GetPerformanceCounter();
    double real = static_cast<double>(now - last) / ticksPerSecond;
    last = now;
    // A display frame within a little of the step counts as one step, so that a display of the
    // step's rate ticks once a frame instead of none and two by turns.
    if (std::abs(real - step) < step * 0.1) real = step;
    owed = std::min(owed + real, static_cast<double>(frames.maxDelta));
    int ticks = 1;
    if (frames.frames <= 0) {
      ticks = static_cast<int>(owed / step);
      owed -= ticks * step;
    }
    for (int tick = 0; tick < ticks; ++tick, ++frame) {
      if (game)
        game->Frame(frames.fixedDelta);
      else
        engine.Tick(frames.fixedDelta);
    }

    if (frame == frames.frames && !frames.screenshotFile.empty())
      ok = WriteScreenshot(frames.screenshotFile, width, height, error);
    if (ticks > 0) SDL_GL_SwapWindow(s.window);
    if (frames.frames <= 0) {
      // Without a working swap interval (some virtual displays) the loop would spin: sleep
      // out the rest of the display's frame.
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
      if (spent < frameBudget * 0.5) SDL_Delay(static_cast<uint32_t>((frameBudget - spent) * 1000.0));
    }
    if (!ok) break;
  }
  current->System<WindowDrawStage>().window = nullptr;
  engine::Audio::SetOutput(*current, nullptr);
  return ok;
}

bool Window::PumpEvents(engine::Engine& engine) {
  State& s = *state_;
  engine::Input& input = engine.System<engine::Input>();
  int windowW = 1, windowH = 1, drawableW = 1, drawableH = 1;
  SDL_GetWindowSize(s.window, &windowW, &windowH);
  SDL_GL_GetDrawableSize(s.window, &drawableW, &drawableH);
  // Mouse positions come in window points from the top; the engine wants pixels from the bottom.
  auto toPixels = [&](int x, int y) {
    float px =
        (static_cast<float>(x) + 0.5f) * static_cast<float>(drawableW) / static_cast<float>(windowW > 0 ? windowW : 1);
    float py =
        (static_cast<float>(y) + 0.5f) * static_cast<float>(drawableH) / static_cast<float>(windowH > 0 ? windowH : 1);
    return engine::Vector2(px, static_cast<float>(drawableH) - py);
  };
  // Clicks on the inspector stay there; judged by where each click is, since a pointer that
  // moves and clicks within one frame would fool the panel's per-frame capture flag.
  auto onPanel = [&](int x, int y) {
    return s.inspectorOpen && s.inspector.Covers(static_cast<float>(x), static_cast<float>(y));
  };
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
      case SDL_QUIT:
        return false;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE && event.window.windowID == SDL_GetWindowID(s.window))
          return false;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && !onPanel(event.button.x, event.button.y)) {
          engine::Vector2 p = toPixels(event.button.x, event.button.y);
          input.InjectTap(p.x, p.y);
        }
        break;
      case SDL_MOUSEMOTION:
        if (!onPanel(event.motion.x, event.motion.y)) {
          engine::Vector2 p = toPixels(event.motion.x, event.motion.y);
          input.InjectPointerPosition(p.x, p.y);
        }
        break;
      case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE) return false;  // Escape closes the window
        [[fallthrough]];
      case SDL_KEYUP:
        HandleKey(engine, event.key.keysym.sym, event.type == SDL_KEYDOWN, event.key.repeat != 0);
        break;
      default:
        break;
    }
  }
  return true;
}

void Window::HandleKey(engine::Engine& engine, int32_t keycode, bool down, bool repeat) {
  State& s = *state_;
  if (keycode == SDLK_F1) {  // the window's own key: the game never sees it
    if (down && !repeat) s.inspectorOpen = !s.inspectorOpen;
    if (!s.inspectorOpen) s.inspector.Hide();
    return;
  }
  engine::Key key = KeyFromSdlKeycode(keycode);
  if (key == engine::Key::None || repeat) return;
  auto& held = s.keysDown[static_cast<size_t>(key)];
  engine::Input& input = engine.System<engine::Input>();
  if (down && !(s.inspectorOpen && ImGui::GetIO().WantCaptureKeyboard)) {
    input.InjectKeyDown(key);
    held = true;
  } else if (!down && held) {  // a key that went down for the game also comes up for it
    input.InjectKeyUp(key);
    held = false;
  }
}

void Window::SimulateClick(int x, int y) {
  State& s = *state_;
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = SDL_GetWindowID(s.window);
  event.motion.x = x;
  event.motion.y = y;
  SDL_PushEvent(&event);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    event = SDL_Event{};
    event.type = type;
    event.button.windowID = SDL_GetWindowID(s.window);
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
  }
}

void Window::SimulateKeyPress(engine::Key key) {
  State& s = *state_;
  SDL_Keycode keycode = SdlKeycodeFromKey(key);
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event{};
    event.type = type;
    event.key.windowID = SDL_GetWindowID(s.window);
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = keycode;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(keycode);
    SDL_PushEvent(&event);
  }
}

int Window::SoundsStarted(engine::Sound sound) const { return state_->audio.StartedCount(sound); }

bool Window::InspectorOpen() const { return state_->inspectorOpen; }

namespace {

// `lines` broken to `maxWidth` pixels at `size`: at the last space that fits, or anywhere in a
// long path; continuation lines are indented.
void WrapNotice(const std::vector<std::string>& lines, const engine::Font& font, float size, float maxWidth,
                std::vector<std::string>& wrapped) {
  wrapped.clear();
  for (const std::string& line : lines) {
    std::string rest = line;
    while (font.LineWidth(rest, size) > maxWidth && rest.size() > 1) {
      size_t cut = rest.size() - 1;
      while (cut > 1 && font.LineWidth(std::string_view(rest).substr(0, cut), size) > maxWidth) --cut;
      const size_t space = rest.rfind(' ', cut);
      if (space != std::string::npos && space > cut / 2) cut = space;
      wrapped.push_back(rest.substr(0, cut));
      rest = "  " + rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
    }
    wrapped.push_back(rest);
  }
}

}  // namespace

void Window::SetNotice(std::string text) {
  std::vector<std::string>& lines = state_->noticeLines;
  lines.clear();
  state_->noticeWrappedWidth = -1;
  size_t start = 0;
  while (!text.empty() && start <= text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
}

const DrawCounts& Window::LastDrawCounts() const { return state_->scene->Counts(); }

void Window::Render(engine::Engine& engine) {
  State& s = *state_;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(s.window, &width, &height);
  if (width <= 0 || height <= 0) return;
  s.scene->Draw(engine, width, height);
  DrawOverlay(engine, width, height);
  s.scene->FlushUi();

  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  s.inspector.NoteInput(engine);
  if (s.inspectorOpen) s.inspector.Draw(engine, engine::TypeRegistry::Remapping());
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Window::DrawOverlay(engine::Engine& engine, int width, int height) {
  State& s = *state_;
  // A haptic pulse shows as a short flash round the edges, as a phone's buzz would be felt;
  // the count is in the inspector.
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  double last = engine::Haptics::LastPulseTime(engine);
  if (last >= 0 && engine.GameTime() - last < kPulseFlashSeconds) {
    const float edge = 6;
    s.scene->Ui().AddRect({0, 0}, {w, edge}, kPulseFlash);
    s.scene->Ui().AddRect({0, h - edge}, {w, h}, kPulseFlash);
    s.scene->Ui().AddRect({0, 0}, {edge, h}, kPulseFlash);
    s.scene->Ui().AddRect({w - edge, 0}, {w, h}, kPulseFlash);
  }
  DrawNotice(width, height);
}

void Window::DrawNotice(int width, int height) {
  State& s = *state_;
  if (s.noticeLines.empty()) return;
  UiRenderer& ui = s.scene->Ui();
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float size = std::max(11.0f, std::min(16.0f, w / 40.0f));
  const float margin = size * 0.6f, lineHeight = ui.Font().LineHeight(size);
  // Lines wider than the window break at the last space that fits (or anywhere in a long path);
  // wrapped again only when the notice or the window's width changed.
  std::vector<std::string>& wrapped = s.noticeWrapped;
  if (s.noticeWrappedWidth != width) WrapNotice(s.noticeLines, ui.Font(), size, w - 2 * margin, wrapped);
  s.noticeWrappedWidth = width;
  const float top = h, bottom = std::max(0.0f, h - (static_cast<float>(wrapped.size()) * lineHeight + 2 * margin));
  ui.AddRect({0, bottom}, {w, top}, kNoticeBackground);
  float y = top - margin;
  for (const std::string& line : wrapped) {
    const float x1 = margin + ui.Font().LineWidth(line, size);
    ui.AddText(line, size, {engine::Vector2(margin, y - lineHeight), {x1, y - lineHeight}, {x1, y}, {margin, y}},
               kNoticeText);
    y -= lineHeight;
  }
}

}  // namespace app
