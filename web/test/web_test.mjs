// make web-test: the web page in the system's own Chromium, headless, driven through the
// DevTools protocol (puppeteer-core; no browser is downloaded). It serves the site on
// 127.0.0.1 and plays as a user would: the first screen compared dot for dot with the window
// front end's rasteriser (the headless runner's png: action) for the same emulated screen, a
// spin, the Setup menu by keys and by mouse drag, a Save that survives a reload, the address's
// options, the reset button, a new build taking over at the next load, and the page's processor
// use while the game waits for a key.
//
//   node web_test.mjs SITE_DIR DORALU_PROGRAM OUT_DIR

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { PNG } from "pngjs";
import puppeteer from "puppeteer-core";

const [siteDir, doralu, outDir] = process.argv.slice(2).map((p) => path.resolve(p));
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
const WIDTH = 720, HEIGHT = 400;
const IDLE_SECONDS = Number(process.env.WEB_TEST_IDLE_SECONDS || 10);

let passed = 0, failed = 0;
function check(ok, what, detail = "") {
  if (ok) {
    ++passed;
    console.log(`ok   ${what}`);
  } else {
    ++failed;
    console.log(`FAIL ${what}${detail ? ": " + detail : ""}`);
  }
  return ok;
}

// --- The site, served on 127.0.0.1 ---------------------------------------------------------
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".webmanifest": "application/manifest+json", ".png": "image/png" };
// Files served with other contents than the site's (a new build at the same address).
const replaced = new Map();
function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    const file = path.join(siteDir, name === "/" ? "index.html" : name);
    if (!file.startsWith(siteDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-store",
    });
    if (replaced.has(file)) return void res.end(replaced.get(file));
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// --- The reference: the window's rasteriser through the headless runner ---------------------
function reference(name, options, actions, setupFile = null) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "doralu-web-ref-"));
  if (setupFile !== null) fs.writeFileSync(path.join(dir, "ZEL.DAT"), setupFile);
  const png = path.join(outDir, `${name}-reference.png`);
  const dump = path.join(dir, "screen.dump");
  execFileSync(doralu, ["--headless", "--dir", dir, ...options, ...actions, `png:${png}`,
                        `dump:${dump}`], { stdio: ["ignore", "ignore", "pipe"] });
  const image = PNG.sync.read(fs.readFileSync(png));
  const cells = fs.readFileSync(dump);
  fs.rmSync(dir, { recursive: true });
  return { image, cells };
}

// --- The page -------------------------------------------------------------------------------
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(page, what, fn, arg, timeoutMs = 20000) {
  try {
    await page.waitForFunction(fn, { timeout: timeoutMs, polling: 50 }, arg);
    return check(true, what);
  } catch (e) {
    const rows = await page.evaluate(() =>
      Array.from({ length: 25 }, (_, i) => Module.doralu.rowText(i + 1)).join("\n"));
    check(false, what, `not seen within ${timeoutMs} ms; the screen:\n${rows}`);
    return false;
  }
}
const rowHas = (page, what, row, text, timeoutMs) =>
  waitFor(page, what, ([r, t]) => Module.doralu.rowText(r).includes(t), [row, text], timeoutMs);

// The canvas's own pixels and the cells they show, taken together at a moment when the
// blinking things are in their visible phase (as the reference pictures show them).
async function shownPicture(page) {
  await page.waitForFunction(() => {
    const s = Module.doralu.shown;
    return s && s.textOn && s.cursorOn;
  }, { polling: 10, timeout: 5000 });
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const data = canvas.getContext("2d").getImageData(0, 0, 720, 400).data;
    let bin = "";
    for (let i = 0; i < data.length; i += 8192)
      bin += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
    let cells = "";
    for (const b of Module.doralu.shown.cells) cells += String.fromCharCode(b);
    return { pixels: btoa(bin), cells: btoa(cells) };
  });
  return { pixels: Buffer.from(shown.pixels, "base64"), cells: Buffer.from(shown.cells, "base64") };
}

function comparePixels(rgba, ref) {
  let wrong = 0, first = null;
  for (let i = 0; i < WIDTH * HEIGHT; ++i) {
    for (let c = 0; c < 3; ++c) {
      if (rgba[i * 4 + c] !== ref.data[i * 4 + c]) {
        if (wrong++ === 0) first = `x ${i % WIDTH}, y ${Math.floor(i / WIDTH)}`;
        break;
      }
    }
  }
  return { wrong, first };
}

function compareCells(shown, ref) {
  for (let i = 0; i < 2000; ++i) {
    if (shown[i * 2] !== ref[i * 2] || shown[i * 2 + 1] !== ref[i * 2 + 1])
      return `row ${Math.floor(i / 80) + 1}, column ${(i % 80) + 1}`;
  }
  return null;
}

