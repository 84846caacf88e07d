/*
 * Records screens as an animated GIF in which frames after the first hold the rectangle that
 * changed. GifRecording keeps the newest screen waiting, because its display time is known when
 * the next one arrives or the recording ends. GifFrameClock works out that time; then the screen
 * is drawn, turned into palette indices and passed to GifFile, which writes it through giflib.
 * Screens are to be added in order of time, with Finish last. Without DORALU_HAVE_GIF the
 * recording ignores the screens and Finish returns an error message.
 */
#include "frontends/pictures/gif_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "frontends/common/raster.h"
#include "frontends/pictures/png_writer.h"

#ifdef DORALU_HAVE_GIF
#include <gif_lib.h>

#include "pc/output_file.h"
#include "pc/quoted.h"
#endif

namespace frontends {

// Rounds the time since the start, not each gap, so rounding errors do not add up: screens at 0,
// 34 and 68 ms land on 0, 3 and 7, where two rounded gaps would make 6. A moment before the start
// gives 0 instead of wrapping round.
int64_t GifFrameClock::Hundredths(uint64_t us) const {
  return us <= startUs_ ? 0 : static_cast<int64_t>(std::llround(double(us - startUs_) / 1e4));
}

// Returns how long the waiting screen was shown, or 0 when the new one takes its place. The
// replacement inherits the earlier moment, since waitingSince_ stays as it is.
int GifFrameClock::Arrive(uint64_t atUs) {
  if (!started_) {
    started_ = true;
    startUs_ = atUs;
    return 0;
  }
  const int64_t at = Hundredths(atUs);
  if (at - waitingSince_ < 2) return 0;  // the waiting screen would barely show
  const int64_t shown = at - waitingSince_;
  waitingSince_ = at;
  return static_cast<int>(std::min<int64_t>(shown, INT32_MAX));
}

// The last screen gets at least 2 hundredths, even when the end is no later than its arrival.
int GifFrameClock::End(uint64_t endUs) const {
  const int64_t shown = std::max(Hundredths(endUs), waitingSince_ + 2) - waitingSince_;
  return static_cast<int>(std::min<int64_t>(shown, INT32_MAX));
}

// For moments 0, 10000 and 50000 with the end at 100000, the second screen replaces the first and
// is shown for 5 hundredths, then the third for 5.
std::vector<GifFrameTime> GifFrameTimes(const std::vector<uint64_t>& momentsUs, uint64_t endUs) {
  std::vector<GifFrameTime> out;
  GifFrameClock clock;
  for (size_t i = 0; i < momentsUs.size(); ++i) {
    const int shown = clock.Arrive(momentsUs[i]);
    // The first arrival returns 0 like a replacement does, so the empty list is what lets it in. A
    // frame's time stays 0 until the next frame or the end fills it in.
    if (out.empty() || shown > 0) {
      if (!out.empty()) out.back().centiseconds = shown;
      out.push_back({i, 0});
    } else {
      out.back().index = i;  // this one takes the waiting one's place
    }
  }
  if (!out.empty()) out.back().centiseconds = clock.End(endUs);
  return out;
}

#ifdef DORALU_HAVE_GIF
namespace {

// The colours the rasteriser paints: the VGA palette and the monochrome phosphor.
constexpr int kGifColours = 32;
// These follow the VGA palette in the file's colour table; IndexOf and GifFile::Start must keep
// the same order.
constexpr uint32_t kExtraColours[] = {kPhosphorNormal, kPhosphorBright};

// A colour in neither table becomes index 0.
GifByteType IndexOf(uint32_t rgb) {
  for (size_t i = 0; i < kVgaPalette.size(); ++i) {
    if (kVgaPalette[i] == rgb) return GifByteType(i);
  }
  for (size_t i = 0; i < std::size(kExtraColours); ++i) {
    if (kExtraColours[i] == rgb) return GifByteType(kVgaPalette.size() + i);
  }
  return 0;
}

// The frame's dots as palette indices; runs of one colour are looked up once.
void ToIndices(const Frame& frame, std::vector<GifByteType>& out) {
  out.resize(frame.pixels.size());
  uint32_t last = 0;
  GifByteType lastIndex = 0;
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    // The first dot is looked up in any case, since it may equal the starting value of last, whose
    // index is not known yet.
    if (i == 0 || frame.pixels[i] != last) {
      last = frame.pixels[i];
      lastIndex = IndexOf(last);
    }
    out[i] = lastIndex;
  }
}

// The default is the one dot at the top left, the smallest picture a frame can carry.
struct Rect {
  int left = 0, top = 0, width = 1, height = 1;
};

// The smallest rectangle holding every dot that differs (one dot when none does).
Rect ChangedRect(const std::vector<GifByteType>& before, const std::vector<GifByteType>& after) {
  // The bounds start inside out, so the first differing dot sets all four, and x1 stays -1 when
  // there is none.
  int x0 = kFrameWidth, y0 = kFrameHeight, x1 = -1, y1 = -1;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      const size_t i = size_t(y) * kFrameWidth + size_t(x);
      if (before[i] == after[i]) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return Rect{};
  // Both ends are included: dots 10 to 17 make a width of 8.
  return Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Owns the giflib handle and the output file and keeps the first error. After a failed open gif_
// is null, so ok() must be checked before Start or Put.
class GifFile {
 public:
  explicit GifFile(const std::string& path) : path_(path) {
    // Through the program's output file (pc/output_file.h), which giflib writes with Write.
    if (!pc::OpenOutput(path, pc::OutputKind::Whole, out_)) {
      error_ = out_.cause;
      return;
    }
    int code = 0;
    // giflib keeps this pointer for Write, so the object must stay at its address; it can be
    // neither copied nor moved.
    gif_ = EGifOpen(this, &GifFile::Write, &code);
    if (!gif_) {
      pc::AbandonOutput(out_);
      Fail(GifErrorString(code));
    }
  }
  // A recording dropped without Finish still has its file closed here, and finished if nothing
  // failed.
  ~GifFile() {
    if (gif_) Close();
    pc::AbandonOutput(out_);
  }
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;

  bool ok() const { return error_.empty(); }
  uint64_t written() const { return written_; }
  std::string error() const { return error_; }

  void Start() {
    // Entries that no colour fills stay black.
    GifColorType colours[kGifColours] = {};
    auto put = [&](size_t i, uint32_t rgb) {
      // The casts keep the low eight bits: 0xAA5500 gives 0xAA, 0x55 and 0x00.
      colours[i] = {GifByteType(rgb >> 16), GifByteType(rgb >> 8), GifByteType(rgb)};
    };
    for (size_t i = 0; i < kVgaPalette.size(); ++i) put(i, kVgaPalette[i]);
    for (size_t i = 0; i < std::size(kExtraColours); ++i)
      put(kVgaPalette.size() + i, kExtraColours[i]);
    ColorMapObject* map = GifMakeMapObject(kGifColours, colours);
    Check(EGifPutScreenDesc(gif_, kFrameWidth, kFrameHeight, 8, 0, map));
    // The screen descriptor has its own copy of the table.
    GifFreeMapObject(map);
    // Loop for ever.
    static const GifByteType kLoop[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kForever[] = {1, 0, 0};
    Check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
    Check(EGifPutExtensionBlock(gif_, sizeof kLoop, kLoop));
    Check(EGifPutExtensionBlock(gif_, sizeof kForever, kForever));
    Check(EGifPutExtensionTrailer(gif_));
  }

  // The rectangle of the frame, shown for centiseconds on top of what is there.
  void Put(const std::vector<GifByteType>& indices, Rect r, int centiseconds) {
    GraphicsControlBlock control{};
    // Leaves the earlier picture standing, which a frame holding just the changed rectangle relies
    // on.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = centiseconds;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t size = EGifGCBToExtension(&control, extension);
    Check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(size), extension));
    Check(EGifPutImageDesc(gif_, r.left, r.top, r.width, r.height, false, nullptr));
    std::vector<GifByteType> line(size_t(r.width));
    for (int y = r.top; y < r.top + r.height && ok(); ++y) {
      // The indices cover the whole frame, so a row of the rectangle starts at its place in the
      // full-width row.
      const size_t at = size_t(y) * kFrameWidth + size_t(r.left);
      std::copy(indices.begin() + long(at), indices.begin() + long(at) + r.width, line.begin());
      Check(EGifPutLine(gif_, line.data(), r.width));
    }
  }

  bool Close() {
    if (!gif_) return ok();
    int code = 0;
    if (EGifCloseFile(gif_, &code) != GIF_OK) Fail(GifErrorString(code));
    // Cleared whatever the result, so a second Close or the destructor does not close the handle
    // again.
    gif_ = nullptr;
    // Comes after giflib's close, which still writes the end of the GIF through Write.
    if (ok() && !pc::FinishOutput(out_)) error_ = pc::CannotWrite(path_, errno);
    if (!ok()) pc::AbandonOutput(out_);
    return ok();
  }

 private:
  void Check(int result) {
    if (result != GIF_OK) Fail(GifErrorString(gif_->Error));
  }
  void Fail(const char* what) {
    // Later failures do not replace the first message.
    if (!error_.empty()) return;
    // A failed write says why in errno, which giflib's own text ("failed to write") does not.
    error_ = writeError_ != 0 ? pc::CannotWrite(path_, writeError_)
                              : "cannot write " + pc::Quoted(path_) + ": " + what;
  }
  static int Write(GifFileType* gif, const GifByteType* bytes, int n) {
    auto* self = static_cast<GifFile*>(gif->UserData);
    if (std::fwrite(bytes, 1, size_t(n), self->out_.file) == size_t(n)) {
      self->written_ += uint64_t(n);
      return n;
    }
    // Keeps the reason of the first failed write for Fail; the 0 returned makes giflib report an
    // error.
    if (self->writeError_ == 0) self->writeError_ = errno;
    return 0;
  }

  std::string path_;
  pc::OutputFile out_;
  GifFileType* gif_ = nullptr;
  std::string error_;
  int writeError_ = 0;
  uint64_t written_ = 0;
};

// The recording: the screen waiting for its display time, and the dots last put in the file,
// against which the next frame is only the rectangle that changed.
class GifRecording : public ScreenRecording {
 public:
  explicit GifRecording(const std::string& path) : path_(path) {
    font_ = PcFont(fontError_);
    if (!font_) return;  // no file without the font
    gif_.emplace(path);
    if (gif_->ok()) gif_->Start();
  }

