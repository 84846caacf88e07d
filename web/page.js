// The page's side of the web front end (src/frontends/web/): it queues the keyboard and mouse
// events for the program, shows its frames on the canvas, plays its samples through Web
// Audio, and keeps the setup file's folder in IndexedDB. Emscripten puts this file at the
// head of the program's script (--pre-js), so Module, FS and IDBFS are the program's own.
(function () {
  const FRAME_WIDTH = 720;
  const FRAME_HEIGHT = 400;
  const FOLDER = "/doralu/disk";
  const FONT_FILE = "/doralu/font.psf";
  const SETUP_FILE = FOLDER + "/ZEL.DAT";

  const canvas = document.getElementById("screen");  // the program's 720 x 400 dots
  const context = canvas.getContext("2d", { alpha: false });
  const view = document.getElementById("view");  // the picture as shown, in device pixels
  const viewContext = view.getContext("2d", { alpha: false });
  const statusLine = document.getElementById("status");

  const queue = [];
  let wake = null;  // resolves the program's wait when an event comes
  let buttons = 0;

  // The live region: the settled screen's lines, the last few dozen of them.
  const speech = document.getElementById("speech");
  const SPOKEN_LINES = 40;

  const doralu = {
    presents: 0,
    shown: null,   // what the canvas shows: cells (character, attribute) and the blink phase
    persists: 0,   // times the setup file's folder was written back to IndexedDB
    samplesQueued: 0,  // samples handed to Web Audio
    state: "starting",

    say(text) {
      for (const line of text.split("\n")) {
        if (!line) continue;
        const item = document.createElement("div");
        item.textContent = line;
        speech.appendChild(item);
      }
      while (speech.childElementCount > SPOKEN_LINES) speech.firstElementChild.remove();
    },

    waitForEvent(ms, wakeOnEvent) {
      if (wakeOnEvent && queue.length > 0) return Promise.resolve();
      return new Promise((resolve) => {
        let timer = null;
        const done = () => {
          if (timer !== null) clearTimeout(timer);
          wake = null;
          resolve();
        };
        if (wakeOnEvent) wake = done;
        if (ms >= 0) timer = setTimeout(done, ms);
      });
    },

    nextEvent(fields, code, codeSize) {
      const e = queue.shift();
      if (!e) return 0;
      const values = e.fields || [];
      for (let i = 0; i < 4; ++i) HEAP32[(fields >> 2) + i] = values[i] || 0;
      stringToUTF8(e.code || "", code, codeSize);
      return e.kind;
    },

    showFrame(rgba, cells, textOn, cursorOn) {
      picture.update(rgba);
      doralu.shown = {
        cells: HEAPU8.slice(cells, cells + 80 * 25 * 2),
        textOn: !!textOn,
        cursorOn: !!cursorOn,
      };
      ++doralu.presents;
      if (doralu.state != "running") {
        awake.hold();
        offline.started();
      }
      doralu.state = "running";
    },

    // The screen's rows as text (code page 437 bytes as Latin-1, enough to look for words).
    rowText(row) {
      if (!doralu.shown) return "";
      let s = "";
      for (let col = 0; col < 80; ++col)
        s += String.fromCharCode(doralu.shown.cells[((row - 1) * 80 + col) * 2]);
      return s;
    },

    // The setup file as the program last wrote it, or null.
    setupFileText() {
      try {
        return FS.readFile(SETUP_FILE, { encoding: "utf8" });
      } catch (e) {
        return null;
      }
    },

    frameWanted: () => picture.wanted(),

    // Whether a tap on the picture is a key: the program waits for a key with no cursor on
    // the screen, so a Space cannot type into a field or answer a question.
    keyTap: false,
    setKeyTap(on) {
      doralu.keyTap = !!on;
    },

    // Whether the program changed anything in the setup file's folder since the last call.
    filesChanged() {
      const changed = storage.changed;
      storage.changed = false;
      return changed;
    },

    persistFiles() {
      return new Promise((resolve) => {
        if (!storage.kept) return resolve();
        FS.syncfs(false, (error) => {
          if (error) statusLine.textContent = "The setup file could not be kept in this browser.";
          else ++doralu.persists;
          resolve();
        });
      });
    },

    stopped(status, message) {
      doralu.state = "stopped";
      awake.release();
      statusLine.textContent = message
        ? "The emulated PC could not start: " + message
        : "The game has ended. Reload the page to play again.";
    },

    emulatedUs: 0,  // the emulated time at the program's last wait
    hidden: () => document.hidden,
    waitWhileHidden() {
      return new Promise((resolve) => {
        const shown = () => {
          if (document.hidden) return;
          document.removeEventListener("visibilitychange", shown);
          resolve();
        };
        document.addEventListener("visibilitychange", shown);
        shown();
      });
    },

    audioRate: () => audio.rate(),
    audioQueuedSamples: () => audio.queuedSamples(),
    audioQueue: (samples, count) => audio.queue(samples, count),
  };
  Module.doralu = doralu;

  function post(event) {
    queue.push(event);
    if (wake) wake();
  }

  // --- Sound: the program's samples, scheduled back to back ------------------------------
  // Browsers let a page start sound only from a key or a click; until then the PC is silent.
  // While nothing is to be heard the context is suspended, so it costs no processor.
  const audio = {
    context: null,
    next: 0,  // context time at which the queued samples run out
    idleTimer: null,
    start() {
      // A context made before the page's first gesture stays suspended until one resumes it.
      if (audio.context && audio.context.state == "suspended") audio.context.resume();
      if (audio.context || typeof AudioContext == "undefined") return;
      try {
        audio.context = new AudioContext();
        audio.suspendWhenQuiet();
      } catch (e) {
        audio.context = null;
      }
    },
    suspendWhenQuiet() {
      const ctx = audio.context;
      if (audio.idleTimer !== null) clearTimeout(audio.idleTimer);
      const quietMs = Math.max(0, audio.next - ctx.currentTime) * 1000 + 2000;
      audio.idleTimer = setTimeout(() => {
        audio.idleTimer = null;
        if (ctx.state == "running") ctx.suspend();
      }, quietMs);
    },
    rate() {
      return audio.context ? audio.context.sampleRate : 0;
    },
    queuedSamples() {
      if (!audio.context) return 0;
      const left = audio.next - audio.context.currentTime;
      return left > 0 ? Math.floor(left * audio.context.sampleRate) : 0;
    },
    queue(samples, count) {
      const ctx = audio.context;
      if (!ctx || count <= 0) return;
      if (ctx.state == "suspended") ctx.resume();
      const buffer = ctx.createBuffer(1, count, ctx.sampleRate);
      const data = buffer.getChannelData(0);
      const first = samples >> 1;
      for (let i = 0; i < count; ++i) data[i] = HEAP16[first + i] / 32768;
      const source = ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(ctx.destination);
      const at = Math.max(audio.next, ctx.currentTime);
      source.start(at);
      audio.next = at + count / ctx.sampleRate;
      doralu.samplesQueued += count;
      audio.suspendWhenQuiet();
    },
  };

  // Browsers let sound start only from a user's gesture: a key, a click, a touch (Safari
  // counts the touch's end), a control.
  for (const type of ["keydown", "pointerdown", "touchend", "click"])
    window.addEventListener(type, () => audio.start(), { capture: true, passive: true });

  // --- Keyboard ---------------------------------------------------------------------------
  // The event kinds and modifier bits, as the program reads them (page_events.h, written
  // into DORALU_PAGE_EVENTS by the build); plain declarations, since the build's minifier drops
  // a destructuring one.
  const EVENTS = DORALU_PAGE_EVENTS;
  const KeyDown = EVENTS.KeyDown, KeyUp = EVENTS.KeyUp, Mouse = EVENTS.Mouse;
  const FocusLost = EVENTS.FocusLost;
  const Shift = EVENTS.Shift, Ctrl = EVENTS.Ctrl, Alt = EVENTS.Alt;
  const CapsLock = EVENTS.CapsLock, NumLock = EVENTS.NumLock, ScrollLock = EVENTS.ScrollLock;
  let locks = 0;  // the lock keys as the last key event had them, for the controls' keys
  function modifiers(e) {
    locks = (e.getModifierState("CapsLock") ? CapsLock : 0) |
      (e.getModifierState("NumLock") ? NumLock : 0) | (e.getModifierState("ScrollLock") ? ScrollLock : 0);
    return (e.shiftKey ? Shift : 0) | (e.ctrlKey ? Ctrl : 0) | (e.altKey ? Alt : 0) | locks;
  }
  // The browser keeps its own shortcuts with Ctrl or the system key and letters (reload,
  // new tab, copy) and F11/F12; every other key belongs to the PC, F1..F10 and Esc included.
  function browserKeeps(e) {
    if (e.code == "F11" || e.code == "F12") return true;
    return (e.ctrlKey || e.metaKey) && /^Key[A-Z]$/.test(e.code);
  }
  function onKey(e, kind) {
    if (e.target instanceof HTMLButtonElement && (e.code == "Enter" || e.code == "Space")) return;
    post({ kind: kind, code: e.code, fields: [modifiers(e), e.repeat ? 1 : 0] });
    if (!browserKeeps(e)) e.preventDefault();
  }
  window.addEventListener("keydown", (e) => onKey(e, KeyDown));
  window.addEventListener("keyup", (e) => onKey(e, KeyUp));
  window.addEventListener("blur", () => {
    post({ kind: FocusLost });
    if (buttons) {
      buttons = 0;
      post({ kind: Mouse, fields: [lastMouse.x, lastMouse.y, 0] });
    }
  });

  // A key pressed and released, as the keyboard sends them.
  function pressKey(code) {
    post({ kind: KeyDown, code: code, fields: [locks, 0] });
    post({ kind: KeyUp, code: code, fields: [locks, 0] });
  }

  // --- The touch controls: shown on touch screens, and on a desktop on request -------------
  const controls = document.getElementById("controls");
  const showControls = document.getElementById("show-controls");
  const coarse = window.matchMedia("(pointer: coarse)");
  function controlsShown() {
    let asked = null;
    try {
      asked = localStorage.getItem("doralu.controls");
    } catch (e) {
      // no storage: as the device suggests
    }
    return asked === null ? coarse.matches : asked === "1";
  }
  const keyboardHint = statusLine.textContent;
  const touchHint = "Tap the picture or Spin to spin; Setup (F2) opens the Setup menu.";
  function applyControls() {
    const on = controlsShown();
    document.body.classList.toggle("touch", on);
    showControls.setAttribute("aria-pressed", on ? "true" : "false");
    // The hint for the hands in use, unless the line says something else by now.
    if (statusLine.textContent == keyboardHint || statusLine.textContent == touchHint)
      statusLine.textContent = on && coarse.matches ? touchHint : keyboardHint;
  }
  // The bar's buttons hand the keyboard back to the game once clicked, so Space and Enter go
  // to the PC again.
  for (const id of ["show-controls", "fullscreen"])
    document.getElementById(id).addEventListener("click", () => view.focus());
  showControls.addEventListener("click", () => {
    try {
      localStorage.setItem("doralu.controls", controlsShown() ? "0" : "1");
    } catch (e) {
      document.body.classList.toggle("touch");  // not kept, but shown
      return;
    }
    applyControls();
  });
  coarse.addEventListener("change", applyControls);
  applyControls();
  for (const button of controls.querySelectorAll("button[data-key]")) {
    button.addEventListener("click", () => pressKey(button.dataset.key));
    // A click keeps the keyboard's focus where it was, so Space and Enter still go to the PC.
    button.addEventListener("mousedown", (e) => e.preventDefault());
  }

  // --- Mouse and touch on the picture: its dots in the 720 x 400, the outside at the edges ---
  const lastMouse = { x: 0, y: 0 };
  function mouseAt(e) {
    const r = view.getBoundingClientRect();
    const x = Math.floor(((e.clientX - r.left) * FRAME_WIDTH) / r.width);
    const y = Math.floor(((e.clientY - r.top) * FRAME_HEIGHT) / r.height);
    lastMouse.x = Math.min(Math.max(x, 0), FRAME_WIDTH - 1);
    lastMouse.y = Math.min(Math.max(y, 0), FRAME_HEIGHT - 1);
    return lastMouse;
  }
  function postMouse(p, held) {
    buttons = held;
    post({ kind: Mouse, fields: [p.x, p.y, held] });
  }
  // A mouse: the DOM's button bits (1 primary, 2 secondary, 4 middle) are the driver's. The
  // pointer is captured while a button is down, so a drag goes on outside the picture.
  function onMouse(e) {
    if (e.type == "pointerdown") {
      view.focus();
      view.setPointerCapture(e.pointerId);
    }
    postMouse(mouseAt(e), e.buttons & 7);
  }

  // A finger: press, drag and release are the left button's; a second finger that lands
  // before the first has moved or pressed makes the gesture the right button. While the
  // program waits for a key with no cursor shown, a one-finger tap is Space instead.
  const kTwoFingerMs = 80;       // how long a first finger waits for a second
  const kMoveDots = 6;           // a move this far presses at once
  const kShortestPressMs = 150;  // some clock ticks: a quick tap's press reaches the program's poll
  const touches = new Set();
  let gesture = null;  // {mode: "key" | "pending" | "left" | "right", at, timer, pressedAt}
  function pressLeft() {
    clearTimeout(gesture.timer);
    gesture.mode = "left";
    gesture.pressedAt = performance.now();
    postMouse(gesture.at, 1);
  }
  function endGesture(cancelled) {
    const g = gesture;
    gesture = null;
    clearTimeout(g.timer);
    if (g.mode == "key") {
      if (!cancelled) pressKey("Space");
      return;
    }
    if (g.mode == "pending") {
      if (cancelled) return;
      gesture = g;
      pressLeft();
      gesture = null;
    }
    const at = { x: g.at.x, y: g.at.y };
    const wait = g.pressedAt + kShortestPressMs - performance.now();
    if (wait > 0) setTimeout(() => postMouse(at, 0), wait);
    else postMouse(at, 0);
  }
  function onTouch(e) {
    if (e.type == "pointerdown") {
      view.setPointerCapture(e.pointerId);
      touches.add(e.pointerId);
      if (!gesture) {
        const at = Object.assign({}, mouseAt(e));
        gesture = { first: e.pointerId, mode: doralu.keyTap ? "key" : "pending", at: at,
                    from: at, timer: null, pressedAt: 0 };
        if (gesture.mode == "pending") {
          postMouse(at, 0);
          gesture.timer = setTimeout(pressLeft, kTwoFingerMs);
        }
      } else if (gesture.mode == "pending" || gesture.mode == "key") {
        clearTimeout(gesture.timer);
        gesture.mode = "right";
        gesture.pressedAt = performance.now();
        postMouse(gesture.at, 2);
      }
      return;
    }
    if (!gesture || e.pointerId != gesture.first) {
      if (e.type != "pointermove") touches.delete(e.pointerId);
      if (gesture && gesture.mode == "right" && touches.size == 0) endGesture(false);
      return;
    }
    if (e.type == "pointermove") {
      if (gesture.mode == "key") return;
      gesture.at = Object.assign({}, mouseAt(e));
      const moved = Math.abs(gesture.at.x - gesture.from.x) + Math.abs(gesture.at.y - gesture.from.y);
      if (gesture.mode == "pending" && moved >= kMoveDots) pressLeft();
      else if (gesture.mode != "pending") postMouse(gesture.at, buttons);
      return;
    }
    touches.delete(e.pointerId);
    if (gesture.mode == "right" && touches.size > 0) return;  // the right button ends with all
    endGesture(e.type == "pointercancel");
  }
  function onPointer(e) {
    if (e.pointerType == "mouse") onMouse(e);
    else onTouch(e);
    if (e.type == "pointerdown") e.preventDefault();
  }
  for (const type of ["pointerdown", "pointermove", "pointerup", "pointercancel"])
    view.addEventListener(type, onPointer);
  view.addEventListener("lostpointercapture", (e) => {
    if (e.pointerType == "mouse" && buttons) postMouse(lastMouse, 0);
  });
  view.addEventListener("contextmenu", (e) => e.preventDefault());

  // --- The picture: as large as the space allows, keeping its shape, and sharp -------------
  // The 720 x 400 dots go up by nearest neighbour to the smallest whole multiple at or above
  // the size shown, then down smoothly to it: every dot stays a block of one colour, with
  // only its edges blended.
  // The largest count of device pixels up to `pixels` that is a whole number of the layout's
  // 1/64 CSS pixels at this pixel ratio (every count at ratio 1 or 2; a multiple of 3 at 3).
  function onLayoutGrid(pixels, ratio) {
    for (let p = Math.max(1, pixels); p > pixels - 64 && p > 0; --p) {
      const units = (p * 64) / ratio;
      if (Math.abs(units - Math.round(units)) < 1e-6) return p;
    }
    return Math.max(1, pixels);
  }
  const picture = {
    big: document.createElement("canvas"),
    multiple: 1,
    pending: false,
    fit() {
      const ratio = window.devicePixelRatio || 1;
      const stage = document.getElementById("stage");
      const roomX = Math.floor(stage.clientWidth * ratio);
      const roomY = Math.floor(stage.clientHeight * ratio);
      const fitted = Math.min(roomX, Math.floor((roomY * FRAME_WIDTH) / FRAME_HEIGHT));
      const width = onLayoutGrid(fitted, ratio);
      const height = onLayoutGrid(Math.round((width * FRAME_HEIGHT) / FRAME_WIDTH), ratio);
      // Sizes and places that are whole device pixels in the browser's layout units, so the
      // canvas is shown as drawn, not resampled once more.
      view.style.width = width / ratio + "px";
      view.style.height = height / ratio + "px";
      view.style.marginLeft = onLayoutGrid(Math.floor((roomX - width) / 2), ratio) / ratio + "px";
      view.style.marginTop = onLayoutGrid(Math.floor((roomY - height) / 2), ratio) / ratio + "px";
      if (view.width != width || view.height != height) {
        view.width = width;
        view.height = height;
        picture.multiple = Math.ceil(width / FRAME_WIDTH);
        picture.big.width = FRAME_WIDTH * picture.multiple;
        picture.big.height = FRAME_HEIGHT * picture.multiple;
        picture.draw(true);
      }
      doralu.picture = { width, height, cssWidth: width / ratio, multiple: picture.multiple };
    },
    // The dots that differ from the last frame, as one rectangle, go to the canvas; the
    // enlarged pictures are redrawn there alone (a blinking cursor is a cell, not the screen).
    last: null,  // the last frame's dots, 0xAABBGGRR
    dirty: null,  // {x0, y0, x1, y1} in dots, inclusive, not yet on the view; null: none
    update(rgba) {
      const now = new Uint32Array(HEAPU8.buffer, rgba, FRAME_WIDTH * FRAME_HEIGHT);
      let x0 = FRAME_WIDTH, y0 = FRAME_HEIGHT, x1 = -1, y1 = -1;
      if (!picture.last) {
        picture.last = new Uint32Array(FRAME_WIDTH * FRAME_HEIGHT);
        [x0, y0, x1, y1] = [0, 0, FRAME_WIDTH - 1, FRAME_HEIGHT - 1];
      } else {
        const last = picture.last;
        for (let y = 0, i = 0; y < FRAME_HEIGHT; ++y, i += FRAME_WIDTH) {
          let x = 0;
          while (x < FRAME_WIDTH && now[i + x] === last[i + x]) ++x;
          if (x === FRAME_WIDTH) continue;
          let right = FRAME_WIDTH - 1;
          while (now[i + right] === last[i + right]) --right;
          x0 = Math.min(x0, x);
          x1 = Math.max(x1, right);
          y0 = Math.min(y0, y);
          y1 = y;
        }
        if (x1 < 0) return;  // the same dots
      }
      picture.last.set(now);
      const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, FRAME_WIDTH * FRAME_HEIGHT * 4);
      context.putImageData(new ImageData(pixels, FRAME_WIDTH, FRAME_HEIGHT), 0, 0, x0, y0,
                           x1 - x0 + 1, y1 - y0 + 1);
      const d = picture.dirty;
      picture.dirty = d ? { x0: Math.min(d.x0, x0), y0: Math.min(d.y0, y0),
                            x1: Math.max(d.x1, x1), y1: Math.max(d.y1, y1) }
                        : { x0, y0, x1, y1 };
      picture.redraw();
    },
    redraw() {
      if (picture.pending) return;
      picture.pending = true;
      picture.since = performance.now();
      requestAnimationFrame(picture.draw);
    },
    // Whether a new picture would be seen: the last one has been drawn, at an animation frame
    // (or the browser has not given one for long, as for a page out of sight).
    wanted: () => !picture.pending || performance.now() - picture.since > 250,
    // Draws the dirty part (all of it after a resize), each step clipped to it: the browser
    // samples exactly as for the whole picture, and works only inside the clip.
    draw(all) {
      picture.pending = false;
      const d = all === true ? { x0: 0, y0: 0, x1: FRAME_WIDTH - 1, y1: FRAME_HEIGHT - 1 }
                             : picture.dirty;
      picture.dirty = null;
      if (!d) return;
      const k = picture.multiple, big = picture.big.getContext("2d", { alpha: false });
      big.imageSmoothingEnabled = false;
      big.save();
      big.beginPath();
      big.rect(d.x0 * k, d.y0 * k, (d.x1 - d.x0 + 1) * k, (d.y1 - d.y0 + 1) * k);
      big.clip();
      big.drawImage(canvas, 0, 0, picture.big.width, picture.big.height);
      big.restore();
      // On the view, a device pixel or two around the dots, for the smooth sampling's reach.
      const sx = view.width / FRAME_WIDTH, sy = view.height / FRAME_HEIGHT;
      const left = Math.max(0, Math.floor(d.x0 * sx) - 2);
      const top = Math.max(0, Math.floor(d.y0 * sy) - 2);
      const right = Math.min(view.width, Math.ceil((d.x1 + 1) * sx) + 2);
      const bottom = Math.min(view.height, Math.ceil((d.y1 + 1) * sy) + 2);
      viewContext.save();
      viewContext.beginPath();
      viewContext.rect(left, top, right - left, bottom - top);
      viewContext.clip();
      viewContext.imageSmoothingEnabled = view.width != picture.big.width;
      viewContext.imageSmoothingQuality = "low";  // bilinear: the ratio stays above 1/2
      viewContext.drawImage(picture.big, 0, 0, view.width, view.height);
      viewContext.restore();
    },
  };
  window.addEventListener("resize", picture.fit);
  window.addEventListener("orientationchange", picture.fit);
  new ResizeObserver(picture.fit).observe(document.getElementById("stage"));
  // Keyboard focus starts on the game, so keys play and a screen reader starts there.
  view.focus({ preventScroll: true });
  picture.fit();

  // --- Hidden, shown, awake ------------------------------------------------------------------
  // A hidden page's program waits for the page to show again (WebHost::Idle); a wait already
  // running ends at once so that it notices. While a game is on the screen the screen stays
  // on, where the browser allows it; the browser drops the lock when the page hides.
  const awake = {
    lock: null,
    wanted: false,
    hold() {
      awake.wanted = true;
      if (awake.lock || document.hidden || !navigator.wakeLock) return;
      navigator.wakeLock.request("screen").then((lock) => {
        awake.lock = lock;
        lock.addEventListener("release", () => (awake.lock = null));
        if (!awake.wanted) awake.release();
      }, () => {});  // refused (battery saver, a policy): the screen may dim
    },
    release() {
      awake.wanted = false;
      if (awake.lock) awake.lock.release().catch(() => {});
      awake.lock = null;
    },
  };
  document.addEventListener("visibilitychange", () => {
    if (wake) wake();
    if (!document.hidden && awake.wanted) awake.hold();
  });

  // --- Fullscreen: the page, in landscape where the device allows it ------------------------
  // Hidden where the browser has no Fullscreen API for a page (Safari on an iPhone); Esc or
  // the browser's own gesture leaves it.
  const fullscreen = document.getElementById("fullscreen");
  if (document.fullscreenEnabled && document.documentElement.requestFullscreen) {
    fullscreen.hidden = false;
    fullscreen.addEventListener("click", () => {
      if (document.fullscreenElement) return void document.exitFullscreen().catch(() => {});
      document.documentElement.requestFullscreen({ navigationUI: "hide" }).then(() => {
        if (screen.orientation && screen.orientation.lock)
          screen.orientation.lock("landscape").catch(() => {});  // a desktop cannot
      }, () => {});
    });
    document.addEventListener("fullscreenchange", () => {
      const on = !!document.fullscreenElement;
      fullscreen.textContent = on ? "Leave fullscreen" : "Fullscreen";
      fullscreen.setAttribute("aria-pressed", on ? "true" : "false");
    });
  }

  // --- Offline: the site's service worker (it needs HTTPS or localhost) ----------------------
  // A new build's worker waits until this page has all of its files (the game runs), then
  // takes over for the next load.
  const offline = {
    registration: null,
    started() {
      const reg = offline.registration;
      if (!reg) return;
      const ask = (worker) => worker && worker.postMessage("take over");
      ask(reg.waiting);
      reg.addEventListener("updatefound", () => {
        const worker = reg.installing;
        worker.addEventListener("statechange", () => worker.state == "installed" && ask(worker));
      });
    },
  };
  if ("serviceWorker" in navigator && window.isSecureContext) {
    navigator.serviceWorker.register("service_worker.js").then((reg) => {
      offline.registration = reg;
      if (doralu.state == "running") offline.started();
    }, () => {});
  }

  // --- The setup file's folder and the font, before the program starts ---------------------
  // Without IndexedDB (some private modes, a blocked storage) the folder lives in memory: the
  // game plays, and the page says once that its settings go with the page.
  const storage = {
    kept: false,
    changed: false,  // a call of the file system changed the folder
    // Every call that changes a file or a name marks the folder changed when it touches it.
    watch() {
      // A name, a node, an open stream or its number.
      const inFolder = (x) => {
        if (typeof x == "number") x = FS.getStream(x);
        if (x && typeof x == "object") x = x.path || (x.parent ? FS.getPath(x) : null);
        return typeof x == "string" && x.startsWith(FOLDER);
      };
      for (const name of ["mknod", "mkdir", "rmdir", "unlink", "rename", "symlink", "truncate",
                          "ftruncate", "chmod", "fchmod", "chown", "fchown", "utime", "write",
                          "allocate"]) {
        const call = FS[name];
        if (typeof call != "function") continue;
        FS[name] = function () {
          const second = arguments[1];  // rename's and symlink's new name
          if (inFolder(arguments[0]) || (typeof second == "string" && inFolder(second)))
            storage.changed = true;
          return call.apply(this, arguments);
        };
      }
    },
    lost(why) {
      if (!storage.said) statusLine.textContent =
        "This browser keeps no settings here" + (why ? " (" + why + ")" : "") +
        ": a Save lasts until the page closes.";
      storage.said = true;
      storage.kept = false;
    },
  };
  function indexedDbThere() {
    try {
      return typeof indexedDB != "undefined" && !!indexedDB;
    } catch (e) {
      return false;  // a browser that forbids it throws on access
    }
  }

  // Removes whatever stands under the name: a file, or a directory with all in it.
  function removeTree(name) {
    let node;
    try {
      node = FS.lstat(name);
    } catch (e) {
      return;  // nothing there
    }
    if (FS.isDir(node.mode)) {
      for (const entry of FS.readdir(name))
        if (entry != "." && entry != "..") removeTree(name + "/" + entry);
      FS.rmdir(name);
    } else {
      FS.unlink(name);
    }
  }
  // A PNG of the program's dots as they stand, as the window's F12 takes one.
  document.getElementById("picture").addEventListener("click", () => {
    canvas.toBlob((blob) => {
      if (!blob) return;
      const link = document.createElement("a");
      link.href = URL.createObjectURL(blob);
      const stamp = new Date().toISOString().slice(0, 19).replace(/[-:]/g, "").replace("T", "-");
      link.download = "doralu-" + stamp + ".png";
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      view.focus();
    }, "image/png");
  });

  document.getElementById("reset").addEventListener("click", () => {
    if (!confirm("Reset the setup file? The game starts again with the built-in settings."))
      return;
    removeTree(SETUP_FILE);
    if (!storage.kept) return location.reload();
    FS.syncfs(false, () => location.reload());
  });

  function argumentsFromAddress() {
    const query = new URLSearchParams(location.search);
    const args = [];
    if (query.has("adapter")) args.push("--adapter", query.get("adapter"));
    if (query.get("mouse") === "0") args.push("--no-mouse");
    return args;
  }

  Module.arguments = argumentsFromAddress();
  Module.preRun = [
    () => {
      FS.mkdir("/doralu");
      FS.mkdir(FOLDER);
      storage.watch();
      if (indexedDbThere()) {
        FS.mount(IDBFS, {}, FOLDER);
        storage.kept = true;
        addRunDependency("setup-folder");
        FS.syncfs(true, (error) => {
          storage.changed = false;  // what came from IndexedDB is kept there already
          if (error) storage.lost(String(error));
          removeRunDependency("setup-folder");
        });
      } else {
        storage.lost("");
      }
      addRunDependency("font");
      fetch("default8x16.psf")
        .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(r.statusText)))
        .then((bytes) => FS.writeFile(FONT_FILE, new Uint8Array(bytes)))
        .catch(() => {})  // the program says that the font is missing
        .finally(() => removeRunDependency("font"));
    },
  ];
  Module.onAbort = (what) => {
    doralu.state = "stopped";
    statusLine.textContent = "The emulated PC stopped: " + what;
  };
})();
