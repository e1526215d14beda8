// How big the first load is and how soon the first frame shows, in headless Chromium at a
// phone's viewport with the CPU slowed four times (DevTools' throttle): a benchmark, it
// asserts nothing.
//   node tests/web/bench_start.mjs SITE [--runs N] [--throttle R]
// Prints the bytes that came over the wire per file (compressed) and the medians of the
// first frame after navigation, cold (empty cache) and warm (from the service worker).
import { chromium } from "playwright-core";
import { CHROMIUM, CHROMIUM_ARGS, serveSite } from "./serve.mjs";

const args = process.argv.slice(2);
const site = args[0];
const runs = args.includes("--runs") ? Number(args[args.indexOf("--runs") + 1]) : 5;
const throttle = args.includes("--throttle") ? Number(args[args.indexOf("--throttle") + 1]) : 4;

const { server, base } = await serveSite(site);
const browser = await chromium.launch({
  executablePath: CHROMIUM,
  args: CHROMIUM_ARGS,
});
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function start(context, sizes) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: throttle });
  if (sizes) {
    await cdp.send("Network.enable");
    const urls = new Map();
    cdp.on("Network.responseReceived", (e) => urls.set(e.requestId, e.response.url));
    cdp.on("Network.loadingFinished", (e) => {
      const name = (urls.get(e.requestId) || "").replace(base, "") || "index.html";
      sizes.set(name, (sizes.get(name) || 0) + e.encodedDataLength);
    });
  }
  await page.goto(base);
  const ms = await page.waitForFunction(() => window.pawnrollFirstFrameAt, null, { timeout: 120000 }).then((h) => h.jsonValue());
  // Frames a second once it runs: the game steps at the display's rate.
  const fps = await page.evaluate(
    () =>
      new Promise((done) => {
        let n = 0;
        const t0 = performance.now();
        const tick = () => (++n, performance.now() - t0 < 2000 ? requestAnimationFrame(tick) : done((1000 * n) / (performance.now() - t0)));
        requestAnimationFrame(tick);
      })
  );
  return { page, ms, fps };
}

const cold = [], warm = [], fpsSeen = [];
let sizes;
for (let i = 0; i < runs; i++) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const s = i === 0 ? new Map() : null;
  const first = await start(context, s);
  if (s) sizes = s;
  cold.push(first.ms);
  fpsSeen.push(first.fps);
  await first.page.evaluate(() => navigator.serviceWorker.ready);
  await first.page.close();
  const again = await start(context, null);
  warm.push(again.ms);
  await context.close();
}
await browser.close();
server.kill();

let total = 0;
for (const [name, bytes] of [...sizes].sort((a, b) => b[1] - a[1])) {
  total += bytes;
  console.log(`${name.padEnd(24)} ${(bytes / 1e6).toFixed(3)} MB`);
}
console.log(`first load, over the wire: ${(total / 1e6).toFixed(2)} MB`);
console.log(`first frame at a ${throttle}x CPU throttle, median of ${runs}: cold ${Math.round(median(cold))} ms, warm ${Math.round(median(warm))} ms`);
console.log(`  cold: ${cold.map(Math.round).join(" ")}; warm: ${warm.map(Math.round).join(" ")}`);
console.log(`animation frames a second after the start (throttled): median ${median(fpsSeen).toFixed(1)}`);
