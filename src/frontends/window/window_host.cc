#include "frontends/window/window_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/common/setup_directory.h"
#include "frontends/pictures/picture_folder.h"
#include "frontends/pictures/psf_font.h"
#include "pc/machine.h"
#include "pc/output_file.h"
#include "pc/quoted.h"

namespace frontends {
namespace {

constexpr uint32_t kMaxWaitMs = 1000;

// Points stderr at /dev/null for as long as it lives.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) dup2(saved_, STDERR_FILENO), close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<WindowHost> WindowHost::Open(const WindowOptions& options, std::string& error) {
  std::unique_ptr<WindowHost> host(new WindowHost());
  if (!host->Init(options, error)) return nullptr;
  return host;
}

WindowHost::~WindowHost() {
  Close();
}

bool WindowHost::Init(const WindowOptions& options, std::string& error) {
  if (!LoadFontFile(options.fontPath, font_, error)) return false;
  aspect43_ = options.aspect43;
  scaling_ = options.scaling;
  rememberSize_ = options.rememberSize;
  // Before the video subsystem starts: the class and app id the desktop matches to the menu
  // entry (SDL reads these two from the environment only; one the user set stays), and the
  // name the sound server shows.
  setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
  SDL_SetHint(SDL_HINT_APP_NAME, "Doralu Gibex");
  // SIGINT and SIGTERM stay the program's own (frontends/common/ending_signals.h).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  int started;
  {
    QuietStderr quiet;  // the display probes' own complaints; the message below says it all
    started = SDL_Init(SDL_INIT_VIDEO);
  }
  if (started != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  sdlStarted_ = true;
  // Without a desktop SDL falls back to drivers that show nothing; only take them when asked.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
    error =
        "cannot open a window: no X11 or Wayland display could be opened (is DISPLAY "
        "set?); play in the terminal instead: doralu";
    Close();
    return false;
  }
  // The largest whole multiple that fits two thirds of the desktop's height (and its width),
  // or the size the user last gave the window, made to fit the desktop.
  const int pictureHeight = aspect43_ ? kFrameWidth * 3 / 4 : kFrameHeight;
  int scale = 1;
  SDL_Rect desk{};
  const bool haveDesk = SDL_GetDisplayUsableBounds(0, &desk) == 0 && desk.w > 0 && desk.h > 0;
  if (haveDesk) scale = std::max(1, std::min(desk.h * 2 / 3 / pictureHeight, desk.w / kFrameWidth));
  const Rect size = FitPicture(kFrameWidth * scale, pictureHeight * scale, aspect43_);
  windowedW_ = size.w;
  windowedH_ = size.h;
  if (rememberSize_) {
    const std::string directory = StateDirectory(false);
    if (FILE* file =
            directory.empty() ? nullptr : std::fopen((directory + "/window").c_str(), "r")) {
      int w = 0, h = 0;
      if (std::fscanf(file, "%d %d", &w, &h) == 2 && w > 0 && h > 0) {
        windowedW_ = haveDesk ? std::min(w, desk.w) : w;
        windowedH_ = haveDesk ? std::min(h, desk.h) : h;
        windowedW_ = std::max(windowedW_, kFrameWidth / 4);
        windowedH_ = std::max(windowedH_, kFrameHeight / 4);
      }
      std::fclose(file);
    }
  }
  // High DPI: the picture is drawn in the display's own pixels, however the desktop scales.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Doralu Gibex", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             windowedW_, windowedH_, flags);
  if (window_ && options.icon.width > 0) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(options.icon.pixels.data()), options.icon.width, options.icon.height,
        32, options.icon.width * 4, SDL_PIXELFORMAT_RGB888);
    if (icon) SDL_SetWindowIcon(window_, icon), SDL_FreeSurface(icon);
  }
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 kFrameWidth, kFrameHeight);
  if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  if (!texture_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kFrameWidth / 4, kFrameHeight / 4);
  SDL_StopTextInput();          // keys come as key events only; the BIOS makes the characters
  SDL_ShowCursor(SDL_DISABLE);  // over the window the emulated pointer is the one that counts

  // Sound is a bonus: without an audio device the game runs silent, and without the sound
  // libraries' complaints on the terminal (they write to stderr themselves while probing).
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audio_ != 0) {
      audioRate_ = have.freq;
      SDL_PauseAudioDevice(audio_, 0);
    }
  }
  speaker_ = std::make_unique<SpeakerFeed>(audioRate_);
  return true;
}

