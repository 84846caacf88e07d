#pragma once
// What the page's script and the program say to each other about input: the kinds of the
// events the page queues and the modifier bits it sends with a key. The build writes these
// values into the script as well (page_events.js, a --pre-js before web/page.js), so both sides
// read this one list. One enumerator a line, "kName = value,": the build reads them so.

namespace frontends {

enum EventKind {
  kNoEvent = 0,
  kKeyDown = 1,
  kKeyUp = 2,
  kMouse = 3,
  kFocusLost = 4,
};

// Modifier bits the page sends with a key.
enum Modifier {
  kShift = 1,
  kCtrl = 2,
  kAlt = 4,
  kCapsLock = 8,
  kNumLock = 16,
  kScrollLock = 32,
};

}  // namespace frontends
