// The page as an app, for web_test.mjs: served compressed, installable, offline, paused while
// hidden, clear of notches, and its first start on a slow phone link measured.

import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import { Browser, sleep } from './chromium.mjs';

// A GET of `url` with the request `headers`: status, headers and the body's size as sent.
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      let size = 0;
      response.on('data', (bytes) => { size += bytes.length; });
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, size }));
    }).on('error', reject);
  });
}

/// The server picks the precompressed twin the browser accepts and says how long to keep it.
export async function checkServing(origin, build, check) {
  const wasm = `${origin}/${build.files.wasm.url}`;
  const cases = [
    { what: 'the module to a browser taking Brotli', url: wasm, accept: 'gzip, deflate, br', encoding: 'br', cache: /immutable/ },
    { what: 'the module to one taking gzip only', url: wasm, accept: 'gzip', encoding: 'gzip', cache: /max-age=31536000/ },
    { what: 'the module to one taking neither', url: wasm, accept: '', encoding: undefined, cache: /immutable/ },
    { what: 'the page', url: `${origin}/kickchain.html`, accept: 'br', encoding: 'br', cache: /^no-cache$/ },
    { what: 'the service worker', url: `${origin}/sw.js`, accept: 'br', encoding: 'br', cache: /^no-cache$/ },
  ];
  for (const c of cases) {
    const r = await get(c.url, { 'Accept-Encoding': c.accept });
    check(r.status === 200 && r.headers['content-encoding'] === c.encoding && c.cache.test(r.headers['cache-control']) &&
          /accept-encoding/i.test(r.headers.vary || '') && Number(r.headers['content-length']) === r.size,
          `served: ${c.what}`,
          `${r.status}, ${r.headers['content-type']}, encoding ${r.headers['content-encoding'] || 'none'}, ` +
          `${r.headers['cache-control']}, ${r.size} bytes`);
  }
  const missing = await get(`${origin}/../CMakeCache.txt`);
  check(missing.status === 404, 'nothing outside the page folder is served', `${missing.status}`);
}

/// The manifest and its icons, and the service worker in control of the page.
export async function checkInstallable(page, check) {
  const app = await page.evaluate(`(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const manifest = await (await fetch(link.href)).json();
    const icons = await Promise.all(manifest.icons.map((icon) => new Promise((done) => {
      const image = new Image();
      image.onload = () => done(icon.sizes + ' ' + image.naturalWidth + 'x' + image.naturalHeight);
      image.onerror = () => done(icon.sizes + ' unreadable');
      image.src = new URL(icon.src, link.href);
    })));
    for (let i = 0; i < 100 && !navigator.serviceWorker.controller; i++) await new Promise((r) => setTimeout(r, 100));
    return { manifest, icons, controlled: !!navigator.serviceWorker.controller,
             cache: (await caches.keys()).join(' ') };
  })()`);
  const m = app.manifest;
  check(m.name && m.short_name && m.theme_color && m.background_color && ['fullscreen', 'standalone'].includes(m.display) &&
        m.orientation === 'any' && m.start_url, 'the manifest names the app, its colours, display and orientation',
        `${m.name}, ${m.display}, ${m.orientation}, ${m.theme_color}`);
  check(app.icons.join(', ') === '192x192 192x192, 512x512 512x512', 'its icons load at 192 and 512 px', app.icons.join(', '));
  check(app.controlled && /^kickchain-\w+$/.test(app.cache), 'the service worker controls the page and holds the build',
        `cache ${app.cache}`);
}

/// Hidden (another tab in front, as another app would be), the game clock stops; shown again it
/// goes on from there, with no catch-up. Visibility goes by Page.bringToFront of a second tab.
export async function checkHidden(browser, page, check) {
  const syncs = await page.evaluate('Module.kcSyncs');
  const other = await browser.newPage();
  await other.send('Page.bringToFront');
  await sleep(300);
  const hidden = await page.evaluate('document.visibilityState');
  const synced = await page.evaluate('Module.kcSyncs');
  const whileHidden = await page.state();
  await sleep(2000);
  const stillHidden = await page.state();
  const shownAt = Date.now();
  await page.send('Page.bringToFront');
  await sleep(1000);
  const after = await page.state(), wall = (Date.now() - shownAt) / 1000;
  const frozen = stillHidden.gameTime - whileHidden.gameTime, advanced = after.gameTime - stillHidden.gameTime;
  check(hidden === 'hidden' && whileHidden.paused && frozen === 0 && synced > syncs,
        'hidden, the game clock stops and the save is synced',
        `${hidden}, game time moved ${frozen.toFixed(3)} s in 2 s hidden, storage syncs ${syncs} -> ${synced}`);
  // Game time never runs ahead of the wall clock but by a catch-up step (up to 0.1 s before).
  check(!after.paused && after.frames > stillHidden.frames && advanced > 0.2 && advanced <= wall + 0.03,
        'shown again, play goes on from where it was without catching up',
        `game time +${advanced.toFixed(3)} s in ${wall.toFixed(3)} s of wall time since shown`);
  await other.send('Page.close').catch(() => {});
}

