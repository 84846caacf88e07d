#include "frontends/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>

#include "frontends/common/dom_keys.h"
#include "frontends/common/layout.h"
#include "frontends/web/page_events.h"
#include "pc/live_clock.h"
#include "pc/machine.h"

// The page's side of the seam (web/page.js keeps the queue, the canvas and the audio).

// Suspends the program until `ms` pass (never, when negative) or, with wakeOnEvent, the page
// has an event queued.
EM_ASYNC_JS(void, WebWaitForEvent, (double ms, int wakeOnEvent),
            { await Module.doralu.waitForEvent(ms, wakeOnEvent); });

// The next queued event into fields[0..3] and its key code into code; returns its kind, 0
// when the queue is empty.
EM_JS(int, WebNextEvent, (int* fields, char* code, int codeSize),
      { return Module.doralu.nextEvent(fields, code, codeSize); });

EM_JS(void, WebShowFrame, (const uint8_t* rgba, const uint8_t* cells, int textOn, int cursorOn),
      { Module.doralu.showFrame(rgba, cells, textOn, cursorOn); });

// Whether the page is hidden (another tab, a minimised window, a phone's screen off), and a
// wait that returns when it shows again.
EM_JS(int, WebPageHidden, (), { return Module.doralu.hidden() ? 1 : 0; });
EM_ASYNC_JS(void, WebWaitWhileHidden, (), { await Module.doralu.waitWhileHidden(); });
// The emulated time at a wait, for the page's test.
EM_JS(void, WebClockAt, (double us), { Module.doralu.emulatedUs = us; });

// Whether a tap on the picture is a key (Space) rather than the mouse.
EM_JS(void, WebSetKeyTap, (int on), { Module.doralu.setKeyTap(on); });

// 0 until the page's audio has started (at the first key or click, as browsers require).
EM_JS(int, WebAudioRate, (), { return Module.doralu.audioRate(); });
EM_JS(double, WebAudioQueuedSamples, (), { return Module.doralu.audioQueuedSamples(); });
EM_JS(void, WebAudioQueue, (const int16_t* samples, int count),
      { Module.doralu.audioQueue(samples, count); });

// Lines of the settled screen for the page's live region (one line of text each).
EM_JS(void, WebSay, (const char* lines), { Module.doralu.say(UTF8ToString(lines)); });

// Whether the page has shown the last picture, so a new one would be seen.
EM_JS(int, WebFrameWanted, (), { return Module.doralu.frameWanted() ? 1 : 0; });

// Whether the program changed a file of the setup file's folder since the last write-back (the
// page watches the file system's calls, so asking costs nothing).
EM_JS(int, WebFilesChanged, (), { return Module.doralu.filesChanged() ? 1 : 0; });
// Writes the in-memory files back to IndexedDB; returns when that is done.
EM_ASYNC_JS(void, WebPersistFiles, (), { await Module.doralu.persistFiles(); });

namespace frontends {

struct WebHost::Event {
  int kind = kNoEvent;
  int fields[4] = {};
  char code[32] = {};
};

WebHost::WebHost(const Font& font) : font_(font) {
  rgba_.resize(size_t(kFrameWidth) * kFrameHeight * 4);
  cells_.resize(size_t(pc::kRows) * pc::kColumns * 2);
}

void WebHost::Present(pc::Machine& machine) {
  if (!shown_.Update(machine, font_, presents_ == 0)) return;
  const Frame& frame = shown_.frame();
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint32_t p = frame.pixels[i];
    rgba_[i * 4] = uint8_t(p >> 16);
    rgba_[i * 4 + 1] = uint8_t(p >> 8);
    rgba_[i * 4 + 2] = uint8_t(p);
    rgba_[i * 4 + 3] = 0xFF;
  }
  const pc::TextScreen& screen = shown_.screen();
  for (int row = 0; row < pc::kRows; ++row)
    for (int col = 0; col < pc::kColumns; ++col) {
      cells_[size_t(row * pc::kColumns + col) * 2] = screen.cells[row][col].ch;
      cells_[size_t(row * pc::kColumns + col) * 2 + 1] = screen.cells[row][col].attr;
    }
  WebShowFrame(rgba_.data(), cells_.data(), shown_.phase().textOn, shown_.phase().cursorOn);
  ++presents_;
  schedule_.Presented(machine.nowUs());
}

void WebHost::SyncShiftState(pc::Machine& machine, int modifiers) {
  ShiftState& shift = keyboard_.shift();
  shift.shift = modifiers & kShift;
  if (!shift.shift) shift.leftShift = shift.rightShift = false;
  shift.ctrl = modifiers & kCtrl;
  shift.alt = modifiers & kAlt;
  shift.capsLock = modifiers & kCapsLock;
  shift.numLock = modifiers & kNumLock;
  shift.scrollLock = modifiers & kScrollLock;
  keyboard_.SyncShiftFlags(machine);
}

