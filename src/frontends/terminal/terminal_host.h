#pragma once
// The terminal front end's side of the machine: shows the emulated screen with the sequences of
// the terminal's description (terminfo), at the colour level the terminal can show, turns the
// terminal's input into PC key words and mouse driver states, and lets the emulated PC sleep on the
// terminal while it waits, so an idle game costs next to no processor time.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/live_scheduler.h"
#include "frontends/common/options.h"
#include "frontends/common/present_log.h"
#include "frontends/terminal/key_decoder.h"
#include "frontends/terminal/screen_writer.h"
#include "frontends/terminal/terminal_sound.h"
#include "pc/host.h"

namespace frontends {

class TerminalHost : public pc::Host {
 public:
  explicit TerminalHost(const Options& options);
  ~TerminalHost() override;

  // Takes over the terminal. On failure returns false with a one-line message.
  bool Open(std::string& error);
  // Hands the terminal back as it was.
  void Close();

  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override;
  void PlayTone(const pc::Tone& tone) override;

  // True once the terminal went away (hang-up, end of input).
  bool lost() const { return lost_; }

 private:
  using Clock = std::chrono::steady_clock;

  // What the terminal's description and the environment say; false with a message when the
  // game cannot be drawn there.
  bool Describe(std::string& error);
  std::string ModesOn() const;
  std::string ModesOff() const;
  bool PumpInput(pc::Machine& machine);
  void Deliver(pc::Machine& machine, const TerminalEvent& event);
  void OnReply(const std::string& reply);
  // force: every cell again; unpaced: now, even before the next frame time.
  void Present(pc::Machine& machine, bool force, bool unpaced = false);
  void CheckSize();
  void ShowTooSmall();
  void Resume();
  // Sleeps until input (when wanted), a signal, or waitUs pass (pc::kNever: no end).
  void WaitForInput(uint64_t waitUs, bool input);

  Options options_;
  bool open_ = false;
  bool utf8_ = true;
  TerminalTraits traits_;  // the writer's, kept for a better colour level the terminal proves
  ScreenWriter writer_{TerminalTraits{}};
  bool askColours_ = false;
  int height_ = 0, width_ = 0;  // the terminal's size
  bool tooSmall_ = false;
  bool sizePaused_ = false;  // the emulated clock is paused for tooSmall_
  bool lost_ = false;
  size_t faultsSaid_ = 0;  // host faults handed to the signal clean-up
  uint64_t escapeDelayUs_ = 25'000;

  std::string input_;                        // bytes not yet decoded
  uint64_t lastInputAtUs_ = 0;               // host time (LiveClock::HostUs) of the last bytes read
  std::vector<KnownSequence> terminalKeys_;  // from the terminal's description
  uint8_t heldButtons_ = 0;
  uint64_t buttonHeldUntilUs_ = 0;  // host time: the input after a button change waits till then
  int mouseRow_ = 0, mouseColumn_ = 0;

  bool shownValid_ = false;  // the terminal shows the emulated screen of shownVersion_
  uint64_t shownVersion_ = UINT64_MAX;
  LiveScheduler schedule_{16'667};  // about 60 pictures a second
  bool shapeUndone_ = false;        // the clean-up sets the cursor shape back
  std::string cursorShapeOff_;      // terminfo Se
  std::string lineSetOff_;          // terminfo rmacs, where the line-drawing set is used
  Clock::time_point lastBellAt_{};
  PresentLog presentLog_;
  bool soundWanted_ = false;  // --sound, and for auto where the session is
  TerminalSound sound_;
  const pc::Machine* machine_ = nullptr;  // the one that idles here, for the time of its tones
};

}  // namespace frontends