// The "picture" control's download: the PNG it would save, caught before the browser saves it.
async function downloadedPicture(page) {
  const png = await page.evaluate(async () => {
    let link = null, blob = null;
    const click = HTMLAnchorElement.prototype.click;
    const objectUrl = URL.createObjectURL;
    HTMLAnchorElement.prototype.click = function () { link = this; };
    URL.createObjectURL = (b) => { blob = b; return objectUrl(b); };
    document.getElementById("picture").click();
    for (let i = 0; i < 100 && !link; ++i) await new Promise((r) => setTimeout(r, 50));
    HTMLAnchorElement.prototype.click = click;
    URL.createObjectURL = objectUrl;
    if (!link || !blob) return null;
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let bin = "";
    for (const b of bytes) bin += String.fromCharCode(b);
    return { name: link.download, bytes: btoa(bin) };
  });
  return png && { name: png.name, image: PNG.sync.read(Buffer.from(png.bytes, "base64")) };
}

// The whole picture against the reference, then the canvas as the browser shows it on the
// screen: every device pixel of the enlarged picture the colour of its source dot.
async function checkPicture(page, name, ref) {
  const shown = await shownPicture(page);
  const cellDiff = compareCells(shown.cells, ref.cells);
  check(cellDiff === null, `${name}: the page shows the same emulated screen`,
        `first difference at ${cellDiff}`);
  const { wrong, first } = comparePixels(shown.pixels, ref.image);
  check(wrong === 0, `${name}: the canvas is dot for dot the window's rasteriser`,
        `${wrong} dots differ, the first at ${first}`);

  await checkSharp(page, name, ref.image);
}

// The page's device pixels (the clip in CSS pixels, the whole viewport without one).
const screenshot = (page, clip = null) =>
  page.screenshot({ type: "png", ...(clip ? { clip } : {}) });

// The picture as the browser shows it on the screen: enlarged by nearest neighbour to a whole
// multiple, then down smoothly to the size shown, so every device pixel whose sample falls
// inside one dot has that dot's colour, give or take a tenth of the way to a neighbour's (a
// soft enlargement of the 720 x 400 blends most of them half and half).
async function checkSharp(page, name, refImage) {
  const box = await (await page.$("#view")).boundingBox();
  const shot = PNG.sync.read(await screenshot(page, box));
  fs.writeFileSync(path.join(outDir, `${name}.png`), PNG.sync.write(shot));
  // The canvas's own device pixels: the clip may take a row or column more, rounded up.
  const [width, height] = await page.evaluate(() => {
    const v = document.getElementById("view");
    return [v.width, v.height];
  });
  const k = Math.ceil(width / WIDTH);
  // The dot a device pixel's smooth sample stays inside on one axis, or -1 when it takes from
  // two (the two enlarged pixels a bilinear sample reads belong to different dots).
  const dotOf = (i, size, dots) => {
    const at = ((i + 0.5) * dots * k) / size - 0.5;
    const p0 = Math.floor(at), weight = at - p0;
    const d0 = Math.floor(Math.max(p0, 0) / k), d1 = Math.floor(Math.min(p0 + 1, dots * k - 1) / k);
    if (weight < 1e-6 || d0 === d1) return d0;
    return weight > 1 - 1e-6 ? d1 : -1;
  };
  const cols = Array.from({ length: width }, (_, x) => dotOf(x, width, WIDTH));
  const rows = Array.from({ length: height }, (_, y) => dotOf(y, height, HEIGHT));
  let inside = 0, off = 0;
  for (let y = 0; y < Math.min(height, shot.height); ++y) {
    if (rows[y] < 0) continue;
    for (let x = 0; x < Math.min(width, shot.width); ++x) {
      if (cols[x] < 0) continue;
      ++inside;
      const s = (y * shot.width + x) * 4, r = (rows[y] * WIDTH + cols[x]) * 4;
      for (let c = 0; c < 3; ++c)
        if (Math.abs(shot.data[s + c] - refImage.data[r + c]) > 24) {
          ++off;
          break;
        }
    }
  }
  check(inside > 0 && off <= inside * 0.002,
        `${name}: on the screen the picture is ${width} x ${height} device pixels, sharp`,
        `${off} of ${inside} pixels inside a dot are off its colour`);
  return shot;
}

// Picture dots of a cell's middle (1-based row and column) in page coordinates.
async function cellPoint(page, row, col) {
  const box = await (await page.$("#view")).boundingBox();
  return {
    x: box.x + (((col - 1) * 9 + 4.5) * box.width) / WIDTH,
    y: box.y + (((row - 1) * 16 + 8) * box.height) / HEIGHT,
  };
}

// The page as a player sees it: the picture and the bar under it.
async function pageShot(page, name) {
  const a = await (await page.$("#view")).boundingBox();
  const b = await (await page.$("#bar")).boundingBox();
  const x = Math.min(a.x, b.x), y = Math.min(a.y, b.y);
  const clip = { x, y, width: Math.max(a.x + a.width, b.x + b.width) - x,
                 height: Math.max(a.y + a.height, b.y + b.height) - y };
  await page.screenshot({ path: path.join(outDir, name), clip });
}

// Waits until the screen has not changed for quietMs (a spin has ended).
async function settle(page, quietMs = 1000, timeoutMs = 20000) {
  const start = Date.now();
  let last = await page.evaluate(() => Module.doralu.presents), since = Date.now();
  while (Date.now() - start < timeoutMs) {
    await sleep(100);
    const now = await page.evaluate(() => Module.doralu.presents);
    if (now !== last) (last = now), (since = Date.now());
    else if (Date.now() - since >= quietMs) return true;
  }
  return false;
}