/// With a notch and rounded corners (emulated safe-area insets) the canvas, and so the HUD, stays
/// inside the safe area.
export async function checkSafeArea(page, phone, check) {
  const insets = { top: 47, bottom: 34, left: 0, right: 0 };
  await page.send('Emulation.setSafeAreaInsetsOverride', { insets });
  // The page lays itself out again at its next frame: on a slow machine that can take a while.
  const wanted = (phone.height - insets.top - insets.bottom) * phone.deviceScaleFactor;
  let state = await page.state();
  for (let waited = 0; waited < 10000 && state.height !== wanted; waited += 100) {
    await sleep(100);
    state = await page.state();
  }
  await sleep(200);
  state = await page.state();
  const rect = await page.evaluate('(() => { const r = document.getElementById("canvas").getBoundingClientRect(); ' +
                                   'return [r.left, r.top, r.right, r.bottom]; })()');
  const inside = (p) => p && p.y > insets.top && p.y < phone.height - insets.bottom;
  check(rect[1] === insets.top && rect[3] === phone.height - insets.bottom &&
        state.height === wanted,
        'the canvas keeps clear of the emulated notch and the rounded bottom', `canvas ${rect.join(', ')}`);
  check(['force', 'accuracy', 'partner'].every((name) => inside(state.buttons[name])),
        'the upgrade buttons lie inside the safe area',
        ['force', 'accuracy', 'partner'].map((name) => state.buttons[name] && state.buttons[name].y.toFixed(0)).join(', '));
  return async () => {
    await page.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 0, left: 0, right: 0 } });
    await sleep(300);
  };
}

/// Without a network (the server gone and the browser offline) a reload starts from the service
/// worker's copy and the game plays on from the save.
export async function checkOffline(page, server, tapPitch, check) {
  const saved = await page.state();
  await page.evaluate('new Promise((done) => FS.syncfs(false, done))');
  server.closeAllConnections();
  await new Promise((done) => server.close(done));
  await page.send('Network.enable');
  await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await page.send('Page.reload', {});  // not bypassing the service worker, as a player's reload
  const resumed = await page.waitForGame(60);
  if (!check(resumed !== null, 'offline, a reload starts the game', page.console.slice(-3).join(' | '))) return;
  check(resumed.levelIndex === saved.levelIndex && resumed.gold >= saved.gold && resumed.persistent,
        'offline, the save resumes', `level index ${resumed.levelIndex}, gold ${saved.gold} -> ${resumed.gold}`);
  let played = { most: 0, state: resumed };
  for (let round = 0; round < 6 && played.state.gold <= resumed.gold; round++) {
    const more = await tapPitch(page, 5, 250);
    played = { most: Math.max(played.most, more.most), state: more.state };
  }
  check(played.most > 0 && played.state.gold > resumed.gold, 'offline, balls fly and gold rises',
        `up to ${played.most} in flight, gold ${resumed.gold} -> ${played.state.gold}`);
  await page.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
}

/// The shipped page's first start in a fresh browser on an emulated phone link: the bytes the
/// server sent until the service worker holds the build, and when the first frame ran.
export async function measureFirstStart(url, server, phone, link) {
  const browser = new Browser();
  try {
    const page = await browser.newPage();
    await page.setUp(phone);
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', {
      offline: false, latency: link.latencyMs, downloadThroughput: (link.mbits * 1e6) / 8, uploadThroughput: (link.mbits * 1e6) / 8 });
    const sentBefore = server.bytesSent;
    // The loading screen as it goes: its text and its bar's share of the track.
    await page.send('Page.navigate', { url });
    const loading = [];
    for (let i = 0; i < 100; i++) {
      const seen = await page.evaluate(`(() => { const m = document.getElementById('message'), b = document.getElementById('bar');
        return document.getElementById('status').className === 'hidden' ? null :
               [m.textContent, b.offsetWidth / b.parentElement.offsetWidth]; })()`).catch(() => undefined);
      if (seen === null) break;
      if (seen) loading.push(seen);
      await sleep(100);
    }
    const state = await page.waitForGame();
    if (!state) return null;
    const firstFrameMs = await page.evaluate('Module.kcFirstFrameMs');
    const firstFrameBytes = server.bytesSent - sentBefore;
    await page.evaluate(`(async () => { for (let i = 0; i < 300 && !navigator.serviceWorker.controller; i++)
                                          await new Promise((r) => setTimeout(r, 100)); })()`);
    await sleep(500);
    return { firstFrameMs, firstFrameBytes, bytes: server.bytesSent - sentBefore, loading,
             controlled: await page.evaluate('!!navigator.serviceWorker.controller') };
  } finally {
    await browser.close();
  }
}

/// A new build published (here the page's folder again with its worker's version changed): the
/// next start with a network brings the new worker, which takes over and drops the old cache.
/// Returns the folder of the new build, for the caller to serve and remove.
export function publishNextBuild(pageDir) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kc-next-build-'));
  fs.cpSync(pageDir, dir, { recursive: true });
  const worker = path.join(dir, 'sw.js');
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const VERSION = '(\w+)'/, "const VERSION = '$1next'"));
  for (const twin of ['sw.js.br', 'sw.js.gz']) fs.rmSync(path.join(dir, twin));
  return dir;
}

export async function checkUpdate(page, check) {
  const before = await page.evaluate('caches.keys()');
  await page.send('Page.reload', {});
  const state = await page.waitForGame();
  const after = await page.evaluate(`(async () => {
    for (let i = 0; i < 100; i++) {
      const names = await caches.keys();
      if (names.length === 1 && names[0].endsWith('next') && navigator.serviceWorker.controller) return names;
      await new Promise((r) => setTimeout(r, 100));
    }
    return caches.keys();
  })()`);
  check(state !== null && before.length === 1 && after.length === 1 && after[0] === before[0] + 'next',
        'a new build replaces the cached one at the next start', `${before.join(' ')} -> ${after.join(' ')}`);
}
