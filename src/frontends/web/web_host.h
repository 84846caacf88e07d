#pragma once
// A web page as the emulated PC's monitor, keyboard, mouse and speaker (Emscripten).
//
// The program runs as it does everywhere else; its idle points are the only places where the
// page gets the processor back. Host::Idle shows the screen if it changed (or the blink phase
// moved on), hands over the keys and mouse moves the page queued, feeds Web Audio, writes the
// setup file's folder back to the browser's storage when it changed, and then suspends the
// program (Asyncify) until input, the machine's wake-up moment, the next blink or key repeat,
// or the next audio top-up. While it waits for a key the page uses no processor at all.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontends/common/live_keyboard.h"
#include "frontends/common/live_scheduler.h"
#include "frontends/common/raster.h"
#include "frontends/common/shown_screen.h"
#include "frontends/common/tone_synth.h"
#include "pc/host.h"
#include "screen_text/settled_lines.h"

namespace frontends {

class WebHost : public pc::Host {
 public:
  // font: the PC font the page loaded. The setup file's folder is the page's, which it keeps
  // in IndexedDB and watches for the program's changes.
  explicit WebHost(const Font& font);

  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override;
  void PlayTone(const pc::Tone& tone) override;

 private:
  struct Event;
  void Present(pc::Machine& machine);
  // Delivers what the page queued; true when a key or mouse change reached the machine.
  bool PumpEvents(pc::Machine& machine);
  void OnKey(pc::Machine& machine, const Event& event, bool down);
  void SyncShiftState(pc::Machine& machine, int modifiers);
  bool AudioActive(uint64_t nowUs);
  void PumpAudio(uint64_t nowUs);
  void PersistIfChanged();
  // The settled screen's new lines to the page's live region, for a screen reader.
  void Say(const std::vector<std::string>& lines);

  Font font_;

  ShownScreen shown_;
  std::vector<uint8_t> rgba_;   // the frame as the canvas takes it
  std::vector<uint8_t> cells_;  // what the canvas shows, character and attribute per cell
  uint64_t presents_ = 0;
  LiveScheduler schedule_{1'000'000 / 70};  // a frame of the VGA's text-mode refresh
  bool keyTap_ = false;                     // what the page was last told a tap on the picture is

  const pc::Machine* machine_ = nullptr;  // the one that idles here, for the time of its tones
  std::unique_ptr<SpeakerFeed> speaker_;  // made once the page's audio has started

  LiveKeyboard keyboard_;
  screen_text::SettledLines lines_;
};

}  // namespace frontends
