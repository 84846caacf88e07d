#pragma once
// The terminal front end's plain-line mode (--lines), for a screen reader or a braille display
// that cannot follow a drawn screen: nothing is drawn, and each time the screen settles (the
// program waits for a key, or the screen has stood still for a moment while it waits on the
// clock) the lines of words that changed are printed (screen_text/screen_lines.h). Keys come
// from the terminal in raw mode with the terminal's key decoding, reaching the PC as they are
// struck, or as bytes from a pipe, one key at each keyboard read; the end of a pipe's input
// ends the game. No terminal description is needed, so it runs with TERM unset or dumb.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "frontends/common/options.h"
#include "pc/host.h"
#include "screen_text/settled_lines.h"

namespace frontends {

class LinesHost : public pc::Host {
 public:
  explicit LinesHost(const Options& options);
  ~LinesHost() override;

  bool Open(std::string& error);
  void Close();

  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override;
  void PlayTone(const pc::Tone& tone) override;

  // True once the terminal went away (a hang-up, output that cannot be written).
  bool lost() const { return lost_; }

 private:
  using Clock = std::chrono::steady_clock;

  void ReadInput();
  void Print(const std::vector<std::string>& lines);
  void Wait(const pc::Machine& machine, const pc::IdleRequest& request);
  // A key for the program, if one is decoded; true when delivered. keyRead: the program reads
  // the keyboard at this idle point.
  bool DeliverKey(pc::Machine& machine, bool keyRead);
  void Write(const std::string& text);

  Options options_;
  bool open_ = false;
  bool terminal_ = false;  // standard input is a terminal (raw mode, restored at the end)
  bool bellable_ = false;  // standard output is a terminal
  bool ended_ = false;     // the input came to its end
  bool lost_ = false;
  std::string input_;
  Clock::time_point lastInputAt_{};
  std::chrono::milliseconds escapeDelay_{25};
  screen_text::SettledLines lines_;
  Clock::time_point lastBellAt_{};
};

}  // namespace frontends
