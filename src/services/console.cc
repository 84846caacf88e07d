// Thin wrappers over the console facilities, so that the system above never reaches the PC.
#include <algorithm>
#include <cmath>

#include "pc/console.h"
#include "pc/machine.h"
#include "services/screen_access.h"
#include "services/service_library.h"

namespace doralu {

// Only the offsets are kept, not host pointers, so whoever uses these buffers has to address them
// through the machine's data segment.
ServiceLibrary::ServiceLibrary(pc::Machine& machine) : machine_(machine) {
  // Buffers of the library's own in the data segment, for the DOS calls of the file tests.
  fileExistsDta_ = machine.AllocateData(43).offset;
  // A buffer apart from the one above, so that filling one leaves the other's contents alone.
  driveReadyDta_ = machine.AllocateData(43).offset;
  nameBuffer_ = machine.AllocateData(80).offset;
}
ServiceLibrary::~ServiceLibrary() = default;

void ServiceLibrary::SelectTextMode() {
  machine_.console().SelectTextMode();
}
void ServiceLibrary::SetColors(int foreground, int background, int border) {
  machine_.console().SetColors(foreground, background, border);
}
void ServiceLibrary::ClearScreen() {
  machine_.console().ClearScreen();
}
void ServiceLibrary::LocateCursor(int row, int column) {
  machine_.console().LocateCursor(row, column);
}
void ServiceLibrary::SetCursorVisible(bool visible) {
  machine_.console().SetCursorVisible(visible);
}
std::string ServiceLibrary::InKey() {
  return machine_.console().ReadKeyNoWait();
}
void ServiceLibrary::Sound(double frequencyHz, double durationTicks) {
  // The frequency is raised to zero before the conversion, since a negative number would turn into
  // a huge unsigned one. It is then rounded to the nearest whole hertz: 261.63 becomes 262. The
  // duration is passed on unrounded.
  machine_.console().Sound(static_cast<uint32_t>(std::lround(std::max(frequencyHz, 0.0))),
                           durationTicks);
}
double ServiceLibrary::Timer() {
  return machine_.console().SecondsSinceMidnight();
}
std::string ServiceLibrary::TimeText() {
  return machine_.console().TimeText();
}
void ServiceLibrary::Randomize(double seed) {
  machine_.console().Randomize(seed);
}
float ServiceLibrary::Rnd() {
  return machine_.console().Random();
}
int ServiceLibrary::OpenForInput(std::string_view dosName) {
  return machine_.console().OpenForInput(dosName);
}
int ServiceLibrary::OpenForOutput(std::string_view dosName) {
  return machine_.console().OpenForOutput(dosName);
}
std::optional<std::string> ServiceLibrary::ReadLine(int file) {
  return machine_.console().ReadLine(file);
}
bool ServiceLibrary::WriteLine(int file, std::string_view text) {
  return machine_.console().WriteLine(file, text);
}
bool ServiceLibrary::Close(int file) {
  return machine_.console().Close(file);
}
bool ServiceLibrary::DeleteFile(std::string_view dosName) {
  return machine_.console().DeleteFile(dosName);
}
void ServiceLibrary::OutPort(int port, int value) {
  // The casts keep the low 16 bits of the port and the low 8 bits of the value, so a value of 256
  // goes out as 0.
  machine_.Out(static_cast<uint16_t>(port), static_cast<uint8_t>(value));
}
void ServiceLibrary::CountingLoop(long iterations) {
  // No loop runs here; its time is charged to the machine in one step. Zero and negative counts
  // cost nothing, and the test also keeps a negative count from becoming an enormous unsigned one.
  // The cast comes before the product, so the multiplication is done in 64 bits.
  if (iterations > 0)
    machine_.Spend(static_cast<uint64_t>(iterations) * pc::kCountingLoopIterationUs);
}

}  // namespace doralu
