// The viewer's loop: events to camera, look and loads; frames drawn on
// demand; notices, progress and help drawn over the frame.
#include "viewer/viewer_loop.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <exception>
#include <fstream>
#include <future>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <new>
#include <sstream>
#include <utility>
#include <vector>

#include "output/png_writer.h"
#include "program_common/frame_size.h"
#include "viewer/model_loading.h"
#include "viewer/orbit_camera.h"
#include "viewer/screenshot_name.h"
#include "viewer/viewer_frame.h"
#include "viewer/viewer_input.h"
#include "viewer/viewer_overlay.h"
#include "viewer/viewer_window.h"
#include "world3d/message.h"

namespace world3d {

namespace {

using Clock = std::chrono::steady_clock;

// Space turns the model a full turn in 12 s, as the demo's model scene.
constexpr double TurnDegreesPerSecond = 30.0;
// While turning, a frame at most every 15 ms; idle, the loop wakes this
// often to let notices expire and show a load's progress.
constexpr int TurningWaitMs = 15;
constexpr int IdleWaitMs = 100;
// A notice stays this long; a load's progress shows once it takes longer
// than ProgressAfter.
constexpr auto NoticeTime = std::chrono::seconds(4);
constexpr auto ProgressAfter = std::chrono::milliseconds(300);

const std::vector<std::string> HelpLines = {
    "Left drag: turn (0.25 degrees a pixel)",
    "Right or middle drag, Shift + left drag: pan",
    "Wheel: zoom at the cursor",
    "Double click or R: frame the model again",
    "Space: turn the model on or off",
    "W wireframe, F flat, G Gouraud, P Phong",
    "0 supersampling off, 1-4: 2x2 to 16x16",
    "E edges over the shading, T textures, U up axis (Y, Z, X)",
    "S screenshot into the current folder",
    "Drop a file on the window to open it",
    "H or F1: this help, Esc or Q: quit",
};

std::string Milliseconds(double ms) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << ms;
  return text.str();
}

std::optional<PointerButton> PointerButtonOf(Uint8 AButton) {
  switch (AButton) {
    case SDL_BUTTON_LEFT:
      return PointerButton::Left;
    case SDL_BUTTON_MIDDLE:
      return PointerButton::Middle;
    case SDL_BUTTON_RIGHT:
      return PointerButton::Right;
    default:
      return std::nullopt;
  }
}

// The viewer's key for an SDL key: letters upper-case, digits, Space, Esc;
// F1 is H. Others: 0.
char KeyOf(SDL_Keycode AKey) {
  if (AKey >= SDLK_a && AKey <= SDLK_z) return char('A' + (AKey - SDLK_a));
  if (AKey >= SDLK_0 && AKey <= SDLK_9) return char('0' + (AKey - SDLK_0));
  switch (AKey) {
    case SDLK_SPACE:
      return ' ';
    case SDLK_ESCAPE:
      return 27;
    case SDLK_F1:
      return 'H';
    default:
      return 0;
  }
}

class ViewerSession {
 public:
  // AFrame holds the model and has drawn AFirst, the first view at the
  // window's first size, in AFirstMs.
  ViewerSession(ViewerFrame& frame, TBitmap first, double firstMs, const ViewerSettings& settings,
                ViewerWindow& window)
      : settings_(settings), window_(window), frame_(frame),
        camera_(settings.View, ViewerModelRadius), picture_(std::move(first)),
        changed_(false), frameMs_(firstMs), drawnSize_{picture_.Width(), picture_.Height()} {
    std::string error;
    if (!window_.Upload(picture_, error)) {
      Notice(error);
      changed_ = true;
    }
    if (!overlay_.Open(error)) std::cerr << "world3d: " << error << "; running without text\n";
    if (!settings.TestDropsFile.empty()) {
      std::ifstream drops(settings.TestDropsFile);
      for (std::string line; std::getline(drops, line);) testDrops_.push_back(line);
    }
  }

  // Until the window is closed; the exit status.
  int Run();
  void Notice(const std::string& text);
  // A message of the engine, from any thread: shown as a notice by the loop.
  void Post(const std::string& text) {
    const std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(text);
  }

