// The page played in a real browser: serves build-web/ on the loopback address, opens
// kickchain.html in Debian's headless Chromium as a phone (390 x 844 CSS pixels at 2x, touch),
// taps the pitch and an upgrade button with the browser's own touch input, and checks from the
// page's state and screenshots that balls fly, gold rises, the purchase took, a reload resumes
// the save, a damaged stored file is moved aside, and a browser without WebGL 2 gets a message.
// Reports frame times with many balls in flight and the download size. Chromium is driven over
// its DevTools protocol on a pipe, so nothing beyond Node and Chromium is needed.
//
// Usage: node tests/web/web_test.mjs BUILD_DIR   (exit 0 when every check passed)

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { Browser, serve, sleep } from './chromium.mjs';

const buildDir = path.resolve(process.argv[2] || 'build-web');
const shotDir = path.join(buildDir, 'web-test');
const phone = { width: 390, height: 844, deviceScaleFactor: 2, mobile: true };

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
  return ok;
}

// Share of the pixels in the box (fractions of the image) that `match`.
function share(image, box, match) {
  let hits = 0, all = 0;
  for (let y = Math.floor(box.top * image.height); y < box.bottom * image.height; y += 2)
    for (let x = Math.floor(box.left * image.width); x < box.right * image.width; x += 2, all++)
      hits += match(image.at(x, y)) ? 1 : 0;
  return hits / all;
}
// Share of the sampled pixels that differ clearly between two screenshots in the box.
function changed(a, b, box) {
  let hits = 0, all = 0;
  for (let y = Math.floor(box.top * a.height); y < box.bottom * a.height; y += 2)
    for (let x = Math.floor(box.left * a.width); x < box.right * a.width; x += 2, all++) {
      const p = a.at(x, y), q = b.at(x, y);
      hits += Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 60 ? 1 : 0;
    }
  return hits / all;
}
const greenish = ([r, g, b]) => g > 60 && g > r * 1.15 && g > b * 1.15;

// Taps the pitch with `fingers` fingers at once every `everyMs` for `seconds`, keeping the most
// balls seen in flight.
async function tapPitch(page, seconds, everyMs, fingers = 1) {
  let most = 0, state = await page.state();
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    if (state.tapArea) {
      const points = Array.from({ length: fingers }, (_, i) => ({ x: state.tapArea.x + 30 * i, y: state.tapArea.y + 20 * i }));
      await page.tapFingers(points);
    }
    await sleep(everyMs);
    state = await page.state();
    most = Math.max(most, state.ballsInFlight);
  }
  return { most, state };
}

function gzipSize(file) { return zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length; }
const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;

