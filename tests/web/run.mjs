// The browser build's tests: the site served by scripts/web_serve.py, played in headless
// Chromium (Debian's) through playwright-core, at a phone's viewport with touch.
//   node tests/web/run.mjs SITE [--only NAME,NAME] [--shots DIR]
// Prints one line per test and "N passed, N failed"; exits 1 when any failed.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { CHROMIUM, CHROMIUM_ARGS, serveSite } from "./serve.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const site = args[0];
const only = args.includes("--only") ? args[args.indexOf("--only") + 1].split(",") : null;
const shots = args.includes("--shots") ? args[args.indexOf("--shots") + 1] : path.join(site, "..", "web-shots");
if (!site || !fs.existsSync(path.join(site, "index.html"))) {
  console.error("usage: node tests/web/run.mjs SITE [--only NAME,...] [--shots DIR]");
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const CLOCK = "2024-03-04T10:00:00";
const CANVAS = { w: 1080, h: 1920 };  // the game's canvas (engine/ui.h), letterboxed into the page


// A page of the game; with `drive` the game runs only when the driver asks (fixed frames).
class Game {
  constructor(page, base) {
    this.page = page;
    this.base = base;
    this.errors = [];
    page.on("pageerror", (e) => this.errors.push(e.message));
  }
  async open(query = "") {
    await this.page.goto(this.base + query);
    await this.page.waitForFunction(() => window.pawnrollFirstFrameAt || window.Module?.pawnrollDrive || window.pawnrollOpenElsewhere, null, { timeout: 60000 });
  }
  async drive(query = "") {
    await this.open("?drive=1&clock=" + CLOCK + "&seed=3" + (query ? "&" + query : ""));
    await this.page.waitForFunction(() => window.Module?.pawnrollDrive, null, { timeout: 60000 });
  }
  async ask(request) {
    const answer = JSON.parse(await this.page.evaluate((line) => Module.pawnrollDrive(line), JSON.stringify(request)));
    if (!answer.ok) throw new Error(request.cmd + ": " + answer.error);
    return answer;
  }
  state() {
    return this.ask({ cmd: "state" });
  }
  frames(n) {
    return this.ask({ cmd: "frames", n });
  }
  async until(test, what, seconds = 30, step = 5) {
    for (let i = 0; i < (seconds * 60) / step; i++) {
      const s = await this.state();
      if (test(s)) return s;
      await this.frames(step);
    }
    throw new Error("no " + what + " within " + seconds + " s");
  }
  untilTop(panel, seconds = 30) {
    return this.until((s) => s.panels.length && s.panels[s.panels.length - 1] === panel, panel + " on top", seconds);
  }
  // The first run's welcome gift: opened and taken.
  async takeWelcomeGift() {
    await this.untilTop("Reward");
    await this.ask({ cmd: "tap", path: "Canvas/panelRoot/Panel_Reward/bounusNoticeCG/btn_adOpen" });
    await this.frames(60);
    await this.ask({ cmd: "tap", path: "Canvas/panelRoot/Panel_Reward/rewardCG/btn_get" });
  }
  toHud() {
    return this.until((s) => s.game.loadEnd && s.panels[s.panels.length - 1] === "Game" && s.game.canRollDice, "the HUD free to roll", 20);
  }
  // Where a widget's centre is on the page, in CSS pixels (the game letterboxes its canvas).
  async screenPoint(pathOrName) {
    const o = (await this.ask({ cmd: "find", path: pathOrName })).object;
    const [x0, y0, x1, y1] = o.rect;  // canvas units, y up
    const view = await this.page.evaluate(() => [innerWidth, innerHeight]);
    const scale = Math.min(view[0] / CANVAS.w, view[1] / CANVAS.h);
    const left = (view[0] - CANVAS.w * scale) / 2, top = (view[1] - CANVAS.h * scale) / 2;
    return { x: left + ((x0 + x1) / 2) * scale, y: top + (CANVAS.h - (y0 + y1) / 2) * scale };
  }
  // A driven game draws at most ten times a second of real time: one more frame after a
  // pause is drawn afresh.
  async shot(name) {
    if (await this.page.evaluate(() => !!window.Module?.pawnrollDrive)) {
      await this.page.waitForTimeout(150);
      await this.frames(1);
    }
    await this.page.screenshot({ path: path.join(shots, name + ".png") });
  }
}

const tests = [];
const test = (name, body) => tests.push({ name, body });

test("first_run_gift", async (g) => {
  await g.drive();
  await g.untilTop("Reward");
  await g.frames(60);
  await g.shot("first_run_gift");
  await g.ask({ cmd: "tap", path: "Canvas/panelRoot/Panel_Reward/bounusNoticeCG/btn_adOpen" });
  await g.frames(60);
  await g.ask({ cmd: "tap", path: "Canvas/panelRoot/Panel_Reward/rewardCG/btn_get" });
  const s = await g.toHud();
  if (s.record.firstLogin) throw new Error("the record still says first login after the gift");
});

test("touch_roll", async (g) => {
  await g.drive();
  await g.takeWelcomeGift();
  const before = await g.toHud();
  // A drag across ROLL is no tap; a finger's tap is.
  const p = await g.screenPoint("btn_Roll");
  const cdp = await g.page.context().newCDPSession(g.page);
  const touch = async (type, x, y) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x, y }] });
  await touch("touchStart", p.x - 60, p.y);
  await touch("touchMove", p.x, p.y);
  await touch("touchEnd");
  await g.frames(30);
  let s = await g.state();
  if (s.game.currentStep !== before.game.currentStep || s.timeScale === 5) throw new Error("a drag threw the die");
  await g.page.touchscreen.tap(p.x, p.y);
  s = await g.until((s) => s.timeScale === 5, "the throw after a tap", 5, 1);
  s = await g.until((s) => s.die.resting && s.timeScale === 2, "the walk's end", 30);
  if (s.record.energy >= before.record.energy) throw new Error("the roll cost no energy");
  await g.shot("touch_roll");
});