// The spins so far, from the statistics window (F1), which Esc leaves again.
async function spinsShown(page) {
  await page.keyboard.press("F1");
  if (!await waitFor(page, "F1 shows the statistics", () =>
    Array.from({ length: 25 }, (_, i) => Module.doralu.rowText(i + 1)).join("\n")
      .includes("Press ESCape key"))) return -1;
  const rows = await page.evaluate(() =>
    Array.from({ length: 25 }, (_, i) => Module.doralu.rowText(i + 1)).join("\n"));
  const m = rows.match(/\s+1\s+([0-9]+)\s+\$/);
  await page.keyboard.press("Escape");
  await settle(page, 300);
  return m ? Number(m[1]) : -2;
}

// Processor time of the browser's renderers (the page) and of the whole browser, in seconds,
// from /proc.
function cpuSeconds(browserPid) {
  const children = new Map();
  for (const pid of fs.readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, "utf8");
      children.set(Number(pid), {
        ppid: Number(fields[1]),
        ticks: Number(fields[11]) + Number(fields[12]),
        renderer: cmd.includes("--type=renderer"),
      });
    } catch (e) {
      // gone meanwhile
    }
  }
  const inTree = (pid) => {
    for (let p = pid; p > 1; p = children.get(p)?.ppid ?? 0) if (p === browserPid) return true;
    return false;
  };
  const hz = 100;  // USER_HZ
  let page = 0, all = 0;
  for (const [pid, p] of children) {
    if (!inTree(pid)) continue;
    all += p.ticks / hz;
    if (p.renderer) page += p.ticks / hz;
  }
  return { page, all };
}

// The processor use of the page and of the whole browser over IDLE_SECONDS, in % of a core.
async function idleUse(browser) {
  const pid = browser.process().pid;
  const t0 = cpuSeconds(pid), w0 = Date.now();
  await sleep(IDLE_SECONDS * 1000);
  const t1 = cpuSeconds(pid), wall = (Date.now() - w0) / 1000;
  return { page: ((t1.page - t0.page) / wall) * 100, all: ((t1.all - t0.all) / wall) * 100 };
}

// --- A phone: touch on a small screen ---------------------------------------------------------
async function touch(cdp, type, points) {
  await cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: i })) });
}
async function tap(cdp, p) {
  await touch(cdp, "touchStart", [p]);
  await sleep(50);
  await touch(cdp, "touchEnd", []);
}
async function middleOf(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}
const tapControl = async (page, cdp, key) =>
  tap(cdp, await middleOf(page, `#controls button[data-key="${key}"]`));

// Puppeteer's viewport is Emulation.setDeviceMetricsOverride (mobile) and
// Emulation.setTouchEmulationEnabled, kept where its screenshots look for the pixel ratio.
async function setScreen(page, width, height, ratio, mobile) {
  await page.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: mobile,
                           hasTouch: mobile });
}

// The picture's size on the screen, and the controls' place beside or under it.
async function layout(page) {
  return page.evaluate(() => {
    const v = document.getElementById("view").getBoundingClientRect();
    const c = document.getElementById("controls").getBoundingClientRect();
    return { view: { x: v.x, y: v.y, width: v.width, height: v.height, bottom: v.bottom, right: v.right },
             controls: { x: c.x, y: c.y, width: c.width, height: c.height },
             innerWidth, innerHeight, touch: document.body.classList.contains("touch") };
  });
}