async function main() {
  fs.mkdirSync(shotDir, { recursive: true });
  for (const part of ['kickchain.html', 'kickchain.js', 'kickchain.wasm', 'kickchain.data'])
    if (!fs.existsSync(path.join(buildDir, part))) throw new Error(`${part} missing in ${buildDir}: run make web`);

  const server = await serve(buildDir);
  const url = `http://127.0.0.1:${server.address().port}/kickchain.html`;
  const browser = new Browser();
  try {
    const page = await browser.newPage();
    await page.setUp(phone);

    // A fresh start: the page as a phone shows it.
    let state = await page.open(url);
    if (!check(state !== null, 'the page starts and runs frames', page.console.slice(-5).join(' | '))) return;
    const layout = await page.evaluate(`(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return { viewport: document.querySelector('meta[name=viewport]').content,
               css: [r.width, r.height], buffer: [c.width, c.height], ratio: devicePixelRatio,
               scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
               touchAction: getComputedStyle(c).touchAction,
               loading: document.getElementById('status').className };
    })()`);
    check(/user-scalable=no/.test(layout.viewport) && /width=device-width/.test(layout.viewport),
          'viewport meta keeps the page at device width without zoom', layout.viewport);
    check(layout.css[0] === phone.width && layout.css[1] === phone.height, 'the canvas fills the screen',
          `${layout.css} CSS px`);
    check(layout.buffer[0] === phone.width * 2 && layout.buffer[1] === phone.height * 2 &&
          state.width === layout.buffer[0] && state.height === layout.buffer[1],
          'the canvas draws at device pixels and the engine knows that size', `${layout.buffer}, engine ${state.width}x${state.height}`);
    check(layout.scroll[0] <= phone.width && layout.scroll[1] <= phone.height && layout.touchAction === 'none',
          'nothing to scroll, no browser gestures on the canvas', `${layout.scroll}, touch-action ${layout.touchAction}`);
    check(layout.loading === 'hidden', 'the loading indicator is gone once frames run', layout.loading);
    const start = state;
    // Sound waits for the first touch, as browsers require: kicks asked for sounds, none played.
    const silent = await page.evaluate('JSON.stringify({played: Module.kcFeedback.played, ' +
                                       'waiting: Module.kcFeedback.waiting, context: Module.kcFeedback.context !== null})');
    const before = JSON.parse(silent);
    check(before.played.every((n) => n === 0) && !before.context, 'no sound before the first tap', silent);
    const first = await page.screenshot(path.join(shotDir, '1-start.png'));
    check(share(first.image, { left: 0.1, right: 0.9, top: 0.35, bottom: 0.75 }, greenish) > 0.3,
          'the screenshot shows the pitch', first.file);

    // Tapping the pitch kicks balls: they fly, and goals bring gold.
    let tapped = { most: 0, state };
    for (let round = 0; round < 8 && tapped.state.gold <= start.gold; round++) {
      const more = await tapPitch(page, 6, 250);
      tapped = { most: Math.max(tapped.most, more.most), state: more.state };
    }
    state = tapped.state;
    check(tapped.most > 0, 'balls fly after taps on the pitch', `up to ${tapped.most} in flight`);
    check(state.goals + state.misses + state.saves > start.goals + start.misses + start.saves,
          'shots end as goals, misses or saves',
          `goals ${start.goals} -> ${state.goals}, misses ${start.misses} -> ${state.misses}, saves ${start.saves} -> ${state.saves}`);
    check(state.gold > start.gold, 'gold rises', `${start.gold} -> ${state.gold}`);
    // After the taps the sounds play through Web Audio (kick first in the list), and each goal's
    // haptic pulse vibrates where the browser offers vibration.
    const heard = JSON.parse(await page.evaluate(
      'JSON.stringify({played: Module.kcFeedback.played, vibrations: Module.kcFeedback.vibrations, ' +
      'state: Module.kcFeedback.context && Module.kcFeedback.context.state, vibrate: "vibrate" in navigator})'));
    check(heard.state === 'running' && heard.played[0] > 0 && heard.played[1] > 0,
          'kicks and goals are heard after the first tap', JSON.stringify(heard));
    check(!heard.vibrate || heard.vibrations > 0, 'goals vibrate the phone where it can', JSON.stringify(heard));
    const a = await page.screenshot(path.join(shotDir, '2-play.png'));
    await sleep(150);
    const b = await page.screenshot(path.join(shotDir, '3-play.png'));
    check(changed(a.image, b.image, { left: 0, right: 1, top: 0.2, bottom: 0.8 }) > 0.0005,
          'the picture moves while balls fly', `${a.file}, ${b.file}`);

    // An upgrade: tap the pitch until one is affordable, then its button.
    let button = null;
    for (let round = 0; round < 12 && !button; round++) {
      state = await page.state();
      button = ['force', 'accuracy', 'partner'].map((name) => ({ name, ...state.buttons[name] }))
        .find((candidate) => candidate.tappable);
      if (!button) state = (await tapPitch(page, 5, 200)).state;
    }
    if (check(button !== null && button !== undefined, 'an upgrade becomes affordable', `gold ${state.gold}`)) {
      const before = await page.state();
      const syncsBefore = await page.evaluate('Module.kcSyncs');
      const level = `${button.name}Level`;
      await page.tap(button.x, button.y);
      let after = await page.state();
      for (let i = 0; i < 50 && after[level] === before[level]; i++) after = await page.state();
      check(after[level] === before[level] + 1, `the ${button.name} upgrade took`, `level ${before[level]} -> ${after[level]}`);
      // Gold changes only by the price unless a goal landed in the same moment.
      if (after.goals === before.goals)
        check(after.gold === before.gold - button.cost, 'the purchase cost its price',
              `${before.gold} -> ${after.gold}, price ${button.cost}`);
      else
        console.log(`note: a goal landed during the purchase (gold ${before.gold} -> ${after.gold}, price ${button.cost})`);
      await page.screenshot(path.join(shotDir, '4-upgraded.png'));
      for (let i = 0; i < 20 && (await page.evaluate('Module.kcSyncs')) <= syncsBefore; i++) await sleep(100);
      check((await page.evaluate('Module.kcSyncs')) > syncsBefore, 'the save reached the browser storage');
      await sleep(300);

      // A reload resumes the save. Play goes on and saves on each goal; a sync begun after the last
      // look is waited for, so that what was looked at is in the browser's storage however slow
      // the machine.
      const saved = await page.state();
      const syncsNeeded = await page.evaluate(
        '(() => { const need = Module.kcSyncs + (Module.kcSyncing ? 2 : 1); Module.kcSyncSaves(); return need; })()');
      for (let i = 0; i < 100 && (await page.evaluate('Module.kcSyncs')) < syncsNeeded; i++) await sleep(100);
      await page.send('Page.reload', { ignoreCache: true });
      const resumed = await page.waitForGame();
      check(resumed !== null && resumed.persistent, 'the page reloads with a persistent store');
      if (resumed) {
        check(resumed[level] === saved[level] && resumed.levelIndex === saved.levelIndex,
              'the reload resumes the level and upgrades', `${level} ${resumed[level]}, level index ${resumed.levelIndex}`);
        // A goal may still land between the last look and the reload.
        check(resumed.gold >= saved.gold && resumed.gold <= saved.gold + 20,
              'the reload resumes the gold', `${saved.gold} saved, ${resumed.gold} after reload`);
        await page.screenshot(path.join(shotDir, '5-resumed.png'));
      }
    }

    // Turned to landscape: the canvas and the engine follow, and the HUD stays on the screen.
    const landscape = { ...phone, width: phone.height, height: phone.width,
                        screenOrientation: { type: 'landscapePrimary', angle: 90 } };
    await page.send('Emulation.setDeviceMetricsOverride', landscape);
    await sleep(500);
    const turned = await page.state();
    const onScreen = ['force', 'accuracy', 'partner'].every((name) => {
      const b = turned.buttons[name];
      return b && b.x > 0 && b.x < landscape.width && b.y > 0 && b.y < landscape.height;
    });
    check(turned.width === landscape.width * 2 && turned.height === landscape.height * 2 && onScreen,
          'in landscape the canvas fills the turned screen and the upgrade buttons stay on it',
          `engine ${turned.width}x${turned.height}`);
    await page.screenshot(path.join(shotDir, '6-landscape.png'));
    await page.send('Emulation.setDeviceMetricsOverride', phone);
    await sleep(500);

    // Twenty balls in flight: frame times from the page's own counters (reported, not judged),
    // summed over the stretches between two looks that both saw twenty. A player's taps kick in
    // bursts of three, so the page's kick input keeps the count up, as the ball loop benchmark
    // does; a won level is left through its button.
    let previous = await page.state(), frames = 0, intervalMs = 0, workMs = 0, most = 0;
    for (const end = Date.now() + 20000; Date.now() < end;) {
      if (previous.nextLevel) await page.tap(previous.nextLevel.x, previous.nextLevel.y);
      else if (previous.ballsInFlight < 20)  // one kick for each ball missing, so a slow machine keeps up
        await page.evaluate(`for (let k = 0; k < ${20 - previous.ballsInFlight}; k++) _kc_kick()`);
      await sleep(30);
      const now = await page.state();
      most = Math.max(most, now.ballsInFlight);
      if (previous.ballsInFlight >= 20 && now.ballsInFlight >= 20) {
        frames += now.frames - previous.frames;
        intervalMs += now.frameMsSum - previous.frameMsSum;
        workMs += now.workMsSum - previous.workMsSum;
      }
      previous = now;
    }
    if (check(frames > 0, 'twenty balls fly at once', `up to ${most}, ${frames} frames with twenty or more`)) {
      console.log(`perf: with 20 balls in flight, over ${frames} frames: ${(intervalMs / frames).toFixed(2)} ms ` +
                  `between frames (${(1000 * frames / intervalMs).toFixed(1)} fps), the page's work ` +
                  `${(workMs / frames).toFixed(2)} ms a frame`);
    }
    await page.screenshot(path.join(shotDir, '7-busy.png'));

    // A damaged stored file is moved aside, and the game starts afresh, as on the desktop.
    await page.evaluate(`new Promise((done) => { FS.writeFile('/save/prefs.sqlite', 'not a preference file');
                                                 FS.syncfs(false, done); })`);
    page.console.length = 0;
    const fresh = await page.reload();
    const files = fresh ? await page.evaluate('FS.readdir("/save")') : [];
    check(fresh !== null && fresh.gold === 0 && fresh.levelIndex === 0 && fresh.persistent,
          'a damaged stored file gives a fresh, persistent game', fresh && `gold ${fresh.gold}`);
    check(files.includes('prefs.sqlite.corrupt-1') && page.console.some((line) => /damaged/.test(line)),
          'the damaged file is moved aside with an error line', files.join(' '));
  } finally {
    await browser.close();
  }

  // A browser without WebGL 2 gets a message instead of a broken page.
  const plain = new Browser();
  try {
    const page = await plain.newPage();
    await page.setUp(phone);
    await page.send('Page.addScriptToEvaluateOnNewDocument', { source: `
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
      };` });
    await page.send('Page.navigate', { url });
    await sleep(1500);
    const message = await page.evaluate('document.getElementById("status").className + ": " + document.getElementById("message").textContent');
    check(/^error: .*WebGL 2/.test(message), 'without WebGL 2 the page says so', message);
    await page.screenshot(path.join(shotDir, '8-no-webgl2.png'));
  } finally {
    await plain.close();
    server.close();
  }

  let raw = 0, packed = 0;
  const parts = ['kickchain.html', 'kickchain.js', 'kickchain.wasm', 'kickchain.data'].map((part) => {
    const file = path.join(buildDir, part), size = fs.statSync(file).size, gz = gzipSize(file);
    raw += size;
    packed += gz;
    return `${part} ${kib(size)} (${kib(gz)} gzip)`;
  });
  console.log(`download: ${parts.join(', ')}; total ${kib(raw)}, ${kib(packed)} gzip`);
  console.log(`screenshots in ${shotDir}`);
}

main().then(() => {
  console.log(failures === 0 ? 'web test: all checks passed' : `web test: ${failures} check(s) failed`);
  process.exit(failures === 0 ? 0 : 1);
}, (error) => {
  console.error(`web test: ${error.stack || error}`);
  process.exit(1);
});
