// The page played in a real browser: serves the test page (build-web/test-page/, the shipped
// page plus test hooks) on the loopback address with the project's server, opens kickchain.html
// in Debian's headless Chromium as a phone (390 x 844 CSS pixels at 3x, touch), taps the pitch
// and an upgrade button with the browser's own touch input, and checks from the page's state and
// screenshots that balls fly, gold rises, the purchase took, a reload resumes the save, the page
// installs as an app and plays offline, pauses while hidden, keeps clear of notches, a damaged
// stored file is moved aside, and a browser without WebGL 2 gets a message. Reports frame times
// and what the renderer drew with twenty balls in flight, and the shipped page's download and
// first frame on an emulated phone link. Chromium is driven over its DevTools protocol on a
// pipe, so nothing beyond Node and Chromium is needed.
//
// The session's recording, taken from the page, is replayed by the desktop program.
//
// Usage: node tests/web/web_test.mjs BUILD_DIR [KICKCHAIN]   (exit 0 when every check passed;
// KICKCHAIN: the desktop program, build/app/kickchain unless given)

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { createPageServer } from '../../scripts/web-serve.mjs';
import { checkHidden, checkInstallable, checkOffline, checkSafeArea, checkServing, checkUpdate, measureFirstStart,
         publishNextBuild } from './app_checks.mjs';
import { Browser, sleep } from './chromium.mjs';

const buildDir = path.resolve(process.argv[2] || 'build-web');
const testPageDir = path.join(buildDir, 'test-page');
const shotDir = path.join(buildDir, 'web-test');
const desktopProgram = path.resolve(process.argv[3] || 'build/app/kickchain');
const contentDir = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../content');
const phone = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };
const scale = phone.deviceScaleFactor;
// The phone link of the first-start measure: 4 Mbit/s both ways, 80 ms each way.
const slowLink = { mbits: 4, latencyMs: 80 };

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

const kib = (n) => `${(n / 1024).toFixed(0)} KiB`;
const listen = (server, port = 0) => new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
// The build record the packaging wrote into a page.
function buildOf(dir) {
  const match = /var kcBuild = (\{.*?\});/.exec(fs.readFileSync(path.join(dir, 'kickchain.html'), 'utf8'));
  return match && JSON.parse(match[1]);
}

