#include "frontends/headless/headless_runner.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <sstream>

#include "frontends/common/cp437.h"
#include "frontends/common/key_words.h"
#include "frontends/common/options.h"
#include "frontends/common/recording.h"
#include "frontends/common/setup_directory.h"
#include "frontends/headless/script.h"
#include "frontends/pictures/gif_writer.h"
#include "frontends/pictures/png_writer.h"
#include "pc/output_file.h"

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
    case Action::Kind::Gif: return "gif:" + action.file;
    default: return "output";
  }
}

// Why the host switched the machine off.
enum class Stop : uint8_t { None, Script, Limit, BadAction, Replay };

// The inputs a replaying host hands the machine at its idle points; the others the machine
// takes itself.
bool IsHostInput(const pc::InputEvent& e) {
  switch (e.kind) {
    case pc::InputKind::Key:
    case pc::InputKind::CtrlBreak:
    case pc::InputKind::Shift:
    case pc::InputKind::Mouse:
    case pc::InputKind::Pause: return true;
    case pc::InputKind::Jump: return e.b != 0;
    default: return false;
  }
}

class HeadlessHost : public pc::Host {
 public:
  // tonesUntil: one past the last `tones` action, counted over all the actions.
  HeadlessHost(ActionStream& actions, uint64_t tonesUntil, uint64_t limitUs, std::ostream& out,
               std::ostream& err, const Pictures& pictures, std::vector<pc::TextScreen>* screens)
      : actions_(actions),
        limitUs_(limitUs),
        tonesUntil_(tonesUntil),
        out_(out),
        err_(err),
        pictures_(pictures),
        screens_(screens) {
    // Tones are kept only for a `tones` action to come, and the screen as drawn only for a gif.
    hearsTones_ = tonesUntil_ > 0;
    hearsComputing_ = false;
  }

  Stop stop() const { return stop_; }

  // Replays the recording before the actions, which then show its last moment.
  void Replay(Recording* recording) { replay_ = recording; }

  void Computing(pc::Machine& machine) override { Record(machine); }

  // Ends a gif: recording at the last emulated moment seen and completes its file; false when
  // that failed (the message is written).
  bool FinishRecording() {
    if (!recording_) return true;
    const std::unique_ptr<ScreenRecording> recording = std::move(recording_);
    hearsComputing_ = false;
    if (const auto error = recording->Finish(lastUs_)) {
      err_ << "doralu: gif: " << *error << "\n";
      return false;
    }
    return true;
  }

  // A gif: recording takes the screen whenever the program has changed it: the program draws
  // only between idle points, so each change is seen at the next one.
  void Record(pc::Machine& machine) {
    lastUs_ = machine.nowUs();
    if (!recording_) return;
    machine.Snapshot(snapshot_);
    if (recordedAny_ && recorded_ == snapshot_) return;
    recording_->Add(snapshot_, lastUs_);
    recorded_ = snapshot_;
    recordedAny_ = true;
  }

  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override {
    Record(machine);
    if (replay_ != nullptr && ReplayIdle(machine, request)) return;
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
        while (const Action* next = Next()) {
          if (!IsOutputAction(*next)) break;
          const Action action = *next;
          actions_.Take();
          Perform(machine, action);
        }
        if (Next() == nullptr) SwitchOff(Stop::Script);
        continue;
      }
      const Action* next = Next();
      if (next == nullptr) {
        if (keyboardRead) SwitchOff(Stop::Script);
        AdvanceTo(machine, request.wakeAtUs);
        return;
      }
      if (next->kind == Action::Kind::Wait) {
        waitEndUs_ = machine.nowUs() + next->waitUs;
        actions_.Take();
        continue;
      }
      if (!keyboardRead) {
        // Input and settled output wait for the program to read the keyboard.
        AdvanceTo(machine, request.wakeAtUs);
        return;
      }
      const Action action = *next;
      actions_.Take();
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

  // The output actions at the replay's last moment, or at the program's end.
  void PerformTheRest(pc::Machine& machine) {
    while (const Action* next = Next()) {
      const Action action = *next;
      actions_.Take();
      Perform(machine, action);
    }
  }

  // Only a `tones` action still to come shows a tone, so a long script without one keeps none
  // (a spin plays some four hundred); and of the tones between two `tones`, only the latest.
  void PlayTone(const pc::Tone& tone) override {
    if (actions_.taken() >= tonesUntil_) return;
    tones_.push_back(tone);
    if (tones_.size() > kMaxKeptTones) {
      tones_.pop_front();
      ++tonesDropped_;
    }
  }

