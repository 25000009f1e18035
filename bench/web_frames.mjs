// The browser side of bench/web-vs-native.sh: a busy level played in headless Chromium from its
// recorded solution, timing every pass of the game's main loop (the body the browser calls once
// per animation frame: input, the world's frame, drawing) from the level's request to its end,
// and the first frame after the page was asked for.
//
//   node bench/web_frames.mjs URL CHROMIUM LEVEL
//
// Prints one JSON line: {"coldFirstFrameMs" (a new browser), "firstFrameMs" (the page again, its
// files revalidated), "frames", "meanMs", "medianMs", "p95Ms", "outcome"}; the first frames are
// counted from the page's navigation start.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [url, chromium, levelText] = process.argv.slice(2);
const level = Number(levelText);
const repo = process.env.HOOKBRIDGE_SOURCE;
const replay = JSON.parse(fs.readFileSync(path.join(repo, `tests/replays/level-${level}.json`), 'utf8'));
const saveDir = path.join(repo, 'tests/replays', replay.save);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const log = [];

async function run(page, fn, ...args) {
  const session = (run.sessions ??= new WeakMap()).get(page) ?? (await page.createCDPSession());
  run.sessions.set(page, session);
  const { result, exceptionDetails } = await session.send('Runtime.evaluate', {
    expression: `(${fn})(...${JSON.stringify(args)})`, userGesture: false, awaitPromise: true, returnByValue: true,
  });
  if (exceptionDetails) throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
  return result.value;
}
const state = (page) => run(page, () =>
  Module.calledRun ? JSON.parse(Module.ccall('hookbridge_state', 'string', [], [])) : { scene: '', frames: 0, time: 0 });
async function waitFor(what, test, seconds) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > until) throw new Error(`${what}: not within ${seconds} s`);
    await sleep(10);
  }
}
async function toPage(page, answer) {
  if (!answer) return null;
  return run(page, ([px, py]) => {
    const c = Module.canvas, r = c.getBoundingClientRect();
    return { x: r.left + (px * r.width) / c.width, y: r.top + (py * r.height) / c.height };
  }, JSON.parse(answer));
}
const widget = async (page, p) =>
  toPage(page, await run(page, (q) => Module.ccall('hookbridge_widget_centre', 'string', ['string'], [q]), p));
const worldPoint = async (page, [x, y]) =>
  toPage(page, await run(page, (wx, wy) => Module.ccall('hookbridge_world_to_screen', 'string', ['number', 'number'], [wx, wy]), x, y));
const mainMenu = (page) => waitFor('the main menu', async () => {
  const s = await state(page);
  return s.scene === 'MainMenu' && s.frames > 30;
}, 60);

const args = ['--headless=new', '--disable-gpu', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--window-size=1280,720'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hookbridge-bench-'));
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });
try {
  const page = await browser.newPage();
  page.on('console', (m) => log.push(m.text()));
  await page.setViewport({ width: 1280, height: 720 });
  // Every pass of the main loop, timed by the page around the game's own callback.
  await page.evaluateOnNewDocument(() => {
    window.frameTimes = [];
    window.firstFrameAt = null;
    let begun = 0;
    window.Module = {
      preMainLoop: () => { begun = performance.now(); },
      postMainLoop: () => {
        const now = performance.now();
        if (window.firstFrameAt === null) window.firstFrameAt = now;  // since navigation start
        if (window.timing) window.frameTimes.push(now - begun);
      },
    };
  });
  // index.html sets Module itself: the hooks are copied over it before the game starts.
  await page.goto(url, { waitUntil: 'load' });
  await mainMenu(page);
  const coldFirstFrameMs = await run(page, () => window.firstFrameAt);
  const before = await run(page, () => Module.hookbridgeStorage.syncs);
  await run(page, (entries) => {
    for (const [name, text] of entries) FS.writeFile('/data/' + name, text);
    Module.hookbridgePersist();
  }, fs.readdirSync(saveDir).map((f) => [f, fs.readFileSync(path.join(saveDir, f), 'utf8')]));
  await waitFor('the save in IndexedDB', () => run(page, (n) => Module.hookbridgeStorage.syncs > n, before), 20);
  await page.reload({ waitUntil: 'load' });
  await mainMenu(page);
  const firstFrameMs = await run(page, () => window.firstFrameAt);

  // The level by its number in the main menu's box, then its recording against the game's clock.
  const field = await widget(page, 'MainMenuUI/LevelField/Input');
  await page.mouse.click(field.x, field.y);
  await page.keyboard.type(String(level));
  const go = await widget(page, 'MainMenuUI/LevelField/GoButton');
  const start = (await state(page)).time;
  await run(page, () => { window.timing = true; });
  await page.mouse.click(go.x, go.y);
  for (const e of replay.events) {
    await waitFor(`the clock at ${e.t} s`, async () => (await state(page)).time - start >= e.t, 120);
    if (e.pointer === 'up') { await page.mouse.up(); continue; }
    if (e.click) {
      const at = await widget(page, e.click);
      if (at) await page.mouse.click(at.x, at.y);
      continue;
    }
    if (!e.world) continue;
    const at = await worldPoint(page, e.world);
    await page.mouse.move(at.x, at.y);
    if (e.pointer === 'down') await page.mouse.down();
  }
  const outcome = await waitFor('the end of the level', () => log.find((l) => / ended: /.test(l)), 120);
  // As long as the native run plays: the recording's length in game time.
  await waitFor('the end of the recording', async () => (await state(page)).time - start >= replay.seconds, 120);
  await run(page, () => { window.timing = false; });
  const times = (await run(page, () => window.frameTimes)).sort((a, b) => a - b);
  const mean = times.reduce((a, b) => a + b, 0) / times.length;
  console.log(JSON.stringify({
    coldFirstFrameMs, firstFrameMs, frames: times.length, meanMs: mean,
    medianMs: times[Math.floor(times.length / 2)], p95Ms: times[Math.floor(times.length * 0.95)],
    outcome: outcome.replace(/^\[info\] /, ''),
  }));
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
