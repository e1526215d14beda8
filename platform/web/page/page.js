// The page around the game: one game per origin, the service worker, the loading bar, the
// browser's back action, the deep link from the address (?link=...), a recording of the
// session (?record=1) and, on this machine, a recording's replay (?replay=1).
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
    watchBuild();
  }

  // An update shows at the next start, never during a session: the build the service worker
  // serves this page, against the one this browser last ran, is told only as the page starts.
  function watchBuild() {
    const workers = navigator.serviceWorker;
    const atStart = !!workers.controller;
    workers.addEventListener("message", (event) => {
      const build = event.data && event.data.build;
      if (!build) return;
      let last = null;
      try {
        last = localStorage.getItem("pawnroll-build");
        localStorage.setItem("pawnroll-build", build);
      } catch (_) {
        return;  // no storage: nothing to compare with
      }
      if (atStart && last && last !== build) {
        window.pawnrollUpdated = true;
        const text = "Pawnroll has been updated to a new version.";
        notice(text, true);
        setTimeout(() => {
          const box = document.getElementById("notice");
          if (box.textContent === text) box.hidden = true;
        }, 6000);
      }
    });
    const ask = () => workers.controller && workers.controller.postMessage("build");
    // The first visit's worker takes the page over once installed: its build is the one
    // this browser runs from then on.
    workers.addEventListener("controllerchange", ask);
    ask();
  }

  const query = new URLSearchParams(location.search);
  // The driver and the replay only on this machine's own address: a link from elsewhere
  // cannot turn a player's game into a driven one or set its clock.
  const local = location.hostname === "127.0.0.1" || location.hostname === "localhost";
  const replaying = local && query.get("replay") === "1";
  const REPLAY_FILE = "/tmp/replay.pawnrec";

  // What the game prints, kept for the replay's verdict (and the tests).
  window.pawnrollOutput = [];
  function output(text, warn) {
    window.pawnrollOutput.push(text);
    if (warn) console.warn(text);
    else console.log(text);
    if (replaying && /^(replay:|pawnroll: )/.test(text)) notice(text);
  }

  // The session's recording: the game keeps its tape from the start; the first press (the
  // button, F9) saves it so far and goes on into it, the second ends it and hands the file
  // over as a download named as in the data folder.
  function recordButton() {
    let box = document.getElementById("rec");
    if (!box) {
      box = document.createElement("div");
      box.id = "rec";
      document.body.appendChild(box);
    }
    return box;
  }
  function recordingChanged(recording, file) {
    const box = recordButton();
    box.textContent = "";
    const name = file.slice(file.lastIndexOf("/") + 1);
    if (recording) {
      const stop = document.createElement("button");
      stop.id = "rec-stop";
      stop.textContent = "\u25cf REC \u00b7 Stop";
      stop.title = "Stop the recording and download it";
      stop.addEventListener("click", () => Module._pawnroll_record());
      box.appendChild(stop);
      return;
    }
    const url = URL.createObjectURL(new Blob([Module.FS.readFile(file)], { type: "application/octet-stream" }));
    const link = document.createElement("a");
    link.id = "rec-file";
    link.href = url;
    link.download = name;
    link.textContent = "Recording saved: " + name;
    const close = document.createElement("button");
    close.textContent = "\u00d7";
    close.title = "Close";
    close.addEventListener("click", () => box.remove());
    box.append(link, close);
    link.click();
  }

  function gameArguments() {
    if (replaying) return ["--replay", REPLAY_FILE, "--headless"];
    const args = ["--data-dir", "/data"];
    const link = query.get("link");
    if (link) args.push("--uri", link);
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

  function start(tape) {
    window.Module = {
      canvas: document.getElementById("canvas"),
      arguments: gameArguments(),
      pawnrollNotice: notice,
      print: (text) => output(text, false),
      printErr: (text) => output(text, true),
      pawnrollRecording: recordingChanged,
      preRun: tape ? [() => Module.FS.writeFile(REPLAY_FILE, tape)] : [],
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
        if (query.get("record") === "1") Module._pawnroll_record();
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

  // A recording from a player, replayed headless in this page (docs/replay.md): the verdict
  // shows in the notice.
  function chooseTape() {
    loading.style.display = "none";
    notice("Choose a recording to replay: ");
    const input = document.createElement("input");
    input.type = "file";
    input.id = "replay-file";
    input.accept = ".pawnrec";
    input.addEventListener("change", () => {
      if (!input.files.length) return;
      input.files[0].arrayBuffer().then((bytes) => {
        notice("Replaying " + input.files[0].name + "\u2026");
        start(new Uint8Array(bytes));
      });
    });
    document.getElementById("notice").appendChild(input);
  }
  const begin = replaying ? chooseTape : () => start(null);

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
      begin();
      return new Promise(() => {});
    });
  } else {
    begin();
  }
})();
