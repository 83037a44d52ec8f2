// Reads the PNG files the tests meet (8-bit RGB or RGBA, not interlaced:
// Chromium's screenshots and the game's own) into RGBA pixels.
import { inflateSync } from 'node:zlib';

export function decodePng(buffer) {
  if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8], colour = body[9], interlace = body[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6))
        throw new Error(`PNG kind not read here: depth ${depth}, colour ${colour}, interlace ${interlace}`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? rows[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      rows[y * stride + x] = value & 0xff;
    }
  }
  const pixels = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    for (let c = 0; c < 3; ++c) pixels[i * 4 + c] = rows[i * channels + c];
    pixels[i * 4 + 3] = channels === 4 ? rows[i * channels + 3] : 255;
  }
  return { width, height, pixels };
}

// The mean colour of each cell of a columns x rows grid laid over the image.
export function cellColours(image, columns, rows) {
  const cells = [];
  for (let row = 0; row < rows; ++row) {
    for (let column = 0; column < columns; ++column) {
      const x0 = Math.floor((column * image.width) / columns), x1 = Math.floor(((column + 1) * image.width) / columns);
      const y0 = Math.floor((row * image.height) / rows), y1 = Math.floor(((row + 1) * image.height) / rows);
      const sum = [0, 0, 0];
      for (let y = y0; y < y1; ++y)
        for (let x = x0; x < x1; ++x)
          for (let c = 0; c < 3; ++c) sum[c] += image.pixels[(y * image.width + x) * 4 + c];
      const count = (x1 - x0) * (y1 - y0);
      cells.push(sum.map((s) => s / count));
    }
  }
  return cells;
}

// How far two images are apart by regions: the share of grid cells whose
// mean colours differ by more than `tolerance` (the largest channel gap).
export function differingShare(a, b, columns = 12, rows = 20, tolerance = 24) {
  const ca = cellColours(a, columns, rows), cb = cellColours(b, columns, rows);
  let differing = 0;
  for (let i = 0; i < ca.length; ++i) {
    const gap = Math.max(...ca[i].map((v, c) => Math.abs(v - cb[i][c])));
    if (gap > tolerance) ++differing;
  }
  return differing / ca.length;
}

// The part of an image inside a rectangle (pixels, rounded inwards).
export function crop(image, left, top, width, height) {
  const x0 = Math.ceil(left), y0 = Math.ceil(top);
  const w = Math.min(Math.floor(left + width), image.width) - x0;
  const h = Math.min(Math.floor(top + height), image.height) - y0;
  const pixels = Buffer.alloc(w * h * 4);
  for (let y = 0; y < h; ++y)
    image.pixels.copy(pixels, y * w * 4, ((y0 + y) * image.width + x0) * 4, ((y0 + y) * image.width + x0 + w) * 4);
  return { width: w, height: h, pixels };
}