test("landing_reward", async (g) => {
  await g.drive();
  await g.takeWelcomeGift();
  // Roll until a walk ends on a paying tile and its reward shows.
  for (let i = 0; i < 12; i++) {
    await g.toHud();
    await g.ask({ cmd: "tap", path: "btn_Roll" });
    const s = await g.until((s) => (s.die.resting && s.timeScale === 2 && s.game.canRollDice) || s.panels.slice(-1)[0] !== "Game", "the walk's end", 40);
    if (s.panels.slice(-1)[0] !== "Game") {
      await g.frames(30);
      await g.shot("landing_reward");
      return;
    }
  }
  throw new Error("twelve rolls and no reward");
});

test("reload_keeps_record", async (g) => {
  await g.drive();
  await g.takeWelcomeGift();
  await g.toHud();
  await g.ask({ cmd: "tap", path: "btn_Roll" });
  const played = await g.until((s) => s.die.resting && s.timeScale === 2, "the walk's end", 30);
  // Hidden is the app's pause: the save and its copy to IndexedDB start at once.
  await g.page.evaluate(() => Module._pawnroll_page_hidden(1));
  await g.page.waitForFunction(() => Module.pawnrollStorage.saves > 0 && !Module.pawnrollStorage.running);
  const saved = await g.state();
  if (saved.record.step !== played.game.currentStep) throw new Error("the pause saved step " + saved.record.step);
  await g.page.reload();
  await g.page.waitForFunction(() => window.Module?.pawnrollDrive, null, { timeout: 60000 });
  const again = await g.state();
  for (const k of ["gold", "cash", "energy", "step", "firstLogin", "brickReward"])
    if (JSON.stringify(again.record[k]) !== JSON.stringify(saved.record[k]))
      throw new Error(`after the reload ${k} is ${again.record[k]}, was ${saved.record[k]}`);
  // The start counts as one more.
  if (again.record.gameTimes !== played.record.gameTimes + 1)
    throw new Error(`after the reload gameTimes is ${again.record.gameTimes}, was ${played.record.gameTimes}`);
});

test("offline_start", async (g) => {
  await g.open();
  await g.page.waitForFunction(() => navigator.serviceWorker.controller || navigator.serviceWorker.ready.then(() => true));
  await g.page.evaluate(() => navigator.serviceWorker.ready);
  await g.page.reload();  // the worker now controls the page and has cached the site
  await g.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await g.page.context().setOffline(true);
  await g.page.reload();
  await g.page.waitForFunction(() => window.pawnrollFirstFrameAt, null, { timeout: 60000 });
  // The music, fetched after the first frame, comes from the cache too.
  await g.page.waitForFunction(() => window.pawnrollLateLoaded, null, { timeout: 20000 });
  if (!(await g.page.evaluate(() => Module.FS.stat("/res/AudioClips/DiceBgm.ogg").size > 0)))
    throw new Error("no music in the game's folder");
  await g.page.waitForTimeout(1500);
  await g.shot("offline_start");
  await g.page.context().setOffline(false);
});

test("back_action", async (g) => {
  await g.drive();
  await g.untilTop("Reward");
  await g.frames(120);
  const before = (await g.state()).panels;
  await g.page.goBack();
  await g.frames(30);
  const after = await g.state();
  if (!g.page.url().includes("drive=1")) throw new Error("the back action left the page");
  if (JSON.stringify(after.panels) === JSON.stringify(before)) throw new Error("the back action changed nothing: " + before);
});

