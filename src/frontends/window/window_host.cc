#include "frontends/window/window_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/pictures/psf_font.h"
#include "pc/machine.h"

namespace frontends {
namespace {

constexpr uint64_t kAudioTopUpUs = 10'000;  // well inside the queue's 20 ms low mark
constexpr uint32_t kMaxWaitMs = 1000;
constexpr uint64_t kFrameUs = 1'000'000 / 70;  // the VGA's text-mode refresh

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
  // The asked-for size, made smaller while it does not fit on the desktop.
  const int pictureHeight = aspect43_ ? kFrameWidth * 3 / 4 : kFrameHeight;
  int scale = std::max(options.scale, 1);
  SDL_Rect desk{};
  if (SDL_GetDisplayUsableBounds(0, &desk) == 0 && desk.w > 0 && desk.h > 0)
    while (scale > 1 && (kFrameWidth * scale > desk.w || pictureHeight * scale > desk.h)) --scale;
  const Rect size = FitPicture(kFrameWidth * scale, pictureHeight * scale, aspect43_);
  window_ = SDL_CreateWindow("Doralu Gibex", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                             size.h, SDL_WINDOW_RESIZABLE);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
  if (renderer_)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 kFrameWidth, kFrameHeight);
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
  synth_ = std::make_unique<ToneSynth>(audioRate_);
  pacer_ = std::make_unique<AudioPacer>(audioRate_);
  return true;
}

void WindowHost::Close() {
  if (audio_ != 0) SDL_CloseAudioDevice(audio_);
  audio_ = 0;
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
}

void WindowHost::Present(pc::Machine& machine, bool force) {
  if (!texture_) return;
  if (!shown_.Update(machine, font_, force || dirty_)) return;
  SDL_UpdateTexture(texture_, nullptr, shown_.frame().pixels.data(), kFrameWidth * 4);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const Rect r = FitPicture(w, h, aspect43_);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
  presentLog_.Note(machine, shown_.screen());
  dirty_ = false;
  ++presents_;
  lastPresentUs_ = machine.nowUs();
}

bool WindowHost::ReadBack(Frame& out) {
  if (!texture_) return false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const Rect r = FitPicture(w, h, aspect43_);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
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
  const PcKey key = PcKeyOf(e.keysym.scancode);
  if (e.type == SDL_KEYUP) {
    keyboard_.Release(machine, key);
    return;
  }
  if (e.repeat) return;  // the keyboard's own typematic repeat stands in for the host's
  keyboard_.Press(machine, key, IsCtrlBreak(e.keysym.scancode, keyboard_.shift()));
}

Rect WindowHost::pictureRect() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return FitPicture(w, h, aspect43_);
}

void WindowHost::OnMouse(pc::Machine& machine, int x, int y, uint8_t buttons) {
  const VirtualPoint v = VirtualFromWindow(x, y, pictureRect());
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
  synth_->Add(tone);
  // Clicks come in quick runs between idle points: top the queue up at each one. (A tone may
  // start later than now, after the one that sounds.)
  if (machine_) PumpAudio(machine_->nowUs());
}

bool WindowHost::AudioActive(uint64_t nowUs) const {
  return audio_ != 0 &&
         SpeakerBusy(*synth_, nowUs, SDL_GetQueuedAudioSize(audio_) / sizeof(int16_t));
}

void WindowHost::PumpAudio(uint64_t nowUs) {
  if (!AudioActive(nowUs)) return;
  const uint64_t queued = SDL_GetQueuedAudioSize(audio_) / sizeof(int16_t);
  const std::vector<int16_t> samples = NextSamples(*synth_, *pacer_, nowUs, queued);
  if (!samples.empty())
    SDL_QueueAudio(audio_, samples.data(), uint32_t(samples.size() * sizeof(int16_t)));
}

void WindowHost::Idle(pc::Machine& machine, const pc::IdleRequest& request) {
  machine_ = &machine;
  for (;;) {
    // Input waits for the program's next poll.
    const bool takesInput = pc::TakesInput(request);
    bool input = takesInput && PumpEvents(machine);
    const uint64_t now = machine.nowUs();
    if (takesInput && keyboard_.Repeat(machine, now)) input = true;
    // At most one picture per frame of the monitor: quicker changes would never be seen.
    const bool frameDue = presents_ == 0 || now - lastPresentUs_ >= kFrameUs;
    if (frameDue) Present(machine);
    PumpAudio(now);
    if (input || now >= request.wakeAtUs) return;
    if (machine.clockMode() != pc::ClockMode::Live) {
      // A simulated clock only moves when told: jump to the wake-up, without sleeping.
      if (request.wakeAtUs != pc::kNever) machine.AdvanceTo(request.wakeAtUs);
      return;
    }

    uint64_t deadline =
        takesInput ? std::min(request.wakeAtUs, keyboard_.NextRepeatUs()) : request.wakeAtUs;
    if (!frameDue && shown_.Stale(machine))
      deadline = std::min(deadline, lastPresentUs_ + kFrameUs);
    deadline = std::min(deadline, shown_.NextBlinkUs(now));
    if (AudioActive(now)) deadline = std::min(deadline, now + kAudioTopUpUs);
    if (deadline <= now) continue;
    const uint64_t waitMs = std::min<uint64_t>((deadline - now + 999) / 1000, kMaxWaitMs);
    if (!takesInput)
      SDL_Delay(uint32_t(waitMs));  // events already queued would end a wait for them at once
    else
      SDL_WaitEventTimeout(nullptr, int(waitMs));
  }
}

}  // namespace frontends
