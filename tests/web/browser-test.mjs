// The browser build played in a real headless Chromium, as a player would: the page loads, the
// main menu shows, the pointer clicks PLAY, Level 0 comes up (its picture is not the menu's), its
// recorded drag and hold (tests/replays/level-0.json) is played with the real pointer, the level
// is won, and after a reload of the page the progress is still there (the browser's storage),
// which a tap on PLAY with a finger (touch events) then proves: the next level starts.
//
//   node tests/web/browser-test.mjs URL CHROMIUM OUT_DIR
//
// tests/web/run.sh serves the page and calls this. Exit code 0 passed, 1 failed. OUT_DIR keeps
// the screenshots (menu, level, victory, after-reload) and the page's log.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const [url, chromium, outDir] = process.argv.slice(2);
if (!url || !chromium || !outDir) {
  console.error('usage: browser-test.mjs URL CHROMIUM OUT_DIR');
  process.exit(2);
}
// run.sh names the source tree: this file is started through a link in the build folder.
const repo = process.env.HOOKBRIDGE_SOURCE || path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const replay = JSON.parse(fs.readFileSync(path.join(repo, 'tests/replays/level-0.json'), 'utf8'));
const saveDir = path.join(repo, 'tests/replays', replay.save);
fs.mkdirSync(outDir, { recursive: true });

const log = [];
let logFile = null;
function failed(why) {
  console.error(`browser test FAILED: ${why}`);
  if (logFile) console.error(`(the page's log: ${logFile})`);
  process.exitCode = 1;
  throw new Error(why);
}
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The game's own answers (platform/web/WebProbe.cpp).
// Runs fn(...args) in the page. Not page.evaluate: that counts as a user's gesture, which would
// let the page's sound start before the player has touched it.
const sessions = new WeakMap();
async function run(page, fn, ...args) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  const { result, exceptionDetails } = await sessions.get(page).send('Runtime.evaluate', {
    expression: `(${fn})(...${JSON.stringify(args)})`,
    userGesture: false, awaitPromise: true, returnByValue: true,
  });
  if (exceptionDetails) throw new Error(`in the page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
  return result.value;
}

// Before the program has started (downloading, reading the storage) there is nothing to ask.
const state = (page) => run(page, () =>
  Module.calledRun ? JSON.parse(Module.ccall('hookbridge_state', 'string', [], [])) : { scene: '', frames: 0, time: 0 });
async function waitFor(what, test, seconds) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > until) failed(`${what} did not happen within ${seconds} s`);
    await sleep(20);
  }
}
const logged = (pattern, from = 0) => log.slice(from).find((line) => pattern.test(line));

// Output pixels of the game (its drawing buffer) to the page's CSS pixels, where the pointer goes.
async function toPage(page, answer) {
  if (!answer) return null;
  const [x, y] = JSON.parse(answer);
  return run(page, ([px, py]) => {
    const c = Module.canvas, r = c.getBoundingClientRect();
    return { x: r.left + (px * r.width) / c.width, y: r.top + (py * r.height) / c.height };
  }, [x, y]);
}
const widget = async (page, entityPath) =>
  toPage(page, await run(page, (p) => Module.ccall('hookbridge_widget_centre', 'string', ['string'], [p]), entityPath));
const worldPoint = async (page, [x, y]) =>
  toPage(page, await run(page, ([wx, wy]) => Module.ccall('hookbridge_world_to_screen', 'string', ['number', 'number'], [wx, wy]), [x, y]));

async function mainMenu(page) {
  await waitFor('the main menu', async () => {
    const s = await state(page);
    return s.scene === 'MainMenu' && s.frames > 30;
  }, 60);
}

// Where PLAY leads: straight into the next level today. Should it lead to a level-select screen
// one day, this is the one place that learns the way from there to the level: pressPlay gets
// the game to ask for the level, levelIsUp says when it shows.
const playButton = 'MainMenuUI/PlayButton';
async function pressPlay(page, press) {
  const at = await widget(page, playButton);
  if (!at) failed(`no PLAY button (${playButton}) in the main menu`);
  await press(at);
}
async function levelIsUp(page, level, fromLine) {
  const scene = `Level ${level}`;
  const s = await state(page);
  if (s.scene !== 'MainMenu' && s.scene !== scene) failed(`PLAY led to "${s.scene}", not "${scene}"`);
  return s.scene === scene && logged(/^\[info\] phase ".*" started after/, fromLine) ? s : null;
}

// A PNG of the page, and how many of its pixels differ from another's, counted in the page.
async function differingPixels(page, a, b) {
  return run(page, async (one, two) => {
    const load = async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, c.width, c.height).data;
    };
    const [p, q] = [await load(one), await load(two)];
    let n = 0;
    for (let i = 0; i < p.length; i += 4)
      if (Math.abs(p[i] - q[i]) + Math.abs(p[i + 1] - q[i + 1]) + Math.abs(p[i + 2] - q[i + 2]) > 24) n++;
    return n;
  }, a.toString('base64'), b.toString('base64'));
}
async function shot(page, name) {
  const file = path.join(outDir, `${name}.png`);
  const png = await page.screenshot({ path: file });
  return Buffer.from(png);
}

// Waits until the saved game is in IndexedDB: a write finished after `after`, none running.
async function storageSynced(page, after) {
  return waitFor('the save reaching the browser storage', () =>
    run(page, (n) => {
      const s = Module.hookbridgeStorage;
      if (s.failures > 0) return 'failed';
      return s.syncs > n && !s.running && !s.again;
    }, after), 20).then((r) => r === 'failed' ? failed('writing the save to IndexedDB failed') : true);
}

// The pointer plays the recording against the game's own clock: each event when the game's
// unscaled time since the level was asked for reaches the event's time, at the world point it
// names (through the level's camera at that moment), as the replay tests play it headless.
// `pause` runs once before the first event at or after pause.t (the recording holds still then).
async function playRecording(page, startTime, pause) {
  let paused = false;
  for (const e of replay.events) {
    await waitFor(`the game's clock reaching ${e.t} s`, async () => (await state(page)).time - startTime >= e.t, 60);
    if (!paused && e.t >= pause.t) {
      paused = true;
      await pause.run();
    }
    if (e.pointer === 'up') {
      await page.mouse.up();
      continue;
    }
    const at = await worldPoint(page, e.world);
    if (!at) failed('the level has no camera to place the recording\'s points');
    await page.mouse.move(at.x, at.y);
    if (e.pointer === 'down') await page.mouse.down();
  }
}

