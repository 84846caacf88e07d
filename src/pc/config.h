#pragma once
// How an emulated PC is put together: adapter, mouse, disk directory, clock, injected faults.

#include <cstdint>
#include <optional>
#include <string>

#include "pc/adapters.h"

namespace pc {

class Disk;
class HostClock;
class InputRecorder;
class InputReplay;

// Emulated time either follows the host's monotonic clock or is simulated: it advances only by
// what the program spends and by its waits, so a 30-second wait costs no wall time.
enum class ClockMode : uint8_t { Live, Simulated };

// Disk faults the next N tests of each kind answer with (DOS critical errors or a full disk).
struct DiskFaults {
  int driveNotReady = 0;  // find first, create: critical error 02h (drive not ready)
  int writeProtect = 0;   // create: critical error 00h (write-protected disk)
  int diskFull = 0;       // free space reports 0 bytes and writes fail; one asking of the free
                          // space, or one file written to the full disk, uses up one
  int writeFails = 0;     // the next N line writes of the console's files fail, after the free
                          // space was found (a disk that fills up in the middle of a save)
};

struct MachineConfig {
  Adapter adapter = Adapter::Vga;
  uint16_t egaMemoryKB = 256;   // EGA/VGA video memory: 64, 128, 192 or 256
  bool mousePresent = true;     // a mouse driver is installed on INT 33h
  std::string directory = ".";  // host directory that is the current DOS directory
  // The disk in the drive instead of the host directory (pc/memory_disk.h); not owned, and it
  // outlives the machine.
  Disk* disk = nullptr;
  // Files written there are synced to the disk before they take the old one's place; false for
  // a scratch directory removed at the end, whose files need not outlive a power cut.
  bool syncFiles = true;
  ClockMode clock = ClockMode::Simulated;
  // The time of day at power-on. Unset: a live PC takes the host's local time, as DOS read it
  // from the real-time clock; a simulated one starts at 12:00:00, so runs repeat themselves.
  std::optional<uint32_t> startSecondsSinceMidnight;
  HostClock* hostClock = nullptr;       // the clocks a live machine reads; nullptr: the host's own
  uint8_t dosMajor = 6, dosMinor = 22;  // INT 21h AH=30h
  uint16_t memoryKB = 640;              // BIOS data area 413h
  bool enhancedKeyboard = true;         // BIOS data area 496h bit 4
  DiskFaults faults;
  // Live: every input the host feeds the machine goes to the recorder (pc/input_log.h).
  InputRecorder* recorder = nullptr;
  // A live machine whose host clock and disk answers come from a recording: the live code
  // paths on the recorded clock, never sleeping, at the speed of the host.
  InputReplay* replay = nullptr;
};

}  // namespace pc