test("deep_link", async (g) => {
  await g.drive("link=" + encodeURIComponent("pawnroll://open?from=test"));
  await g.frames(30);
  const events = (await g.ask({ cmd: "events" })).events;
  const link = events.find((e) => e.params.some(([k, v]) => k === "link" && v === "pawnroll://open?from=test"));
  if (!link) throw new Error("no deep-link event: " + JSON.stringify(events.map((e) => e.name)));
  const s = await g.state();
  if (!s.record.showExchange) throw new Error("the deep link did not switch the exchange on");
});

test("driver_answers", async (g) => {
  await g.drive();
  const bad = JSON.parse(await g.page.evaluate(() => Module.pawnrollDrive("{not json")));
  if (bad.ok !== false || !bad.error) throw new Error("a bad line got " + JSON.stringify(bad));
  const unknown = JSON.parse(await g.page.evaluate(() => Module.pawnrollDrive('{"cmd":"nope"}')));
  if (!/unknown command/.test(unknown.error)) throw new Error("an unknown command got " + JSON.stringify(unknown));
  const f = await g.frames(10);
  if (typeof f.frame !== "number") throw new Error("frames answered " + JSON.stringify(f));
  const clock = await g.ask({ cmd: "clock", get: true });
  if (!String(clock.now).startsWith("2024-03-04")) throw new Error("the clock is " + clock.now);
});

test("one_game_per_origin", async (g) => {
  await g.open();
  const second = await g.page.context().newPage();
  await second.goto(g.base);
  await second.waitForFunction(() => window.pawnrollOpenElsewhere, null, { timeout: 20000 });
  const text = await second.textContent("#notice");
  if (!/already open/.test(text)) throw new Error("the second tab says " + text);
  if (await second.evaluate(() => !!document.querySelector('script[src="pawnroll.js"]'))) throw new Error("the second tab loaded the game");
  await second.close();
});

test("storage_refused_notice", async (g) => {
  // As a private window that keeps no storage: IndexedDB cannot be opened.
  await g.page.addInitScript(() => {
    IDBFactory.prototype.open = function () {
      throw new DOMException("storage is off", "SecurityError");
    };
  });
  await g.open();
  const text = await g.page.textContent("#notice");
  if (!/lost when the page closes/.test(text)) throw new Error("the notice says " + JSON.stringify(text));
  if (!(await g.page.isVisible("#notice"))) throw new Error("the notice is hidden");
  await g.page.waitForTimeout(500);
  await g.shot("storage_refused_notice");
});

test("update_notice", async (g) => {
  // A new build on the server installs beside the running one: nothing shows during the
  // session; the next start says the game was updated.
  const copy = fs.mkdtempSync(path.join(path.dirname(path.resolve(site)), "site-update-"));
  fs.cpSync(site, copy, { recursive: true });
  const served = await serveSite(copy);
  const context = g.page.context();
  const updated = (page) => page.evaluate(() => !!window.pawnrollUpdated || /new version/.test(document.getElementById("notice").textContent));
  try {
    const page = g.page;
    await page.goto(served.base);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();  // now under the worker, which tells its build
    await page.waitForFunction(() => localStorage.getItem("pawnroll-build"), null, { timeout: 20000 });
    if (await updated(page)) throw new Error("a first visit said the game was updated");
    // The next build: another cache name, so another worker.
    const sw = path.join(copy, "sw.js");
    fs.writeFileSync(sw, fs.readFileSync(sw, "utf8").replace(/const CACHE = "pawnroll-([^"]*)"/, 'const CACHE = "pawnroll-$1-next"'));
    fs.rmSync(sw + ".gz", { force: true });
    const state = await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      await r.update();
      for (let i = 0; i < 200 && !r.waiting; i++) await new Promise((done) => setTimeout(done, 50));
      return !!r.waiting;
    });
    if (!state) throw new Error("the new build's worker did not install");
    await page.waitForTimeout(500);
    if (await updated(page)) throw new Error("the update showed during the session");
    await page.close();
    // The next start: the old build's last page is gone, the new worker takes over.
    let next = null;
    for (let i = 0; i < 5 && !next; i++) {
      const p = await context.newPage();
      await p.goto(served.base);
      await p.waitForFunction(() => window.pawnrollFirstFrameAt, null, { timeout: 60000 });
      await p.waitForTimeout(500);
      if (await updated(p)) next = p;
      else await p.close();
    }
    if (!next) throw new Error("no start said the game was updated");
    const build = await next.evaluate(() => localStorage.getItem("pawnroll-build"));
    if (!build.endsWith("-next")) throw new Error("the browser runs build " + build);
    g.page = next;
    await g.shot("update_notice");
  } finally {
    served.server.kill();
    fs.rmSync(copy, { recursive: true, force: true });
  }
});