const args = ['--headless=new', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  // As on a player's browser: sound only after the page's first click or tap.
  '--autoplay-policy=document-user-activation-required', '--window-size=1280,720'];
// Chromium's sandbox will not start as root (CI's machines); a user's run keeps it.
if (process.getuid?.() === 0) args.push('--no-sandbox');
const profile = fs.mkdtempSync(path.join(outDir, 'profile-'));
// Muted pages may play at once; a player's page is not muted, and has to wait for the first tap.
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile,
                                         ignoreDefaultArgs: ['--mute-audio'] });
logFile = path.join(outDir, 'page.log');
try {
  const page = await browser.newPage();
  page.on('console', (m) => {
    log.push(m.text());
    fs.appendFileSync(logFile, m.text() + '\n');
  });
  page.on('pageerror', (e) => {
    log.push(`[page error] ${e.message}`);
    fs.appendFileSync(logFile, `[page error] ${e.stack}\n`);
  });
  await page.setViewport({ width: 1280, height: 720, hasTouch: true });

  // 1. A fresh browser: the page loads and shows the main menu. The game runs on a fixed frame
  // time, as the replays do headless: each frame of the page is 1/60 s of the game's time however
  // busy the machine is, so the recording lands on the frames it was made on.
  await page.goto(`${url}?arg=--fixed-dt&arg=${1 / 60}`, { waitUntil: 'load' });
  await mainMenu(page);
  const loadingHidden = await run(page, () => getComputedStyle(document.getElementById('loading')).display === 'none');
  if (!loadingHidden) failed('the loading screen is still up over the main menu');

  // The sound waits for the first tap (a finger on the title, which does nothing else).
  const soundBefore = await run(page, () => Module.SDL2?.audioContext?.state ?? 'none');
  if (soundBefore !== 'suspended') failed(`before any tap the game's audio is ${soundBefore}, not suspended`);
  await page.touchscreen.tap(640, 120);
  const soundAfter = await waitFor('the sound starting after the first tap', () =>
    run(page, () => Module.SDL2.audioContext.state === 'running' && 'running'), 5);
  console.log(`browser test: the game's audio was ${soundBefore} before the first tap, ${soundAfter} after`);

  // The replay is played from the save a player has by then: put into the browser's storage the
  // way the game's own saves go, then the page is loaded again to start from it.
  const files = fs.readdirSync(saveDir);
  const before = await run(page, () => Module.hookbridgeStorage.syncs);
  await run(page, (entries) => {
    for (const [name, text] of entries) FS.writeFile('/data/' + name, text);
    Module.hookbridgePersist();
  }, files.map((f) => [f, fs.readFileSync(path.join(saveDir, f), 'utf8')]));
  await storageSynced(page, before);
  await page.reload({ waitUntil: 'load' });
  await mainMenu(page);
  const menu = await shot(page, 'menu');
  if (log.some((l) => /^\[error\]|^\[page error\]/.test(l))) failed('the main menu logged errors');


  // 2. PLAY with the mouse, and from that moment the recording of Level 0, as its replay runs
  // from the level's request. While the hook rests on the flag with the button still down (a
  // stretch of the recording with no event), Level 0 must be up, its picture not the menu's.
  const clickStart = (await state(page)).time;
  const fromLine = log.length;
  await pressPlay(page, async (at) => {
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    await sleep(50);
    await page.mouse.up();
  });
  const syncsBefore = await run(page, () => Module.hookbridgeStorage.syncs);
  const still = replay.events.findIndex((e, i) => i > 0 && e.t - replay.events[i - 1].t > 0.4);
  await playRecording(page, clickStart, {
    t: replay.events[still].t,
    run: async () => {
      const up = await levelIsUp(page, 0, fromLine);
      if (!up) failed(`Level 0 is not up ${replay.events[still - 1].t} s after PLAY`);
      const levelShot = await shot(page, 'level');
      const moved = await differingPixels(page, menu, levelShot);
      if (moved < 1280 * 720 * 0.05) failed(`Level 0 looks like the main menu (${moved} pixels differ)`);
      const sound = await run(page, () => Module.SDL2.audioContext.state);
      if (sound !== 'running') failed(`the sound is ${sound} in Level 0`);
      console.log(`browser test: Level 0 is up at frame ${up.frames} (${moved} pixels differ from the menu)`);
    },
  });

  // 3. The recorded drag and hold wins the level; the win is saved into the browser's storage.
  const victory = await waitFor('the end of Level 0', () => logged(/^\[info\] level "Level 0" ended: /), 60);
  if (!/ended: victory/.test(victory)) failed(`Level 0 did not end in victory: ${victory}`);
  console.log(`browser test: ${victory.replace(/^\[info\] /, '')}`);
  await storageSynced(page, syncsBefore);
  await sleep(1500);  // the end-of-level menu comes up over the won level
  await shot(page, 'victory');

  // The game follows the window: a smaller window, a smaller drawing buffer, the same game; the
  // fullscreen button fills the screen.
  await page.setViewport({ width: 960, height: 600, hasTouch: true });
  await waitFor('the canvas following the window to 960x600', () =>
    run(page, () => Module.canvas.width === 960 * devicePixelRatio && Module.canvas.height === 600 * devicePixelRatio), 5);
  const button = await page.$('#fullscreen');
  if (!(await button.isVisible())) failed('no fullscreen button');
  await button.click();
  await waitFor('fullscreen after the button', () => run(page, () => !!document.fullscreenElement), 5);
  await run(page, () => document.exitFullscreen());
  await page.setViewport({ width: 1280, height: 720, hasTouch: true });

  // 4. A reload keeps the progress: the saved level is the next one, and PLAY (a finger's tap
  // this time) starts it.
  await page.reload({ waitUntil: 'load' });
  await mainMenu(page);
  const saved = await run(page, () => JSON.parse(FS.readFile('/data/player.dat', { encoding: 'utf8' })));
  if (saved.level !== 1) failed(`after the reload the saved level is ${saved.level}, not 1`);
  await shot(page, 'after-reload');
  const beforeTap = log.length;
  await pressPlay(page, (at) => page.touchscreen.tap(at.x, at.y));
  await waitFor('"Level 1" after a tap on PLAY', () => levelIsUp(page, 1, beforeTap), 30);
  console.log(`browser test: after the reload the saved level is ${saved.level} (gold ${saved.gold}); a tap on PLAY starts Level 1`);
  console.log('browser test passed');
} catch (e) {
  // What the page showed when it went wrong.
  for (const p of await browser.pages()) await p.screenshot({ path: path.join(outDir, 'failed.png') }).catch(() => {});
  if (!process.exitCode) {
    console.error(`browser test FAILED: ${e.stack}`);
    process.exitCode = 1;
  }
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