void WindowHost::Close() {
  if (window_ && rememberSize_ && resized_) SaveWindowSize();
  resized_ = false;
  if (audio_ != 0) SDL_CloseAudioDevice(audio_);
  audio_ = 0;
  if (whole_) SDL_DestroyTexture(whole_);
  whole_ = nullptr;
  wholeScale_ = 0;
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
}

// The last size the user gave the window, in its state file.
void WindowHost::SaveWindowSize() const {
  const std::string directory = StateDirectory(true);
  if (directory.empty()) return;
  // As every output file (pc/output_file.h): replaced whole, or kept as it was.
  std::string error;
  pc::WriteWholeOutput(directory + "/window",
                       std::to_string(windowedW_) + " " + std::to_string(windowedH_) + "\n", error);
}

void WindowHost::NoteWindowSize(bool byUser) {
  if (!window_ || fullscreen()) return;  // fullscreen is never remembered
  SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
  if (byUser) resized_ = true;
}

bool WindowHost::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                        SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void WindowHost::ToggleFullscreen() {
  if (!window_) return;
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  dirty_ = true;
}

Rect WindowHost::PicturePixels() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return FitPicture(w, h, aspect43_, scaling_);
}

// A picture of whole multiples is drawn dot for dot (nearest neighbour). Any other size is
// drawn at the largest whole multiple first and smoothed from there, so each dot stays a sharp
// block and only the seams between blocks are blended.
void WindowHost::DrawPicture(const Rect& r) {
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  const int k = WholeScale(r);
  const bool whole = r.w == kFrameWidth * k && r.h == kFrameHeight * k;
  SDL_Texture* source = texture_;
  if (!whole && scaling_ == Scaling::Sharp && SDL_RenderTargetSupported(renderer_)) {
    if (wholeScale_ != k) {
      if (whole_) SDL_DestroyTexture(whole_);
      whole_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                 kFrameWidth * k, kFrameHeight * k);
      if (whole_) SDL_SetTextureScaleMode(whole_, SDL_ScaleModeLinear);
      wholeScale_ = whole_ ? k : 0;
    }
    if (whole_ && SDL_SetRenderTarget(renderer_, whole_) == 0) {
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      source = whole_;
    }
  }
  SDL_RenderCopy(renderer_, source, nullptr, &dst);
}

void WindowHost::Present(pc::Machine& machine, bool force) {
  if (!texture_) return;
  if (!shown_.Update(machine, font_, force || dirty_)) return;
  SDL_UpdateTexture(texture_, nullptr, shown_.frame().pixels.data(), kFrameWidth * 4);
  const Rect r = PicturePixels();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  DrawPicture(r);
  SDL_RenderPresent(renderer_);
  presentLog_.Note(machine, shown_.screen());
  dirty_ = false;
  ++presents_;
  schedule_.Presented(machine.nowUs());
}

bool WindowHost::ReadBack(Frame& out) {
  if (!texture_) return false;
  const Rect r = PicturePixels();
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_RenderClear(renderer_);
  DrawPicture(r);
  std::vector<uint32_t> pixels(size_t(r.w) * r.h);
  const bool read =
      SDL_RenderReadPixels(renderer_, &dst, SDL_PIXELFORMAT_RGB888, pixels.data(), r.w * 4) == 0;
  SDL_RenderPresent(renderer_);
  if (!read) return false;
  out.pixels.resize(size_t(kFrameWidth) * kFrameHeight);
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x) {
      // The middle of each source dot's block, so nearest-neighbour rounding cannot matter.
      const int sx = int((int64_t(x) * 2 + 1) * r.w / (2 * kFrameWidth));
      const int sy = int((int64_t(y) * 2 + 1) * r.h / (2 * kFrameHeight));
      out.pixels[size_t(y) * kFrameWidth + x] = pixels[size_t(sy) * r.w + sx] & 0xFFFFFF;
    }
  return true;
}

