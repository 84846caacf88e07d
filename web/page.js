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

  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const statusLine = document.getElementById("status");

  const queue = [];
  let wake = null;  // resolves the program's wait when an event comes
  let buttons = 0;

  const doralu = {
    presents: 0,
    shown: null,   // what the canvas shows: cells (character, attribute) and the blink phase
    persists: 0,   // times the setup file's folder was written back to IndexedDB
    samplesQueued: 0,  // samples handed to Web Audio
    state: "starting",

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
      const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, FRAME_WIDTH * FRAME_HEIGHT * 4);
      context.putImageData(new ImageData(pixels, FRAME_WIDTH, FRAME_HEIGHT), 0, 0);
      doralu.shown = {
        cells: HEAPU8.slice(cells, cells + 80 * 25 * 2),
        textOn: !!textOn,
        cursorOn: !!cursorOn,
      };
      ++doralu.presents;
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

    persistFiles() {
      return new Promise((resolve) => {
        FS.syncfs(false, (error) => {
          if (error) statusLine.textContent = "The setup file could not be kept in this browser.";
          else ++doralu.persists;
          resolve();
        });
      });
    },

    stopped(status, message) {
      doralu.state = "stopped";
      statusLine.textContent = message
        ? "The emulated PC could not start: " + message
        : "The game has ended. Reload the page to play again.";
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

  // --- Keyboard ---------------------------------------------------------------------------
  const SHIFT = 1, CTRL = 2, ALT = 4, CAPS = 8, NUM = 16, SCROLL = 32;
  function modifiers(e) {
    return (e.shiftKey ? SHIFT : 0) | (e.ctrlKey ? CTRL : 0) | (e.altKey ? ALT : 0) |
      (e.getModifierState("CapsLock") ? CAPS : 0) | (e.getModifierState("NumLock") ? NUM : 0) |
      (e.getModifierState("ScrollLock") ? SCROLL : 0);
  }
  // The browser keeps its own shortcuts with Ctrl or the system key and letters (reload,
  // new tab, copy) and F11/F12; every other key belongs to the PC, F1..F10 and Esc included.
  function browserKeeps(e) {
    if (e.code == "F11" || e.code == "F12") return true;
    return (e.ctrlKey || e.metaKey) && /^Key[A-Z]$/.test(e.code);
  }
  function onKey(e, kind) {
    if (e.target instanceof HTMLButtonElement && (e.code == "Enter" || e.code == "Space")) return;
    audio.start();
    post({ kind: kind, code: e.code, fields: [modifiers(e), e.repeat ? 1 : 0] });
    if (!browserKeeps(e)) e.preventDefault();
  }
  window.addEventListener("keydown", (e) => onKey(e, 1));
  window.addEventListener("keyup", (e) => onKey(e, 2));
  window.addEventListener("blur", () => {
    post({ kind: 4 });
    if (buttons) {
      buttons = 0;
      post({ kind: 3, fields: [lastMouse.x, lastMouse.y, 0] });
    }
  });

  // --- Mouse: the canvas's dots in the picture's 720 x 400, the outside at the edges -------
  const lastMouse = { x: 0, y: 0 };
  function mouseAt(e) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor(((e.clientX - r.left) * FRAME_WIDTH) / r.width);
    const y = Math.floor(((e.clientY - r.top) * FRAME_HEIGHT) / r.height);
    lastMouse.x = Math.min(Math.max(x, 0), FRAME_WIDTH - 1);
    lastMouse.y = Math.min(Math.max(y, 0), FRAME_HEIGHT - 1);
    return lastMouse;
  }
  const BUTTON_BITS = [1, 4, 2];  // DOM left, middle, right -> the driver's bits
  function onMouse(e, change) {
    const p = mouseAt(e);
    const bit = BUTTON_BITS[e.button] || 0;
    if (change > 0) buttons |= bit;
    if (change < 0) buttons &= ~bit;
    post({ kind: 3, fields: [p.x, p.y, buttons] });
  }
  canvas.addEventListener("mousedown", (e) => {
    audio.start();
    canvas.focus();
    onMouse(e, 1);
    e.preventDefault();
  });
  // Moves and releases count wherever they happen once a button is down, as with a desktop
  // window that holds the pointer while dragging.
  window.addEventListener("mousemove", (e) => {
    if (buttons || e.target === canvas) onMouse(e, 0);
  });
  window.addEventListener("mouseup", (e) => {
    if (buttons) onMouse(e, -1);
  });
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  // --- The picture: the largest whole multiple of 720 x 400 device pixels that fits --------
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const bar = document.getElementById("bar").getBoundingClientRect().height;
    const width = window.innerWidth * ratio, height = (window.innerHeight - bar - 8) * ratio;
    const scale = Math.max(1, Math.floor(Math.min(width / FRAME_WIDTH, height / FRAME_HEIGHT)));
    canvas.style.width = (FRAME_WIDTH * scale) / ratio + "px";
    canvas.style.height = (FRAME_HEIGHT * scale) / ratio + "px";
    doralu.scale = scale;
  }
  window.addEventListener("resize", fitCanvas);
  fitCanvas();

  // --- The setup file's folder and the font, before the program starts ---------------------
  document.getElementById("reset").addEventListener("click", () => {
    if (!confirm("Reset the setup file? The game starts again with the built-in settings."))
      return;
    try {
      FS.unlink(SETUP_FILE);
    } catch (e) {
      // no setup file yet
    }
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
      FS.mount(IDBFS, {}, FOLDER);
      addRunDependency("setup-folder");
      FS.syncfs(true, (error) => {
        if (error) statusLine.textContent = "This browser keeps no setup file: " + error;
        removeRunDependency("setup-folder");
      });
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
