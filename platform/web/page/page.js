// The page around the game: one game per origin, the service worker, the loading bar, the
// browser's back action, and the deep link from the address (?link=...).
"use strict";
(function () {
  const status = document.getElementById("status");
  const fill = document.getElementById("fill");
  const loading = document.getElementById("loading");

  function notice(text, banner) {
    const box = document.getElementById("notice");
    box.textContent = text;
    box.className = banner ? "banner" : "";
    box.hidden = false;
  }

  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    // A new build installs beside the running one and takes over at the next start.
    navigator.serviceWorker.register("sw.js").catch(() => {});
  }

  function gameArguments() {
    const query = new URLSearchParams(location.search);
    const args = ["--data-dir", "/data"];
    const link = query.get("link");
    if (link) args.push("--uri", link);
    // The automation driver (docs/web.md) only on this machine's own address: a link from
    // elsewhere cannot turn a player's game into a driven one or set its clock.
    const local = location.hostname === "127.0.0.1" || location.hostname === "localhost";
    if (local && query.get("drive") === "1") {
      args.push("--drive");
      if (/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d$/.test(query.get("clock") || "")) args.push("--clock", query.get("clock"));
      if (/^\d{1,18}$/.test(query.get("seed") || "")) args.push("--seed", query.get("seed"));
    }
    return args;
  }

  // What the start does not wait for (the music) comes after the first frame, into the
  // game's resource folder, where the game picks it up.
  function fetchLate() {
    fetch("late.json")
      .then((r) => r.json())
      .then((names) =>
        Promise.all(
          names.map((name) =>
            fetch("late/" + name)
              .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(r.status))))
              .then((bytes) => Module.FS.writeFile("/res/" + name, new Uint8Array(bytes)))
          )
        )
      )
      .then(() => (window.pawnrollLateLoaded = true))
      .catch((e) => console.warn("the music could not be fetched: " + e.message));
  }

  function start() {
    window.Module = {
      canvas: document.getElementById("canvas"),
      arguments: gameArguments(),
      pawnrollNotice: notice,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      setStatus: (text) => {
        // "Downloading data... (123/456)" while the data comes in.
        const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
        if (m) {
          fill.style.width = Math.min(100, (100 * m[1]) / m[2]).toFixed(1) + "%";
          status.textContent = "Loading " + Math.floor((100 * m[1]) / m[2]) + "%";
        } else if (text) {
          status.textContent = text.replace(/\.\.\.$/, "");
        }
      },
      onRuntimeInitialized: () => {
        fill.style.width = "100%";
      },
      pawnrollFirstFrame: () => {
        loading.style.display = "none";
        window.pawnrollFirstFrameAt = performance.now();
        fetchLate();
      },
      onAbort: (what) => notice("The game stopped: " + what),
    };
    // The browser's back action is the game's back action; the page itself never leaves.
    history.pushState({ game: true }, "");
    window.addEventListener("popstate", () => {
      history.pushState({ game: true }, "");
      if (Module._pawnroll_back) Module._pawnroll_back();
    });
    const script = document.createElement("script");
    script.src = "pawnroll.js";
    script.onerror = () => notice("The game could not be loaded. Check the connection and reload.");
    document.body.appendChild(script);
  }

  // Two tabs would share one record and overwrite each other's progress: the second one plays
  // nothing. The lock is held for as long as this page lives.
  if (navigator.locks) {
    navigator.locks.request("pawnroll-game", { ifAvailable: true }, (lock) => {
      if (!lock) {
        loading.style.display = "none";
        window.pawnrollOpenElsewhere = true;
        notice("Pawnroll is already open in another tab or window. Play it there, or close it and reload this page.");
        return;
      }
      start();
      return new Promise(() => {});
    });
  } else {
    start();
  }
})();
