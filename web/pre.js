// Runs in the game's module before its main (emcc --pre-js).
//
// The saved game lives in the browser's storage: IndexedDB, mounted at the data folder and read
// into the page before main starts, so the game finds last time's progress. After each save the
// game calls Module.hookbridgePersist (platform/web/WebStorage.cpp), which writes the folder back.
var hookbridgeDataFolder = '/data';

Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  FS.mkdir(hookbridgeDataFolder);
  FS.mount(IDBFS, {}, hookbridgeDataFolder);
  addRunDependency('hookbridge-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('Cannot read the saved game from the browser storage: ' + err);
    removeRunDependency('hookbridge-saves');
  });
});

// The browser's window sets the canvas size (the page's CSS); the game's own minimum stands.
// Each "arg" of the page's address goes on to the game's command line: tests and benchmarks run
// index.html?arg=--fixed-dt&arg=0.0166667 for a frame time that does not follow the clock.
Module.arguments = Module.arguments || [
  '--data-dir', hookbridgeDataFolder,
  '--window', Math.max(480, window.innerWidth) + 'x' + Math.max(320, window.innerHeight),
].concat(new URLSearchParams(window.location.search).getAll('arg'));

// syncs: finished writes to IndexedDB; pending: one is running or asked for.
Module.hookbridgeStorage = { syncs: 0, failures: 0, running: false, again: false };
Module.hookbridgePersist = function () {
  var storage = Module.hookbridgeStorage;
  if (storage.running) {
    storage.again = true;  // the files written meanwhile go with the next one
    return;
  }
  storage.running = true;
  FS.syncfs(false, function (err) {
    storage.running = false;
    if (err) {
      storage.failures++;
      console.warn('Cannot keep the saved game in the browser storage: ' + err);
    } else {
      storage.syncs++;
    }
    if (storage.again) {
      storage.again = false;
      Module.hookbridgePersist();
    }
  });
};
