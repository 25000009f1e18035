// The browser side of bench/web-vs-native.sh: a busy level played in headless Chromium from its
// recorded solution, with the native run's command line (--level N --input RECORDING --seconds S
// --fixed-dt 1/60, through the page's "arg" values), timing every pass of the game's main loop
// (the body the browser calls once per animation frame: input, the world's frame, drawing), and
// the first frame after the page was asked for.
//
//   node bench/web_frames.mjs URL CHROMIUM LEVEL [RENDERER]
//
// Prints one JSON line: {"coldFirstFrameMs" (the main menu in a new browser), "firstFrameMs" (the
// level's page, its files revalidated), "frames" (timed), "playedFrames" (the game's own count),
// "meanMs", "medianMs", "p95Ms", "outcome"}; first frames count from the navigation's start.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// RENDERER: "webgl" (SDL's OpenGL ES renderer, the page's default) or "software" (SDL's
// software renderer, the same code as natively, drawing into the page's canvas).
const [url, chromium, levelText, renderer = 'webgl'] = process.argv.slice(2);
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
  await page.evaluateOnNewDocument((software) => {
    window.frameTimes = [];
    window.firstFrameAt = null;
    let begun = 0;
    window.Module = {
      // SDL reads its hints from the environment, which the page's program keeps in ENV.
      preRun: [() => { if (software) ENV.SDL_RENDER_DRIVER = 'software'; }],
      preMainLoop: () => { begun = performance.now(); },
      postMainLoop: () => {
        const now = performance.now();
        if (window.firstFrameAt === null) window.firstFrameAt = now;  // since navigation start
        if (sessionStorage.getItem('timing')) window.frameTimes.push(now - begun);
      },
    };
  }, renderer === 'software');
  // index.html sets Module itself: the hooks are copied over it before the game starts.
  // A fixed frame time, as the native side runs: the same game time in every frame on both.
  await page.goto(`${url}?arg=--fixed-dt&arg=${1 / 60}`, { waitUntil: 'load' });
  await mainMenu(page);
  const coldFirstFrameMs = await run(page, () => window.firstFrameAt);
  // The run the native side makes, on the page: the level from the start, its recording played
  // by the game itself (its input scripts) from the level's save, stopping after the recording's
  // game time. The save and the recording go into the browser's storage first.
  const files = fs.readdirSync(saveDir).map((f) => [f, fs.readFileSync(path.join(saveDir, f), 'utf8')]);
  files.push(['recording.json', JSON.stringify(replay)]);
  const before = await run(page, () => Module.hookbridgeStorage.syncs);
  await run(page, (entries) => {
    for (const [name, text] of entries) FS.writeFile('/data/' + name, text);
    Module.hookbridgePersist();
  }, files);
  await waitFor('the files in IndexedDB', () => run(page, (n) => Module.hookbridgeStorage.syncs > n, before), 20);
  const from = log.length;
  const gameArgs = ['--level', level, '--input', '/data/recording.json', '--seconds', replay.seconds];
  await run(page, () => sessionStorage.setItem('timing', '1'));
  await page.goto(`${url}?arg=--fixed-dt&arg=${1 / 60}${gameArgs.map((a) => `&arg=${a}`).join('')}`);
  const stopped = await waitFor('the end of the run', () => log.slice(from).find((l) => /Stopped after/.test(l)), 180);
  const outcome = log.slice(from).find((l) => / ended: /.test(l)) ?? '(the level did not end)';
  const firstFrameMs = await run(page, () => window.firstFrameAt);
  const playedFrames = Number(stopped.match(/after (\d+) frames/)[1]);
  const times = (await run(page, () => window.frameTimes)).sort((a, b) => a - b);
  const mean = times.reduce((a, b) => a + b, 0) / times.length;
  console.log(JSON.stringify({
    coldFirstFrameMs, firstFrameMs, frames: times.length, playedFrames, meanMs: mean,
    medianMs: times[Math.floor(times.length / 2)], p95Ms: times[Math.floor(times.length * 0.95)],
    outcome: outcome.replace(/^\[info\] /, ''),
  }));
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