void WindowHost::SyncShiftState(pc::Machine& machine) {
  const SDL_Keymod mod = SDL_GetModState();
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  ShiftState& shift = keyboard_.shift();
  shift.leftShift = keys[SDL_SCANCODE_LSHIFT];
  shift.rightShift = keys[SDL_SCANCODE_RSHIFT];
  shift.shift = shift.leftShift || shift.rightShift;
  shift.ctrl = keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL];
  shift.alt = keys[SDL_SCANCODE_LALT] || keys[SDL_SCANCODE_RALT];
  shift.capsLock = mod & KMOD_CAPS;
  shift.numLock = mod & KMOD_NUM;
  shift.scrollLock = mod & KMOD_SCROLL;
  keyboard_.SyncShiftFlags(machine);
}

void WindowHost::OnKey(pc::Machine& machine, const SDL_KeyboardEvent& e) {
  SyncShiftState(machine);
  // Alt+Enter and F11 are the window's, not the PC's: its press toggles fullscreen and its
  // release goes with it. The event's own modifiers count (the keyboard state is the queue's
  // end, where a quick Alt may be up again).
  const SDL_Scancode code = e.keysym.scancode;
  if (e.type == SDL_KEYDOWN && !e.repeat &&
      (code == SDL_SCANCODE_F11 ||
       ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) &&
        (e.keysym.mod & KMOD_ALT) && !(e.keysym.mod & KMOD_CTRL)))) {
    swallowed_ = code;
    ToggleFullscreen();
    return;
  }
  // F12 is the window's too: a picture of the screen into the user's pictures folder.
  if (e.type == SDL_KEYDOWN && !e.repeat && code == SDL_SCANCODE_F12) {
    swallowed_ = code;
    TakePicture(machine);
    return;
  }
  if (code == swallowed_) {
    if (e.type == SDL_KEYUP) swallowed_ = SDL_SCANCODE_UNKNOWN;
    return;
  }
  const PcKey key = PcKeyOf(code);
  if (e.type == SDL_KEYUP) {
    keyboard_.Release(machine, key);
    return;
  }
  if (e.repeat) return;  // the keyboard's own typematic repeat stands in for the host's
  keyboard_.Press(machine, key, IsCtrlBreak(e.keysym.scancode, keyboard_.shift()));
}

void WindowHost::TakePicture(pc::Machine& machine) {
  pc::TextScreen screen;
  machine.Snapshot(screen);
  std::string error;
  const auto path =
      SaveScreenPicture(screen,
                        picturesFolder_.empty() ? PicturesFolder([](std::string_view name) {
                          const char* value = std::getenv(std::string(name).c_str());
                          return value ? std::optional<std::string>(value) : std::nullopt;
                        })
                                                : picturesFolder_,
                        error);
  const std::string said = path ? "picture saved to " + pc::Quoted(*path) : "no picture: " + error;
  std::fprintf(stderr, "doralu: %s\n", said.c_str());
  lastPicture_ = path.value_or("");
  // The title says so for a few seconds.
  if (window_) SDL_SetWindowTitle(window_, ("Doralu Gibex: " + said).c_str());
  titleBackAtMs_ = SDL_GetTicks64() + kPictureTitleMs;
}

// The picture's place in window coordinates, which differ from the pixels on a high-DPI desktop.
Rect WindowHost::pictureRect() const {
  int w = 0, h = 0, pw = 0, ph = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  if (pw <= 0 || ph <= 0) return FitPicture(w, h, aspect43_, scaling_);
  const Rect r = PicturePixels();
  return {int(int64_t(r.x) * w / pw), int(int64_t(r.y) * h / ph), int(int64_t(r.w) * w / pw),
          int(int64_t(r.h) * h / ph)};
}

void WindowHost::OnMouse(pc::Machine& machine, int x, int y, uint8_t buttons) {
  // Window coordinates to the renderer's pixels, where the picture's place is exact.
  int w = 0, h = 0, pw = 0, ph = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  VirtualPoint v;
  if (w > 0 && h > 0 && pw > 0 && ph > 0)
    v = VirtualFromWindow(int(int64_t(x) * pw / w), int(int64_t(y) * ph / h), PicturePixels());
  else
    v = VirtualFromWindow(x, y, pictureRect());
  mouseX_ = x;
  mouseY_ = y;
  buttons_ = buttons;
  machine.MoveMouse(v.x, v.y, buttons);
}