async function phone(page, origin, saved) {
  const cdp = await page.target().createCDPSession();
  await setScreen(page, 390, 844, 3, true);
  await page.goto(origin + "/", { waitUntil: "load" });
  await rowHas(page, "phone: the cabinet", 1, "F2=Setup", 10000);
  let l = await layout(page);
  console.log(`phone 390 x 844 at 3: picture ${l.view.width.toFixed(1)} x ` +
              `${l.view.height.toFixed(1)} CSS px, controls ${l.controls.width.toFixed(0)} x ` +
              `${l.controls.height.toFixed(0)} under it`);
  check(l.touch && l.view.width >= 0.9 * 390 && l.view.width <= 390 &&
        l.controls.y >= l.view.bottom - 1 && l.controls.height > 100,
        "phone: the picture fills the width, the touch controls under it",
        JSON.stringify(l));
  check((await page.evaluate(() => document.getElementById("status").textContent))
          .startsWith("Tap the picture"), "phone: the hint under the picture speaks of taps");
  fs.writeFileSync(path.join(outDir, "phone.png"), await screenshot(page));
  const start = reference("phone-start", [], ["wait:1"], saved);
  await shownPicture(page);
  await checkSharp(page, "phone-cabinet", start.image);

  // Setup by its control; a finger on Bells, dragged down the pull-down to Cyan.
  await tapControl(page, cdp, "F2");
  await rowHas(page, "phone: Setup (F2) opens the Setup menu", 4, "Sound  Bells  Title");
  check(!(await page.evaluate(() => Module.doralu.keyTap)),
        "phone: in the menu a tap on the picture is the mouse");
  const bells = await cellPoint(page, 4, 14), cyan = await cellPoint(page, 8, 14);
  await touch(cdp, "touchStart", [bells]);
  await sleep(300);  // a finger that rests on a title keeps its pull-down open
  await rowHas(page, "phone: a finger on Bells opens its pull-down", 8, "Cyan", 5000);
  for (let i = 1; i <= 6; ++i) {
    await touch(cdp, "touchMove", [{ x: bells.x, y: bells.y + ((cyan.y - bells.y) * i) / 6 }]);
    await sleep(40);
  }
  await sleep(300);
  await touch(cdp, "touchEnd", []);
  await sleep(800);
  const ref = reference("phone-bells", [], ["wait:1", "F2", "wait:0.3", "mouse:4,14,1", "wait:0.3",
                                           "mouse:8,14,1", "wait:0.3", "mouse:8,14,0", "wait:1"],
                        saved);
  await checkPicture(page, "phone-bells", ref);

  // A two-finger tap is the right button: it leaves the menu.
  const middle = await cellPoint(page, 12, 40);
  await touch(cdp, "touchStart", [middle, { x: middle.x + 40, y: middle.y }]);
  await sleep(50);
  await touch(cdp, "touchEnd", []);
  await waitFor(page, "phone: a two-finger tap leaves the Setup menu",
                () => !Module.doralu.rowText(4).includes("Sound  Bells"));

  // Spin by its control, then by a tap on the picture, which is Space at the key wait.
  await settle(page, 500);
  let before = await page.evaluate(() => Module.doralu.presents);
  await tapControl(page, cdp, "Space");
  await waitFor(page, "phone: a tap on Spin spins",
                () => !Module.doralu.rowText(1).includes("F2=Setup"));
  await settle(page);
  check((await page.evaluate(() => Module.doralu.presents)) - before > 20,
        "phone: the reels turn after Spin");
  await waitFor(page, "phone: at the key wait a tap on the picture is a key",
                () => Module.doralu.keyTap);
  before = await page.evaluate(() => Module.doralu.presents);
  await tap(cdp, middle);
  await settle(page);
  const frames = (await page.evaluate(() => Module.doralu.presents)) - before;
  check(frames > 20, "phone: a tap on the picture spins", `${frames} pictures`);

  // Landscape: the picture as high as the screen allows, the controls beside it.
  await setScreen(page, 844, 390, 3, true);
  await waitFor(page, "landscape: the picture follows the rotation",
                () => document.getElementById("view").getBoundingClientRect().width > 500);
  l = await layout(page);
  console.log(`landscape 844 x 390 at 3: picture ${l.view.width.toFixed(1)} x ` +
              `${l.view.height.toFixed(1)} CSS px, controls ${l.controls.width.toFixed(0)} px beside it`);
  check(l.controls.x >= l.view.right - 1 && l.view.height >= 0.85 * 390 &&
        l.view.right <= 844 && l.view.bottom <= 390,
        "landscape: the picture fills the height, the controls beside it", JSON.stringify(l));
  fs.writeFileSync(path.join(outDir, "landscape.png"), await screenshot(page));

  // The Esc control between spins leaves the game.
  await tapControl(page, cdp, "Escape");
  await waitFor(page, "phone: Esc leaves the game", () => Module.doralu.state == "stopped");

  // A desktop window: no touch controls, the picture as wide as the window.
  await setScreen(page, 1280, 800, 1, false);
  await page.goto(origin + "/", { waitUntil: "load" });
  await rowHas(page, "desktop 1280 x 800: the cabinet", 1, "F2=Setup", 10000);
  l = await layout(page);
  console.log(`desktop 1280 x 800: picture ${l.view.width.toFixed(1)} x ${l.view.height.toFixed(1)} px`);
  check(!l.touch && l.view.width >= 1200 && l.view.bottom <= 800,
        "desktop 1280 x 800: the picture fills the window, no touch controls", JSON.stringify(l));
  await shownPicture(page);
  await checkSharp(page, "desktop", start.image);
  // The touch keys on a desktop, on request; the picture makes room for them.
  await page.click("#show-controls");
  // The picture is fitted again once its room has changed (a ResizeObserver), after the click.
  await page.waitForFunction(() => {
    const v = document.getElementById("view").getBoundingClientRect();
    const c = document.getElementById("controls").getBoundingClientRect();
    return c.height > 100 && v.right <= c.x + 1;
  }, { timeout: 5000, polling: 50 }).catch(() => {});
  l = await layout(page);
  check(l.touch && l.controls.height > 100 && l.view.right <= l.controls.x + 1,
        "desktop: the Touch keys button shows the keys beside the picture", JSON.stringify(l));
  await checkSharp(page, "desktop-keys", start.image);
  await page.click("#show-controls");
  check(!(await layout(page)).touch, "desktop: the button hides them again");
  await setScreen(page, 1600, 1000, 1, false);
  await cdp.detach();
}

// --- For a screen reader: the live region and the accessibility tree ------------------------
// The live region's lines as the DOM has them.
const spokenLines = (page) =>
  page.evaluate(() => Array.from(document.getElementById("speech").children, (e) => e.textContent));

