// The window under SDL's dummy video and audio drivers: what it shows is the rasteriser's
// picture of the machine's screen, keys and mouse reach the machine, closing switches it off.

#include "frontends/window/window_host.h"
#include "frontends/window/window_icon.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/pictures/png_writer.h"
#include "pc/machine.h"
#include "program/run_program.h"
#include "support/temp_dir.h"

namespace frontends {
namespace {

class DummyWindow : public testing::Test {
 protected:
  void SetUp() override {
    // Both variables must be set before Open, because SDL picks its drivers when it initialises;
    // the final 1 overwrites whatever the environment already holds.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    host_ = WindowHost::Open(WindowOptions{}, error);
    ASSERT_TRUE(host_) << error;
    ASSERT_TRUE(LoadFontFile(kDefaultFontPath, font_, error)) << error;
  }

  // The window's pixels against the rasteriser's picture of the machine's screen.
  void ExpectShowsScreenOf(pc::Machine& machine) {
    pc::TextScreen screen;
    machine.Snapshot(screen);
    Frame expected, shown;
    // The blink phase comes from the machine's present clock, so call this before the clock passes
    // a blink change that the window has not yet drawn.
    RenderScreen(screen, font_, BlinkPhaseAt(screen.adapter, machine.nowUs()), expected);
    // A failed ASSERT here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(host_->ReadBack(shown));
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < kFrameHeight; ++y)
      for (int x = 0; x < kFrameWidth; ++x)
        if (shown.at(x, y) != expected.at(x, y) && differing++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;
  }

  static void PushKey(SDL_Scancode code, bool down, bool hostRepeat = false,
                      Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = hostRepeat;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }

  // The key words waiting in the BIOS buffer, taken out.
  static std::vector<uint16_t> TakeKeys(pc::Machine& machine) {
    std::vector<uint16_t> keys;
    for (;;) {
      pc::Regs r;
      // AH=01h only peeks and sets the zero flag when the buffer is empty. Peeking first matters
      // because AH=00h, which removes the key, would wait on an empty buffer.
      r.ax = 0x0100;
      machine.Interrupt(0x16, r);
      if (r.zero) return keys;
      r.ax = 0x0000;
      machine.Interrupt(0x16, r);
      keys.push_back(r.ax);
    }
  }

  void IdleAt(pc::Machine& machine, uint64_t us) {
    // The clock is moved first, so the time in the request is already reached when Idle gets it.
    machine.AdvanceTo(us);
    host_->Idle(machine, {us, pc::KeyRead::Blocking});
  }

  static void PushButton(int x, int y, uint8_t button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }

