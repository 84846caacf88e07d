// Stub bodies: every operation compiles and does nothing yet.
#include "services/service_library.h"

#include "pc/console.h"
#include "pc/machine.h"

namespace doralu {

// Answers the number, screen, mouse, timer, DOS and editor operations with fixed results, and
// hands the console facilities to the emulated PC. The fixed group touches neither the machine nor
// the object's own fields: it returns a constant, sets some output arguments, or leaves the
// caller's arguments as they were. From SelectTextMode on, the calls go through machine_ and keep
// nothing here, so open files and the random sequence are reached through the machine's console.
std::string NumberText(double, bool) {
  return " 0";
}
double NumberValue(std::string_view) {
  return 0;
}
double RoundHalfEven(double value) {
  return value;
}

// Keeps a reference, not a copy, so the machine must outlive this object. The other fields take
// the starting values given in the class.
ServiceLibrary::ServiceLibrary(pc::Machine& machine) : machine_(machine) {}
ServiceLibrary::~ServiceLibrary() = default;

int ServiceLibrary::ProbeDisplayClass() {
  return DISPLAY_VGA_COLOR;
}
// Writes none of the five references, so a caller must set them before the call; the overload
// below returns a record of zeros instead.
void ServiceLibrary::SurveyVideoSystem(int&, int&, int&, int&, int&) {}
VideoSurvey ServiceLibrary::SurveyVideoSystem() {
  return {};
}
void ServiceLibrary::PrintAtCursor(std::string_view, int) {}
void ServiceLibrary::PrintAtCursorMouseSafe(std::string_view, int) {}
void ServiceLibrary::PrintAt(std::string_view, int, int, int, int) {}
void ServiceLibrary::SetAttributeRun(int, int, int, int, int) {}
void ServiceLibrary::FillAreaAttribute(int, int, int, int, int) {}
void ServiceLibrary::FillAreaAttributeMouseSafe(int, int, int, int, int) {}
void ServiceLibrary::FillAreaAttributeOnPage(int, int, int, int, int, int) {}
void ServiceLibrary::DrawBoxOutline(int, int, int, int, int, int) {}
void ServiceLibrary::DrawFilledBox(int, int, int, int, int, int, int, int) {}
void ServiceLibrary::DrawBigText(int, int, int&, int, std::string_view) {}
void ServiceLibrary::ReadScreenText(std::string&, int, int, int, int) {}
void ServiceLibrary::SplitAttribute(int, int&, int&) {}

void ServiceLibrary::ClearArea(int, int, int, int, int) {}
void ServiceLibrary::SaveArea(int, int, int, int, std::span<uint16_t>) {}
void ServiceLibrary::RestoreArea(int, int, int, int, std::span<const uint16_t>) {}
void ServiceLibrary::SaveAreaMouseSafe(int, int, int, int, std::span<uint16_t>) {}
void ServiceLibrary::RestoreAreaMouseSafe(int, int, int, int, std::span<const uint16_t>) {}
void ServiceLibrary::ShowTextWindow(std::span<const std::string>, int, int, int, int) {}
void ServiceLibrary::ScrollArea(int, int, int, int, int, int, int, int, int) {}

// Sets only the caller's flag. mousePresent keeps its value, and while it is false
// ServiceAccess::MouseSafe skips the hide and show calls.
void ServiceLibrary::MouseReset(bool& present) {
  present = false;
}
void ServiceLibrary::MouseShow() {}
void ServiceLibrary::MouseHide() {}
void ServiceLibrary::MouseGetState(int& x, int& y, int& buttons) {
  x = y = buttons = 0;
}
void ServiceLibrary::MouseGetPresses(int, int& status, int& count, int& x, int& y) {
  status = count = x = y = 0;
}
void ServiceLibrary::MouseSetPosition(int, int) {}
void ServiceLibrary::MouseSetWindow(int, int, int, int) {}
void ServiceLibrary::MouseSetTextCursor(int, int) {}
void ServiceLibrary::MouseCall(int& m1, int& m2, int& m3, int& m4) {
  m1 = m2 = m3 = m4 = 0;
}

// WaitSeconds through FillSequence are also defined in timer_dos.cc, so one program can link only
// one of the two sets.
void ServiceLibrary::WaitSeconds(int) {}
void ServiceLibrary::WaitTicks(int) {}
void ServiceLibrary::DelayMicroseconds(uint16_t) {}
// Returns at once with three zeros, so a loop that repeats until charCode or scanCode is nonzero
// would not end.
void ServiceLibrary::WaitKey(int, int, int, int, int& shiftFlags, int& scanCode, int& charCode) {
  shiftFlags = scanCode = charCode = 0;
}
void ServiceLibrary::GetEquipment(int& printers, int& gamePort, int& serialPorts, int& floppyDrives,
                                  int& initialVideoMode, int& memoryKB, int& coprocessor) {
  printers = gamePort = serialPorts = floppyDrives = initialVideoMode = memoryKB = coprocessor = 0;
}
// Major x 100 + minor: 6 x 100 + 22 gives 622.
int ServiceLibrary::GetDosVersion() {
  return 622;
}
// 0 is also the answer for a drive DOS does not know, so callers take it as no room to write.
uint32_t ServiceLibrary::GetFreeDiskSpace(std::string_view) {
  return 0;
}
bool ServiceLibrary::FileExists(std::string_view) {
  return false;
}
bool ServiceLibrary::DriveReady(std::string_view) {
  return true;
}
bool ServiceLibrary::DriveWritable(std::string_view) {
  return true;
}
std::string ServiceLibrary::FormatClock(int32_t) {
  return "00:00:00";
}
int32_t ServiceLibrary::ParseClock(std::string_view) {
  return 0;
}
// Sets only error, where 0 means success. The register arguments still hold what the caller passed
// in and are not results.
void ServiceLibrary::CallInterrupt(int& error, int, int&, int&, int&, int&, int&, int&, int&, int&,
                                   int&, int&, int&) {
  error = 0;
}
void ServiceLibrary::FillSequence(std::span<int>, int, int) {}

// field keeps its text although usedLength becomes 0, so the two can disagree after the call.
void ServiceLibrary::EditField(std::string&, int& usedLength, int& exitKeyCode, int, int, int, int,
                               int, int) {
  usedLength = 0;
  exitKeyCode = EXIT_ENTER;
}
// answer is left alone, so whatever the caller put there beforehand stands as the reply.
void ServiceLibrary::AskYesNo(std::string&, std::string_view, int& exitKeyCode, int, int, int,
                              int) {
  exitKeyCode = EXIT_ENTER;
}
void ServiceLibrary::FormatPicture(std::string_view, std::string&) {}
void ServiceLibrary::PrintNumberAt(int, int, int, int, int, std::string_view, std::string_view,
                                   int& result) {
  result = 0;
}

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
// An extended key starts with a zero byte, so test the string's size; read as a C string it would
// look empty.
std::string ServiceLibrary::InKey() {
  return machine_.console().ReadKeyNoWait();
}
// The cast drops the fraction, so 440.9 Hz becomes 440. A negative frequency, or one beyond 32
// bits, has no defined conversion and must not be passed.
void ServiceLibrary::Sound(double frequencyHz, double durationTicks) {
  machine_.console().Sound(static_cast<uint32_t>(frequencyHz), durationTicks);
}
// Falls back to 0 at midnight: from 86399 to 1 the difference is -86398, and adding 86400 gives
// the true 2 seconds.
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
// An empty line comes back as an empty string, not nullopt, so loops must test has_value() rather
// than the text.
std::optional<std::string> ServiceLibrary::ReadLine(int file) {
  return machine_.console().ReadLine(file);
}
bool ServiceLibrary::WriteLine(int file, std::string_view text) {
  return machine_.console().WriteLine(file, text);
}
bool ServiceLibrary::Close(int file) {
  return machine_.console().Close(file);
}
bool ServiceLibrary::ReplaceFile(std::string_view sourceDosName, std::string_view targetDosName) {
  return machine_.console().ReplaceFile(sourceDosName, targetDosName);
}
bool ServiceLibrary::DeleteFile(std::string_view dosName) {
  return machine_.console().DeleteFile(dosName);
}
// Keeps the low 16 bits of port and the low 8 of value: 0x1B6 goes out as 0xB6, so a wider value
// needs one call per byte.
void ServiceLibrary::OutPort(int port, int value) {
  machine_.Out(static_cast<uint16_t>(port), static_cast<uint8_t>(value));
}
void ServiceLibrary::CountingLoop(long iterations) {
  // Without this test a negative count would turn into a huge unsigned one. The count is widened
  // before the multiplication, so the product is formed in 64 bits even where long has 32.
  if (iterations > 0)
    machine_.Spend(static_cast<uint64_t>(iterations) * pc::kCountingLoopIterationUs);
}

}  // namespace doralu
