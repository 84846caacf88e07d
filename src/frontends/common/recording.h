#pragma once
// A recording of a live game (doralu --record FILE) and its replay (doralu --headless --replay
// FILE): everything the host fed the emulated PC (pc/input_log.h), one line each, written as it
// comes. The format, a text file of lines of words:
//
//   doralu recording 1            the format and its version (a newer one is refused)
//   program doralu 0.1.0          the program that recorded it
//   adapter vga                   the options that shape the run: the adapter,
//   mouse 1                       whether a mouse driver is there,
//   time 45296                    and the time of day at power-on, seconds since midnight
//   KIND STEP US FIELDS...        an input: its kind, the machine's step, the emulated time
//   end STEP US                   the game ended there (missing when it was killed)
//
// The inputs: `key W` (the key word put into the BIOS buffer, hex), `break` (Ctrl-Break),
// `shift F` (the shift flags, hex), `mouse X Y B` (the pointer in virtual coordinates, the
// buttons held), `jump TO H` (the live clock caught up with the host to TO; H 1 when within the
// host's wait), `pause P` (the live clock paused, 1, or running again, 0; a stopped and continued
// process gives both at once), `file NAME E R HEX`
// (the program read the file: E 1 when it was there, R 1 when it could be read, its bytes in
// hex, `-` for none), `search AX CF HEX` (a find-first's answer and the transfer area it left),
// `space AX BX CX DX` (the free-space answer), `disk P W` (the directory there, writable).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/config.h"
#include "pc/input_log.h"

namespace frontends {

inline constexpr int kRecordingVersion = 1;

// The options of the recorded run.
struct RecordedOptions {
  pc::Adapter adapter = pc::Adapter::Vga;
  bool mouse = true;
  uint32_t startSeconds = 0;  // the time of day at power-on
  bool operator==(const RecordedOptions&) const = default;
};

// The line of an input, without its newline.
std::string RecordingLine(const pc::InputEvent& event);

// Writes a recording as the inputs come, each line whole and at once, so a game that ends by a
// signal or a closed terminal leaves every input up to that point.
class RecordingWriter : public pc::InputRecorder {
 public:
  // Creates the file new: an existing one is never written over. Null, and error says why,
  // when it exists or cannot be made.
  static std::unique_ptr<RecordingWriter> Create(const std::string& path,
                                                 const RecordedOptions& options,
                                                 std::string& error);
  ~RecordingWriter() override;
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  void Input(const pc::InputEvent& event) override;
  // Where the machine keeps its step and time, for EndRecordingNow.
  void Watch(const uint64_t* step, const uint64_t* us);
  // The end line; no more after it.
  void End(uint64_t step, uint64_t us);
  bool failed() const { return failed_; }  // a line could not be written

 private:
  explicit RecordingWriter(int fd) : fd_(fd) {}
  void Write(const std::string& line);
  int fd_;
  bool failed_ = false;
  bool ended_ = false;
};

// The recording that --record asks a live front end for, begun before the game: config gets
// the recorder and the time of day at power-on it records. Null without --record, and null
// with error set when the file cannot be made (it exists, say).
std::unique_ptr<RecordingWriter> StartRecording(const std::string& path, pc::MachineConfig& config,
                                                std::string& error);

// StartRecording for a live front end's --record: false, with the message on standard error,
// when the file cannot be made (the program then ends with exit status 2, as for a bad option).
bool StartLiveRecording(const std::string& path, pc::MachineConfig& config,
                        std::unique_ptr<RecordingWriter>& recording);

// Writes the end line of the recording under way, from the step the machine stands at: for a
// signal that ends the program. Async-signal-safe; does nothing without a recording.
void EndRecordingNow();

// A recording read back, for a replay.
class Recording : public pc::InputReplay {
 public:
  // Reads the file. Nothing (and error says why) when it holds no recording: missing, empty,
  // no header, a newer version. A damaged input line ends the inputs there (damage says so).
  static std::optional<Recording> Load(const std::string& path, std::string& error);
  // The same from the text, for tests and the fuzzer; name is what messages call it.
  static std::optional<Recording> Parse(std::string_view text, const std::string& name,
                                        std::string& error);

  const RecordedOptions& options() const { return options_; }
  const std::vector<pc::InputEvent>& inputs() const { return inputs_; }
  std::optional<uint64_t> endStep() const { return endStep_; }
  const std::string& damage() const { return damage_; }  // empty when whole
  const std::string& divergence() const { return divergence_; }

  const pc::InputEvent* Peek() override;
  void Take() override;
  void Diverged(const std::string& why) override;
  size_t taken() const { return next_; }

 private:
  RecordedOptions options_;
  std::vector<pc::InputEvent> inputs_;
  std::optional<uint64_t> endStep_;
  std::string damage_;
  std::string divergence_;
  size_t next_ = 0;
};

}  // namespace frontends
