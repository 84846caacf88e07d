#pragma once
// The system's own low-level layer over the emulated PC: the display probe and direct output
// into text video memory, screen windows, the mouse driver, waits, the keyboard, DOS files and
// drives, the field editor, the yes/no prompt and number pictures, plus thin wrappers over the
// console facilities. Everything above this layer reaches the PC only through ServiceLibrary.
//
// Rows and columns are 1-based; rectangles are top, left, bottom, right, inclusive. Truth
// values are bool; 16-bit integers are int unless their width matters.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "services/design_names.h"

namespace pc {
class Console;
class Machine;
struct Regs;
}  // namespace pc

namespace doralu {

// An attribute argument of 255 makes the operations that accept it write characters only.
inline constexpr int KEEP_ATTRIBUTES = 255;

// Line sets of the box operations; any other style value draws the whole frame in that
// character code.
enum BoxStyle : int {
  kBoxSingle = 1,
  kBoxDouble = 2,
  kBoxDoubleHorizontal = 3,  // double horizontal, single vertical
  kBoxDoubleVertical = 4,    // single horizontal, double vertical
};

// The key that ended EditField or AskYesNo.
enum ExitKeyCode : int {
  kExitEnter = 0,  // Enter, or a Y/N answer
  kExitUp = 1,
  kExitEsc = 2,
  kExitDown = 3,
  kExitTab = 4,
  kExitF1 = 11,  // F1..F10 are 11..20
  kExitF10 = 20,
};

// Bits of VideoSurvey::adapterFlags.
inline constexpr int kAdapterColorMemory = 0x01;  // video memory answers at B800h
inline constexpr int kAdapterMonoMemory = 0x02;   // video memory answers at B000h
inline constexpr int kAdapterEgaColor = 0x04;
inline constexpr int kAdapterEgaMono = 0x08;
inline constexpr int kAdapterVgaColor = 0x10;
inline constexpr int kAdapterVgaMono = 0x20;
inline constexpr int kAdapterHercules = 0x40;
inline constexpr int kAdapterColorMode = 0x80;  // the equipment word's initial mode is colour

// The five results of SurveyVideoSystem in one record.
struct VideoSurvey {
  int mode = 0;
  int columns = 0;
  int rows = 0;
  int egaMemoryKB = 0;  // 0: no EGA or VGA answered
  int adapterFlags = 0;
};

// --- Number texts ---------------------------------------------------------------------------
// The decimal text of a number: a leading blank (not negative) or "-", whole numbers without a
// point, up to 7 significant digits (16 with doublePrecision), ".05" below 1, and beyond the
// plain range a mantissa with "E" (or "D"), a sign and two exponent digits: " 1.234568E+07".
std::string NumberText(double value, bool doublePrecision = false);
// The decimal number at the start of text after blanks (exponent with E or D allowed); 0 when
// there is none.
double NumberValue(std::string_view text);
// Rounds to a whole number, halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double value);

class ServiceLibrary {
 public:
  explicit ServiceLibrary(pc::Machine& machine);
  ~ServiceLibrary();
  ServiceLibrary(const ServiceLibrary&) = delete;
  ServiceLibrary& operator=(const ServiceLibrary&) = delete;

  pc::Machine& machine() { return machine_; }

  // Set by MouseReset when a mouse driver answered; the mouse operations and the mouse-safe
  // screen operations do nothing while it is clear.
  bool mousePresent = false;

  // --- Display probe and direct screen output -----------------------------------------------
  int ProbeDisplayClass();
  void SurveyVideoSystem(int& mode, int& columns, int& rows, int& egaMemoryKB, int& adapterFlags);
  VideoSurvey SurveyVideoSystem();  // the same, egaMemoryKB starting at 0

