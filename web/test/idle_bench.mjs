// The page's processor use at rest, for make bench (bench/run.sh): the site served on
// 127.0.0.1 in the system's headless Chromium, the game waiting for a spin key and then with
// the Setup menu open, each for SECONDS; prints key=PERCENT and menu=PERCENT of one core, the
// processor time of the browser's renderer processes (/proc) over the wall time.
//
//   node idle_bench.mjs SITE_DIR SECONDS

import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [siteDir, secondsArg] = process.argv.slice(2);
const site = path.resolve(siteDir);
const seconds = Number(secondsArg || 10);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
const server = http.createServer((req, res) => {
  const name = new URL(req.url, "http://127.0.0.1").pathname;
  const file = path.join(site, name === "/" ? "index.html" : name);
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory())
    return void res.writeHead(404).end();
  res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream" });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));

// A process's processor time so far in nanoseconds, all its threads (schedstat counts to the
// nanosecond, where the clock ticks of /proc/PID/stat are 10 ms, a third of the whole target).
function threadsNs(pid) {
  let ns = 0;
  for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
    try {
      ns += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, "utf8").split(" ")[0]);
    } catch (e) {
      // a thread gone meanwhile
    }
  }
  return ns;
}

function rendererSeconds(browserPid) {
  const parent = new Map(), spent = new Map();
  for (const pid of fs.readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parent.set(Number(pid), Number(f[1]));
      if (fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=renderer"))
        spent.set(Number(pid), threadsNs(pid));
    } catch (e) {
      // gone meanwhile
    }
  }
  let sum = 0;
  for (const [pid, t] of spent) {
    for (let p = pid; p > 1; p = parent.get(p) || 0) {
      if (p === browserPid) {
        sum += t;
        break;
      }
    }
  }
  return sum / 1e9;
}

async function use(browser) {
  const t0 = rendererSeconds(browser.process().pid), w0 = Date.now();
  await sleep(seconds * 1000);
  return (100 * (rendererSeconds(browser.process().pid) - t0)) / ((Date.now() - w0) / 1000);
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "doralu-web-bench-"));
const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args,
  userDataDir: profile, defaultViewport: { width: 1280, height: 800, deviceScaleFactor: 1 } });
try {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: "load" });
  // The first visit's setup-file notice passes in 30 s; then the cabinet waits for a key.
  const rowHas = (row, text, timeout) => page.waitForFunction(
    (r, t) => Module.doralu.rowText(r).includes(t), { timeout, polling: 100 }, row, text);
  await rowHas(1, "F2=Setup", 60000);
  // The renderer's own work after the start (V8 compiling and collecting in the background) dies
  // down within seconds: 0.23-0.28 % two seconds after the first screen, 0.12 % after eight.
  await sleep(8000);
  const key = await use(browser);
  await page.keyboard.press("F2");
  await rowHas(4, "Sound  Bells  Title", 10000);
  await sleep(2000);
  const menu = await use(browser);
  console.log(`key=${key.toFixed(2)}`);
  console.log(`menu=${menu.toFixed(2)}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
