#include "frontends/window/window_icon.h"

#include <string>

#include "frontends/common/raster.h"
#include "frontends/common/setup_directory.h"
#include "pc/machine.h"
#include "program/run_program.h"

namespace frontends {
namespace {

// The cabinet stands by then: a first start's notice over the empty screen lasts 30 seconds.
constexpr uint64_t kDrawnAfterUs = 40'000'000;

// Lets the simulated clock run to the moment the cabinet stands, takes the screen and
// switches off.
class SnapshotHost : public pc::Host {
 public:
  void Idle(pc::Machine& machine, const pc::IdleRequest& request) override {
    if (!endUs_) endUs_ = machine.nowUs() + kDrawnAfterUs;
    if (machine.nowUs() >= endUs_) {
      machine.Snapshot(screen_);
      throw pc::PowerOff{0};
    }
    machine.AdvanceTo(std::min(request.wakeAtUs, endUs_));
  }
  void PlayTone(const pc::Tone&) override {}
  const pc::TextScreen& screen() const { return screen_; }

 private:
  uint64_t endUs_ = 0;
  pc::TextScreen screen_;
};

}  // namespace

Picture DrawBellIcon() {
  std::string error;
  const Font* font = PcFont(error);
  ScratchDirectory directory;
  if (!font || directory.path().empty()) return {};
  pc::MachineConfig config;
  config.directory = directory.path();
  config.syncFiles = false;
  config.clock = pc::ClockMode::Simulated;
  pc::Machine machine(config);
  SnapshotHost host;
  machine.SetHost(&host);
  try {
    doralu::RunProgram(machine);
  } catch (const pc::PowerOff&) {
  }
  machine.SetHost(nullptr);
  Frame frame;
  RenderScreen(host.screen(), *font, BlinkPhaseAt(host.screen().adapter, kDrawnAfterUs), frame);
  return PictureOf(frame, kBellCells);
}

}  // namespace frontends