 private:
  static constexpr size_t kMaxKeptTones = 100'000;

  // A replay's idle point: the recorded inputs that came here; true while the recording goes
  // on (the program runs on to the next input). At its end the output actions show the moment.
  bool ReplayIdle(pc::Machine& machine, const pc::IdleRequest& request) {
    if (!replayStarted_) {
      replayStarted_ = true;
      // gif: records the whole replay (the runner puts those actions first).
      while (const Action* next = Next()) {
        if (next->kind != Action::Kind::Gif) break;
        const Action action = *next;
        actions_.Take();
        Perform(machine, action);
      }
    }
    if (machine.nowUs() > limitUs_) SwitchOff(Stop::Limit);
    const uint64_t step = machine.inputStep();
    const pc::InputEvent* e = replay_->Peek();
    for (; e != nullptr && e->step == step && IsHostInput(*e); e = replay_->Peek()) {
      machine.ApplyInput(*e);
      replay_->Take();
    }
    const std::optional<uint64_t> end = replay_->endStep();
    if (e != nullptr) {
      if (e->step < step) {
        replay_->Diverged("the run passed an input the recording holds at step " +
                          std::to_string(e->step));
        SwitchOff(Stop::Replay);
      }
      WaitForRecorded(machine, e->step, "an input the recording holds");
      return true;
    }
    // The inputs are used up: the end line says where the game ended; without one it ends at
    // the next keyboard read, the time running on as on a simulated clock meanwhile.
    if (end ? step < *end
            : request.keyRead != pc::KeyRead::Blocking && request.keyRead != pc::KeyRead::NoWait &&
                  request.wakeAtUs != pc::kNever) {
      if (end) {
        WaitForRecorded(machine, *end, "the recording's end");
      } else {
        AdvanceTo(machine, request.wakeAtUs);
      }
      return true;
    }
    replay_ = nullptr;
    PerformTheRest(machine);
    SwitchOff(Stop::Script);
  }

  // An idle point of a replay at which nothing recorded comes: the program waits for what the
  // recording holds at step at. While a recorded game waits, the live clock's catch-ups (inputs
  // of the recording) come every few milliseconds of the host's, a few thousand idle points at
  // most. Far more at one moment is a run the recording no longer drives (its next input, or its
  // end, at a step the run would reach only after years of idling): without catch-ups no time
  // passes, and the limit never comes.
  void WaitForRecorded(pc::Machine& machine, uint64_t at, const char* what) {
    if (machine.nowUs() != stillUs_) {
      stillUs_ = machine.nowUs();
      stillIdles_ = 0;
    } else if (++stillIdles_ > kMostStillIdles) {
      replay_->Diverged("the run waits at " + std::to_string(stillUs_) + " us for " + what +
                        " at step " + std::to_string(at));
      SwitchOff(Stop::Replay);
    }
  }

  // The next action, or null at the end; a bad action in the script ends the run.
  const Action* Next() {
    const Action* next = actions_.Peek();
    if (next == nullptr) {
      if (const auto error = actions_.error()) {
        err_ << "doralu: " << *error << '\n';
        SwitchOff(Stop::BadAction);
      }
    }
    return next;
  }

  void AdvanceTo(pc::Machine& machine, uint64_t us) {
    if (us > limitUs_) {
      machine.AdvanceTo(std::max(limitUs_, machine.nowUs()));
      lastUs_ = machine.nowUs();
      SwitchOff(Stop::Limit);
    }
    if (us > machine.nowUs()) machine.AdvanceTo(us);
    lastUs_ = machine.nowUs();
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
        std::string error;
        if (!pc::WriteWholeOutput(action.file, bytes, error)) {
          err_ << "doralu: dump: " << error << "\n";
          SwitchOff(Stop::BadAction);
        }
        break;
      }
      case Action::Kind::Png: {
        pc::TextScreen screen;
        machine.Snapshot(screen);
        if (screens_) screens_->push_back(screen);
        if (const auto error = pictures_.png(screen, action.area, action.file)) {
          err_ << "doralu: png: " << *error << "\n";
          SwitchOff(Stop::BadAction);
        }
        break;
      }
      case Action::Kind::Gif: {
        if (!FinishRecording()) SwitchOff(Stop::BadAction);
        gifFile_ = action.file;
        recording_ = pictures_.gif(action.file);
        hearsComputing_ = recording_ != nullptr;
        recordedAny_ = false;
        Record(machine);
        if (screens_) screens_->push_back(recorded_);
        break;
      }
      case Action::Kind::Tones:
        if (tonesDropped_ > 0) {
          err_ << "doralu: tones: only the last " << kMaxKeptTones << " tones are listed ("
               << tonesDropped_ << " before them were not kept)\n";
          tonesDropped_ = 0;
        }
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