// Chromium's accessibility tree (Accessibility.getFullAXTree): the node of a role, and the text
// under a node, as a screen reader gets them.
async function accessibilityTree(page) {
  const cdp = await page.target().createCDPSession();
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  await cdp.detach();
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const textUnder = (node) => {
    let text = node.role?.value === "StaticText" ? (node.name?.value || "") + "\n" : "";
    for (const id of node.childIds || []) if (byId.has(id)) text += textUnder(byId.get(id));
    return text;
  };
  const withRole = (role) => nodes.filter((n) => n.role?.value === role && !n.ignored);
  return { withRole, textUnder };
}

async function checkLiveRegion(page, what, lines) {
  const ok = await waitFor(page, `${what}: the live region says ${JSON.stringify(lines)}`,
    (want) => {
      const said = Array.from(document.getElementById("speech").children, (e) => e.textContent);
      return want.every((w) => said.includes(w));
    }, lines);
  if (!ok) console.log((await spokenLines(page)).join("\n"));
  const tree = await accessibilityTree(page);
  const logs = tree.withRole("log");
  const text = logs.length === 1 ? tree.textUnder(logs[0]) : "";
  check(logs.length === 1 && logs[0].name?.value === "The game's screen as text" &&
        lines.every((l) => text.split("\n").includes(l)),
        `${what}: the accessibility tree's log holds the same lines`,
        `${logs.length} logs; its text:\n${text}`);
}

// --- Installable: the manifest and its icons, drawn by the game ------------------------------
function get(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (res) => {
      const parts = [];
      res.on("data", (d) => parts.push(d));
      res.on("end", () => resolve({ status: res.statusCode, type: res.headers["content-type"],
                                    body: Buffer.concat(parts) }));
    }).on("error", reject);
  });
}

async function checkManifest(page, origin) {
  const href = await page.evaluate(() => document.querySelector('link[rel="manifest"]')?.href);
  const res = href ? await get(href) : { status: 0, body: Buffer.alloc(0) };
  let m = {};
  try {
    m = JSON.parse(res.body.toString());
  } catch (e) {
    // checked below
  }
  check(res.status === 200 && m.name === "Doralu Gibex" && m.short_name && m.start_url &&
        ["standalone", "fullscreen"].includes(m.display) && m.background_color && m.theme_color,
        "the page links a manifest with name, short name, start, display and colours",
        JSON.stringify(m));
  // Each icon the bell of the cabinet, as the headless runner's png: draws it.
  const bell = (size, area) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "doralu-web-icon-"));
    const file = path.join(dir, "icon.png");
    execFileSync(doralu, ["--headless", "--dir", dir, "wait:40", `png:${area},${size}:${file}`],
                 { stdio: ["ignore", "ignore", "pipe"] });
    const image = PNG.sync.read(fs.readFileSync(file));
    fs.rmSync(dir, { recursive: true });
    return image;
  };
  const icons = m.icons || [];
  for (const [size, purpose, area] of [[192, "any", "3,12,4,6"], [512, "any", "3,12,4,6"],
                                       [512, "maskable", "2,12,6,6"]]) {
    const icon = icons.find((i) => i.sizes === `${size}x${size}` && i.purpose === purpose);
    const got = icon ? await get(new URL(icon.src, href).href) : null;
    const image = got && got.status === 200 ? PNG.sync.read(got.body) : null;
    const ref = bell(size, area);
    check(image && image.width === size && image.height === size &&
          Buffer.compare(image.data, ref.data) === 0,
          `the ${purpose} icon of ${size} px is the cabinet's bell`, icon ? icon.src : "missing");
    if (purpose === "maskable" && image) {
      // The launcher's mask may cut everything outside the middle 80 %: only black there.
      let outside = 0;
      for (let y = 0; y < size; ++y)
        for (let x = 0; x < size; ++x) {
          const r = Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2);
          const i = (y * size + x) * 4;
          if (r > 0.4 * size && image.data[i] + image.data[i + 1] + image.data[i + 2] > 0) ++outside;
        }
      check(outside === 0, "the maskable icon keeps the bell inside the safe zone",
            `${outside} pixels outside`);
    }
  }
  const favicon = await page.evaluate(() => document.querySelector('link[rel="icon"]')?.href);
  const fav = favicon ? await get(favicon) : null;
  check(fav && fav.status === 200 && Buffer.compare(PNG.sync.read(fav.body).data,
                                                     bell(32, "3,12,4,6").data) === 0,
        "the favicon is the bell");
}