void WebHost::OnKey(pc::Machine& machine, const Event& e, bool down) {
  const std::string_view code = e.code;
  // Which Shift is held the event does not say; the keys' own edges do.
  if (code == "ShiftLeft") keyboard_.shift().leftShift = down;
  if (code == "ShiftRight") keyboard_.shift().rightShift = down;
  SyncShiftState(machine, e.fields[0]);
  const PcKey key = PcKeyOfDomCode(code);
  if (!down) {
    keyboard_.Release(machine, key);
    return;
  }
  if (e.fields[1]) return;  // the keyboard's own typematic repeat stands in for the browser's
  keyboard_.Press(machine, key, IsDomCtrlBreak(code, keyboard_.shift()));
}

bool WebHost::PumpEvents(pc::Machine& machine) {
  bool input = false;
  for (;;) {
    Event e;
    e.kind = WebNextEvent(e.fields, e.code, sizeof e.code);
    switch (e.kind) {
      case kNoEvent: return input;
      case kKeyDown:
      case kKeyUp: OnKey(machine, e, e.kind == kKeyDown); break;
      case kMouse: {
        // The page sends the position in the picture's own 720 x 400 dots, clamped to it.
        const VirtualPoint v =
            VirtualFromWindow(e.fields[0], e.fields[1], Rect{0, 0, kFrameWidth, kFrameHeight});
        machine.MoveMouse(v.x, v.y, uint8_t(e.fields[2]));
        break;
      }
      case kFocusLost: keyboard_.ReleaseAll(); break;  // the key-up events go elsewhere
    }
    input = true;
  }
}

void WebHost::PlayTone(const pc::Tone& tone) {
  if (!speaker_) return;  // silent until the page's audio has started
  speaker_->Add(tone);
  // Clicks come in quick runs between idle points: top the queue up at each one.
  if (machine_) PumpAudio(machine_->nowUs());
}

bool WebHost::AudioActive(uint64_t nowUs) {
  if (!speaker_) {
    const int rate = WebAudioRate();
    if (rate <= 0) return false;
    speaker_ = std::make_unique<SpeakerFeed>(rate);
  }
  return speaker_->Busy(nowUs, uint64_t(WebAudioQueuedSamples()));
}

void WebHost::PumpAudio(uint64_t nowUs) {
  if (!AudioActive(nowUs)) return;  // (and the page's audio has started)
  const std::vector<int16_t> samples = speaker_->TopUp(nowUs, uint64_t(WebAudioQueuedSamples()));
  if (!samples.empty()) WebAudioQueue(samples.data(), int(samples.size()));
}

void WebHost::PersistIfChanged() {
  if (WebFilesChanged()) WebPersistFiles();
}

void WebHost::Say(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  if (!text.empty()) WebSay(text.c_str());
}

void WebHost::Idle(pc::Machine& machine, const pc::IdleRequest& request) {
  machine_ = &machine;
  for (;;) {
    // A hidden page stops the emulated clock where it stands and waits, taking no processor,
    // until it shows again: a spin or the setup-file notice goes on where it was.
    if (WebPageHidden()) {
      machine.liveClock().Pause();
      PersistIfChanged();
      WebWaitWhileHidden();
      machine.liveClock().Resume();
      continue;
    }
    const bool takesInput = LiveScheduler::TakesInput(request);
    bool input = takesInput && PumpEvents(machine);
    const uint64_t now = machine.nowUs();
    if (takesInput && keyboard_.Repeat(machine, now)) input = true;
    // The page's own frames set the pace too: a picture the browser would draw over before
    // showing it is not made.
    if (schedule_.FrameDue(now) && WebFrameWanted()) Present(machine);
    Say(lines_.AtIdle(machine, request));
    // A tap strikes a key only where any key would do: a blocking read with no cursor shown,
    // never into a field or at a question.
    const bool keyTap = request.keyRead == pc::KeyRead::Blocking && !shown_.screen().cursorVisible;
    if (keyTap != keyTap_) WebSetKeyTap(keyTap);
    keyTap_ = keyTap;
    PumpAudio(now);
    if (LiveScheduler::Returns(request, now, input)) return;
    // Before a wait, so a Save is in the browser's storage by the time the program goes on.
    PersistIfChanged();

    const uint64_t deadline = schedule_.WakeAt(request, now,
                                               {.stale = shown_.Stale(machine),
                                                .repeatUs = keyboard_.NextRepeatUs(),
                                                .blinkUs = shown_.NextBlinkUs(now),
                                                .speaker = AudioActive(now),
                                                .hostUs = lines_.SettlesAtUs(machine)});
    if (deadline <= now) continue;
    WebClockAt(double(now));
    // Events already queued would end a wait for them at once: without input, only time.
    WebWaitForEvent(deadline == pc::kNever ? -1.0 : double((deadline - now + 999) / 1000),
                    takesInput);
  }
}

}  // namespace frontends