  ActionStream& actions_;
  std::optional<uint64_t> waitEndUs_;
  uint64_t limitUs_;
  std::deque<pc::Tone> tones_;
  uint64_t tonesDropped_ = 0;
  uint64_t tonesUntil_;
  std::ostream& out_;
  std::ostream& err_;
  const Pictures& pictures_;
  // The gif: recording under way, and the screen it was last given.
  std::unique_ptr<ScreenRecording> recording_;
  std::string gifFile_;
  pc::TextScreen recorded_;
  bool recordedAny_ = false;
  pc::TextScreen snapshot_;
  uint64_t lastUs_ = 0;
  std::vector<pc::TextScreen>* screens_;
  Stop stop_ = Stop::None;
  Recording* replay_ = nullptr;
  bool replayStarted_ = false;
  // A replay's idle points at one emulated moment, waiting for the recording's next input.
  static constexpr uint64_t kMostStillIdles = 1'000'000;
  uint64_t stillUs_ = pc::kNever, stillIdles_ = 0;
};

// The script of --script. A file is read through once before the run, so a bad action stops it
// before it starts and the last `tones` is known; standard input (or a pipe) is read once, as
// the run reaches it, and a bad action there ends the run.
struct Script {
  std::ifstream file;
  std::optional<ScriptReader> reader;
};

std::optional<std::string> OpenScript(const std::string& name, uint64_t givenCount, Script& script,
                                      uint64_t& tonesUntil) {
  if (name == "-") {
    script.reader.emplace(std::cin, "standard input");
    tonesUntil = UINT64_MAX;
    return std::nullopt;
  }
  // A directory opens as a stream that reads nothing: refused like a missing file.
  std::error_code ec;
  const bool directory = std::filesystem::is_directory(name, ec);
  if (!directory) script.file.open(name);
  if (directory || !script.file) {
    return "--script " + Quoted(name) + ": cannot read the file" +
           (directory ? " (it is a directory)" : "");
  }
  if (!std::filesystem::is_regular_file(name, ec)) {
    script.reader.emplace(script.file, Quoted(name));
    tonesUntil = UINT64_MAX;
    return std::nullopt;
  }
  ScriptReader check(script.file, Quoted(name));
  Action action;
  for (uint64_t n = givenCount; check.Next(action); ++n) {
    if (action.kind == Action::Kind::Tones) tonesUntil = n + 1;
  }
  if (check.error()) return check.error();
  if (script.file.bad()) return "--script " + Quoted(name) + ": cannot read the file";
  script.file.clear();
  script.file.seekg(0);
  script.reader.emplace(script.file, Quoted(name));
  return std::nullopt;
}

// How the run ended, as the exit status, with the "ended:" line on err (a failure is said by
// EndReport).
int Ended(pc::Machine& machine, HeadlessHost& host, const ProgramEnd& end, const Options& options,
          const Recording* replay, std::ostream& err) {
  switch (end.how) {
    case ProgramEnd::How::Failed: return end.status;
    case ProgramEnd::How::Returned:
      host.Record(machine);  // the screen the program left, for a recording
      if (replay != nullptr) {
        // The recorded game ended here: its output actions show the last screen.
        try {
          host.PerformTheRest(machine);
        } catch (const pc::PowerOff&) {
          host.FinishRecording();
          return kExitUsage;
        }
      }
      if (!host.FinishRecording()) return kExitUsage;
      err << "ended: program";
      if (end.status != 0) err << " (exit code " << end.status << ")";
      err << '\n';
      return kExitOk;
    case ProgramEnd::How::PoweredOff: break;
  }
  if (host.stop() != Stop::BadAction && !host.FinishRecording()) return kExitUsage;
  if (replay != nullptr && !replay->divergence().empty()) {
    err << "doralu: --replay " << Quoted(options.replayFile) << ": the replay left the recording ("
        << replay->divergence() << ", after " << replay->taken() << " of "
        << replay->inputs().size() << " inputs)\n";
    return kExitUsage;
  }
  switch (host.stop()) {
    case Stop::Script: err << "ended: script\n"; return kExitOk;
    case Stop::Limit:
      err << "ended: limit (" << options.limitSeconds << " emulated seconds passed)\n";
      return kExitLimit;
    case Stop::BadAction: return kExitUsage;
    case Stop::Replay:
    case Stop::None: break;
  }
  err << "ended: program\n";  // switched off from inside
  return end.status == 0 ? kExitOk : end.status;
}

}  // namespace