// --- A browser without IndexedDB, and a hidden page ------------------------------------------
async function withoutStorage(browser, origin) {
  const page = await browser.newPage();
  page.on("pageerror", (e) => check(false, "no IndexedDB: no script errors", String(e)));
  await page.evaluateOnNewDocument(() =>
    Object.defineProperty(window, "indexedDB", { get: () => undefined, configurable: true }));
  await page.goto(origin + "/", { waitUntil: "load" });
  await rowHas(page, "no IndexedDB: the game starts with the setup-file notice", 3,
               "ZEL.DAT is a setup file");
  check((await page.evaluate(() => document.getElementById("status").textContent))
          .includes("keeps no settings"), "no IndexedDB: the page says the settings go with it");

  // Hidden: the emulated clock stands still and nothing is drawn; shown, the notice goes on.
  await sleep(1500);
  const hide = (on) => page.evaluate((hidden) => {
    if (hidden) {
      Object.defineProperty(document, "hidden", { get: () => true, configurable: true });
      Object.defineProperty(document, "visibilityState", { get: () => "hidden", configurable: true });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event("visibilitychange"));
  }, on);
  const clock = () => page.evaluate(() => [Module.doralu.emulatedUs, Module.doralu.presents]);
  await hide(true);
  await sleep(300);
  const [us0, p0] = await clock();
  await sleep(4000);
  const [us1, p1] = await clock();
  check(us1 === us0 && p1 === p0, "hidden: the emulated clock stands still, nothing is drawn",
        `${(us1 - us0) / 1e6} emulated s, ${p1 - p0} pictures in 4 s`);
  await hide(false);
  await waitFor(page, "shown again: the emulated clock goes on from where it stood",
                (us) => Module.doralu.emulatedUs > us && Module.doralu.emulatedUs < us + 3e6, us1);
  await rowHas(page, "shown again: the notice is still there", 3, "ZEL.DAT is a setup file", 1000);
  await page.close();
}

// --- A new build at the same address ---------------------------------------------------------
// The site as the next build serves it: another content hash, so another cache name for the
// worker, and a page that says it is the new one; every other file the same.
function serveNewBuild() {
  const workerFile = path.join(siteDir, "service_worker.js");
  const indexFile = path.join(siteDir, "index.html");
  const worker = fs.readFileSync(workerFile, "utf8");
  const version = /const SITE_VERSION = "([0-9a-f]+)"/.exec(worker)[1];
  const next = (version[0] === "0" ? "1" : "0") + version.slice(1);
  replaced.set(workerFile, worker.replace(`"${version}"`, `"${next}"`));
  replaced.set(indexFile, fs.readFileSync(indexFile, "utf8")
    .replace("<head>", '<head>\n<meta name="doralu-build" content="next">'));
  return { old: "doralu-" + version, next: "doralu-" + next };
}