bool WindowHost::PumpEvents(pc::Machine& machine) {
  bool input = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // Closing the window (or a signal SDL turned into a quit) switches the PC off.
        Close();
        throw pc::PowerOff{0};
      case SDL_WINDOWEVENT:
        // RESIZED comes from the user or the desktop; SIZE_CHANGED from the program as well.
        if (e.window.event == SDL_WINDOWEVENT_RESIZED) NoteWindowSize(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          keyboard_.ReleaseAll();  // the key-up events will go to another window
          if (buttons_) OnMouse(machine, mouseX_, mouseY_, 0), input = true;
        }
        dirty_ = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        OnKey(machine, e.key);
        input = true;
        break;
      case SDL_MOUSEMOTION:
        OnMouse(machine, e.motion.x, e.motion.y, buttons_);
        input = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // Each edge reaches the driver as it came, so its press and release counts are right.
        uint8_t bit = 0;
        if (e.button.button == SDL_BUTTON_LEFT) bit = pc::kLeftButton;
        if (e.button.button == SDL_BUTTON_RIGHT) bit = pc::kRightButton;
        if (e.button.button == SDL_BUTTON_MIDDLE) bit = pc::kMiddleButton;
        if (!bit) break;
        const uint8_t buttons = e.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit;
        OnMouse(machine, e.button.x, e.button.y, buttons);
        input = true;
        break;
      }
      default: break;
    }
  }
  return input;
}

void WindowHost::PlayTone(const pc::Tone& tone) {
  speaker_->Add(tone);
  // Clicks come in quick runs between idle points: top the queue up at each one. (A tone may
  // start later than now, after the one that sounds.)
  if (machine_) PumpAudio(machine_->nowUs());
}

bool WindowHost::AudioActive(uint64_t nowUs) const {
  return audio_ != 0 && speaker_->Busy(nowUs, SDL_GetQueuedAudioSize(audio_) / sizeof(int16_t));
}

void WindowHost::PumpAudio(uint64_t nowUs) {
  if (audio_ == 0) return;
  const std::vector<int16_t> samples =
      speaker_->TopUp(nowUs, SDL_GetQueuedAudioSize(audio_) / sizeof(int16_t));
  if (!samples.empty())
    SDL_QueueAudio(audio_, samples.data(), uint32_t(samples.size() * sizeof(int16_t)));
}

void WindowHost::Idle(pc::Machine& machine, const pc::IdleRequest& request) {
  machine_ = &machine;
  if (titleBackAtMs_ != 0 && SDL_GetTicks64() >= titleBackAtMs_) {
    titleBackAtMs_ = 0;
    if (window_) SDL_SetWindowTitle(window_, "Doralu Gibex");
  }
  for (;;) {
    const bool takesInput = LiveScheduler::TakesInput(request);
    bool input = takesInput && PumpEvents(machine);
    const uint64_t now = machine.nowUs();
    if (takesInput && keyboard_.Repeat(machine, now)) input = true;
    const bool frameDue = schedule_.FrameDue(now);
    if (frameDue) Present(machine);
    PumpAudio(now);
    if (LiveScheduler::Returns(request, now, input)) return;
    if (machine.clockMode() != pc::ClockMode::Live) {
      // A simulated clock only moves when told: jump to the wake-up, without sleeping.
      if (request.wakeAtUs != pc::kNever) machine.AdvanceTo(request.wakeAtUs);
      return;
    }
    const uint64_t wake = schedule_.WakeAt(request, now,
                                           {.stale = shown_.Stale(machine),
                                            .repeatUs = keyboard_.NextRepeatUs(),
                                            .blinkUs = shown_.NextBlinkUs(now),
                                            .speaker = AudioActive(now)});
    if (wake <= now) continue;
    const uint64_t waitMs = std::min<uint64_t>((wake - now + 999) / 1000, kMaxWaitMs);
    if (!takesInput)
      SDL_Delay(uint32_t(waitMs));  // events already queued would end a wait for them at once
    else
      SDL_WaitEventTimeout(nullptr, int(waitMs));
  }
}

}  // namespace frontends
