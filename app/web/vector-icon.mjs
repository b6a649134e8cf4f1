// Draws one of the game's vector images (content/assets/images/*.json: rectangles, rounded or
// not, ellipses, rings and convex polygons in the image's unit square, y up, later pieces on
// top) into RGBA pixels, and writes PNG files, for the page's icons at build time. The pieces
// mean what platform/ui/VectorImage.h says; edges are smoothed by 4 x 4 samples a pixel.

import zlib from 'node:zlib';

function parseColour(text, where) {
  const m = /^#([0-9a-f]{6})([0-9a-f]{2})?$/i.exec(text || '');
  if (!m) throw new Error(`${where}: "${text}" is not a colour (#rrggbb or #rrggbbaa)`);
  const v = parseInt(m[1], 16);
  return [(v >> 16) & 255, (v >> 8) & 255, v & 255, m[2] ? parseInt(m[2], 16) / 255 : 1];
}

// Whether the unit-square point (x, y) lies in `piece`.
function inside(piece, x, y) {
  const [cx, cy] = piece.center || [0.5, 0.5], [w, h] = piece.size || [1, 1];
  const turn = -((piece.rotation || 0) * Math.PI) / 180;
  const dx = x - cx, dy = y - cy;
  const lx = dx * Math.cos(turn) - dy * Math.sin(turn), ly = dx * Math.sin(turn) + dy * Math.cos(turn);
  const hx = w / 2, hy = h / 2;
  const inEllipse = (ax, ay) => ax > 0 && ay > 0 && (lx / ax) ** 2 + (ly / ay) ** 2 <= 1;
  switch (piece.kind) {
    case 'Rect': {
      if (Math.abs(lx) > hx || Math.abs(ly) > hy) return false;
      const [rx0, ry0] = piece.cornerRadius || [0, 0];
      const rx = Math.min(Math.max(rx0, 0), hx), ry = Math.min(Math.max(ry0, 0), hy);
      const ox = Math.abs(lx) - (hx - rx), oy = Math.abs(ly) - (hy - ry);
      return !(rx > 0 && ry > 0 && ox > 0 && oy > 0) || (ox / rx) ** 2 + (oy / ry) ** 2 <= 1;
    }
    case 'Ellipse':
      return inEllipse(hx, hy);
    case 'Ring': {
      const band = Math.min(piece.thickness ?? 0.1, hx, hy);
      return band > 0 && inEllipse(hx, hy) && !inEllipse(hx - band, hy - band);
    }
    case 'Polygon': {
      const points = piece.points || [];
      let crossings = 0;
      for (let i = 0, j = points.length - 1; i < points.length; j = i++) {
        const [xi, yi] = [points[i][0] * w, points[i][1] * h], [xj, yj] = [points[j][0] * w, points[j][1] * h];
        if ((yi > ly) !== (yj > ly) && lx < ((xj - xi) * (ly - yi)) / (yj - yi) + xi) crossings++;
      }
      return points.length >= 3 && crossings % 2 === 1;
    }
  }
  return false;
}

/// The image drawn on a `size` x `size` square of colour `ground`, inset by `margin` (a share of
/// the side) all round: RGBA bytes, rows from the top.
export function drawVectorImage(image, size, { ground, margin = 0, source = 'image' }) {
  if (image.type !== 'VectorImage' || !Array.isArray(image.shapes))
    throw new Error(`${source}: not a VectorImage with "shapes"`);
  const kinds = ['Rect', 'Ellipse', 'Ring', 'Polygon'];
  const pieces = image.shapes.map((piece, i) => {
    if (!kinds.includes(piece.kind)) throw new Error(`${source}: shapes[${i}]: unknown kind "${piece.kind}"`);
    return { ...piece, rgba: parseColour(piece.color || '#ffffff', `${source}: shapes[${i}].color`) };
  });
  const [gr, gg, gb] = parseColour(ground, 'icon ground');
  const out = Buffer.alloc(size * size * 4);
  const samples = 4, inner = size * (1 - 2 * margin);
  for (let py = 0; py < size; py++)
    for (let px = 0; px < size; px++) {
      let r = 0, g = 0, b = 0;
      for (let sy = 0; sy < samples; sy++)
        for (let sx = 0; sx < samples; sx++) {
          const x = (px + (sx + 0.5) / samples - size * margin) / inner;
          const y = 1 - (py + (sy + 0.5) / samples - size * margin) / inner;
          let c = [gr, gg, gb];
          for (const piece of pieces)
            if (inside(piece, x, y)) {
              const a = piece.rgba[3];
              c = [0, 1, 2].map((k) => c[k] * (1 - a) + piece.rgba[k] * a);
            }
          r += c[0]; g += c[1]; b += c[2];
        }
      const n = samples * samples, o = (py * size + px) * 4;
      out[o] = Math.round(r / n); out[o + 1] = Math.round(g / n); out[o + 2] = Math.round(b / n); out[o + 3] = 255;
    }
  return out;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, body) {
  const head = Buffer.alloc(8), tail = Buffer.alloc(4);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'ascii');
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, tail]);
}

/// PNG bytes of RGBA `pixels`, `width` x `height`, rows from the top.
export function encodePng(pixels, width, height) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8-bit RGBA, not interlaced
  const rows = Buffer.alloc(height * (width * 4 + 1));
  for (let y = 0; y < height; y++) pixels.copy(rows, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}