  void PrintAtCursor(std::string_view text, int attr);
  void PrintAtCursorMouseSafe(std::string_view text, int attr);
  void PrintAt(std::string_view text, int page, int row, int column, int attr);
  void SetAttributeRun(int page, int row, int column, int attr, int count);
  void FillAreaAttribute(int top, int left, int bottom, int right, int attr);
  void FillAreaAttributeMouseSafe(int top, int left, int bottom, int right, int attr);
  // page 255 is the active page.
  void FillAreaAttributeOnPage(int top, int left, int bottom, int right, int attr, int page);
  void DrawBoxOutline(int top, int left, int bottom, int right, int style, int attr);
  void DrawFilledBox(int interiorAttr, int style, int frameAttr, int page, int row1, int col1,
                     int row2, int col2);
  // column receives the last column the text occupied.
  void DrawBigText(int page, int row, int& column, int attr, std::string_view text);
  // Copies up to destination.size() characters of count cells; destination keeps its length.
  void ReadScreenText(std::string& destination, int page, int row, int column, int count);
  void SplitAttribute(int attr, int& foreground, int& background);

  // --- Screen windows -----------------------------------------------------------------------
  // A buffer holds rows x columns cell words (character low byte, attribute high byte), row by
  // row; pass buffer.subspan(k) to restore from a position inside a saved buffer.
  void ClearArea(int top, int left, int bottom, int right, int attr);
  void SaveArea(int top, int left, int bottom, int right, std::span<uint16_t> buffer);
  void RestoreArea(int top, int left, int bottom, int right, std::span<const uint16_t> buffer);
  void SaveAreaMouseSafe(int top, int left, int bottom, int right, std::span<uint16_t> buffer);
  void RestoreAreaMouseSafe(int top, int left, int bottom, int right,
                            std::span<const uint16_t> buffer);
  // lines[0] is the first line shown, at the page-0 cursor; rows lines, characters firstColumn
  // .. firstColumn + width - 1 of each.
  void ShowTextWindow(std::span<const std::string> lines, int rows, int firstColumn, int width,
                      int attr);
  // direction 1 up, 2 down, 3 right, 4 left (any other value: up).
  void ScrollArea(int page, int row, int column, int width, int height, int direction, int distance,
                  int fillChar, int fillAttr);

  // --- Mouse --------------------------------------------------------------------------------
  void MouseReset(bool& present);
  void MouseShow();
  void MouseHide();
  void MouseGetState(int& x, int& y, int& buttons);
  void MouseGetPresses(int button, int& status, int& count, int& x, int& y);
  void MouseSetPosition(int x, int y);
  void MouseSetWindow(int top, int left, int bottom, int right);
  // -1 keeps, -2 inverts, any other value sets the colour.
  void MouseSetTextCursor(int foreground, int background);
  void MouseCall(int& m1, int& m2, int& m3, int& m4);

  // --- Timer, keyboard and DOS --------------------------------------------------------------
  void WaitSeconds(int seconds);
  void WaitTicks(int ticks);
  void DelayMicroseconds(uint16_t microseconds);
  void WaitKey(int cursorShape, int page, int row, int column, int& shiftFlags, int& scanCode,
               int& charCode);
  void GetEquipment(int& printers, int& gamePort, int& serialPorts, int& floppyDrives,
                    int& initialVideoMode, int& memoryKB, int& coprocessor);
  int GetDosVersion();                                // major x 100 + minor
  uint32_t GetFreeDiskSpace(std::string_view drive);  // "" is the current drive
  bool FileExists(std::string_view fileName);
  // The file is there and has DOS's read-only attribute (the host denies writing it).
  bool FileReadOnly(std::string_view fileName);
  bool DriveReady(std::string_view drive);
  bool DriveWritable(std::string_view drive);
  std::string FormatClock(int32_t seconds);  // "hh:mm:ss"
  int32_t ParseClock(std::string_view clockText);
  // es = -1 passes the program's data segment.
  void CallInterrupt(int& error, int interruptNumber, int& es, int& si, int& di, int& ah, int& al,
                     int& bh, int& bl, int& ch, int& cl, int& dh, int& dl);
  void FillSequence(std::span<int> array, int start, int count);

