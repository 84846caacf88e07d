/*
 * Turns inputs fed to the emulated PC into lines of text and reads such text back for a replay.
 * StartRecording opens the file and hangs the writer on the machine's config, Input appends lines
 * as they come, and End or, from a signal, EndRecordingNow adds the closing line. The signal route
 * goes through three global atomics that Watch fills, so without Watch it writes nothing. For a
 * replay, Load hands the text to Parse, which refuses a bad header but keeps the inputs before a
 * damaged line. RecordingLine and ParseFields must agree on the fields and their order.
 */
#include "frontends/common/recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "frontends/common/options.h"
#include "pc/host_clock.h"
#include "pc/quoted.h"

namespace frontends {
namespace {

using pc::InputEvent;
using pc::InputKind;

struct KindName {
  InputKind kind;
  std::string_view name;
};
// Both directions use this table: RecordingLine looks up the name, Parse the kind. A new kind
// needs an entry here and a case in RecordingLine and in ParseFields; without the entry its line
// would start with a space and Parse would take the step for the kind's name.
constexpr KindName kKinds[] = {
    {InputKind::Key, "key"},       {InputKind::CtrlBreak, "break"}, {InputKind::Shift, "shift"},
    {InputKind::Mouse, "mouse"},   {InputKind::Jump, "jump"},       {InputKind::Pause, "pause"},
    {InputKind::FileRead, "file"}, {InputKind::Search, "search"},   {InputKind::FreeSpace, "space"},
    {InputKind::Disk, "disk"},
};

// The longest file a recording holds (the setup file is some 300 bytes).
constexpr size_t kLongestFile = 1 << 20;
constexpr size_t kTransferArea = 43;

// Two lower-case digits a byte, the high half first. Empty input gives "-" because Words drops
// empty words, and the line would otherwise be one field short.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  if (bytes.empty()) return "-";
  std::string out;
  for (const char c : bytes) {
    // Plain char may be signed: byte E9h would be negative and index before the digits. As
    // unsigned it gives 14 and 9, so "e9".
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Undoes Hex: "-" is no bytes, "0d0a" two. Nothing comes back for an odd count of digits, for more
// than longest bytes (checked before decoding) or for a character that is no hex digit.
std::optional<std::string> FromHex(std::string_view text, size_t longest) {
  if (text == "-") return std::string();
  if (text.size() % 2 != 0 || text.size() / 2 > longest) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    // from_chars stops without an error at the first bad character, so "1g" would pass as 1 if the
    // end were not compared.
    if (ec != std::errc() || end != text.data() + i + 2) return std::nullopt;
    out += static_cast<char>(value);
  }
  return out;
}

// Runs of spaces count as one. The words are views into line, so the text behind it must outlive
// them.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t end = line.find(' ', at);
    const size_t stop = end == std::string_view::npos ? line.size() : end;
    if (stop > at) words.push_back(line.substr(at, stop - at));
    at = stop + 1;
  }
  return words;
}

// The whole word must be digits of the base. Twenty characters are enough for UINT64_MAX, and a
// larger 20-digit value fails as out of range. out may have been written even when the result is
// false.
bool Number(std::string_view word, uint64_t& out, int base = 10, uint64_t most = UINT64_MAX) {
  if (word.empty() || word.size() > 20) return false;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out, base);
  return ec == std::errc() && end == word.data() + word.size() && out <= most;
}

// A signed number, kept in the two's complement of 64 bits (the mouse's coordinates).
bool SignedNumber(std::string_view word, uint64_t& out) {
  int64_t value = 0;
  if (word.empty() || word.size() > 12) return false;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size()) return false;
  if (value < -1'000'000 || value > 1'000'000) return false;
  // -5 becomes 2^64 - 5; RecordingLine casts it back to int64_t and prints -5 again.
  out = static_cast<uint64_t>(value);
  return true;
}

