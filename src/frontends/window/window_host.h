#pragma once
// The desktop window as the emulated PC's monitor, keyboard, mouse and speaker (SDL2).
//
// The host runs only when the machine reaches an idle point: it then shows the screen if it
// changed (or the blink phase moved on), hands over the keys and mouse moves that arrived,
// feeds the audio device, and sleeps until input, the machine's wake-up moment, the next blink
// or key repeat, or the next audio top-up.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "frontends/common/layout.h"
#include "frontends/common/live_keyboard.h"
#include "frontends/common/live_scheduler.h"
#include "frontends/common/present_log.h"
#include "frontends/common/raster.h"
#include "frontends/common/shown_screen.h"
#include "frontends/common/tone_synth.h"
#include "frontends/pictures/png_writer.h"
#include "frontends/pictures/psf_font.h"
#include "frontends/window/keymap.h"
#include "pc/host.h"

namespace frontends {

// The window's class on X11 and its app id on Wayland: the menu entry's name, so that the
// desktop matches the window to the entry (its StartupWMClass) and its icon.
inline constexpr const char* kWindowClass = "doralu";

struct WindowOptions {
  bool aspect43 = false;  // stretch the 400 lines to a 4:3 picture, as a monitor showed them
  bool fullscreen = false;
  Scaling scaling = Scaling::Sharp;
  // Keep the size the user gives the window in the state directory, and open at it next time.
  bool rememberSize = false;
  Picture icon;  // none when empty
  std::string fontPath = kDefaultFontPath;
};

class WindowHost : public pc::Host {
 public:
  static constexpr uint64_t kFrameUs = 1'000'000 / 70;  // the VGA's text-mode refresh

  // Opens the window and, when there is one, the audio device. Returns null with a message when
  // the font or the window cannot be had.
  static std::unique_ptr<WindowHost> Open(const WindowOptions& options, std::string& error);
  ~WindowHost() override;

  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override;
  void PlayTone(const pc::Tone& tone) override;

  // Shows the machine's screen if it changed since the last time (always when forced).
  void Present(pc::Machine& machine, bool force = false);
  // The last picture shown, as the rasteriser drew it, and the window's pixels read back at
  // the picture's place, scaled down to 720 x 400 (for tests under the dummy video driver).
  const Frame& shownFrame() const { return shown_.frame(); }
  bool ReadBack(Frame& out);
  // Where the picture sits in the window, in window coordinates.
  Rect pictureRect() const;
  bool fullscreen() const;
  // Fullscreen at the desktop's resolution, or back to the window (Alt+Enter, F11).
  void ToggleFullscreen();
  // F12: a picture of the screen into the pictures folder (folder: a test's instead of the
  // user's); the path of the last one, empty when it failed.
  void TakePicture(pc::Machine& machine);
  void SetPicturesFolder(std::string folder) { picturesFolder_ = std::move(folder); }
  const std::string& lastPicture() const { return lastPicture_; }
  bool audioOpen() const { return audio_ != 0; }
  uint64_t presentCount() const { return presents_; }

  // Closes window and audio; safe to call twice.
  void Close();

 private:
  WindowHost() = default;
  bool Init(const WindowOptions& options, std::string& error);
  // Delivers what arrived; true when a key or mouse change reached the machine.
  bool PumpEvents(pc::Machine& machine);
  void OnKey(pc::Machine& machine, const SDL_KeyboardEvent& key);
  void OnMouse(pc::Machine& machine, int x, int y, uint8_t buttons);
  void SyncShiftState(pc::Machine& machine);
  bool AudioActive(uint64_t nowUs) const;
  void PumpAudio(uint64_t nowUs);
  // The picture's place in the renderer's pixels, and the picture drawn there.
  Rect PicturePixels() const;
  void DrawPicture(const Rect& r);
  void NoteWindowSize(bool byUser);
  void SaveWindowSize() const;

  Font font_;
  bool aspect43_ = false;
  Scaling scaling_ = Scaling::Sharp;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* whole_ = nullptr;  // the dots at a whole multiple, smoothed to the picture's size
  int wholeScale_ = 0;
  static constexpr uint64_t kPictureTitleMs = 4000;
  std::string picturesFolder_, lastPicture_;
  uint64_t titleBackAtMs_ = 0;  // SDL ticks when the title says the game's name again
  SDL_Scancode swallowed_ = SDL_SCANCODE_UNKNOWN;  // the fullscreen key, whose release is ours
  bool rememberSize_ = false;
  bool resized_ = false;  // by the user, since the window opened
  int windowedW_ = 0, windowedH_ = 0;
  SDL_AudioDeviceID audio_ = 0;
  bool sdlStarted_ = false;
  std::unique_ptr<SpeakerFeed> speaker_;
  int audioRate_ = 48000;

  const pc::Machine* machine_ = nullptr;  // the one that idles here, for the time of its tones
  ShownScreen shown_;
  bool dirty_ = true;  // window exposed or resized
  uint64_t presents_ = 0;
  LiveScheduler schedule_{kFrameUs};
  PresentLog presentLog_;

  LiveKeyboard keyboard_;
  uint8_t buttons_ = 0;
  int mouseX_ = 0, mouseY_ = 0;
};

}  // namespace frontends