  // --- Field editor, yes/no prompt and number pictures --------------------------------------
  void EditField(std::string& field, int& usedLength, int& exitKeyCode, int numericFlag,
                 int upperCaseFlag, int exitAttr, int editAttr, int row, int column);
  void AskYesNo(std::string& answer, std::string_view question, int& exitKeyCode, int questionAttr,
                int answerAttr, int row, int column);
  void FormatPicture(std::string_view numberText, std::string& picture);
  // result 0 written, 1 bad number text, 2 bad picture.
  void PrintNumberAt(int page, int row, int column, int attr, int fillChar,
                     std::string_view numberText, std::string_view picture, int& result);

  // --- Console facilities -------------------------------------------------------------------
  void SelectTextMode();
  void SetColors(int foreground, int background, int border = -1);
  void ClearScreen();
  void LocateCursor(int row, int column);
  void SetCursorVisible(bool visible);
  // A key without waiting: "", one character, or "\0" + scan code for an extended key.
  std::string InKey();
  void Sound(double frequencyHz, double durationTicks);
  double Timer();  // seconds since midnight, to the hundredth
  std::string TimeText();
  void Randomize(double seed);
  float Rnd();  // uniform on [0, 1)
  // Sequential text files in the current directory; a file number > 0, 0 when the open failed.
  // An output file replaces the old one in one step at Close, when all of it was written.
  int OpenForInput(std::string_view dosName);
  int OpenForOutput(std::string_view dosName);
  std::optional<std::string> ReadLine(int file);  // nullopt at the end or on a read error
  bool WriteLine(int file, std::string_view text);
  bool Close(int file);
  bool DeleteFile(std::string_view dosName);
  void OutPort(int port, int value);
  // An empty counting loop of the given number of iterations: it spends processor time.
  void CountingLoop(long iterations);

 private:
  friend struct ServiceAccess;  // the layer's own helpers (services/screen_access.h)

  pc::Machine& machine_;
  pc::Console& console_;     // the machine's, for the life of it: a reel click is one call
  double soundAskedHz_ = 0;  // Sound's last frequency, and it rounded
  uint32_t soundHz_ = 0;
  // The fixed-geometry group decides its segment once, at its first use.
  bool fixedDecided_ = false;
  uint16_t fixedSegment_ = 0xB800;
  bool fixedMonochrome_ = false;
  // Disk transfer areas and the name buffer of the file tests, in the data segment.
  uint16_t fileExistsDta_ = 0, driveReadyDta_ = 0, nameBuffer_ = 0;
  // Result cells of the temporary critical-error handlers; they live as long as the handlers.
  int driveReadyResult_ = 0;
  int driveWritableResult_ = 0;
  int callInterruptCode_ = 0;
  // Handlers registered once and put into the vector table only for the length of one call.
  bool handlersRegistered_ = false;
  uint16_t driveReadyHandlerSeg_ = 0, driveReadyHandlerOff_ = 0;
  uint16_t driveWritableHandlerSeg_ = 0, driveWritableHandlerOff_ = 0;
  uint16_t callInterruptHandlerSeg_ = 0, callInterruptHandlerOff_ = 0;
  uint16_t ctrlBreakHandlerSeg_ = 0, ctrlBreakHandlerOff_ = 0;
  // ScrollArea's rows moved as one block and the rows they leave filled, made at the end of the
  // retrace wait: kept here for the wait's callback rather than in a closure on the stack (a reel
  // step, a few hundred a spin, makes one).
  struct BlockScroll {
    uint32_t from = 0, to = 0, rowBytes = 0, rows = 0, filled = 0, filledRows = 0;
    uint16_t fill = 0;
  };
  BlockScroll blockScroll_;
  static void MoveBlockScroll(void* library);
};

}  // namespace doralu