Pictures::Pictures()
    : png([](const pc::TextScreen& screen, const PictureArea& area,
             const std::string& file) -> std::optional<std::string> {
        std::string error;
        // Pictures show the blinking things in their visible phase.
        if (!SaveScreenPng(file, screen, 0, error, area)) return error;
        return std::nullopt;
      }),
      gif(RecordScreenGif) {}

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
                const Program& program, const Pictures& pictures,
                std::vector<pc::TextScreen>* screens, pc::Disk* disk) {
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
  uint64_t tonesUntil = 0;
  for (size_t i = 0; i < actions.size(); ++i) {
    if (actions[i].kind == Action::Kind::Tones) tonesUntil = i + 1;
  }
  Script script;
  if (!options.scriptFile.empty()) {
    if (const auto error = OpenScript(options.scriptFile, actions.size(), script, tonesUntil)) {
      err << "doralu: " << *error << '\n';
      return kExitUsage;
    }
  }
  std::optional<Recording> replay;
  if (!options.replayFile.empty()) {
    // Output actions alone, run at the recording's last moment; gif: records all of it.
    for (const Action& action : actions) {
      if (!IsOutputAction(action)) {
        err << "doralu: --replay takes output actions only (screen, dump:, png:, gif:, tones, "
               "time), not input or waits\n";
        return kExitUsage;
      }
    }
    std::stable_partition(actions.begin(), actions.end(),
                          [](const Action& a) { return a.kind == Action::Kind::Gif; });
    std::string error;
    replay = Recording::Load(options.replayFile, error);
    if (!replay) {
      err << "doralu: --replay " << Quoted(options.replayFile) << ": " << error << '\n';
      return kExitUsage;
    }
    if (!replay->damage().empty()) {
      err << "doralu: --replay " << Quoted(options.replayFile) << ": " << replay->damage()
          << "; replayed up to there\n";
    }
    options.machine.adapter = replay->options().adapter;
    options.machine.mousePresent = replay->options().mouse;
    options.machine.startSecondsSinceMidnight = replay->options().startSeconds;
    options.machine.clock = pc::ClockMode::Live;
    options.machine.replay = &*replay;
  }
  ActionStream stream(std::move(actions), script.reader ? &*script.reader : nullptr);

  // Without --dir a script runs in a fresh directory of its own, never on the user's settings.
  std::optional<ScratchDirectory> scratch;
  if (disk != nullptr) {
    options.machine.disk = disk;
  } else if (!options.directoryGiven) {
    scratch.emplace();
    if (scratch->path().empty()) {
      err << "doralu: cannot create a temporary directory (give one with --dir DIR)\n";
      return kExitFailure;
    }
    options.machine.directory = scratch->path();
    options.machine.syncFiles = false;  // removed at the end: nothing there outlives the run
  }

  const double limitUs = std::floor(options.limitSeconds * 1e6);
  HeadlessHost host(stream, tonesUntil,
                    limitUs >= 1.8e19 ? pc::kNever : static_cast<uint64_t>(limitUs), out, err,
                    pictures, screens);
  if (replay) host.Replay(&*replay);
  pc::Machine machine(options.machine);
  const ProgramEnd end = StartProgram(machine, host, program);
  const int status = Ended(machine, host, end, options, replay ? &*replay : nullptr, err);
  err << EndReport(machine, end);
  return status;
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

HeadlessResult RunHeadless(const std::vector<std::string>& args, pc::Disk& disk) {
  HeadlessResult result;
  std::ostringstream out, err;
  result.exitStatus = RunHeadless(args, out, err, SystemProgram, {}, &result.screens, &disk);
  result.out = out.str();
  result.err = err.str();
  return result;
}

}  // namespace frontends
