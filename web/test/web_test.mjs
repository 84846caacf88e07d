// make web-test: the web page in the system's own Chromium, headless, driven through the
// DevTools protocol (puppeteer-core; no browser is downloaded). It serves the site on
// 127.0.0.1 and plays as a user would: the first screen compared dot for dot with the window
// front end's rasteriser (the headless runner's png: action) for the same emulated screen, a
// spin, the Setup menu by keys and by mouse drag, a Save that survives a reload, the address's
// options, the reset button, and the page's processor use while the game waits for a key.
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
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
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

  const box = await (await page.$("#screen")).boundingBox();
  const shot = PNG.sync.read(await page.screenshot({ clip: box, type: "png" }));
  fs.writeFileSync(path.join(outDir, `${name}.png`), PNG.sync.write(shot));
  const scale = shot.width / WIDTH;
  let blurred = 0;
  if (Number.isInteger(scale) && shot.height === HEIGHT * scale) {
    for (let y = 0; y < shot.height; ++y)
      for (let x = 0; x < shot.width; ++x) {
        const s = (y * shot.width + x) * 4;
        const r = (Math.floor(y / scale) * WIDTH + Math.floor(x / scale)) * 4;
        if (shot.data[s] !== ref.image.data[r] || shot.data[s + 1] !== ref.image.data[r + 1] ||
            shot.data[s + 2] !== ref.image.data[r + 2])
          ++blurred;
      }
  }
  check(Number.isInteger(scale) && scale >= 1 && blurred === 0,
        `${name}: on the screen the picture is enlarged ${scale} times, crisp`,
        `${shot.width} x ${shot.height}, ${blurred} device pixels off`);
}

// Picture dots of a cell's middle (1-based row and column) in page coordinates.
async function cellPoint(page, row, col) {
  const box = await (await page.$("#screen")).boundingBox();
  return {
    x: box.x + (((col - 1) * 9 + 4.5) * box.width) / WIDTH,
    y: box.y + (((row - 1) * 16 + 8) * box.height) / HEIGHT,
  };
}

// The page as a player sees it: the picture and the bar under it.
async function pageShot(page, name) {
  const a = await (await page.$("#screen")).boundingBox();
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
      await checkPicture(page, "first-screen", reference("first-screen", [], ["wait:1"]));
    }
    // The notice stays 30 seconds while the file is written; then the cabinet.
    await rowHas(page, "the cabinet after the notice", 1, "F2=Setup", 45000);
    check(await page.evaluate(() => Module.doralu.setupFileText() !== null),
          "the new setup file is in the browser's storage");

    // A spin: the first one removes the start-up labels and the reels run.
    const before = await page.evaluate(() => Module.doralu.presents);
    await page.keyboard.press("Space");
    await waitFor(page, "a spin starts", () => !Module.doralu.rowText(1).includes("F2=Setup"));
    await settle(page);
    const frames = (await page.evaluate(() => Module.doralu.presents)) - before;
    check(frames > 20, "a spin: the reels turn on the canvas", `${frames} pictures`);
    const samples = await page.evaluate(() => Module.doralu.samplesQueued);
    check(samples > 0, "a spin: its clicks reach Web Audio", `${samples} samples`);

    // The Setup menu by keys: F2, the Sound menu (S), Off (O), chosen with Enter.
    await page.keyboard.press("F2");
    await rowHas(page, "F2 opens the Setup menu", 4, "Sound  Bells  Title");
    await page.keyboard.press("KeyS");
    await sleep(300);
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

    // Reload: the saved setup holds, and no notice.
    await page.reload({ waitUntil: "load" });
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

    // The address's options: a monochrome adapter without a mouse driver.
    await page.goto(origin + "/?adapter=mda&mouse=0", { waitUntil: "load" });
    await rowHas(page, "?adapter=mda&mouse=0: the cabinet", 1, "F2=Setup", 10000);
    await checkPicture(page, "mda",
                       reference("mda", ["--adapter", "mda", "--no-mouse"], ["wait:1"], saved));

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
