// A long run of the whole program on every display class: spin after spin, with visits to the
// Setup menu and the statistics window in between. At every spin the score in the player's box
// must follow the game's rule for the payline the reels stopped on, every visit must leave the
// screen as it found it, and the process must not grow while it plays.
//
// The counts are small by default; `make soak` runs the long version through
// DORALU_SOAK_SPINS and DORALU_SOAK_MENU_VISITS (totals over all display classes).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "frontends/headless/headless_runner.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "support/frontend_temp_dir.h"

namespace {

// AddressSanitizer holds freed memory back for a while to catch late uses, so the process grows
// under it whatever the program does: there leaks are its own report's business.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeasurable = false;
#else
constexpr bool kMemoryMeasurable = true;
#endif
#else
constexpr bool kMemoryMeasurable = true;
#endif

int EnvCount(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

long ResidentKB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One player's setup file for a colour or a monochrome display.
std::string SetupFileBytes(bool gameTwo, const std::string& points) {
  const auto q = [](const std::string& text) { return "\"" + text + "\""; };
  std::string bytes;
  for (const char* text : {"On", "Red", "Gold", "Gold", "Num", "Down", "One"}) {
    bytes += q(text) + "\r\n";
  }
  bytes += q(gameTwo ? "Two" : "One") + "\r\n" + q(points) + "\r\n";
  bytes += q(" 4") + "," + q(" 6") + "," + q(" 6") + "," + q(" 1") + "," + q("") + "," + q(" 0") +
           "\r\n" + q("Version 1.3") + "\r\n";
  return bytes;
}

struct Plan {
  pc::Adapter adapter;
  bool color;
  bool gameTwo;
  int points;
};

// Plays the machine: answers every keyboard read from its queue, and when the queue is empty at
// the main screen's key wait, checks the spin before and starts the next spin or visit.
class SoakHost : public pc::Host {
 public:
  SoakHost(const Plan& plan, int spins, int visits)
      : plan_(plan), spinsLeft_(spins), visitsLeft_(visits), spinsPerVisit_(spins / (visits + 1)) {}

  void Idle(pc::Machine& m, const pc::IdleRequest& request) override {
    const bool keyRead =
        request.keyRead == pc::KeyRead::Blocking || request.keyRead == pc::KeyRead::NoWait;
    // The last sight of the payline and the score before the next key read (a winner display
    // clears the screen first).
    if (capturing_ && CabinetShows(m)) Capture(m);
    if (keyRead) {
      capturing_ = false;
      // The prompt reads the keyboard with a wait, as the main screen does.
      if (request.keyRead == pc::KeyRead::Blocking && queue_.empty() && !CabinetShows(m) &&
          ScreenHas(m, "Would you like to play again?")) {
        sawPrompt_ = true;
        if (queue_.empty()) queue_.push_back(kKeyY);
      }
      // The menu polls without waiting: Esc closes a pull-down, then the menu.
      if (queue_.empty() && visiting_ && request.keyRead == pc::KeyRead::NoWait) {
        queue_.push_back(kKeyEsc);
      }
      if (queue_.empty() && request.keyRead == pc::KeyRead::Blocking) PlanNext(m);
      if (!queue_.empty()) {
        m.PressKey(queue_.front());
        recentKeys.push_back(queue_.front());
        if (recentKeys.size() > 12) recentKeys.pop_front();
        recentReads.push_back(request.keyRead == pc::KeyRead::Blocking ? 'B' : 'N');
        if (recentReads.size() > 12) recentReads.pop_front();
        queue_.pop_front();
        return;
      }
    }
    if (request.wakeAtUs != pc::kNever) m.AdvanceTo(request.wakeAtUs);
  }
  void PlayTone(const pc::Tone&) override {}

  long residentAtQuarterKB = 0, residentAtEndKB = 0;
  int spinsDone = 0, visitsDone = 0, wins = 0;
  std::vector<std::string> faults;
  std::deque<uint16_t> recentKeys;  // the last keys pressed, and the kind of read that took each
  std::deque<char> recentReads;

 private:
  static constexpr uint16_t kKeySpace = 0x3920, kKeyEsc = 0x011B, kKeyRight = 0x4D00,
                            kKeyDown = 0x5000, kKeyF1 = 0x3B00, kKeyF2 = 0x3C00, kKeyY = 0x1579;

  static uint32_t Base(pc::Machine& m) { return m.Peek(0x40, 0x49) == 7 ? 0xB0000 : 0xB8000; }
  static std::string Text(pc::Machine& m, int row, int column, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c) {
      text += static_cast<char>(m.ReadByte(Base(m) + (row * 80 + c) * 2));
    }
    return text;
  }
  static bool ScreenHas(pc::Machine& m, const std::string& text) {
    for (int row = 0; row < 25; ++row) {
      if (Text(m, row, 0, 80).find(text) != std::string::npos) return true;
    }
    return false;
  }
  static bool CabinetShows(pc::Machine& m) { return Text(m, 3, 2, 6) == "Player"; }
  static std::vector<uint8_t> Cells(pc::Machine& m) {
    std::vector<uint8_t> cells(4000);
    for (uint32_t i = 0; i < cells.size(); ++i) cells[i] = m.ReadByte(Base(m) + i);
    return cells;
  }
  // The score in player 1's box (row 6, columns 2..9); -1 when it is no number.
  static long Score(const std::string& box) {
    const size_t digits = box.find_first_not_of(' ');
    if (digits == std::string::npos) return -1;
    for (size_t i = digits; i < box.size(); ++i) {
      if (box[i] < '0' || box[i] > '9') return -1;
    }
    return std::stol(box.substr(digits));
  }

  void Capture(pc::Machine& m) {
    payline_ = Text(m, 12, 17, 1) + Text(m, 12, 27, 1) + Text(m, 12, 37, 1);
    scoreBox_ = Text(m, 5, 1, 8);
  }

  static int GameOnePayout(const std::string& p) {
    static const std::pair<const char*, int> kThree[] = {{"777", 25}, {"999", 20}, {"888", 16},
                                                         {"444", 12}, {"555", 10}, {"666", 8},
                                                         {"222", 4},  {"111", 2}};
    for (const auto& [line, points] : kThree) {
      if (p == line) return points;
    }
    return p[1] == p[0] || p[1] == p[2] ? 1 : 0;
  }

  void Fault(const std::string& what) {
    if (faults.size() < 10) faults.push_back(what);
  }

  // The spin that just ended: its score, or its win, as the rule gives them.
  void CheckSpin(long scoreNow) {
    spinning_ = false;
    const std::string where = "spin " + std::to_string(spinsDone) + ", payline " + payline_ +
                              ", score " + std::to_string(score_);
    if (payline_.size() != 3 || payline_.find_first_not_of("0123456789") != std::string::npos) {
      return Fault(where + ": the payline holds no three digits");
    }
    const long start = plan_.gameTwo ? plan_.points : 0;
    long expected;
    bool win;
    bool resetAllowed = false;
    if (!plan_.gameTwo) {
      expected = score_ + GameOnePayout(payline_);
      win = expected >= plan_.points;
    } else {
      expected = score_ - (payline_[0] - '0') - (payline_[1] - '0') - (payline_[2] - '0');
      // On a colour display three reels in one colour put the score back to the points.
      resetAllowed = plan_.color;
      win = expected <= 0;
    }
    if (sawPrompt_) {
      ++wins;
      if (!win) Fault(where + ": a game ended that the rule does not end");
      if (Score(scoreBox_) != (plan_.gameTwo ? 0 : plan_.points)) {
        Fault(where + ": the winning score shows as '" + scoreBox_ + "'");
      }
      if (scoreNow != start) Fault(where + ": the new game starts at " + std::to_string(scoreNow));
      score_ = start;
    } else {
      if (resetAllowed && scoreNow == plan_.points) {
        expected = plan_.points;
      } else if (win) {
        return Fault(where + ": the winning spin left the game going at " +
                     std::to_string(scoreNow));
      }
      if (scoreNow != expected) {
        Fault(where + ": the box shows " + std::to_string(scoreNow) + ", the rule gives " +
              std::to_string(expected));
      }
      score_ = scoreNow;
    }
  }

  // At the main screen's key wait with nothing queued.
  void PlanNext(pc::Machine& m) {
    if (!CabinetShows(m)) return;
    const long scoreNow = Score(Text(m, 5, 1, 8));
    if (spinning_) CheckSpin(scoreNow);
    if (visiting_) {
      visiting_ = false;
      const std::vector<uint8_t> after = Cells(m);
      for (size_t i = 0; i < after.size(); ++i) {
        // The first repaint after a game start gives the cabinet sides the background colour.
        if (after[i] == before_[i] || (i % 2 == 1 && firstVisitOfGame_)) continue;
        Fault("visit " + std::to_string(visitsDone) + " changed row " +
              std::to_string(i / 160 + 1) + ", column " + std::to_string(i % 160 / 2 + 1) +
              (i % 2 ? " (attribute " : " (character ") + std::to_string(before_[i]) + " -> " +
              std::to_string(after[i]) + ")");
        break;
      }
    }
    if (sawPrompt_) {
      menuVisitedInGame_ = false;
      spinsInGame_ = 0;
    }
    sawPrompt_ = false;
    if (spinsDone == 0 && visitsDone == 0) score_ = scoreNow;
    if (spinsDone == spinsLeft_ / 4 && residentAtQuarterKB == 0) residentAtQuarterKB = ResidentKB();
    if (spinsDone >= spinsLeft_ && visitsDone >= visitsLeft_) {
      residentAtEndKB = ResidentKB();
      throw pc::PowerOff{};
    }
    const bool visitDue =
        visitsDone < visitsLeft_ &&
        (spinsDone >= spinsLeft_ || spinsDone >= (visitsDone + 1) * std::max(spinsPerVisit_, 1));
    if (visitDue) {
      before_ = Cells(m);
      visiting_ = true;
      firstVisitOfGame_ = false;
      // F1 looks in at the statistics only after a spin of this game; before one it spins.
      if (visitsDone % 5 == 4 && spinsInGame_ > 0) {
        queue_ = {kKeyF1, kKeyEsc};  // the statistics look-in
      } else {
        firstVisitOfGame_ = !menuVisitedInGame_;
        menuVisitedInGame_ = true;
        queue_ = {kKeyF2};
        for (int i = 0; i < visitsDone % 9; ++i) queue_.push_back(kKeyRight);
        queue_.insert(queue_.end(), {kKeyDown, kKeyDown});
      }
      ++visitsDone;
      return;
    }
    spinning_ = capturing_ = true;
    payline_.clear();
    ++spinsDone;
    ++spinsInGame_;
    queue_ = {kKeySpace};
  }

  Plan plan_;
  int spinsLeft_, visitsLeft_, spinsPerVisit_;
  std::deque<uint16_t> queue_;
  bool spinning_ = false, capturing_ = false, visiting_ = false, sawPrompt_ = false;
  bool firstVisitOfGame_ = false, menuVisitedInGame_ = false;
  long score_ = 0;
  int spinsInGame_ = 0;
  std::string payline_, scoreBox_;
  std::vector<uint8_t> before_;
};

TEST(Soak, EveryDisplayClassPlaysOnWithScoresByTheRulesAndFlatMemory) {
  const Plan plans[] = {
      {pc::Adapter::Mda, false, false, 50000}, {pc::Adapter::Hercules, false, true, 500},
      {pc::Adapter::Cga, true, true, 500},     {pc::Adapter::EgaMono, false, false, 100},
      {pc::Adapter::Ega, true, false, 50000},  {pc::Adapter::VgaMono, false, true, 1000},
      {pc::Adapter::Vga, true, true, 100},
  };
  const int classes = static_cast<int>(std::size(plans));
  const int totalSpins = EnvCount("DORALU_SOAK_SPINS", classes * 100);
  const int totalVisits = EnvCount("DORALU_SOAK_MENU_VISITS", classes * 5);
  for (int k = 0; k < classes; ++k) {
    const Plan& plan = plans[k];
    // The totals shared out, the first classes taking what does not divide evenly.
    const int spins = totalSpins / classes + (k < totalSpins % classes ? 1 : 0);
    const int visits = totalVisits / classes + (k < totalVisits % classes ? 1 : 0);
    SCOPED_TRACE("adapter " + std::to_string(static_cast<int>(plan.adapter)));
    frontends::TempDir dir;
    std::ofstream(dir / "ZEL.DAT", std::ios::binary)
        << SetupFileBytes(plan.gameTwo, std::to_string(plan.points));
    SoakHost host(plan, spins, visits);
    {
      pc::MachineConfig config;
      config.adapter = plan.adapter;
      config.directory = dir.path();
      pc::Machine machine(config);
      machine.SetHost(&host);
      try {
        frontends::SystemProgram(machine);
        std::string keys;
        for (size_t i = 0; i < host.recentKeys.size(); ++i) {
          char text[16];
          std::snprintf(text, sizeof text, " %04X/%c", host.recentKeys[i], host.recentReads[i]);
          keys += text;
        }
        pc::TextScreen screen;
        machine.Snapshot(screen);
        ADD_FAILURE() << "the program ended by itself after " << host.spinsDone << " spins and "
                      << host.visitsDone << " visits; the last keys:" << keys << "\n"
                      << frontends::ScreenText(screen);

      } catch (const pc::PowerOff&) {
      }
    }
    EXPECT_EQ(host.spinsDone, spins);
    EXPECT_EQ(host.visitsDone, visits);
    for (const std::string& fault : host.faults) ADD_FAILURE() << fault;
    // A quarter in, everything the run needs is there; what comes later must not pile up.
    if (kMemoryMeasurable) {
      EXPECT_LT(host.residentAtEndKB - host.residentAtQuarterKB, 2048)
          << "grew from " << host.residentAtQuarterKB << " KB to " << host.residentAtEndKB
          << " KB over " << spins * 3 / 4 << " spins";
    }
    std::printf("adapter %d: %d spins, %d visits, %d wins, %ld KB -> %ld KB\n",
                static_cast<int>(plan.adapter), host.spinsDone, host.visitsDone, host.wins,
                host.residentAtQuarterKB, host.residentAtEndKB);
  }
}

}  // namespace