  void Add(const pc::TextScreen& screen, uint64_t atUs) override {
    // When shown is 0 the waiting screen is overwritten below without ever being encoded.
    const int shown = clock_.Arrive(atUs);
    if (waiting_ && shown > 0) Put(shown);
    waiting_ = screen;
  }

  std::optional<std::string> Finish(uint64_t endUs) override {
    // Without the font gif_ was never filled, so this must come before any use of it.
    if (!font_) return fontError_;
    if (waiting_) Put(clock_.End(endUs));
    // A second Finish then adds no frame.
    waiting_.reset();
    if (!gif_->Close()) return gif_->error();
    return std::nullopt;
  }

  uint64_t BytesWritten() const override { return gif_ ? gif_->written() : 0; }

 private:
  // Encodes the waiting screen, shown for centiseconds.
  void Put(int centiseconds) {
    if (!font_ || !gif_->ok()) return;
    // Pictures show the blinking things in their visible phase.
    RenderScreen(*waiting_, *font_, BlinkPhase{}, frame_);
    ToIndices(frame_, next_);
    // Nothing is in the file before the first frame, so that one covers the whole screen.
    Rect r = shown_.empty() ? Rect{0, 0, kFrameWidth, kFrameHeight} : ChangedRect(shown_, next_);
    // A delay holds at most 655.35 s: a longer one goes on in frames that change nothing.
    for (int left = centiseconds; left > 0 && gif_->ok(); r = Rect{}) {
      const int part = std::min(left, 65535);
      gif_->Put(next_, r, part);
      left -= part;
    }
    // The dots just written become the base for the next comparison; the old buffer is filled anew
    // by ToIndices.
    shown_.swap(next_);
  }