// A new build is found at the next load, which still plays the build in the cache: its worker
// installs beside the game and takes over once the page has all of its files, and its activation
// deletes the old build's cache; the game in progress goes on, and the load after that is the
// new build.
async function newBuild(page) {
  const isNext = () => page.evaluate(() => !!document.querySelector('meta[name="doralu-build"]'));
  const before = await page.evaluate(() => caches.keys());
  const build = serveNewBuild();
  check(before.length === 1 && before[0] === build.old,
        "before a new build: one cache, named for the build", JSON.stringify(before));
  await page.reload({ waitUntil: "load" });
  await rowHas(page, "a new build served: the next load plays", 1, "F2=Setup", 10000);
  check(!(await isNext()), "a new build served: the next load is still the cached build");
  await page.evaluate(() => (window.sameGame = true));
  await waitFor(page, "the new build's worker takes over, and the old build's cache is deleted",
                async (next) => {
                  const reg = await navigator.serviceWorker.getRegistration();
                  const names = await caches.keys();
                  return !!reg && !reg.installing && !reg.waiting && !!reg.active &&
                         reg.active.state === "activated" && names.length === 1 &&
                         names[0] === next;
                }, build.next, 30000);
  check(await page.evaluate(() => window.sameGame === true && Module.doralu.state === "running"),
        "the takeover leaves the game in progress: the page is not reloaded");
  await page.keyboard.press("Space");
  await waitFor(page, "after the takeover the game in progress still spins",
                () => !Module.doralu.rowText(1).includes("F2=Setup"));
  await settle(page);
  check(!(await isNext()), "after the takeover the page is still the build it loaded");
  await page.reload({ waitUntil: "load" });
  await rowHas(page, "the load after the takeover plays", 1, "F2=Setup", 10000);
  check(await isNext(), "the load after the takeover is the new build");
  const after = await page.evaluate(async () => ({
    controlled: !!navigator.serviceWorker.controller,
    names: await caches.keys(),
  }));
  check(after.controlled && after.names.length === 1 && after.names[0] === build.next,
        "the new build's worker controls it, from the new build's cache alone",
        JSON.stringify(after));
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const server = await serve();
  const origin = `http://127.0.0.1:${server.address().port}`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "doralu-web-profile-"));
  const args = [
    "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
    "--window-size=1600,1000", "--autoplay-policy=no-user-gesture-required",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM, headless: true, args, userDataDir: profile,
    defaultViewport: { width: 1600, height: 1000, deviceScaleFactor: 1 },
  });
  const foreign = [];
  try {
    const page = await browser.newPage();
    page.on("request", (r) => {
      if (!r.url().startsWith(origin) && !r.url().startsWith("data:")) foreign.push(r.url());
    });
    page.on("pageerror", (e) => check(false, "the page runs without script errors", String(e)));
    page.on("dialog", (d) => d.accept());

    // First visit: the setup-file notice, as on a PC without ZEL.DAT.
    await page.goto(origin + "/", { waitUntil: "load" });
    if (await rowHas(page, "first visit: the setup-file notice", 3, "ZEL.DAT is a setup file")) {
      const ref = reference("first-screen", [], ["wait:1"]);
      await checkPicture(page, "first-screen", ref);
      const picture = await downloadedPicture(page);
      check(picture !== null && /^doralu-\d{8}-\d{6}\.png$/.test(picture.name),
            "the picture control downloads a PNG", picture ? picture.name : "nothing");
      if (picture) {
        const { wrong, first } = comparePixels(picture.image.data, ref.image);
        check(wrong === 0, "the downloaded picture is dot for dot the window's rasteriser",
              `${wrong} dots differ, the first at ${first}`);
      }
    }
    // The notice stays 30 seconds while the file is written; then the cabinet.
    await rowHas(page, "the cabinet after the notice", 1, "F2=Setup", 45000);
    await settle(page, 500);  // drawn out: a key typed before the key wait would be flushed
    check(await page.evaluate(() => Module.doralu.setupFileText() !== null),
          "the new setup file is in the browser's storage");

    // A spin: the first one removes the start-up labels and the reels run.
    const before = await page.evaluate(() => Module.doralu.presents);
    await page.keyboard.press("Space");
    await waitFor(page, "a spin starts", () => !Module.doralu.rowText(1).includes("F2=Setup"));
    for (const key of ["KeyX", "KeyY", "KeyZ"]) await page.keyboard.press(key);  // while it turns
    await settle(page);
    const frames = (await page.evaluate(() => Module.doralu.presents)) - before;
    check(frames > 20, "a spin: the reels turn on the canvas", `${frames} pictures`);
    check(await spinsShown(page) === 1, "keys typed during the spin start no second spin");
    await page.keyboard.press("Space");
    await settle(page);
    check(await spinsShown(page) === 2, "a key after the spin spins again");
    const samples = await page.evaluate(() => Module.doralu.samplesQueued);
    check(samples > 0, "a spin: its clicks reach Web Audio", `${samples} samples`);

    // For everyone who does not see the picture: its name, the focus on it, and the screen's
    // words in a live region, the same lines as the terminal's --lines.
    const tree = await accessibilityTree(page);
    // (Chromium calls the role "image" in its tree.)
    const images = [...tree.withRole("img"), ...tree.withRole("image")];
    check(images.filter((n) => (n.name?.value || "").startsWith("Doralu Gibex")).length === 1,
          "the picture is an image named for the game in the tree",
          JSON.stringify(images.map((n) => n.name?.value)));
    const focus = await page.evaluate(() => ({
      id: document.activeElement && document.activeElement.id,
      outline: getComputedStyle(document.activeElement).outlineStyle,
      live: document.getElementById("speech").getAttribute("aria-live"),
      shown: document.getElementById("speech").getBoundingClientRect().width,
    }));
    check(focus.id === "view" && focus.outline !== "none",
          "keyboard focus is on the game from the start, and visible", JSON.stringify(focus));
    check(focus.live === "polite" && focus.shown <= 1, "the live region is polite and hidden",
          JSON.stringify(focus));
    // The region keeps the last 40 lines: the latest payline there is the one on the screen.
    const row13 = await page.evaluate(() => Module.doralu.rowText(13));
    const payline = `Payline: ${row13[17]} ${row13[27]} ${row13[37]}`;
    await checkLiveRegion(page, "after the spins", [payline]);
    const paylines = (await spokenLines(page)).filter((l) => l.startsWith("Payline: "));
    check(paylines.length >= 2 && paylines[paylines.length - 1] === payline,
          "after the spins: the live region said each new payline, the screen's the last",
          `${JSON.stringify(paylines)}, the screen's ${payline}`);

    // The Setup menu by keys: F2, the Sound menu (S), Off (O), chosen with Enter.
    await page.keyboard.press("F2");
    await rowHas(page, "F2 opens the Setup menu", 4, "Sound  Bells  Title");
    // As a player would, the next key once the menu bar is heard.
    await checkLiveRegion(page, "the Setup menu",
                          ["Sound Bells Title Trim Reels Reference Save Players Help"]);
    await page.keyboard.press("KeyS");
    await checkLiveRegion(page, "the Sound menu",
                          ["> Sound Bells Title Trim Reels Reference Save Players Help", "> On"]);
    await page.keyboard.press("KeyO");
    await page.keyboard.press("Enter");
    await sleep(500);
    // By mouse: press on Players, drag down the pull-down to Two, release there.
    const from = await cellPoint(page, 4, 60), to = await cellPoint(page, 7, 60);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await sleep(200);
    await page.mouse.move(to.x, to.y, { steps: 8 });
    await sleep(300);
    await pageShot(page, "page.png");  // the README's picture: the pull-down held open
    await page.mouse.up();
    await sleep(500);
    // Save (V, Enter), then Esc back to the game.
    const persists = await page.evaluate(() => Module.doralu.persists);
    await page.keyboard.press("KeyV");
    await sleep(300);
    await page.keyboard.press("Enter");
    await waitFor(page, "the Save is written to the browser's storage",
                  (n) => Module.doralu.persists > n, persists);
    await sleep(500);
    await page.keyboard.press("Escape");
    await waitFor(page, "the menu closes on a cabinet for two players",
                  () => Module.doralu.shown.cells[7 * 160] === 0xda);

    // Reload: the saved setup holds, and no notice; the service worker has the site by now.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload({ waitUntil: "load" });
    check(await page.evaluate(() => !!navigator.serviceWorker.controller),
          "after a reload the service worker controls the page");
    await rowHas(page, "after a reload: the cabinet at once", 1, "F2=Setup", 10000);
    const saved = await page.evaluate(() => Module.doralu.setupFileText()) || "";
    const lines = saved.split(/\r?\n/);
    check(lines[0] === '"Off"' && lines[6] === '"Two"', "after a reload: the Save held",
          JSON.stringify(lines.slice(0, 7)));
    await checkPicture(page, "reloaded", reference("reloaded", [], ["wait:1"], saved));

    // The right button leaves the Setup menu (and the click starts the page's audio).
    await page.keyboard.press("F2");
    await rowHas(page, "F2 opens the Setup menu again", 4, "Sound  Bells  Title");
    const menuIdle = await idleUse(browser);
    console.log(`idle with the Setup menu open: page ${menuIdle.page.toFixed(2)} % of a core`);
    // A loose guard: make bench holds the page to a tighter figure.
    check(menuIdle.page < 3, "idle, the Setup menu open: the page uses under 3 % of a core",
          `${menuIdle.page.toFixed(2)} %`);
    const middle = await cellPoint(page, 12, 40);
    await page.mouse.click(middle.x, middle.y, { button: "right" });
    await waitFor(page, "the right button leaves the Setup menu",
                  () => !Module.doralu.rowText(4).includes("Sound  Bells"));

    // Idle: the game waits for a key; the page should use next to no processor.
    await sleep(3000);
    const idle = await idleUse(browser);
    console.log(`idle over ${IDLE_SECONDS} s: page ${idle.page.toFixed(2)} % of a core, ` +
                `whole browser ${idle.all.toFixed(2)} %`);
    check(idle.page < 1, "idle, waiting for a spin key: the page uses under 1 % of a core",
          `${idle.page.toFixed(2)} %`);

    await phone(page, origin, saved);

    // Fullscreen by its control, and out again by it.
    await page.click("#fullscreen");
    await waitFor(page, "the Fullscreen control makes the page fullscreen",
                  () => document.fullscreenElement === document.documentElement, null, 5000);
    await page.click("#fullscreen");
    await waitFor(page, "the control leaves fullscreen", () => !document.fullscreenElement, null,
                  5000);

    await checkManifest(page, origin);
    await withoutStorage(browser, origin);
    await newBuild(page);

    // The address's options: a monochrome adapter without a mouse driver, with the network cut:
    // the service worker serves the whole site.
    const network = await page.target().createCDPSession();
    await network.send("Network.enable");
    await network.send("Network.emulateNetworkConditions",
                       { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.goto(origin + "/?adapter=mda&mouse=0", { waitUntil: "load" });
    await rowHas(page, "offline, ?adapter=mda&mouse=0: the cabinet", 1, "F2=Setup", 10000);
    await checkPicture(page, "mda",
                       reference("mda", ["--adapter", "mda", "--no-mouse"], ["wait:1"], saved));

    await network.send("Network.emulateNetworkConditions",
                       { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await network.detach();

    // Esc between spins leaves the game, and the page says how to play again.
    await page.keyboard.press("Escape");
    await waitFor(page, "Esc leaves the game and the page says so",
                  () => Module.doralu.state == "stopped" &&
                        document.getElementById("status").textContent.includes("Reload"));

    // The reset button: the setup file goes, and the notice comes again.
    await page.goto(origin + "/", { waitUntil: "load" });
    await rowHas(page, "before the reset: the cabinet", 1, "F2=Setup", 10000);
    await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click("#reset")]);
    await rowHas(page, "after the reset: the setup-file notice", 3, "ZEL.DAT is a setup file");

    // A damaged store: a directory where the setup file should be. The game cannot write it;
    // the reset clears it.
    const SETUP = "/doralu/disk/ZEL.DAT";
    await page.evaluate((name) => {
      try {
        FS.unlink(name);
      } catch (e) {
        // not written yet
      }
      FS.mkdir(name);
      FS.writeFile(name + "/inside", "x");
      return Module.doralu.persistFiles();
    }, SETUP);
    await page.reload({ waitUntil: "load" });
    await waitFor(page, "a directory named ZEL.DAT: the Door Open box", () =>
      Array.from({ length: 25 }, (_, i) => Module.doralu.rowText(i + 1)).join("")
        .includes("Door Open"), null, 45000);
    await Promise.all([page.waitForNavigation({ waitUntil: "load" }), page.click("#reset")]);
    await rowHas(page, "the reset clears the directory: the notice again", 3,
                 "ZEL.DAT is a setup file");
    check(await page.evaluate((name) => {
      try {
        return !FS.isDir(FS.stat(name).mode);
      } catch (e) {
        return true;
      }
    }, SETUP), "after the reset no directory stands under the setup file's name");

    check(foreign.length === 0, "nothing is fetched from anywhere but the site",
          foreign.join(", "));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.log(`FAIL the test could not run: ${e.stack || e}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