 private:
  bool Handle(const SDL_Event& event);
  bool HandleKey(const SDL_KeyboardEvent& key);
  void HandleButton(const SDL_MouseButtonEvent& button);
  void HandleDrop(const SDL_DropEvent& drop);
  void StartLoad(std::vector<std::string> paths);
  void FinishLoad();
  void PushTestDrop();
  void Screenshot();
  // Draws the frame now when something changed; false when it could not.
  bool DrawIfChanged();
  void Show();
  std::vector<std::string> NoticeLines() const;

  const ViewerSettings& settings_;
  ViewerWindow& window_;
  ViewerOverlay overlay_;
  ViewerFrame& frame_;
  OrbitCamera camera_;
  ViewerLook look_;
  PointerDrag drag_;
  TBitmap picture_;
  bool changed_;  // the frame must be drawn again
  double frameMs_;
  ViewFrame drawnSize_;
  bool turning_ = false;
  bool help_ = false;
  bool reshow_ = false;  // the text over the frame, or the window's content, must be shown again
  ModelLoadJob load_;
  std::vector<std::string> dropping_;  // between SDL_DROPBEGIN and SDL_DROPCOMPLETE
  bool inDrop_ = false;
  struct Shown {
    std::string Text;
    Clock::time_point Until;
  };
  std::deque<Shown> notices_;
  std::vector<std::string> testDrops_;
  std::size_t nextTestDrop_ = 0;
  std::mutex postedMutex_;
  std::vector<std::string> posted_;
};

void ViewerSession::Notice(const std::string& text) {
  std::cout << "notice: " << text << std::endl;
  reshow_ = true;
  notices_.push_back({text, Clock::now() + NoticeTime});
  constexpr std::size_t MostNotices = 6;
  while (notices_.size() > MostNotices) notices_.pop_front();
}

std::vector<std::string> ViewerSession::NoticeLines() const {
  std::vector<std::string> lines;
  if (load_.Running() && load_.Elapsed() >= ProgressAfter) {
    const auto& paths = load_.Paths();
    lines.push_back("loading " + (paths.empty() ? std::string() : paths.front()) + " ... " +
                    Milliseconds(double(load_.Elapsed().count())) + " ms");
  }
  for (const Shown& notice : notices_) lines.push_back(notice.Text);
  return lines;
}

bool ViewerSession::DrawIfChanged() {
  const ViewFrame size = window_.ClientSize();
  if (size.Width < MinFrameSide || size.Height < MinFrameSide) return false;  // minimised
  if (!changed_ && size.Width == drawnSize_.Width && size.Height == drawnSize_.Height) {
    return true;
  }
  try {
    const auto start = Clock::now();
    frame_.Draw(camera_, look_, size, picture_);
    frameMs_ = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  } catch (const std::bad_alloc&) {
    Notice("There is not enough memory for a frame of " + std::to_string(size.Width) + " x " +
           std::to_string(size.Height));
    changed_ = false;
    return false;
  } catch (const std::exception& failure) {
    Notice(failure.what());
    changed_ = false;
    return false;
  }
  std::string error;
  if (!window_.Upload(picture_, error)) Notice(error);
  changed_ = false;
  drawnSize_ = size;
  return true;
}

void ViewerSession::Show() {
  const ViewFrame size = window_.ClientSize();
  std::vector<std::string> help;
  if (help_) {
    help = HelpLines;
    help.push_back("Frame: " + Milliseconds(frameMs_) + " ms at " + std::to_string(drawnSize_.Width) +
                   " x " + std::to_string(drawnSize_.Height) + ", up axis " +
                   UpAxisName(look_.Up));
  }
  const std::vector<std::string> notices = NoticeLines();
  window_.Show([&](SDL_Renderer* renderer) {
    overlay_.Draw(renderer, OverlayCorner::TopLeft, help, size.Width, size.Height);
    overlay_.Draw(renderer, OverlayCorner::BottomLeft, notices, size.Width, size.Height);
  });
}

void ViewerSession::Screenshot() {
  if (!DrawIfChanged()) return;
  const std::string path = NextScreenshotPath(".", frame_.Model().Name);
  std::string error;
  if (!WritePng(path, picture_, error)) {
    std::cerr << "world3d: " << error << '\n';
    Notice(error);
    return;
  }
  // The path as written, without the "./" of the current folder.
  const std::string name = path.rfind("./", 0) == 0 ? path.substr(2) : path;
  std::cout << "screenshot: " << name << std::endl;
  Notice("saved " + name);
}

void ViewerSession::StartLoad(std::vector<std::string> paths) {
  if (paths.empty()) return;
  if (load_.Running()) {
    Notice("still loading " + load_.Paths().front() + "; the drop of " + paths.front() +
           " is left");
    return;
  }
  load_.Start(std::move(paths), settings_.Threads);
}

void ViewerSession::FinishLoad() {
  std::optional<OpenOutcome> outcome = load_.TakeIfDone();
  if (!outcome) return;
  if (outcome->Model) {
    frame_.SetModel(*outcome->Model);
    camera_.Reframe();
    window_.SetTitle(ViewerTitle(frame_.Model()));
    changed_ = true;
    Notice("opened " + outcome->Model->Name);
  } else if (outcome->Lines.empty()) {
    Notice("nothing to open");
  }
  for (const std::string& line : outcome->Lines) Notice(line);
  if (!outcome->Model) Notice("still showing " + frame_.Model().Name);
}

void ViewerSession::HandleDrop(const SDL_DropEvent& drop) {
  switch (drop.type) {
    case SDL_DROPBEGIN:
      inDrop_ = true;
      dropping_.clear();
      return;
    case SDL_DROPFILE:
      if (drop.file) {
        dropping_.emplace_back(drop.file);
        SDL_free(drop.file);
      }
      // A file dropped without a begin (older SDL): a drop of its own.
      if (!inDrop_) StartLoad(std::exchange(dropping_, {}));
      return;
    case SDL_DROPCOMPLETE:
      inDrop_ = false;
      StartLoad(std::exchange(dropping_, {}));
      return;
    default:
      if (drop.file) SDL_free(drop.file);  // SDL_DROPTEXT: not a file
      return;
  }
}

void ViewerSession::PushTestDrop() {
  if (nextTestDrop_ >= testDrops_.size()) return;
  const std::string line = testDrops_[nextTestDrop_++];
  SDL_Event event{};
  event.type = SDL_DROPBEGIN;
  SDL_PushEvent(&event);
  std::istringstream paths(line);
  for (std::string path; std::getline(paths, path, '\t');) {
    SDL_Event file{};
    file.type = SDL_DROPFILE;
    file.drop.file = SDL_strdup(path.c_str());
    if (SDL_PushEvent(&file) != 1) SDL_free(file.drop.file);
  }
  SDL_Event complete{};
  complete.type = SDL_DROPCOMPLETE;
  SDL_PushEvent(&complete);
}

bool ViewerSession::HandleKey(const SDL_KeyboardEvent& key) {
  if (key.keysym.sym == SDLK_F12 && !testDrops_.empty()) {
    PushTestDrop();
    return true;
  }
  const char code = KeyOf(key.keysym.sym);
  if (code == 0) return true;
  // A held key repeats only what repeating makes sense for: nothing here.
  if (key.repeat != 0) return true;
  switch (ActionOfKey(code)) {
    case ViewerAction::Close:
      return false;
    case ViewerAction::Reframe:
      camera_.Reframe();
      changed_ = true;
      break;
    case ViewerAction::ToggleTurning:
      turning_ = !turning_;
      break;
    case ViewerAction::ToggleEdges:
      look_.Edges = !look_.Edges;
      changed_ = true;
      break;
    case ViewerAction::ToggleTextures:
      look_.Textures = !look_.Textures;
      changed_ = true;
      Notice(look_.Textures ? "textures on" : "textures off");
      break;
    case ViewerAction::NextUpAxis:
      look_.Up = NextUpAxis(look_.Up);
      changed_ = true;
      Notice(std::string("up axis ") + UpAxisName(look_.Up));
      break;
    case ViewerAction::Screenshot:
      Screenshot();
      break;
    case ViewerAction::ToggleHelp:
      help_ = !help_;
      reshow_ = true;
      break;
    case ViewerAction::Look: {
      const ViewerLook before = look_;
      ApplyLookKey(code, look_);
      changed_ = changed_ || look_ != before;
      break;
    }
    case ViewerAction::None:
      break;
  }
  return true;
}

void ViewerSession::HandleButton(const SDL_MouseButtonEvent& button) {
  const std::optional<PointerButton> which = PointerButtonOf(button.button);
  if (!which) return;
  if (button.type == SDL_MOUSEBUTTONUP) {
    drag_.Release(*which);
    return;
  }
  if (*which == PointerButton::Left && button.clicks == 2) {
    camera_.Reframe();
    changed_ = true;
  }
  drag_.Press(*which, (SDL_GetModState() & KMOD_SHIFT) != 0, button.x, button.y);
}

bool ViewerSession::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_KEYDOWN:
      return HandleKey(event.key);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HandleButton(event.button);
      return true;
    case SDL_WINDOWEVENT:
      // Uncovered: the window's content is shown again (a resize is
      // followed by the next frame, drawn at the new size).
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) reshow_ = true;
      return true;
    case SDL_MOUSEMOTION:
      if (drag_.MoveTo(event.motion.x, event.motion.y, camera_, drawnSize_)) changed_ = true;
      return true;
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      // Notches away from the user (SDL's positive y) zoom in.
      const double notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                             : event.wheel.y;
      // The cursor's pixel, at its centre.
      // Towards the surface under it, never past it.
      camera_.ZoomAt(notches, x + 0.5, y + 0.5, drawnSize_,
                     frame_.SurfaceDepthAt(camera_, look_, drawnSize_, x, y));
      changed_ = true;
      return true;
    }
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
      HandleDrop(event.drop);
      return true;
    default:
      return true;
  }
}

