// Thin wrappers over the console facilities, so that the system above never reaches the PC.
#include <algorithm>
#include <cmath>

#include "pc/console.h"
#include "pc/machine.h"
#include "services/screen_access.h"
#include "services/service_library.h"

namespace doralu {

ServiceLibrary::ServiceLibrary(pc::Machine& machine)
    : machine_(machine), console_(machine.console()) {
  // Buffers of the library's own in the data segment, for the DOS calls of the file tests.
  fileExistsDta_ = machine.AllocateData(43).offset;
  driveReadyDta_ = machine.AllocateData(43).offset;
  nameBuffer_ = machine.AllocateData(80).offset;
}
ServiceLibrary::~ServiceLibrary() = default;

void ServiceLibrary::SelectTextMode() {
  console_.SelectTextMode();
}
void ServiceLibrary::SetColors(int foreground, int background, int border) {
  console_.SetColors(foreground, background, border);
}
void ServiceLibrary::ClearScreen() {
  console_.ClearScreen();
}
void ServiceLibrary::LocateCursor(int row, int column) {
  console_.LocateCursor(row, column);
}
void ServiceLibrary::SetCursorVisible(bool visible) {
  console_.SetCursorVisible(visible);
}
std::string ServiceLibrary::InKey() {
  return console_.ReadKeyNoWait();
}
void ServiceLibrary::Sound(double frequencyHz, double durationTicks) {
  // Rounded again only for another frequency: the reel clicks ask for one over and over.
  if (!(frequencyHz == soundAskedHz_)) {
    soundAskedHz_ = frequencyHz;
    soundHz_ = static_cast<uint32_t>(pc::RoundToWhole(std::max(frequencyHz, 0.0)));
  }
  console_.Sound(soundHz_, durationTicks);
}
double ServiceLibrary::Timer() {
  return console_.SecondsSinceMidnight();
}
std::string ServiceLibrary::TimeText() {
  return console_.TimeText();
}
void ServiceLibrary::Randomize(double seed) {
  console_.Randomize(seed);
}
float ServiceLibrary::Rnd() {
  return console_.Random();
}
int ServiceLibrary::OpenForInput(std::string_view dosName) {
  return console_.OpenForInput(dosName);
}
int ServiceLibrary::OpenForOutput(std::string_view dosName) {
  return console_.OpenForOutput(dosName);
}
std::optional<std::string> ServiceLibrary::ReadLine(int file) {
  return console_.ReadLine(file);
}
bool ServiceLibrary::WriteLine(int file, std::string_view text) {
  return console_.WriteLine(file, text);
}
bool ServiceLibrary::Close(int file) {
  return console_.Close(file);
}
bool ServiceLibrary::DeleteFile(std::string_view dosName) {
  return console_.DeleteFile(dosName);
}
void ServiceLibrary::OutPort(int port, int value) {
  machine_.Out(static_cast<uint16_t>(port), static_cast<uint8_t>(value));
}
void ServiceLibrary::CountingLoop(long iterations) {
  if (iterations > 0)
    machine_.Spend(static_cast<uint64_t>(iterations) * pc::kCountingLoopIterationUs);
}

}  // namespace doralu