// Parses the fields after KIND STEP US; false when they are not that kind's.
bool ParseFields(InputEvent& e, const std::vector<std::string_view>& w) {
  // Parse has made sure of at least three words; with fewer this unsigned count would wrap round.
  const size_t n = w.size() - 3;
  auto field = [&](size_t i) { return w[3 + i]; };
  switch (e.kind) {
    case InputKind::Key: return n == 1 && Number(field(0), e.a, 16, 0xFFFF);
    case InputKind::CtrlBreak: return n == 0;
    case InputKind::Shift: return n == 1 && Number(field(0), e.a, 16, 0xFF);
    case InputKind::Mouse:
      return n == 3 && SignedNumber(field(0), e.a) && SignedNumber(field(1), e.b) &&
             Number(field(2), e.c, 10, 7);
    case InputKind::Jump:
      // A jump may not go backwards, so TO is compared with the line's own time; Parse must have
      // set e.us before this call.
      return n == 2 && Number(field(0), e.a) && Number(field(1), e.b, 10, 1) && e.a >= e.us;
    case InputKind::Pause: return n == 1 && Number(field(0), e.a, 10, 1);
    case InputKind::FileRead: {
      // The fields do not follow the members' order: E goes to c and R to a, as RecordingLine
      // writes them.
      if (n != 4 || field(0).size() > 12 || !Number(field(1), e.c, 10, 1) ||
          !Number(field(2), e.a, 10, 1))
        return false;
      e.text = std::string(field(0));
      auto bytes = FromHex(field(3), kLongestFile);
      if (!bytes) return false;
      e.bytes = std::move(*bytes);
      return true;
    }
    case InputKind::Search: {
      if (n != 3 || !Number(field(0), e.a, 10, 0xFFFF) || !Number(field(1), e.b, 10, 1))
        return false;
      auto bytes = FromHex(field(2), kTransferArea);
      if (!bytes) return false;
      e.bytes = std::move(*bytes);
      return true;
    }
    case InputKind::FreeSpace:
      return n == 4 && Number(field(0), e.a, 10, 0xFFFF) && Number(field(1), e.b, 10, 0xFFFF) &&
             Number(field(2), e.c, 10, 0xFFFF) && Number(field(3), e.d, 10, 0xFFFF);
    case InputKind::Disk:
      return n == 2 && Number(field(0), e.a, 10, 1) && Number(field(1), e.b, 10, 1);
  }
  return false;
}

// The recording under way, for EndRecordingNow.
std::atomic<int> gEndFd{-1};
// These point at counters that change as the machine runs. The signal path reads them at the
// moment it writes, so they must stay valid while gEndFd is set.
std::atomic<const uint64_t*> gStep{nullptr};
std::atomic<const uint64_t*> gUs{nullptr};

// Decimal digits of value into out, from a signal handler: the count written.
size_t PutNumber(char* out, uint64_t value) {
  char digits[24];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  return n;
}

}  // namespace

std::string RecordingLine(const InputEvent& e) {
  std::string line;
  for (const KindName& k : kKinds) {
    if (k.kind == e.kind) line = std::string(k.name);
  }
  line += ' ' + std::to_string(e.step) + ' ' + std::to_string(e.us);
  char hex[8];
  switch (e.kind) {
    case InputKind::Key:
      std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(e.a & 0xFFFF));
      line += ' ' + std::string(hex);
      break;
    case InputKind::CtrlBreak: break;
    case InputKind::Shift:
      std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(e.a & 0xFF));
      line += ' ' + std::string(hex);
      break;
    case InputKind::Mouse:
      line += ' ' + std::to_string(static_cast<int64_t>(e.a)) + ' ' +
              std::to_string(static_cast<int64_t>(e.b)) + ' ' + std::to_string(e.c);
      break;
    case InputKind::Jump: line += ' ' + std::to_string(e.a) + ' ' + std::to_string(e.b); break;
    case InputKind::Pause: line += ' ' + std::to_string(e.a); break;
    case InputKind::FileRead:
      line += ' ' + (e.text.empty() ? std::string("-") : e.text) + ' ' + std::to_string(e.c) + ' ' +
              std::to_string(e.a) + ' ' + Hex(e.bytes);
      break;
    case InputKind::Search:
      line += ' ' + std::to_string(e.a) + ' ' + std::to_string(e.b) + ' ' + Hex(e.bytes);
      break;
    case InputKind::FreeSpace:
      line += ' ' + std::to_string(e.a) + ' ' + std::to_string(e.b) + ' ' + std::to_string(e.c) +
              ' ' + std::to_string(e.d);
      break;
    case InputKind::Disk: line += ' ' + std::to_string(e.a) + ' ' + std::to_string(e.b); break;
  }
  return line;
}