test("record_replay", async (g) => {
  // A player's recording from the page's address: taps, the page hidden and shown again,
  // stopped by the page's button, downloaded, then replayed headless in a page of its own.
  await g.open("?record=1");
  await g.page.waitForSelector("#rec-stop", { timeout: 20000 });
  const view = await g.page.evaluate(() => [innerWidth, innerHeight]);
  await g.page.waitForTimeout(12000);  // past the loading screen (10 s or more), to the welcome gift
  // Its OPEN and COLLECT, then ROLL: a throw of the die is on the tape too.
  for (const [y, wait] of [[0.64, 2500], [0.63, 2500], [0.89, 6000]]) {
    await g.page.touchscreen.tap(view[0] / 2, view[1] * y);
    await g.page.waitForTimeout(wait);
  }
  // The page's own hide: the pause (and the save it makes) runs before the handler returns,
  // without waiting for an animation frame that a hidden page would not get.
  const copying = await g.page.evaluate(() => {
    const before = Module.pawnrollStorage.saves;
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
    return Module.pawnrollStorage.running || Module.pawnrollStorage.saves > before;
  });
  if (!copying) throw new Error("hiding the page started no save");
  await g.page.waitForTimeout(400);
  await g.page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await g.page.waitForTimeout(700);
  await g.page.touchscreen.tap(view[0] / 2, view[1] * 0.7);
  await g.page.waitForTimeout(500);
  await g.shot("record_replay_recording");
  const [download] = await Promise.all([g.page.waitForEvent("download"), g.page.click("#rec-stop")]);
  const name = download.suggestedFilename();
  if (!/^recording-\d{4}-\d\d-\d\d-\d{6}\.pawnrec$/.test(name)) throw new Error("the download is named " + name);
  const file = path.join(shots, "record_replay.pawnrec");
  await download.saveAs(file);
  const bytes = fs.readFileSync(file);
  if (bytes.subarray(0, 8).toString() !== "PAWNREC\n") throw new Error("the download is no recording");
  if (!(await g.page.isVisible("#rec-file"))) throw new Error("no link to the saved recording");
  if (await g.page.isVisible("#rec-stop")) throw new Error("the stop button stayed");

  const replay = await g.page.context().browser().newContext(PHONE);
  try {
    const page = await replay.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.goto(g.base + "?replay=1");
    await page.setInputFiles("#replay-file", file);
    const verdict = await page
      .waitForFunction(() => (window.pawnrollOutput || []).find((l) => /^replay: |^pawnroll: (the replay|the recording|cannot read)/.test(l)), null, { timeout: 60000 })
      .then((h) => h.jsonValue());
    if (!/matched the recording to its end/.test(verdict)) throw new Error("the replay says: " + verdict);
    if (errors.length) throw new Error("replay page errors: " + errors.join("; "));
    await page.screenshot({ path: path.join(shots, "record_replay_verdict.png") });
  } finally {
    await replay.close();
  }
  // The native game replays it to the same state.
  const native = process.env.PAWNROLL_NATIVE || path.join(here, "../../build/release/app/pawnroll");
  if (!fs.existsSync(native)) {
    console.log("      (no native build at " + native + ": its replay of the recording skipped)");
    return;
  }
  const run = spawnSync(native, ["--replay", file, "--headless"], { encoding: "utf8", timeout: 60000 });
  if (run.status !== 0 || !/matched the recording to its end/.test(run.stdout))
    throw new Error("the native replay says: " + (run.stdout + run.stderr).trim());
});

test("record_key", async (g) => {
  // F9 as in the window: the first press starts the recording, the second hands it over.
  await g.open();
  await g.page.waitForTimeout(1000);
  await g.page.keyboard.press("F9");
  await g.page.waitForSelector("#rec-stop", { timeout: 10000 });
  await g.page.waitForTimeout(500);
  const [download] = await Promise.all([g.page.waitForEvent("download"), g.page.keyboard.press("F9")]);
  if (!/^recording-.*\.pawnrec$/.test(download.suggestedFilename())) throw new Error("the download is named " + download.suggestedFilename());
});

const { server, base } = await serveSite(site);
const browser = await chromium.launch({
  executablePath: CHROMIUM,
  args: [...CHROMIUM_ARGS, "--autoplay-policy=no-user-gesture-required"],
});
let passed = 0, failed = 0;
for (const t of tests) {
  if (only && !only.includes(t.name)) continue;
  const context = await browser.newContext(PHONE);
  const g = new Game(await context.newPage(), base);
  const t0 = Date.now();
  try {
    await t.body(g);
    if (g.errors.length) throw new Error("page errors: " + g.errors.join("; "));
    passed++;
    console.log(`ok    ${t.name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    failed++;
    console.log(`FAIL  ${t.name}: ${e.message}`);
    await g.shot("failed_" + t.name).catch(() => {});
  }
  await context.close();
}
await browser.close();
server.kill();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
