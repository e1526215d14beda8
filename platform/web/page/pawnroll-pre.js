// Runs inside the game's module before it starts: the data folder in IndexedDB, saves copied
// there at once, the page's hide and close as the app's pause, audio resumed on the first tap.

// The SDL glue calls this (a newer emscripten's library has it): browsers start audio only
// from a user's gesture.
function autoResumeAudioContext(ctx) {
  const events = ["pointerdown", "touchend", "keydown", "mousedown"];
  const resume = () => {
    if (ctx.state === "suspended") ctx.resume();
    if (ctx.state !== "suspended") events.forEach((e) => document.removeEventListener(e, resume, true));
  };
  events.forEach((e) => document.addEventListener(e, resume, true));
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The page's canvas is the game's window.
  ENV.SDL_VIDEODRIVER = "emscripten";
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("pawnroll-data");
  FS.syncfs(true, function (err) {
    if (err) {
      Module.pawnrollStorageFailed = String(err);
      if (Module.pawnrollNotice)
        Module.pawnrollNotice("This browser does not let the game keep its progress (private mode or " +
          "storage turned off): what you play now is lost when the page closes.", true);
    }
    removeRunDependency("pawnroll-data");
  });
});

// Every completed write starts one copy to IndexedDB at once; writes during a copy are taken
// by one more copy right after it. `saves` counts the copies that have completed.
Module.pawnrollStorage = { saves: 0, running: false, again: false, lastMs: 0 };
Module.pawnrollPersist = function () {
  const s = Module.pawnrollStorage;
  if (s.running) { s.again = true; return; }
  s.running = true;
  s.again = false;
  const t0 = performance.now();
  FS.syncfs(false, function (err) {
    s.running = false;
    s.lastMs = performance.now() - t0;
    if (err) {
      s.failed = String(err);
      // A browser that refused the folder at the start has said so already.
      if (Module.pawnrollNotice && !Module.pawnrollStorageFailed)
        Module.pawnrollNotice("The game could not save: the browser's storage is full or blocked. " +
          "Free some space or leave private mode, or progress will be lost.", true);
    } else {
      s.saves++;
    }
    if (s.again) Module.pawnrollPersist();
  });
};

// Hidden or closed is the app's pause: the game saves now, as the next frame may never come.
(function () {
  const tell = (hidden) => { if (Module._pawnroll_page_hidden) Module._pawnroll_page_hidden(hidden ? 1 : 0); };
  document.addEventListener("visibilitychange", () => tell(document.visibilityState === "hidden"));
  window.addEventListener("pagehide", () => tell(true));
  window.addEventListener("pageshow", (e) => { if (e.persisted) tell(false); });
})();
