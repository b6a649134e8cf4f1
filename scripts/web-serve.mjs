// Serves the built page (`make web-serve`): each file as its precompressed .br or .gz twin when
// the browser accepts that encoding, with its type, and cache headers that let browsers keep the
// module's versioned files (addresses with ?v=) for good while the page, its manifest and the
// service worker are checked again on every start. Listens on 127.0.0.1 unless told otherwise.
//
// Usage: node scripts/web-serve.mjs [--host HOST] [--port PORT] [DIR]   (DIR default build-web)

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
  '.json': 'application/json', '.png': 'image/png',
};
const kForever = 'public, max-age=31536000, immutable';

// The encodings the request accepts, from its Accept-Encoding (q=0 refuses one).
function accepted(request) {
  const wanted = new Set();
  for (const item of (request.headers['accept-encoding'] || '').split(',')) {
    const [name, ...params] = item.trim().toLowerCase().split(';');
    if (!params.some((p) => /^\s*q=0(\.0*)?\s*$/.test(p))) wanted.add(name);
  }
  return wanted;
}

/// An HTTP server of the files under `root`. `server.bytesSent` counts the response bytes sent.
export function createPageServer(root) {
  root = path.resolve(root);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let name = decodeURIComponent(url.pathname).replace(/^\/+/, '');
    if (name === '') name = 'kickchain.html';
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile() ||
        !['GET', 'HEAD'].includes(request.method)) {
      response.writeHead(request.method === 'GET' || request.method === 'HEAD' ? 404 : 405).end();
      return;
    }
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', Vary: 'Accept-Encoding',
                      'Cache-Control': url.searchParams.has('v') ? kForever : 'no-cache' };
    let body = file;
    const wanted = accepted(request);
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']])
      if (wanted.has(encoding) && fs.existsSync(file + suffix)) {
        body = file + suffix;
        headers['Content-Encoding'] = encoding;
        break;
      }
    const stat = fs.statSync(body);
    headers['Content-Length'] = stat.size;
    headers.ETag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    if (request.headers['if-none-match'] === headers.ETag) {
      response.writeHead(304, { ETag: headers.ETag, 'Cache-Control': headers['Cache-Control'], Vary: headers.Vary }).end();
      return;
    }
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    const stream = fs.createReadStream(body);
    stream.on('data', (bytes) => { server.bytesSent += bytes.length; });
    stream.pipe(response);
  });
  server.bytesSent = 0;
  return server;
}

function main(args) {
  let host = '127.0.0.1', port = 8080, dir = 'build-web';
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--host') host = args[++i];
    else if (args[i] === '--port') port = Number(args[++i]);
    else if (args[i].startsWith('-')) throw new Error(`web-serve: unknown option ${args[i]}`);
    else dir = args[i];
  }
  if (!fs.existsSync(path.join(dir, 'kickchain.html'))) throw new Error(`web-serve: no kickchain.html in ${dir}: run make web`);
  if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error(`web-serve: port ${port} is not a port number`);
  createPageServer(dir).listen(port, host, () => {
    const where = host === '0.0.0.0' ? '<this machine\'s address>' : host;
    console.log(`web-serve: ${path.resolve(dir)} on ${where}, port ${port} (open that address and port in a browser)`);
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    main(process.argv.slice(2));
  } catch (error) {
    console.error(error.message);
    process.exit(2);
  }
}
