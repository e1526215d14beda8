// What a browser killed right after the app's pause keeps: the game is paused (which saves
// and starts the copy to IndexedDB), the whole browser is killed (SIGKILL) after a delay,
// started again on the same profile, and the record is read back. A measurement: it asserts
// nothing.   node tests/web/bench_kill.mjs SITE
import { chromium } from "playwright-core";
import { CHROMIUM, CHROMIUM_ARGS, serveSite } from "./serve.mjs";
import { spawn } from "node:child_process";
import fs from "node:fs";

const site = process.argv[2];
if (!site) {
  console.error("usage: node tests/web/bench_kill.mjs SITE");
  process.exit(2);
}
const { server, base } = await serveSite(site);
const url = base + "?drive=1&seed=3&clock=2024-03-04T10:00:00";
let port = 9400 + (process.pid % 500);
async function launch(dir) {
  port++;
  const proc = spawn(CHROMIUM, ["--headless=new", ...CHROMIUM_ARGS, `--user-data-dir=${dir}`, `--remote-debugging-port=${port}`, "about:blank"], { stdio: "ignore" });
  for (let i = 0; i < 100; i++) { try { const b = await chromium.connectOverCDP(`http://127.0.0.1:${port}`); return { proc, b }; } catch { await new Promise(r => setTimeout(r, 100)); } }
  throw new Error("no browser");
}
async function open(b) {
  const page = b.contexts()[0].pages()[0] || await b.contexts()[0].newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.Module?.pawnrollDrive, null, { timeout: 60000 });
  return page;
}
for (const delay of [-1, 0, 2, 10, 50]) {
  let kept = 0; const n = 3; const copy = [];
  for (let i = 0; i < n; i++) {
    const dir = fs.mkdtempSync("/tmp/pawnroll-kill-");
    let { proc, b } = await launch(dir);
    let page = await open(b);
    const ask = async (r) => JSON.parse(await page.evaluate((l) => Module.pawnrollDrive(l), JSON.stringify(r)));
    await ask({ cmd: "wait", seconds: 8 });
    const before = (await ask({ cmd: "state" })).record.gameTimes;
    const t = await page.evaluate(async (delay) => {
      Module._pawnroll_page_hidden(1);
      if (delay >= 0) return new Promise((r) => setTimeout(() => r(-1), delay));
      await new Promise(r => { const w = () => Module.pawnrollStorage.saves > 0 && !Module.pawnrollStorage.running ? r() : setTimeout(w, 1); w(); });
      return Module.pawnrollStorage.lastMs;
    }, delay);
    if (t >= 0) copy.push(t);
    proc.kill("SIGKILL");
    await new Promise(r => setTimeout(r, 500));
    ({ proc, b } = await launch(dir));
    page = await open(b);
    const s = JSON.parse(await page.evaluate(() => Module.pawnrollDrive('{"cmd":"state"}')));
    if (s.record.gameTimes === before + 1) kept++;
    proc.kill("SIGKILL");
    await new Promise(r => setTimeout(r, 300));
    fs.rmSync(dir, { recursive: true, force: true });
  }
  console.log(`browser killed ${delay < 0 ? "once the copy completed" : delay + " ms after the pause"}: record kept ${kept}/${n}` + (copy.length ? `; the copy took ${copy.map(x => x.toFixed(1)).join(", ")} ms` : ""));
}
server.kill();
process.exit(0);