async function main() {
  fs.mkdirSync(shotDir, { recursive: true });
  for (const dir of [buildDir, testPageDir])
    for (const part of ['kickchain.html', 'kickchain.js', 'kickchain.wasm', 'kickchain.data', 'sw.js', 'manifest.webmanifest'])
      if (!fs.existsSync(path.join(dir, part))) throw new Error(`${part} missing in ${dir}: run make web-test`);
  // The test hooks are in the test page only.
  const hooked = (dir) => fs.readFileSync(path.join(dir, 'kickchain.js'), 'utf8').includes('_kc_kick');
  check(!hooked(buildDir) && hooked(testPageDir), 'the shipped page has no test hooks, the test page has');

  let server = await listen(createPageServer(testPageDir));
  const port = server.address().port;
  const origin = `http://127.0.0.1:${port}`;
  const url = `${origin}/kickchain.html`;
  const browser = new Browser();
  let recording = null;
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
    check(layout.buffer[0] === phone.width * scale && layout.buffer[1] === phone.height * scale &&
          state.width === layout.buffer[0] && state.height === layout.buffer[1],
          'the canvas draws at device pixels and the engine knows that size', `${layout.buffer}, engine ${state.width}x${state.height}`);
    check(layout.scroll[0] <= phone.width && layout.scroll[1] <= phone.height && layout.touchAction === 'none',
          'nothing to scroll, no browser gestures on the canvas', `${layout.scroll}, touch-action ${layout.touchAction}`);
    check(layout.loading === 'hidden', 'the loading indicator is gone once frames run', layout.loading);
    const start = state;
    await checkServing(origin, buildOf(testPageDir), check);
    await checkInstallable(page, check);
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

      // The session's recording as the debug link downloads it: replayed on the desktop below.
      if (check(await page.evaluate('document.getElementById("recording") !== null'), 'the page has its recording link'))
        recording = await page.evaluate('Module.kcRecordingText()');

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
        const stored = await page.evaluate('FS.readdir("/save")');
        check(stored.includes('previous-recording.kcrec'), 'the recording of the session before is in the browser storage',
              stored.join(' '));
      }
    }

    // Turned to landscape mid-level, balls in the air: the canvas and the engine follow, the
    // level and its balls go on, and the HUD stays on the screen.
    const landscape = { ...phone, width: phone.height, height: phone.width,
                        screenOrientation: { type: 'landscapePrimary', angle: 90 } };
    let upright = await page.state();
    for (let i = 0; i < 20 && upright.ballsInFlight === 0; i++) upright = (await tapPitch(page, 0.5, 100, 3)).state;
    await page.send('Emulation.setDeviceMetricsOverride', landscape);
    const justTurned = await page.state();
    // The page resizes at its next frame: on a slow machine that can take a while.
    let turned = await page.state();
    for (let waited = 0; waited < 10000 && !(turned.gameTime > upright.gameTime && turned.width === landscape.width * scale);
         waited += 100) {
      await sleep(100);
      turned = await page.state();
    }
    check(upright.ballsInFlight > 0 && justTurned.ballsInFlight > 0 && justTurned.levelIndex === upright.levelIndex &&
          justTurned.levelsWon === upright.levelsWon && turned.gameTime > upright.gameTime,
          'turning mid-level keeps the level and the balls in flight',
          `level index ${upright.levelIndex} -> ${justTurned.levelIndex}, balls ${upright.ballsInFlight} -> ${justTurned.ballsInFlight}`);
    const onScreen = ['force', 'accuracy', 'partner'].every((name) => {
      const b = turned.buttons[name];
      return b && b.x > 0 && b.x < landscape.width && b.y > 0 && b.y < landscape.height;
    });
    check(turned.width === landscape.width * scale && turned.height === landscape.height * scale && onScreen,
          'in landscape the canvas fills the turned screen and the upgrade buttons stay on it',
          `engine ${turned.width}x${turned.height}`);
    await page.screenshot(path.join(shotDir, '6-landscape.png'));
    await page.send('Emulation.setDeviceMetricsOverride', phone);
    await sleep(500);

    await checkHidden(browser, page, check);
    const clearSafeArea = await checkSafeArea(page, phone, check);
    await page.screenshot(path.join(shotDir, '6-safe-area.png'));
    await clearSafeArea();

    // Twenty balls in flight: frame times from the page's own counters (reported, not judged),
    // summed over the stretches between two looks that both saw twenty. A player's taps kick in
    // bursts of three, so the page's kick input keeps the count up, as the ball loop benchmark
    // does; a won level is left through its button.
    let previous = await page.state(), frames = 0, intervalMs = 0, workMs = 0, most = 0, shot = null;
    let triangles = 0, drawCalls = 0;
    for (const end = Date.now() + 20000; Date.now() < end;) {
      if (previous.nextLevel) await page.tap(previous.nextLevel.x, previous.nextLevel.y);
      else if (previous.ballsInFlight < 20)  // one kick for each ball missing, so a slow machine keeps up,
        // one a frame: kicks in the same frame fly the same path, one ball hiding the others.
        await page.evaluate(`window.kcKicksLeft = ${20 - previous.ballsInFlight};
          if (!window.kcKicking) (function kick() {
            window.kcKicking = window.kcKicksLeft-- > 0;
            if (window.kcKicking) { _kc_kick(); requestAnimationFrame(kick); }
          })();`);
      await sleep(30);
      const now = await page.state();
      most = Math.max(most, now.ballsInFlight);
      if (previous.ballsInFlight >= 20 && now.ballsInFlight >= 20) {
        frames += now.frames - previous.frames;
        intervalMs += now.frameMsSum - previous.frameMsSum;
        workMs += now.workMsSum - previous.workMsSum;
        triangles = Math.max(triangles, now.triangles);
        drawCalls = Math.max(drawCalls, now.drawCalls);
        // The busy picture, kept once twenty were in the air before and after it was taken.
        if (!shot) {
          const taken = await page.screenshot(path.join(shotDir, '7-busy.png'));
          const then = await page.state();
          if (then.ballsInFlight >= 20) shot = { ...taken, balls: Math.min(now.ballsInFlight, then.ballsInFlight) };
        }
      }
      previous = now;
    }
    if (check(frames > 0, 'twenty balls fly at once', `up to ${most}, ${frames} frames with twenty or more`)) {
      console.log(`perf: with 20 balls in flight, over ${frames} frames: ${(intervalMs / frames).toFixed(2)} ms ` +
                  `between frames (${(1000 * frames / intervalMs).toFixed(1)} fps), the page's work ` +
                  `${(workMs / frames).toFixed(2)} ms a frame; the renderer drew up to ${triangles} triangles ` +
                  `in ${drawCalls} draw calls`);
    }
    check(shot !== null && shot.image.width === phone.width * scale, 'the busy screenshot shows twenty balls in flight',
          shot ? `${shot.balls} in flight, ${shot.image.width}x${shot.image.height} px: ${shot.file}` : 'none taken');
    check(triangles > 0 && triangles <= 25000 && drawCalls <= 60, 'twenty balls are drawn within 25,000 triangles and 60 draw calls',
          `${triangles} triangles, ${drawCalls} draw calls`);

    // No network: the service worker's copy starts and plays the saved game.
    await checkOffline(page, server, tapPitch, check);
    // Back online, a new build has been published in the meantime.
    const nextBuild = publishNextBuild(testPageDir);
    server = await listen(createPageServer(nextBuild), port);
    try {
      await checkUpdate(page, check);
    } finally {
      server.closeAllConnections();
      await new Promise((done) => server.close(done));
      fs.rmSync(nextBuild, { recursive: true, force: true });
    }
    server = await listen(createPageServer(testPageDir), port);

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

  // The page's recording replayed by the desktop program: it matches, or names the first frame
  // where the two builds' arithmetic went apart (exit 2, a refusal, fails).
  if (recording) {
    const file = path.join(shotDir, 'page.kcrec');
    fs.writeFileSync(file, recording);
    const replay = spawnSync(desktopProgram, ['replay', file, '--content', contentDir], { encoding: 'utf8' });
    const verdict = `${replay.stdout || ''}${replay.stderr || ''}`.trim() || String(replay.error);
    check(replay.status === 0 || (replay.status === 1 && /: frame [0-9]+ \(/.test(verdict)),
          'the desktop program replays the page\'s recording', verdict);
    console.log(`page -> desktop replay (exit ${replay.status}): ${verdict}`);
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

  // The shipped page's first start, as a phone on a slow link gets it from the project's server.
  let raw = 0, packed = 0;
  const parts = ['kickchain.html', 'kickchain.js', 'kickchain.wasm', 'kickchain.data'].map((part) => {
    const file = path.join(buildDir, part), size = fs.statSync(file).size, br = fs.statSync(file + '.br').size;
    raw += size;
    packed += br;
    return `${part} ${kib(size)} (${kib(br)} br)`;
  });
  console.log(`download: ${parts.join(', ')}; total ${kib(raw)}, ${kib(packed)} br`);
  const shipped = await listen(createPageServer(buildDir));
  try {
    const first = await measureFirstStart(`http://127.0.0.1:${shipped.address().port}/kickchain.html`, shipped, phone, slowLink);
    if (check(first !== null && first.controlled, 'the shipped page starts on an emulated 4 Mbit/s, 80 ms link and installs its worker')) {
      check(first.bytes <= 1000 * 1024, 'the first start takes at most 1,000 KiB on the wire', kib(first.bytes));
      // Part way, the text says the share the bar shows, in percent.
      const partWay = first.loading.filter(([text, bar]) => {
        const m = /^Loading… (\d+) %$/.exec(text);
        return m && Number(m[1]) > 0 && Number(m[1]) < 100 && Math.abs(Number(m[1]) / 100 - bar) < 0.05;
      });
      check(partWay.length > 0, 'the loading screen shows one progress bar in percent over module and data',
            first.loading.map(([text]) => text).filter((t, i, all) => all.indexOf(t) === i).slice(0, 6).join(', '));
      console.log(`perf: first start on ${slowLink.mbits} Mbit/s, ${slowLink.latencyMs} ms: first frame at ` +
                  `${(first.firstFrameMs / 1000).toFixed(2)} s, ${kib(first.firstFrameBytes)} sent by then, ` +
                  `${kib(first.bytes)} with the service worker's copy`);
    }
  } finally {
    shipped.close();
  }
  console.log(`screenshots in ${shotDir}`);
}

main().then(() => {
  console.log(failures === 0 ? 'web test: all checks passed' : `web test: ${failures} check(s) failed`);
  process.exit(failures === 0 ? 0 : 1);
}, (error) => {
  console.error(`web test: ${error.stack || error}`);
  process.exit(1);
});