int ViewerSession::Run() {
  bool first = true;
  Clock::time_point lastTurn = Clock::now();
  std::size_t shownNotices = 0;
  bool shownProgress = false;
  for (;;) {
    const bool drew = changed_ || window_.ClientSize().Width != drawnSize_.Width ||
                      window_.ClientSize().Height != drawnSize_.Height;
    if (DrawIfChanged() && (drew || first)) {
      Show();
      reshow_ = false;
      if (first && settings_.ExitAfterFirstFrame) {
        const double ms =
            std::chrono::duration<double, std::milli>(Clock::now() - settings_.Started).count();
        std::cout << "first frame: " << Milliseconds(ms) << " ms" << std::endl;
        return 0;
      }
      first = false;
    }
    SDL_Event event;
    const int wait = turning_ ? TurningWaitMs : IdleWaitMs;
    if (SDL_WaitEventTimeout(&event, wait) != 0) {
      do {
        if (!Handle(event)) return 0;
      } while (SDL_PollEvent(&event) != 0);
    }
    const Clock::time_point now = Clock::now();
    if (turning_) {
      camera_.Turn(TurnDegreesPerSecond * std::chrono::duration<double>(now - lastTurn).count());
      changed_ = true;
    }
    lastTurn = now;
    FinishLoad();
    {
      std::vector<std::string> posted;
      {
        const std::lock_guard<std::mutex> lock(postedMutex_);
        posted.swap(posted_);
      }
      for (const std::string& text : posted) Notice(text);
    }
    while (!notices_.empty() && notices_.front().Until <= now) notices_.pop_front();
    const bool progress = load_.Running() && load_.Elapsed() >= ProgressAfter;
    // The text over the frame changed: shown again now, unless a new frame
    // is about to be shown with it.
    const bool show = reshow_ || notices_.size() != shownNotices || progress ||
                      progress != shownProgress;
    shownNotices = notices_.size();
    shownProgress = progress;
    if (show && !changed_) {
      Show();
      reshow_ = false;
    }
  }
}

}  // namespace

