// Packages a linked page for serving (run by the build after each link of kickchain.html):
//   - the version of the build, from the module's and the data's bytes, in the page, in the
//     addresses of its files (kickchain.js?v=VERSION, ...) and in the service worker, so a server
//     may let browsers keep them for good and a new build replaces them;
//   - the web app manifest and its icons, drawn from the game's own coin image;
//   - the service worker (sw.js, from this folder);
//   - every text and binary file also compressed as .br and .gz, for servers that send them as
//     they are (scripts/web-serve.mjs does).
//
// Usage: node app/web/package-page.mjs PAGE_DIR CONTENT_DIR

import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { drawVectorImage, encodePng } from './vector-icon.mjs';

const [pageDir, contentDir] = process.argv.slice(2);
if (!pageDir || !contentDir) {
  console.error('usage: node app/web/package-page.mjs PAGE_DIR CONTENT_DIR');
  process.exit(2);
}
const here = path.dirname(fileURLToPath(import.meta.url));
const at = (name) => path.join(pageDir, name);

// Colours of the page (shell.html) and of the icon's ground, the pitch's green.
const kPageColour = '#101014';
const kIconGround = '#2f8f3a';
const kIconImage = 'assets/images/coin.json';

const module = ['kickchain.js', 'kickchain.wasm', 'kickchain.data'];
const hash = crypto.createHash('sha256');
for (const name of module) hash.update(fs.readFileSync(at(name)));
hash.update(fs.readFileSync(at('kickchain.html')));
const version = hash.digest('hex').slice(0, 12);
const versioned = (name) => `${name}?v=${version}`;

// The page: its build record, which the loader reads.
const build = { version, files: {} };
for (const [key, name] of [['js', module[0]], ['wasm', module[1]], ['data', module[2]]])
  build.files[key] = { url: versioned(name), size: fs.statSync(at(name)).size };
const page = fs.readFileSync(at('kickchain.html'), 'utf8');
const marker = '/*kc-build*/null';
if (!page.includes(marker)) throw new Error(`${at('kickchain.html')}: no ${marker} for the build record`);
fs.writeFileSync(at('kickchain.html'), page.replace(marker, JSON.stringify(build)));

// The icons, each the coin on the pitch's green.
const imageFile = path.join(contentDir, kIconImage);
let image;
try {
  image = JSON.parse(fs.readFileSync(imageFile, 'utf8'));
} catch (error) {
  throw new Error(`${imageFile}: ${error.message}`);
}
const icons = [192, 512].map((size) => {
  const name = `icon-${size}.png`;
  const pixels = drawVectorImage(image, size, { ground: kIconGround, margin: 0.16, source: imageFile });
  fs.writeFileSync(at(name), encodePng(pixels, size, size));
  return { src: name, sizes: `${size}x${size}`, type: 'image/png', purpose: 'any maskable' };
});

const manifest = {
  name: 'kickchain', short_name: 'kickchain', description: 'Kick balls past the keeper, score gold, upgrade.',
  start_url: 'kickchain.html', scope: './', display: 'fullscreen', orientation: 'any',
  theme_color: kPageColour, background_color: kPageColour, icons,
};
fs.writeFileSync(at('manifest.webmanifest'), JSON.stringify(manifest, null, 1) + '\n');

const cached = ['kickchain.html', ...module.map(versioned), 'manifest.webmanifest', ...icons.map((icon) => icon.src)];
const worker = fs.readFileSync(path.join(here, 'sw.js'), 'utf8')
  .replace('@KC_VERSION@', version).replace('@KC_FILES@', JSON.stringify(cached));
fs.writeFileSync(at('sw.js'), worker);

// Precompressed beside each file (PNG is compressed already).
for (const name of ['kickchain.html', ...module, 'sw.js', 'manifest.webmanifest']) {
  execFileSync('brotli', ['--force', '--best', '--output=' + at(name + '.br'), at(name)]);
  execFileSync('gzip', ['--force', '--best', '--no-name', '--keep', at(name)]);
}
console.log(`package-page: ${pageDir} version ${version}`);