std::unique_ptr<RecordingWriter> RecordingWriter::Create(const std::string& path,
                                                         const RecordedOptions& options,
                                                         std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno == EEXIST ? "the file exists (a recording never replaces a file)"
                            : std::string("cannot create the file: ") + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<RecordingWriter> writer(new RecordingWriter(fd));
  writer->Write("doralu recording " + std::to_string(kRecordingVersion));
  writer->Write("program " + std::string(kVersionText.substr(0, kVersionText.find('\n'))));
  writer->Write("adapter " + std::string(AdapterName(options.adapter)));
  writer->Write(std::string("mouse ") + (options.mouse ? "1" : "0"));
  writer->Write("time " + std::to_string(options.startSeconds));
  if (writer->failed_) {
    error = std::string("cannot write the file: ") + std::strerror(errno);
    return nullptr;
  }
  return writer;
}

RecordingWriter::~RecordingWriter() {
  // Take the descriptor from the signal path before closing it: the number could be reused for
  // another file, which would then get the end line.
  if (gEndFd.load() == fd_) gEndFd = -1;
  ::close(fd_);
}

// Goes straight to the descriptor with no buffer of its own, so nothing waits for a flush when the
// process dies. write may take just part of a line, hence the loop; an interrupted call is tried
// again. After a failure failed_ stays set and later lines are dropped.
void RecordingWriter::Write(const std::string& text) {
  std::string line = text + '\n';
  const char* at = line.data();
  size_t left = line.size();
  while (left > 0 && !failed_) {
    const ssize_t n = ::write(fd_, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    at += n;
    left -= static_cast<size_t>(n);
  }
}

void RecordingWriter::Input(const InputEvent& event) {
  if (!ended_) Write(RecordingLine(event));
}

void RecordingWriter::Watch(const uint64_t* step, const uint64_t* us) {
  // The descriptor is stored last: EndRecordingNow acts when it is set, and by then both pointers
  // must be there.
  gStep = step;
  gUs = us;
  gEndFd = fd_;
}

void RecordingWriter::End(uint64_t step, uint64_t us) {
  if (ended_) return;
  // Cleared before the line is written, so a signal arriving from here on can't add a second end
  // line.
  if (gEndFd.load() == fd_) gEndFd = -1;
  Write("end " + std::to_string(step) + ' ' + std::to_string(us));
  ended_ = true;
}

std::unique_ptr<RecordingWriter> StartRecording(const std::string& path, pc::MachineConfig& config,
                                                std::string& error) {
  if (path.empty()) return nullptr;
  // A start time not given is fixed here and kept in config, so that the run and the header's time
  // line use the same value.
  if (!config.startSecondsSinceMidnight) {
    config.startSecondsSinceMidnight =
        (config.hostClock != nullptr ? *config.hostClock : pc::SystemHostClock())
            .LocalSecondsSinceMidnight();
  }
  auto writer = RecordingWriter::Create(
      path, {config.adapter, config.mousePresent, *config.startSecondsSinceMidnight}, error);
  // config holds a plain pointer; the caller owns the writer and must keep it alive as long as the
  // machine may record to it.
  if (writer) config.recorder = writer.get();
  return writer;
}

bool StartLiveRecording(const std::string& path, pc::MachineConfig& config,
                        std::unique_ptr<RecordingWriter>& recording) {
  std::string error;
  recording = StartRecording(path, config, error);
  if (path.empty() || recording) return true;
  std::fprintf(stderr, "doralu: --record %s: %s\n", pc::Quoted(path).c_str(), error.c_str());
  return false;
}

void EndRecordingNow() {
  // The exchange hands the descriptor to a single caller, so a second signal finds -1 and writes
  // nothing.
  const int fd = gEndFd.exchange(-1);
  const uint64_t* step = gStep.load();
  const uint64_t* us = gUs.load();
  if (fd < 0 || step == nullptr || us == nullptr) return;
  // Built on the stack, as std::string could allocate inside a signal handler. The longest line is
  // 4 + 20 + 1 + 20 + 1 = 46 characters.
  char line[64] = "end ";
  size_t n = 4;
  n += PutNumber(line + n, *step);
  line[n++] = ' ';
  n += PutNumber(line + n, *us);
  line[n++] = '\n';
  [[maybe_unused]] const ssize_t written = ::write(fd, line, n);
}

std::optional<Recording> Recording::Load(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  std::error_code ec;
  if (!file) {
    error = "cannot read the file";
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    error = "cannot read the file";
    return std::nullopt;
  }
  return Parse(text.str(), path, error);
}

std::optional<Recording> Recording::Parse(std::string_view text, const std::string& name,
                                          std::string& error) {
  (void)name;
  Recording out;
  size_t at = 0;
  int number = 0;
  // The next whole line, without its newline; false at the end (or a last line cut short).
  std::string_view line;
  bool cut = false;
  auto next = [&]() {
    if (at >= text.size()) return false;
    const size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      // A last line without its newline is not parsed, as it may look whole: "key 12 900 1c0d" cut
      // after "1c" would still be a valid key.
      cut = true;
      return false;
    }
    line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    return true;
  };
  auto header = [&](std::string_view key, std::string_view& value) {
    if (!next()) return false;
    const auto w = Words(line);
    if (w.size() < 2 || w[0] != key) return false;
    value = line.substr(line.find(' ') + 1);
    return true;
  };
  if (text.empty()) {
    error = "the file is empty";
    return std::nullopt;
  }
  std::string_view value;
  if (!header("doralu", value) || !value.starts_with("recording ")) {
    error = "not a recording of this game (its first line is not \"doralu recording 1\")";
    return std::nullopt;
  }
  uint64_t version = 0;
  if (!Number(value.substr(10), version) || version == 0) {
    error = "not a recording of this game (a bad format version)";
    return std::nullopt;
  }
  if (version > kRecordingVersion) {
    error = "the recording has format version " + std::to_string(version) +
            ", newer than this program's (" + std::to_string(kRecordingVersion) + ")";
    return std::nullopt;
  }
  std::string_view adapter, mouse, time;
  if (!header("program", value) || !header("adapter", adapter) || !header("mouse", mouse) ||
      !header("time", time)) {
    error = "line " + std::to_string(number + (cut ? 1 : 0)) + ": the header is damaged";
    return std::nullopt;
  }
  const auto adapterValue = AdapterFromName(adapter);
  uint64_t seconds = 0;
  if (!adapterValue || (mouse != "0" && mouse != "1") || !Number(time, seconds, 10, 86399)) {
    error = "line " + std::to_string(number) + ": the header is damaged";
    return std::nullopt;
  }
  out.options_ = {*adapterValue, mouse == "1", static_cast<uint32_t>(seconds)};

  uint64_t lastStep = 0;
  while (next()) {
    const auto w = Words(line);
    // Just notes the reason; the break after it ends the reading. Inputs already in out stay
    // usable.
    auto damaged = [&](const std::string& why) {
      out.damage_ = "line " + std::to_string(number) + ": " + why;
    };
    if (out.endStep_) {
      damaged("more after the end line");
      break;
    }
    if (w.size() < 3) {
      damaged("not an input");
      break;
    }
    uint64_t step = 0, us = 0;
    // Equal steps are allowed, as several inputs may come at one step; a smaller one would put the
    // inputs out of order.
    if (!Number(w[1], step) || !Number(w[2], us) || step < lastStep) {
      damaged("a bad step or time");
      break;
    }
    if (w[0] == "end") {
      if (w.size() != 3) {
        damaged("a bad end line");
        break;
      }
      out.endStep_ = step;
      // Reading goes on so that a line after the end is noticed as damage.
      continue;
    }
    InputEvent e;
    bool known = false;
    for (const KindName& k : kKinds) {
      if (k.name == w[0]) {
        e.kind = k.kind;
        known = true;
      }
    }
    e.step = step;
    e.us = us;
    if (!known || !ParseFields(e, w)) {
      damaged(known ? "a bad " + std::string(w[0]) + " line" : "not an input");
      break;
    }
    lastStep = step;
    out.inputs_.push_back(std::move(e));
  }
  if (out.damage_.empty() && cut) {
    out.damage_ = "line " + std::to_string(number + 1) + ": cut short";
  }
  return out;
}

const pc::InputEvent* Recording::Peek() {
  return next_ < inputs_.size() ? &inputs_[next_] : nullptr;
}

void Recording::Take() {
  if (next_ < inputs_.size()) ++next_;
}

void Recording::Diverged(const std::string& why) {
  // The first divergence is kept, as later ones may merely follow from it.
  if (divergence_.empty()) divergence_ = why;
}

}  // namespace frontends