int RunViewer(const ViewerModel& AModel, const ViewerSettings& ASettings) {
  // The first frame needs no window: it is drawn on a worker while the
  // window and its renderer are made, which takes a third of a second under
  // Xvfb. The worker is done (get) before the loop touches the frame.
  ViewerFrame frame(ASettings.Threads);
  frame.SetModel(AModel);
  TBitmap first;
  std::future<double> drawing = std::async(std::launch::async, [&] {
    const auto start = Clock::now();
    frame.Draw(OrbitCamera(ASettings.View, ViewerModelRadius), ViewerLook{},
               ViewFrame{ASettings.Width, ASettings.Height}, first);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  });
  ViewerWindow window;
  std::string error;
  if (!window.Open(ASettings.Width, ASettings.Height, ViewerTitle(AModel), error)) {
    drawing.wait();
    std::cerr << "world3d: " << error << '\n';
    return 1;
  }
  const double firstMs = drawing.get();  // a failure to draw is thrown here, as in the loop
  ViewerSession session(frame, std::move(first), firstMs, ASettings, window);
  MessageHandler before =
      SetMessageHandler([&session](const std::string& text) { session.Post(text); });
  const int status = session.Run();
  SetMessageHandler(std::move(before));
  return status;
}

}  // namespace world3d
