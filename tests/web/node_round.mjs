// The browser build's checks under node: the unit tests built for the browser
// (tests/web/CMakeLists.txt), the game's autoplay reports against the ones the desktop
// recorded (tests/e2e/golden) and the recorded sessions (tests/e2e/sessions) replayed, so that a
// difference between the targets shows as a failure.
//   node tests/web/node_round.mjs NODE_DIR [--jobs N]
// Prints one line per binary, report and session, then "N passed, N failed" (each test case,
// report and session counts once); exits 1 when any failed.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..", "..");
const args = process.argv.slice(2);
const dir = args[0] && path.resolve(args[0]);
const jobs = args.includes("--jobs") ? Number(args[args.indexOf("--jobs") + 1]) : 4;
if (!dir || !fs.existsSync(path.join(dir, "pawnroll_node.js"))) {
  console.error("usage: node tests/web/node_round.mjs NODE_DIR [--jobs N]");
  process.exit(2);
}

// Single tests left out under node, and why (whole files are left out in CMakeLists.txt).
const SKIP = {
  platform: [
    // Makes a fifo among its special files: node's file system opens it blocking.
    "BoundedFile.RefusesWhatIsNoFileWithoutBlocking",
    // Starts the opener as a child process (fork), which a browser build has not.
    "UrlOpener.DesktopRunsTheOpenerOnlyForAcceptedAddresses",
  ],
  core: [
    // Makes a fifo among its special files: node's file system opens it blocking.
    "ConfigTest.ATablePathThatIsNoSmallFileIsRefusedWithoutBlocking",
  ],
};
// Binaries by test folder path, tests/core/dice -> node_test_core_dice.
const UNITS = ["platform", "engine", "shared", "core_dice", "fx", "panels", "core", "content"];

function run(file, argv) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, ["--no-experimental-fetch", file, ...argv], { cwd: dir });
    let out = "";
    child.stdout.on("data", (d) => (out += d));
    child.stderr.on("data", (d) => (out += d));
    child.on("close", (code) => resolve({ code, out }));
  });
}

async function unit(name) {
  const skip = SKIP[name] || [];
  const argv = skip.length ? ["--gtest_filter=-" + skip.join(":")] : [];
  const { code, out } = await run(path.join(dir, `node_test_${name}.js`), argv);
  const passed = (out.match(/^\[ {7}OK \]/gm) || []).length;
  const failedNames = [...out.matchAll(/^\[ {2}FAILED {2}\] (\S+) \(/gm)].map((m) => m[1]);
  let failed = failedNames.length;
  if (code !== 0 && failed === 0) failed = 1;  // it did not get as far as its tests
  const line = `${failed ? "FAIL" : "ok  "} unit ${name}: ${passed} passed, ${failed} failed` +
    (skip.length ? `, ${skip.length} left out` : "") + (failedNames.length ? ` (${failedNames.join(", ")})` : "");
  return { passed, failed, line, out: failed ? out : "" };
}

// Objects compared whatever their keys' order.
function same(a, b) {
  if (typeof a !== "object" || a === null || typeof b !== "object" || b === null) return a === b;
  if (Array.isArray(a) !== Array.isArray(b)) return false;
  const ka = Object.keys(a), kb = Object.keys(b);
  return ka.length === kb.length && ka.every((k) => k in b && same(a[k], b[k]));
}

function differences(want, got, at = "") {
  if (typeof want !== "object" || want === null || typeof got !== "object" || got === null)
    return want === got ? [] : [`${at || "/"}: ${JSON.stringify(want)} recorded, ${JSON.stringify(got)} here`];
  const keys = new Set([...Object.keys(want), ...Object.keys(got)]);
  return [...keys].flatMap((k) => differences(want[k], got[k], `${at}/${k}`));
}

async function report(golden, caseArgs) {
  const want = JSON.parse(fs.readFileSync(path.join(root, "tests/e2e/golden", golden), "utf8"));
  const { code, out } = await run(path.join(dir, "pawnroll_node.js"),
    ["--headless", "--autoplay", "300", "--json", ...caseArgs]);
  let got = null;
  try {
    got = JSON.parse(out.slice(out.indexOf("{")));
  } catch (e) {
    return { passed: 0, failed: 1, line: `FAIL report ${golden}: no report (exit ${code})`, out };
  }
  for (const k of ["wallSeconds", "rollsPerSecond", "peakKb"]) delete got[k];
  if (same(want, got)) return { passed: 1, failed: 0, line: `ok   report ${golden}: as the desktop recorded it` };
  const diff = differences(want, got);
  return { passed: 0, failed: 1, line: `FAIL report ${golden}: ${diff.length} figures differ`, out: diff.slice(0, 20).join("\n") };
}

// The reports and their command lines, as the desktop's test plays them.
const cases = fs.readFileSync(path.join(root, "tests/e2e/golden/cases.txt"), "utf8")
  .split("\n").filter((l) => l.trim() && !l.startsWith("#"))
  .map((l) => l.trim().split(/\s+/));

// The recorded sessions (tests/e2e/sessions), replayed from their tapes as the desktop's run does.
async function replay(tape) {
  const { code, out } = await run(path.join(dir, "pawnroll_node.js"),
    ["--replay", path.join(root, "tests/e2e/sessions", tape), "--headless"]);
  const last = out.trimEnd().split("\n").pop() || "";
  if (code === 0 && last.includes("matched the recording"))
    return { passed: 1, failed: 0, line: `ok   session ${tape}: ${last.replace(/^replay: /, "")}` };
  return { passed: 0, failed: 1, line: `FAIL session ${tape}: ${last}`, out };
}
const tapes = fs.readdirSync(path.join(root, "tests/e2e/sessions")).filter((f) => f.endsWith(".pawnrec")).sort();

const work = [
  ...UNITS.map((u) => () => unit(u)),
  ...cases.map(([g, ...a]) => () => report(g, a)),
  ...tapes.map((t) => () => replay(t)),
];
const results = new Array(work.length);
let next = 0;
await Promise.all(Array.from({ length: Math.max(1, jobs) }, async () => {
  while (next < work.length) {
    const i = next++;
    results[i] = await work[i]();
  }
}));
let passed = 0, failed = 0;
for (const r of results) {
  console.log(r.line);
  if (r.out) console.log(r.out.trimEnd().split("\n").slice(-40).map((l) => "    " + l).join("\n"));
  passed += r.passed;
  failed += r.failed;
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
