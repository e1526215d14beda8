// Whether the game steps at the display's rate: the animation frames a second of a bare page
// (the display) against the game's own frames once it runs, and the game's frame times, in
// headless Chromium at a phone's viewport: a benchmark, it asserts nothing.
//   node tests/web/bench_frames.mjs SITE [--seconds S] [--throttle R] [--viewport WxH@SCALE]
import { chromium } from "playwright-core";
import { CHROMIUM, CHROMIUM_ARGS, serveSite } from "./serve.mjs";

const args = process.argv.slice(2);
const site = args[0];
const seconds = args.includes("--seconds") ? Number(args[args.indexOf("--seconds") + 1]) : 5;
const throttle = args.includes("--throttle") ? Number(args[args.indexOf("--throttle") + 1]) : 1;

const { server, base } = await serveSite(site);
const browser = await chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS });
const [, vw, vh, vs] = /^(\d+)x(\d+)@(\d+(?:\.\d+)?)$/.exec(args.includes("--viewport") ? args[args.indexOf("--viewport") + 1] : "390x844@2");
const PHONE = { viewport: { width: +vw, height: +vh }, deviceScaleFactor: +vs, hasTouch: true, isMobile: true };
const quantile = (xs, q) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(q * xs.length))];

// Every animation-frame callback's time, from whoever asked for it: once the game runs, only
// its main loop asks.
function watchFrames() {
  const raf = window.requestAnimationFrame.bind(window);
  window.pawnrollFrameTimes = [];
  window.pawnrollFrameWork = [];
  window.requestAnimationFrame = (cb) =>
    raf((t) => {
      window.pawnrollFrameTimes.push(t);
      const t0 = performance.now();
      cb(t);
      window.pawnrollFrameWork.push(performance.now() - t0);
    });
}

async function measure(url) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  if (throttle > 1) await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
  await page.addInitScript(watchFrames);
  await page.goto(url);
  if (url === "about:blank") {
    await page.evaluate(() => {
      const tick = () => requestAnimationFrame(tick);
      requestAnimationFrame(tick);
    });
  } else {
    await page.waitForFunction(() => window.pawnrollFirstFrameAt, null, { timeout: 120000 });
    await page.waitForTimeout(3000);  // past the start's own work
  }
  const from = await page.evaluate(() => window.pawnrollFrameTimes.length);
  await page.waitForTimeout(seconds * 1000);
  const [all, work] = await page.evaluate(() => [window.pawnrollFrameTimes, window.pawnrollFrameWork]);
  await context.close();
  const times = all.slice(from);
  const gaps = times.slice(1).map((t, i) => t - times[i]);
  return { fps: (1000 * gaps.length) / (times[times.length - 1] - times[0]), gaps, work: work.slice(from) };
}

const display = await measure("about:blank");
const game = await measure(base);
await browser.close();
server.kill();
const line = (what, m) =>
  console.log(
    `${what.padEnd(8)} ${m.fps.toFixed(1)} frames/s; frame time median ${quantile(m.gaps, 0.5).toFixed(1)} ms, ` +
      `90% ${quantile(m.gaps, 0.9).toFixed(1)} ms, 99% ${quantile(m.gaps, 0.99).toFixed(1)} ms (${m.gaps.length} frames); ` +
      `the frame's own work median ${quantile(m.work, 0.5).toFixed(1)} ms`
  );
console.log(`${seconds} s at ${vw}x${vh}@${vs}${throttle > 1 ? `, CPU throttled ${throttle}x` : ""}:`);
line("display", display);
line("game", game);
console.log(`the game's frames against the display's: ${(game.fps / display.fps).toFixed(2)}`);
