#pragma once
// The terminal front end's side of the machine: shows the emulated screen through ncursesw,
// turns the terminal's input into PC key words and mouse driver states, and lets the emulated
// PC sleep on the terminal while it waits, so an idle game costs next to no processor time.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/options.h"
#include "frontends/common/present_log.h"
#include "frontends/terminal/key_decoder.h"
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
  enum class Depth : uint8_t { Direct, Colors256, Colors16, Colors8, None };

  std::string ModesOn() const;
  std::string ModesOff() const;
  void SetUpColours();
  int PairFor(int foreground, int background) const;
  bool PumpInput(pc::Machine& machine);
  void Deliver(pc::Machine& machine, const TerminalEvent& event);
  // force: every cell again; unpaced: now, even before the next frame time.
  void Present(pc::Machine& machine, bool force, bool unpaced = false);
  void DrawCell(int row, int column, const pc::Cell& cell, pc::Adapter adapter, bool blink);
  void ShowCursor(const pc::TextScreen& screen);
  void CheckSize();
  void ShowTooSmall();
  void Resume();
  // unshown: a change of the screen waits for the next frame time, so wake up then; input:
  // wake up for input too.
  void WaitForInput(Clock::time_point deadline, bool forever, bool unshown, bool input = true);

  Options options_;
  void* screen_ = nullptr;  // the ncurses SCREEN
  bool open_ = false;
  bool utf8_ = true;
  Depth depth_ = Depth::None;
  bool tooSmall_ = false;
  bool lost_ = false;
  std::chrono::milliseconds escapeDelay_{25};

  std::string input_;  // bytes not yet decoded
  Clock::time_point lastInputAt_{};
  std::vector<KnownSequence> terminalKeys_;  // from the terminal's description
  uint8_t heldButtons_ = 0;
  int mouseRow_ = 0, mouseColumn_ = 0;

  pc::TextScreen shown_;  // what the terminal shows now
  bool shownValid_ = false;
  uint64_t shownVersion_ = UINT64_MAX;
  Clock::time_point nextFrameAt_{};
  int cursorStyle_ = -1;  // the DECSCUSR style last set, -1 none
  int cursorVisibility_ = -1;
  std::string cursorShapeOn_;   // terminfo Ss, when the terminal has it
  std::string cursorShapeOff_;  // terminfo Se
  std::string pendingOutput_;   // modes to set once the screen update is out
  Clock::time_point lastBellAt_{};
  PresentLog presentLog_;
};

}  // namespace frontends
