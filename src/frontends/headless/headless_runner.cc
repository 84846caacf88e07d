#include "frontends/headless/headless_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <ostream>
#include <sstream>

#include "frontends/common/cp437.h"
#include "frontends/common/key_words.h"
#include "frontends/common/options.h"
#include "frontends/common/setup_directory.h"
#include "frontends/headless/script.h"

namespace frontends {
namespace {

// A tone's length in clock ticks to the thousandth, as the program asked for it: the reels'
// clicks last 0.027 ticks, which whole ticks would show as 0.
std::string TicksText(const pc::Tone& tone) {
  if (tone.durationUs == pc::kNever) return std::to_string(tone.durationTicks);
  const double ticks = double(tone.durationUs) * double(pc::kTimerInputHz) / 65536e6;
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ticks);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

// The output action as the script names it, for a message.
std::string ActionName(const Action& action) {
  switch (action.kind) {
    case Action::Kind::Screen: return "screen";
    case Action::Kind::Tones: return "tones";
    case Action::Kind::Time: return "time";
    case Action::Kind::Dump: return "dump:" + action.file;
    case Action::Kind::Png: return "png:" + action.file;
    default: return "output";
  }
}

// Why the host switched the machine off.
enum class Stop : uint8_t { None, Script, Limit, BadAction };

class HeadlessHost : public pc::Host {
 public:
  HeadlessHost(std::vector<Action> actions, uint64_t limitUs, std::ostream& out, std::ostream& err,
               const PngWriter& png, std::vector<pc::TextScreen>* screens)
      : actions_(std::move(actions)),
        limitUs_(limitUs),
        out_(out),
        err_(err),
        png_(png),
        screens_(screens) {
    for (size_t i = 0; i < actions_.size(); ++i) {
      if (actions_[i].kind == Action::Kind::Tones) tonesUntil_ = i + 1;
    }
  }

  Stop stop() const { return stop_; }

  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override {
    const bool keyboardRead =
        request.keyRead == pc::KeyRead::Blocking || request.keyRead == pc::KeyRead::NoWait;
    for (;;) {
      if (waitEndUs_) {
        if (machine.nowUs() < *waitEndUs_) {
          if (request.wakeAtUs < *waitEndUs_) {
            AdvanceTo(machine, request.wakeAtUs);
            return;
          }
          AdvanceTo(machine, *waitEndUs_);
        }
        // The wait is over: the output actions that follow it show this very moment.
        waitEndUs_.reset();
        while (next_ < actions_.size() && IsOutputAction(actions_[next_])) {
          Perform(machine, actions_[next_++]);
        }
        if (next_ == actions_.size()) SwitchOff(Stop::Script);
        continue;
      }
      if (next_ == actions_.size()) {
        if (keyboardRead) SwitchOff(Stop::Script);
        AdvanceTo(machine, request.wakeAtUs);
        return;
      }
      const Action& action = actions_[next_];
      if (action.kind == Action::Kind::Wait) {
        waitEndUs_ = machine.nowUs() + action.waitUs;
        ++next_;
        continue;
      }
      if (!keyboardRead) {
        // Input and settled output wait for the program to read the keyboard.
        AdvanceTo(machine, request.wakeAtUs);
        return;
      }
      ++next_;
      if (IsOutputAction(action)) {
        Perform(machine, action);
        continue;
      }
      if (action.kind == Action::Kind::Key && action.keyWord == kKeyCtrlBreak) {
        machine.PressCtrlBreak();
      } else if (action.kind == Action::Kind::Key) {
        machine.PressKey(action.keyWord);
      } else {
        machine.MoveMouse((action.column - 1) * 8, (action.row - 1) * 8, action.buttons);
      }
      return;  // the program takes it now
    }
  }

  // Only a `tones` action still to come shows a tone, so a long script without one keeps none
  // (a spin plays some four hundred).
  void PlayTone(const pc::Tone& tone) override {
    if (next_ < tonesUntil_) tones_.push_back(tone);
  }

 private:
  void AdvanceTo(pc::Machine& machine, uint64_t us) {
    if (us > limitUs_) {
      machine.AdvanceTo(std::max(limitUs_, machine.nowUs()));
      SwitchOff(Stop::Limit);
    }
    if (us > machine.nowUs()) machine.AdvanceTo(us);
  }

  [[noreturn]] void SwitchOff(Stop why) {
    stop_ = why;
    throw pc::PowerOff{};
  }