  std::unique_ptr<WindowHost> host_;
  Font font_;
};

TEST_F(DummyWindow, ShowsTheRasterisersPictureAndRedrawsOnlyOnChange) {
  pc::Machine machine;
  // Fills all 2000 cells with varied characters and colours. The 0x7F mask keeps attribute bit 7,
  // the blink bit, clear. For i = 300 the character is 44 (0x2C) and the attribute 2100 & 0x7F =
  // 0x34, so 0x342C goes to offset 600.
  for (int i = 0; i < 80 * 25; ++i)
    machine.PokeWord(0xB800, uint16_t(i * 2), uint16_t((i % 256) | ((i * 7) & 0x7F) << 8));
  host_->Present(machine);
  ExpectShowsScreenOf(machine);
  const uint64_t presents = host_->presentCount();
  host_->Present(machine);
  EXPECT_EQ(host_->presentCount(), presents);  // nothing changed, nothing drawn
  machine.PokeWord(0xB800, 0, 0x4EDB);
  host_->Present(machine);
  EXPECT_EQ(host_->presentCount(), presents + 1);
  ExpectShowsScreenOf(machine);
}

TEST_F(DummyWindow, KeysAndMouseButtonsReachTheMachine) {
  pc::Machine machine;
  PushKey(SDL_SCANCODE_A, true);
  PushKey(SDL_SCANCODE_A, false);
  PushKey(SDL_SCANCODE_F2, true);
  PushKey(SDL_SCANCODE_F2, false);
  // Press and release in one go: the driver still counts the press.
  const Rect picture = host_->pictureRect();
  // Aims at the middle of column 20, row 10, scaling from frame pixels to the picture's place and
  // size in the window. The later division by 8 turns the driver's coordinates back into the same
  // cell.
  const int x = picture.x + (20 * kCellWidth + 4) * picture.w / kFrameWidth;
  const int y = picture.y + (10 * kCellHeight + 8) * picture.h / kFrameHeight;
  PushButton(x, y, SDL_BUTTON_LEFT, true);
  PushButton(x, y, SDL_BUTTON_LEFT, false);
  host_->Idle(machine, {machine.nowUs(), pc::KeyRead::Blocking});

  pc::Regs r;
  r.ax = 0x0000;
  machine.Interrupt(0x16, r);
  // High byte scan code, low byte ASCII: 0x1E with 'a' (0x61). F2 below has no character, so its
  // low byte is 0.
  EXPECT_EQ(r.ax, 0x1E61);
  r.ax = 0x0000;
  machine.Interrupt(0x16, r);
  EXPECT_EQ(r.ax, 0x3C00);
  r = {};
  r.ax = 0x0005;  // press information, left button
  r.bx = 0;
  machine.Interrupt(0x33, r);
  EXPECT_EQ(r.bx, 1);  // one press
  EXPECT_EQ(r.cx / 8, 20);
  EXPECT_EQ(r.dx / 8, 10);
  r = {};
  r.ax = 0x0003;
  machine.Interrupt(0x33, r);
  EXPECT_EQ(r.bx & 7, 0);  // released again
}

TEST_F(DummyWindow, HeldKeysRepeatAtTheKeyboardsPaceNotTheHosts) {
  pc::Machine machine;
  const uint64_t t0 = machine.nowUs();
  PushKey(SDL_SCANCODE_B, true);
  IdleAt(machine, t0);
  PushKey(SDL_SCANCODE_B, true, true);  // the desktop's own repeats are ignored
  PushKey(SDL_SCANCODE_B, true, true);
  IdleAt(machine, t0 + 100'000);
  EXPECT_EQ(TakeKeys(machine), std::vector<uint16_t>{0x3062});
  // One millisecond short of the 500 ms delay, so no repeat may have arrived yet.
  IdleAt(machine, t0 + 499'000);
  EXPECT_TRUE(TakeKeys(machine).empty());
  IdleAt(machine, t0 + 500'000);  // the typematic delay
  IdleAt(machine, t0 + 500'000 + Typematic::kPeriodUs);
  IdleAt(machine, t0 + 500'000 + 2 * Typematic::kPeriodUs);
  EXPECT_EQ(TakeKeys(machine), (std::vector<uint16_t>{0x3062, 0x3062, 0x3062}));
  PushKey(SDL_SCANCODE_B, false);
  // The release is handled 10 µs after the last repeat, before another falls due; the jump to five
  // seconds then shows that nothing is still repeating.
  IdleAt(machine, t0 + 500'000 + 2 * Typematic::kPeriodUs + 10);
  IdleAt(machine, t0 + 5'000'000);
  EXPECT_TRUE(TakeKeys(machine).empty());
}

TEST_F(DummyWindow, RedrawsForBlinkingOnlyWhenSomethingBlinks) {
  pc::Machine machine;
  pc::Regs r;
  r.ax = 0x0100;  // cursor shape: hidden
  // Bit 5 of CH hides the cursor; a visible one would cause redraws of its own and spoil the
  // counts below.
  r.cx = 0x2000;
  machine.Interrupt(0x10, r);
  uint64_t now = machine.nowUs();
  IdleAt(machine, now);
  const uint64_t still = host_->presentCount();
  for (int i = 1; i <= 4; ++i) IdleAt(machine, now + i * 250'000);
  EXPECT_EQ(host_->presentCount(), still);  // nothing blinks: no redraws

  machine.PokeWord(0xB800, 0, 0x8EDB);  // a blinking yellow block
  // Read again because the loop above moved the clock on by a second while this variable kept the
  // starting time.
  now = machine.nowUs();
  IdleAt(machine, now);
  EXPECT_EQ(host_->presentCount(), still + 1);
  // Over a few cursor toggles only the characters' own phase changes draw again: the cursor
  // is hidden.
  uint64_t at = now, redraws = 0;
  for (int toggle = 0; toggle < 6; ++toggle) {
    // The phase is sampled before and after each step, so a redraw is expected only where the text
    // phase flips. Text blinks at half the cursor's rate, hence 3 flips in 6 toggles.
    const bool textWasOn = BlinkPhaseAt(pc::Adapter::Vga, at).textOn;
    at = NextBlinkChangeUs(pc::Adapter::Vga, at);
    redraws += BlinkPhaseAt(pc::Adapter::Vga, at).textOn != textWasOn;
    IdleAt(machine, at);
  }
  EXPECT_EQ(redraws, 3u);
  EXPECT_EQ(host_->presentCount(), still + 1 + redraws);
  ExpectShowsScreenOf(machine);
  // Pixel (4,4) lies inside the first cell, whose full block shows the yellow foreground when text
  // is on and the black background when it is off.
  EXPECT_EQ(host_->shownFrame().at(4, 4),
            BlinkPhaseAt(pc::Adapter::Vga, at).textOn ? 0xFFFF55u : 0x000000u);
}

TEST_F(DummyWindow, AtMostOnePicturePerFrameOfTheMonitor) {
  pc::Machine machine;
  const uint64_t t0 = machine.nowUs() + 1'000'000;
  IdleAt(machine, t0);
  const uint64_t shown = host_->presentCount();
  // A row takes 80 * 2 = 160 bytes, so offsets 160 and 162 are the first two cells of the second
  // row.
  machine.PokeWord(0xB800, 160, 0x1F41);
  IdleAt(machine, t0 + 5'000);
  machine.PokeWord(0xB800, 162, 0x1F42);
  IdleAt(machine, t0 + 10'000);
  EXPECT_EQ(host_->presentCount(), shown);  // within 1/70 s of the last picture
  // 1/70 s is about 14,286 µs, so 14,300 is just past it. Both pending changes must come out in a
  // single picture, with no further write to prompt it.
  IdleAt(machine, t0 + 14'300);
  EXPECT_EQ(host_->presentCount(), shown + 1);
  ExpectShowsScreenOf(machine);  // both changes
}

// F11 and Alt+Enter belong to the window: each press toggles fullscreen, and neither the key nor
// its release reaches the PC. Enter alone, and Ctrl+Alt+Enter, are the PC's.
TEST_F(DummyWindow, F11AndAltEnterToggleFullscreenAndStayOutOfThePc) {
  pc::Machine machine;
  EXPECT_FALSE(host_->fullscreen());
  const struct {
    SDL_Scancode code;
    Uint16 mod;
    bool toggles;
  } cases[] = {
      {SDL_SCANCODE_F11, KMOD_NONE, true},
      {SDL_SCANCODE_RETURN, KMOD_LALT, true},
      {SDL_SCANCODE_KP_ENTER, KMOD_RALT, true},
      {SDL_SCANCODE_RETURN, KMOD_NONE, false},
      {SDL_SCANCODE_RETURN, KMOD_LALT | KMOD_LCTRL, false},
  };
  for (const auto& c : cases) {
    const bool before = host_->fullscreen();
    PushKey(c.code, true, false, c.mod);
    PushKey(c.code, true, true, c.mod);  // the host's repeat changes nothing
    PushKey(c.code, false, false, KMOD_NONE);
    host_->Idle(machine, {machine.nowUs(), pc::KeyRead::Blocking});
    EXPECT_EQ(host_->fullscreen(), before != c.toggles) << int(c.code) << " " << c.mod;
    EXPECT_EQ(TakeKeys(machine).empty(), c.toggles) << int(c.code) << " " << c.mod;
  }
  // Fullscreen now: the picture fills the dummy's 1024 x 768 display, sharp, and a click on a
  // cell (at no whole multiple) lands on it; the bar below counts as the bottom row.
  ASSERT_TRUE(host_->fullscreen());
  const Rect picture = host_->pictureRect();
  EXPECT_EQ(picture, (Rect{0, 100, 1024, 568}));
  const struct {
    int x, y, row, column;
  } clicks[] = {
      {picture.x + (20 * kCellWidth + 4) * picture.w / kFrameWidth,
       picture.y + (10 * kCellHeight + 8) * picture.h / kFrameHeight, 10, 20},
      {picture.x + (79 * kCellWidth + 8) * picture.w / kFrameWidth, 767, 24, 79},
  };
  for (const auto& click : clicks) {
    PushButton(click.x, click.y, SDL_BUTTON_LEFT, true);
    PushButton(click.x, click.y, SDL_BUTTON_LEFT, false);
    host_->Idle(machine, {machine.nowUs(), pc::KeyRead::Blocking});
    pc::Regs r;
    r.ax = 0x0003;
    machine.Interrupt(0x33, r);
    EXPECT_EQ(r.cx / 8, click.column) << click.x << "," << click.y;
    EXPECT_EQ(r.dx / 8, click.row) << click.x << "," << click.y;
  }
}

TEST(WindowOptionsTest, FullscreenFromTheStartAndTheRememberedSizeFittedToTheDisplay) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::filesystem::path state =
      std::filesystem::temp_directory_path() / ("doralu_state_" + std::to_string(getpid()));
  std::filesystem::create_directories(state / "doralu");
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  struct Case {
    const char* remembered;  // the state file's text, or none
    bool fullscreen;
    Rect picture;  // in the window (the dummy display is 1024 x 768)
  } cases[] = {
      {nullptr, false, {0, 0, 720, 400}},  // two thirds of 768 holds one multiple
      {"900 500\n", false, {0, 0, 900, 500}},
      {"5000 4000\n", false, {0, 100, 1024, 568}},  // no larger than the display
      {"garbage", false, {0, 0, 720, 400}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(state / "doralu" / "window");
    if (c.remembered) {
      FILE* f = std::fopen((state / "doralu" / "window").c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fputs(c.remembered, f);
      std::fclose(f);
    }
    WindowOptions options;
    options.rememberSize = true;
    options.fullscreen = c.fullscreen;
    std::string error;
    std::unique_ptr<WindowHost> host = WindowHost::Open(options, error);
    ASSERT_TRUE(host) << error;
    EXPECT_EQ(host->pictureRect(), c.picture) << (c.remembered ? c.remembered : "none");
    EXPECT_FALSE(host->fullscreen());
    host->Close();
    // Only a size the user gave is written back; none was given here.
    EXPECT_EQ(std::filesystem::exists(state / "doralu" / "window"), c.remembered != nullptr);
  }
  WindowOptions options;
  options.fullscreen = true;
  std::string error;
  std::unique_ptr<WindowHost> host = WindowHost::Open(options, error);
  ASSERT_TRUE(host) << error;
  EXPECT_TRUE(host->fullscreen());
  host->Close();
  unsetenv("XDG_STATE_HOME");
  std::filesystem::remove_all(state);
}

// The window's icon is the cabinet's bell on black, not whatever the first screen shows (the
// first start's notice is red from edge to edge).
TEST(WindowIcon, IsTheCabinetsBell) {
  const Picture icon = DrawBellIcon();
  ASSERT_EQ(icon.width, kBellCells.size);
  ASSERT_EQ(icon.height, kBellCells.size);
  EXPECT_EQ(icon.at(0, 0), 0x000000u);
  EXPECT_EQ(icon.at(icon.width - 1, 0), 0x000000u);
  EXPECT_EQ(icon.at(icon.width / 2, icon.height / 8), 0xAA0000u);  // the bell's top
  EXPECT_EQ(icon.at(icon.width / 2, icon.height / 2), 0xAA0000u);  // its body
}

// Not a fixture test, since SetUp would select the dummy audio driver. Later fixture tests set the
// variable back for themselves.
TEST(WindowWithoutSound, RunsSilentWhenThereIsNoAudioDevice) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string error;
  std::unique_ptr<WindowHost> host = WindowHost::Open(WindowOptions{}, error);
  ASSERT_TRUE(host) << error;
  EXPECT_FALSE(host->audioOpen());
  pc::Machine machine;
  host->PlayTone({880, 9, machine.nowUs(), 500'000});
  machine.AdvanceTo(machine.nowUs() + 100'000);
  host->Idle(machine, {machine.nowUs(), pc::KeyRead::None});
  EXPECT_GE(host->presentCount(), 1u);  // the picture still comes
}

TEST_F(DummyWindow, OpensTheDummyAudioDevice) {
  EXPECT_TRUE(host_->audioOpen());
}

TEST_F(DummyWindow, ClosingTheWindowSwitchesTheMachineOff) {
  pc::Machine machine;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  // With kNever as the time there is no deadline to return at; the queued quit event has to end
  // the wait by throwing.
  EXPECT_THROW(host_->Idle(machine, {pc::kNever, pc::KeyRead::Blocking}), pc::PowerOff);
  Frame f;
  EXPECT_FALSE(host_->ReadBack(f));  // the window is gone
}

// Stops the program at its first wait for a key, after the window has shown that screen.
class FirstScreenHost : public pc::Host {
 public:
  explicit FirstScreenHost(WindowHost& window) : window_(window) {}
  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override {
    // NoWait counts as well, so a program that polls for keys is stopped just like one that
    // blocks.
    if (request.keyRead == pc::KeyRead::Blocking || request.keyRead == pc::KeyRead::NoWait) {
      // Presented before the throw, because the test reads the window back after the program has
      // been unwound.
      window_.Present(machine);
      throw pc::PowerOff{0};
    }
    window_.Idle(machine, request);  // shows the screen, moves the simulated clock on
  }
  void PlayTone(const pc::Tone& tone) override { window_.PlayTone(tone); }

 private:
  // Not owned; the window must outlive this host.
  WindowHost& window_;
};

TEST_F(DummyWindow, TheGamesFirstScreen) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir =
      std::filesystem::temp_directory_path() / ("doralu_window_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  pc::MachineConfig config;
  config.directory = dir.string();
  pc::Machine machine(config);
  FirstScreenHost host(*host_);
  machine.SetHost(&host);
  EXPECT_THROW(doralu::RunProgram(machine), pc::PowerOff);
  // The host is declared after the machine and so destroyed before it; detaching it leaves the
  // machine no dangling pointer.
  machine.SetHost(nullptr);
  ExpectShowsScreenOf(machine);
  pc::TextScreen screen;
  machine.Snapshot(screen);
  int drawn = 0;
  // Counts cells that hold anything but a space, so a screen cleared to spaces scores 0.
  for (const auto& row : screen.cells)
    for (const pc::Cell& c : row) drawn += c.ch != 0x20;
  EXPECT_GT(drawn, 100);  // a real screen, not a blank one
  std::filesystem::remove_all(dir);
}

// F12 writes a picture of the screen into the pictures folder, the headless png:'s own bytes,
// a new file each time, and never reaches the PC.
TEST_F(DummyWindow, F12SavesAPictureAndStaysOutOfThePc) {
  const doralu::testing::TempDir dir;
  host_->SetPicturesFolder(dir / "Pictures");
  pc::Machine machine;
  const std::string text = "F12";
  for (size_t i = 0; i < text.size(); ++i) {
    machine.WriteByte(0xB8000 + 2 * (2 * 80 + 4 + uint32_t(i)), static_cast<uint8_t>(text[i]));
    machine.WriteByte(0xB8001 + 2 * (2 * 80 + 4 + uint32_t(i)), 0x8E);  // blinking yellow
  }
  std::vector<std::string> pictures;
  for (int i = 0; i < 2; ++i) {
    PushKey(SDL_SCANCODE_F12, true);
    PushKey(SDL_SCANCODE_F12, true, true);  // the host's repeat takes no second picture
    PushKey(SDL_SCANCODE_F12, false);
    host_->Idle(machine, {machine.nowUs(), pc::KeyRead::Blocking});
    EXPECT_TRUE(TakeKeys(machine).empty());
    ASSERT_FALSE(host_->lastPicture().empty());
    pictures.push_back(host_->lastPicture());
  }
  EXPECT_NE(pictures[0], pictures[1]);
  pc::TextScreen screen;
  machine.Snapshot(screen);
  std::string error;
  ASSERT_TRUE(SaveScreenPng(dir / "headless.png", screen, 0, error)) << error;
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const std::string& picture : pictures)
    EXPECT_EQ(bytes(picture), bytes(dir / "headless.png"));
}

}  // namespace
}  // namespace frontends