  std::string path_;
  std::optional<GifFile> gif_;  // open once the font is there
  const Font* font_ = nullptr;
  std::string fontError_;
  GifFrameClock clock_;
  std::optional<pc::TextScreen> waiting_;
  Frame frame_;
  std::vector<GifByteType> shown_, next_;
};

}  // namespace

std::unique_ptr<ScreenRecording> RecordScreenGif(const std::string& path) {
  return std::make_unique<GifRecording>(path);
}
#else
namespace {

class NoGifRecording : public ScreenRecording {
 public:
  void Add(const pc::TextScreen&, uint64_t) override {}
  std::optional<std::string> Finish(uint64_t) override {
    return "this build has no GIF encoder (it needs giflib: install libgif-dev and build again)";
  }
};

}  // namespace

std::unique_ptr<ScreenRecording> RecordScreenGif(const std::string&) {
  return std::make_unique<NoGifRecording>();
}
#endif

// The frames must be in order of time; error is set just when false is returned.
bool SaveScreenGif(const std::string& path, const std::vector<RecordedScreen>& frames,
                   uint64_t endUs, std::string& error) {
  const std::unique_ptr<ScreenRecording> recording = RecordScreenGif(path);
  for (const RecordedScreen& frame : frames) recording->Add(frame.screen, frame.atUs);
  if (const auto failed = recording->Finish(endUs)) {
    error = *failed;
    return false;
  }
  return true;
}

}  // namespace frontends