  void Perform(pc::Machine& machine, const Action& action) {
    switch (action.kind) {
      case Action::Kind::Screen: {
        pc::TextScreen screen;
        machine.Snapshot(screen);
        if (screens_) screens_->push_back(screen);
        out_ << ScreenText(screen);
        break;
      }
      case Action::Kind::Dump: {
        pc::TextScreen screen;
        machine.Snapshot(screen);
        if (screens_) screens_->push_back(screen);
        // Page 0 as it stands in video memory: B000h in the monochrome mode 7, B800h otherwise.
        const uint32_t base = machine.Peek(0x40, 0x49) == 7 ? 0xB0000 : 0xB8000;
        std::string bytes(4000, '\0');
        for (uint32_t i = 0; i < bytes.size(); ++i) {
          bytes[i] = static_cast<char>(machine.ReadByte(base + i));
        }
        std::ofstream file(action.file, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
          err_ << "doralu: dump:" << action.file << ": cannot write the file\n";
          SwitchOff(Stop::BadAction);
        }
        break;
      }
      case Action::Kind::Png: {
        pc::TextScreen screen;
        machine.Snapshot(screen);
        if (screens_) screens_->push_back(screen);
        if (!png_) {
          err_ << "doralu: png:" << action.file
               << ": pictures need the window front end (built when SDL2 is found)\n";
          SwitchOff(Stop::BadAction);
        }
        if (const auto error = png_(screen, action.file)) {
          err_ << "doralu: png:" << action.file << ": " << *error << "\n";
          SwitchOff(Stop::BadAction);
        }
        break;
      }
      case Action::Kind::Tones:
        for (const pc::Tone& tone : tones_) {
          if (tone.frequencyHz == 0) continue;  // the speaker switched off
          out_ << tone.frequencyHz << ' ' << TicksText(tone) << '\n';
        }
        tones_.clear();
        break;
      case Action::Kind::Time: {
        const double seconds = machine.secondsSinceMidnight();
        const auto hundredths = static_cast<uint64_t>(std::floor(seconds * 100 + 1e-6));
        char text[16];
        std::snprintf(text, sizeof text, "%02u:%02u:%02u.%02u",
                      static_cast<unsigned>(hundredths / 360000 % 24),
                      static_cast<unsigned>(hundredths / 6000 % 60),
                      static_cast<unsigned>(hundredths / 100 % 60),
                      static_cast<unsigned>(hundredths % 100));
        out_ << text << '\n';
        break;
      }
      default: break;
    }
    out_.flush();
    if (!out_) {
      err_ << "doralu: " << ActionName(action) << ": cannot write the output\n";
      SwitchOff(Stop::BadAction);
    }
  }

  std::vector<Action> actions_;
  size_t next_ = 0;
  std::optional<uint64_t> waitEndUs_;
  uint64_t limitUs_;
  std::vector<pc::Tone> tones_;
  size_t tonesUntil_ = 0;  // one past the last `tones` action
  std::ostream& out_;
  std::ostream& err_;
  const PngWriter& png_;
  std::vector<pc::TextScreen>* screens_;
  Stop stop_ = Stop::None;
};

}  // namespace

std::string ScreenText(const pc::TextScreen& screen) {
  std::string text;
  text.reserve(pc::kRows * (pc::kColumns * 3 + 1));
  for (const auto& row : screen.cells) {
    for (const pc::Cell& cell : row) AppendUtf8(text, kCp437ToUnicode[cell.ch]);
    text += '\n';
  }
  return text;
}

int RunHeadless(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                const Program& program, const PngWriter& png,
                std::vector<pc::TextScreen>* screens) {
  std::vector<std::string> all{"--headless"};
  all.insert(all.end(), args.begin(), args.end());
  Options options;
  if (const auto error = ParseOptions(all, options)) {
    err << "doralu: " << *error << '\n';
    return kExitUsage;
  }
  if (options.help || options.version) {
    if (options.help) {
      out << UsageText();
    } else {
      out << kVersionText << '\n';
    }
    if (!out.flush()) {
      err << "doralu: cannot write the output\n";
      return kExitUsage;
    }
    return kExitOk;
  }
  std::vector<Action> actions;
  if (const auto error = ParseActions(options.actions, actions)) {
    err << "doralu: " << *error << '\n';
    return kExitUsage;
  }

  // Without --dir a script runs in a fresh directory of its own, never on the user's settings.
  std::optional<ScratchDirectory> scratch;
  if (!options.directoryGiven) {
    scratch.emplace();
    if (scratch->path().empty()) {
      err << "doralu: cannot create a temporary directory (give one with --dir DIR)\n";
      return kExitFailure;
    }
    options.machine.directory = scratch->path();
  }

  const double limitUs = std::floor(options.limitSeconds * 1e6);
  HeadlessHost host(std::move(actions),
                    limitUs >= 1.8e19 ? pc::kNever : static_cast<uint64_t>(limitUs), out, err, png,
                    screens);
  try {
    pc::Machine machine(options.machine);
    machine.SetHost(&host);
    const int code = program(machine);
    err << "ended: program";
    if (code != 0) err << " (exit code " << code << ")";
    err << '\n';
    return kExitOk;
  } catch (const pc::PowerOff& off) {
    switch (host.stop()) {
      case Stop::Script: err << "ended: script\n"; return kExitOk;
      case Stop::Limit:
        err << "ended: limit (" << options.limitSeconds << " emulated seconds passed)\n";
        return kExitLimit;
      case Stop::BadAction: return kExitUsage;
      case Stop::None: break;
    }
    err << "ended: program\n";  // switched off from inside
    return off.exitCode == 0 ? kExitOk : off.exitCode;
  } catch (const std::exception& e) {
    err << "doralu: the program failed: " << e.what() << '\n';
    return kExitFailure;
  }
}

HeadlessResult RunHeadless(const std::vector<std::string>& args, const Program& program) {
  HeadlessResult result;
  std::ostringstream out, err;
  result.exitStatus = RunHeadless(args, out, err, program, {}, &result.screens);
  result.out = out.str();
  result.err = err.str();
  return result;
}

HeadlessResult RunHeadless(const std::vector<std::string>& args) {
  return RunHeadless(args, SystemProgram);
}

}  // namespace frontends
