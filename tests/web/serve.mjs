// What the browser tests and benchmarks share: the site served by scripts/web_serve.py on a
// free port of 127.0.0.1, and how Debian's Chromium is started (WebGL 2 without a GPU).
import { spawn } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));

export const CHROMIUM = process.env.PAWNROLL_CHROMIUM || "/usr/bin/chromium";
export const CHROMIUM_ARGS = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox"];

// Resolves to { server, base } once the server says where it listens.
export function serveSite(site) {
  return new Promise((resolve, reject) => {
    const server = spawn("python3", [path.join(here, "../../scripts/web_serve.py"), site, "--port", "0", "--quiet"], {
      stdio: ["ignore", "pipe", "inherit"],
    });
    server.stdout.on("data", (d) => {
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(d));
      if (m) resolve({ server, base: m[0] });
    });
    server.on("exit", (code) => reject(new Error("the server stopped: " + code)));
    process.on("exit", () => server.kill());
  });
}
