// Headless Chromium for the page's tests, with nothing beyond Node: a static server on the
// loopback address, the browser driven over its DevTools protocol on a pipe, and just enough PNG
// decoding to look at screenshots.

import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- a static server on 127.0.0.1 ----
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };
export function serve(root) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '');
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- Chromium over the DevTools pipe (fd 3 in, fd 4 out, messages ended by a zero byte) ----
export class Browser {
  constructor(extraFlags = []) {
    const userDir = fs.mkdtempSync(path.join(os.tmpdir(), 'kc-chromium-'));
    // No GPU here: WebGL is drawn in Chromium's GPU process by ANGLE on SwiftShader, the software
    // path Chromium supports; --disable-gpu's fallback drew the busy pitch about a third slower.
    const flags = ['--headless', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run',
                   '--disable-background-networking', '--disable-component-update', '--disable-sync',
                   `--user-data-dir=${userDir}`, '--remote-debugging-pipe', ...extraFlags];
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    this.userDir = userDir;
    this.process = spawn(findChromium(), [...flags, 'about:blank'],
                         { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    this.process.stderr.on('data', () => {});
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    let buffer = Buffer.alloc(0);
    this.process.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString());
        buffer = buffer.subarray(end + 1);
        if (message.id && this.pending.has(message.id)) {
          const { resolve, reject } = this.pending.get(message.id);
          this.pending.delete(message.id);
          if (message.error) reject(new Error(`${message.error.message} (${JSON.stringify(message.error)})`));
          else resolve(message.result);
        } else if (message.method) {
          for (const listener of this.listeners) listener(message);
        }
      }
    });
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.process.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId);
  }
  async close() {
    try { await this.send('Browser.close'); } catch { /* already gone */ }
    await new Promise((resolve) => { if (this.process.exitCode !== null) resolve(); else this.process.on('exit', resolve); });
    fs.rmSync(this.userDir, { recursive: true, force: true });
  }
}

function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('which', [name]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (scripts/setup-web.sh installs Debian\'s)');
}

export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.console = [];
    browser.listeners.push((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.consoleAPICalled')
        this.console.push(message.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      if (message.method === 'Runtime.exceptionThrown')
        this.console.push('exception: ' + (message.params.exceptionDetails.exception?.description ??
                                           message.params.exceptionDetails.text));
    });
  }
  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }
  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (result.exceptionDetails) throw new Error(`${expression}: ${result.exceptionDetails.exception?.description}`);
    return result.result.value;
  }
  /// Console lines and exceptions collected; the screen emulated as `metrics` with touch.
  async setUp(metrics) {
    await this.send('Runtime.enable');
    await this.send('Page.enable');
    await this.send('Emulation.setDeviceMetricsOverride', metrics);
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }
  async open(url) {
    await this.send('Page.navigate', { url });
    return this.waitForGame();
  }
  async reload() {
    await this.send('Page.reload', { ignoreCache: true });
    return this.waitForGame();
  }
  // Until the module runs frames: the page's state, or null after `seconds`.
  async waitForGame(seconds = 60) {
    for (let waited = 0; waited < seconds * 1000; waited += 200) {
      await sleep(200);
      const state = await this.evaluate(
        'typeof Module !== "undefined" && Module.calledRun && typeof _kc_state === "function" ? Module.kcState() : null')
        .catch(() => null);
      if (state && state.frames > 2) return state;
    }
    return null;
  }
  state() { return this.evaluate('Module.kcState()'); }
  // A finger tap at CSS pixel (x, y): down, then up a moment later, as a person taps.
  tap(x, y) { return this.tapFingers([{ x, y }]); }
  // Fingers going down together at CSS pixels `points` ({x, y}), and up again.
  async tapFingers(points) {
    const touchPoints = points.map((p, id) => ({ x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1, id }));
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
    await sleep(40);
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }
  /// Saves a PNG of the page as `file` and returns it decoded.
  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
    return { file, image: decodePng(Buffer.from(data, 'base64')) };
  }
}

// ---- just enough PNG decoding to look at screenshots (8-bit RGB or RGBA, not interlaced) ----
export function decodePng(bytes) {
  let offset = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('ascii', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG layout');
      channels = { 2: 3, 6: 4 }[body[9]];
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? pixels[(y - 1) * stride + x - channels] : 0;
      let predictor = 0;
      if (filter === 1) predictor = left;
      else if (filter === 2) predictor = up;
      else if (filter === 3) predictor = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predictor = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + x] = (value + predictor) & 0xff;
    }
  }
  return { width, height, at: (x, y) => { const i = y * stride + x * channels; return [pixels[i], pixels[i + 1], pixels[i + 2]]; } };
}

