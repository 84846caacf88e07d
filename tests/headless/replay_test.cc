// Record and replay: a live game on a host clock that runs late, stalls and overshoots its
// sleeps, recorded and played back headless, ends on the same screen with the same setup file;
// replays of recordings cut short or damaged end with a message, never a crash or a hang.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/common/recording.h"
#include "frontends/headless/headless_runner.h"
#include "pc/live_clock.h"
#include "pc/machine.h"
#include "support/fake_host_clock.h"
#include "support/frontend_temp_dir.h"

namespace frontends {
namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A live host on a fake clock: the host runs late by a varying amount at every idle point, now
// and then stalls (another program's turn, a stopped process), and the player takes a while
// for each key, which comes at a key wait or after some polls of the Setup menu's loop.
class JitteryHost : public pc::Host {
 public:
  JitteryHost(doralu::testing::FakeHostClock& clock, std::deque<uint16_t> keys, bool pauses)
      : clock_(clock), keys_(std::move(keys)), pauses_(pauses) {}

  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override {
    seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
    clock_.Move(static_cast<int64_t>(seed_ >> 52));  // up to 4 ms late
    if (++idles_ % 97 == 0) clock_.Move(250'000);    // a stall
    if (pauses_) Pause(machine);
    const bool read = request.keyRead == pc::KeyRead::Blocking ||
                      (request.keyRead == pc::KeyRead::NoWait && ++polls_ % 40 == 0);
    if (read) {
      if (keys_.empty()) {
        machine.Snapshot(lastScreen);
        throw pc::PowerOff{0};
      }
      clock_.Move(400'000);  // the player's time
      machine.PressKey(keys_.front());
      keys_.pop_front();
      return;
    }
    const uint64_t now = machine.nowUs();
    if (request.wakeAtUs != pc::kNever && request.wakeAtUs > now) {
      clock_.SleepUs(request.wakeAtUs - now);
    }
  }
  void PlayTone(const pc::Tone&) override {}

  pc::TextScreen lastScreen;
  int pausesMade = 0;

 private:
  // Now and then the host pauses the clock for a long while (a terminal too small for some
  // idle points, or within one), or the process is stopped and continued.
  void Pause(pc::Machine& machine) {
    if (idles_ % 211 == 0) {
      machine.liveClock().Pause();
      clock_.Move(5'000'000);
      ++pausesMade;
    } else if (idles_ % 211 == 3 && idles_ > 211) {
      clock_.Move(5'000'000);
      machine.liveClock().Resume();
    } else if (idles_ % 157 == 0) {
      machine.liveClock().Pause();
      clock_.Move(6'000'000);
      machine.liveClock().Resume();
      ++pausesMade;
    } else if (idles_ % 331 == 0) {
      clock_.Move(7'000'000);
      pc::LiveClock::NoteContinued();
      ++pausesMade;
    }
  }

  doralu::testing::FakeHostClock& clock_;
  std::deque<uint16_t> keys_;
  const bool pauses_;
  uint64_t seed_ = 12345;
  uint64_t idles_ = 0, polls_ = 0;
};

constexpr uint16_t kSpace = 0x3920, kF1 = 0x3B00, kF2 = 0x3C00, kEsc = 0x011B, kRight = 0x4D00,
                   kDown = 0x5000, kEnter = 0x1C0D, kS = 0x1F73, kV = 0x2F76;

// Plays the keys live into a recording at dir/game.rec, the setup file in dir/live; the screen
// at the end.
pc::TextScreen PlayLive(const TempDir& dir, const std::deque<uint16_t>& keys, bool pauses = false,
                        int* pausesMade = nullptr) {
  std::filesystem::create_directory(dir / "live");
  EXPECT_EQ(RunHeadless({"--dir", dir / "live", "wait:40"}).exitStatus, 0);  // ZEL.DAT made
  doralu::testing::FakeHostClock clock(13 * 3600 + 7);
  pc::MachineConfig config;
  config.clock = pc::ClockMode::Live;
  config.hostClock = &clock;
  config.directory = dir / "live";
  std::string error;
  auto recording = StartRecording(dir / "game.rec", config, error);
  EXPECT_TRUE(recording) << error;
  JitteryHost host(clock, keys, pauses);
  pc::Machine machine(config);
  machine.SetHost(&host);
  try {
    SystemProgram(machine);
  } catch (const pc::PowerOff&) {
  }
  recording->End(machine.inputStep(), machine.inputUs());
  machine.SetHost(nullptr);
  if (pausesMade != nullptr) *pausesMade = host.pausesMade;
  return host.lastScreen;
}

// Spins, the Setup menu with Sound off and a Save, the statistics: played live (with pauses of
// the clock, or without), replayed twice to the same screen and setup file.
void ReplaysExactly(bool pauses) {
  const TempDir dir;
  int made = 0;
  const pc::TextScreen live = PlayLive(dir,
                                       {kSpace, kSpace, kSpace, kF2, kRight, kDown, kEsc, kS, kDown,
                                        kEnter, kV, kEnter, kEsc, kSpace, kF1},
                                       pauses, &made);
  const std::string saved = FileText(dir / "live/ZEL.DAT");
  ASSERT_NE(saved, "");
  for (const char* replay : {"one", "two"}) {
    std::filesystem::create_directory(dir / replay);
    const auto r = RunHeadless({"--replay", dir / "game.rec", "--dir", dir / replay, "screen"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "ended: script\n");
    ASSERT_EQ(r.screens.size(), 1u);
    EXPECT_EQ(ScreenText(r.screens[0]), ScreenText(live)) << replay;
    EXPECT_TRUE(r.screens[0] == live) << replay;
    EXPECT_EQ(FileText(dir / (std::string(replay) + "/ZEL.DAT")), saved) << replay;
  }
  EXPECT_NE(ScreenText(live).find("Game time"), std::string::npos) << ScreenText(live);
  // The pauses are in the recording, each begun and ended, and no jump of the clock spans the
  // time away (5 s and more).
  std::string error;
  const auto recording = Recording::Load(dir / "game.rec", error);
  ASSERT_TRUE(recording) << error;
  int begun = 0, ended = 0;
  bool paused = false;
  for (const pc::InputEvent& e : recording->inputs()) {
    if (e.kind == pc::InputKind::Pause) {
      EXPECT_NE(e.a != 0, paused) << "pause " << e.a << " at step " << e.step;
      paused = e.a != 0;
      (paused ? begun : ended) += 1;
    }
    if (e.kind == pc::InputKind::Jump) {
      EXPECT_LT(e.a - e.us, 4'000'000u) << "step " << e.step;
    }
  }
  EXPECT_FALSE(paused);
  EXPECT_EQ(begun, made);
  EXPECT_GE(made, pauses ? 6 : 0);
  EXPECT_EQ(ended, begun);
}

TEST(Replay, ALiveGameOnAnUnsteadyClockReplaysToItsLastScreenAndSetupFile) {
  ReplaysExactly(false);
}

TEST(Replay, PausesOfTheLiveClockAreRecordedAndReplayExactly) {
  ReplaysExactly(true);
}

// Cut anywhere, a recording replays up to the cut; garbled, the replay leaves it and says so.
TEST(Replay, CutOrGarbledRecordingsEndWithAMessage) {
  const TempDir dir;
  PlayLive(dir, {kSpace, kSpace, kF2, kRight, kEsc, kEsc});
  const std::string whole = FileText(dir / "game.rec");
  const std::string name = dir / "damaged.rec";
  for (const size_t cut :
       {whole.size() / 7, whole.size() / 3, whole.size() / 2, whole.size() - 3}) {
    dir.Write("damaged.rec", whole.substr(0, cut));
    const auto r = RunHeadless({"--replay", name, "--limit", "600", "screen"});
    EXPECT_TRUE(r.exitStatus == 0 || r.exitStatus == 2) << r.err;
    EXPECT_NE(r.err.find("damaged.rec"), std::string::npos) << r.err;
  }
  // A disk's answer of another kind where the program searches: the replay leaves the recording.
  std::string garbled;
  size_t at = 0;
  for (size_t end; (end = whole.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = whole.substr(at, end - at);
    if (line.starts_with("search ")) {
      const size_t third = line.find(' ', line.find(' ', 7) + 1);
      line = "disk" + line.substr(6, third - 6) + " 1 1";
    }
    garbled += line + '\n';
  }
  dir.Write("damaged.rec", garbled);
  const auto r = RunHeadless({"--replay", name, "--limit", "600", "screen"});
  EXPECT_EQ(r.exitStatus, 2) << r.err;
  EXPECT_NE(r.err.find("the replay left the recording"), std::string::npos) << r.err;

  // The next input at a step the run reaches only after years of idling (a fuzzer's find): the
  // replay leaves the recording at once instead of idling at one moment for ever.
  const size_t key = whole.find("\nkey ");
  ASSERT_NE(key, std::string::npos);
  const size_t keyEnd = whole.find('\n', key + 1);
  std::istringstream fields(whole.substr(key + 1, keyEnd - key - 1));
  std::string kind, step, us;
  fields >> kind >> step >> us;
  dir.Write("damaged.rec", whole.substr(0, keyEnd + 1) + "jump 15000000000004 " + us + " " +
                               std::to_string(std::stoull(us) + 1) + " 1\n");
  const auto stuck = RunHeadless({"--replay", name, "--limit", "600", "screen"});
  EXPECT_EQ(stuck.exitStatus, 2) << stuck.err;
  EXPECT_NE(stuck.err.find("waits at"), std::string::npos) << stuck.err;
  // So does an end line at such a step.
  dir.Write("damaged.rec", whole.substr(0, keyEnd + 1) + "end 997099999 999999999\n");
  const auto late = RunHeadless({"--replay", name, "--limit", "600", "screen"});
  EXPECT_EQ(late.exitStatus, 2) << late.err;
  EXPECT_NE(late.err.find("for the recording's end at step 997099999"), std::string::npos)
      << late.err;
}

TEST(Replay, RefusesWhatItCannotReplay) {
  const TempDir dir;
  dir.Write("newer.rec", "doralu recording 9\n");
  dir.Write("ok.rec", "doralu recording 1\nprogram doralu 0.1.0\nadapter vga\nmouse 1\ntime 0\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--replay", dir / "missing.rec"}, "missing.rec': cannot read the file"},
      {{"--replay", dir / "newer.rec"}, "newer.rec': the recording has format version 9"},
      {{"--replay", dir / "ok.rec", "--adapter", "mda"}, "--adapter and --replay"},
      {{"--replay", dir / "ok.rec", "--time", "10:00:00"}, "--time and --replay"},
      {{"--replay", dir / "ok.rec", "Space"}, "output actions only"},
      {{"--replay", dir / "ok.rec", "wait:1"}, "output actions only"},
      {{"--replay", dir / "ok.rec", "--script", dir / "ok.rec"}, "--script and --replay"},
      {{"--record", dir / "x.rec"}, "--record is only for the terminal and --window"},
  };
  for (const auto& c : cases) {
    const auto r = RunHeadless(c.args);
    EXPECT_EQ(r.exitStatus, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace frontends
