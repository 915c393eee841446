// What the page's tests share: the page served on 127.0.0.1, Debian's Chromium driven by
// playwright-core, the desktop program's headless runs to compare with, and the screen read back
// through the palette.

import {execFileSync, spawn} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {inflateSync} from 'node:zlib';

import {chromium} from 'playwright-core';

export const kWidth = 640;
export const kHeight = 480;

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (scripts/test.sh sets it)`);
  return value;
}

// The built page's folder and the desktop program.
export const site = () => required('VELDRIM_SITE');
export const binary = () => required('VELDRIM_BINARY');

// Serves the page with Python's http.server on a free port of 127.0.0.1.
export async function serve(folder) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'],
                       {cwd: folder, stdio: ['ignore', 'pipe', 'pipe']});
  const port = await new Promise((resolve, reject) => {
    let seen = '';
    const timer = setTimeout(() => reject(new Error(`no server: ${seen}`)), 10000);
    server.stdout.on('data', (data) => {
      seen += data;
      const match = /port (\d+)/.exec(seen);
      if (match) {
        clearTimeout(timer);
        resolve(Number(match[1]));
      }
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}: ${seen}`)));
  });
  return {url: `http://127.0.0.1:${port}/`, close: () => server.kill()};
}

// Debian's Chromium (on PATH, or where VELDRIM_CHROMIUM says), never a download of its own.
export async function launchBrowser() {
  const executablePath = process.env.VELDRIM_CHROMIUM ||
      execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
          .toString().trim();
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                // Sound only after a gesture, as people's browsers have it.
                '--autoplay-policy=user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const userDataDir = mkdtempSync(join(tmpdir(), 'veldrim-chromium-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath, args, headless: true, viewport: {width: 1280, height: 1024},
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(userDataDir, {recursive: true, force: true});
    },
  };
}

// Opens the page at `query`; every console message and page error is kept in `messages`.
export async function openPage(context, url, query) {
  const page = await context.newPage();
  const messages = [];
  page.on('console', (message) => messages.push(`${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => messages.push(`pageerror: ${error.message}`));
  await page.goto(url + query);
  return {page, messages};
}

export async function waitFor(page, predicate, arg, timeout = 20000) {
  await page.waitForFunction(predicate, arg, {timeout, polling: 20});
}

// Two animation frames: whatever the program drew has been presented.
export async function afterTwoFrames(page) {
  await page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(resolve));
  }));
}

// Decodes the desktop program's screenshot: an 8-bit indexed PNG.
export function readIndexedPng(path) {
  const data = readFileSync(path);
  let at = 8;
  let width = 0;
  let height = 0;
  const palette = [];
  const compressed = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3) throw new Error('not an 8-bit indexed PNG');
    } else if (type === 'PLTE') {
      for (let i = 0; i < length; i += 3) palette.push([body[i], body[i + 1], body[i + 2]]);
    } else if (type === 'IDAT') {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(compressed));
  const pixels = new Uint8Array(width * height);
  let previous = new Uint8Array(width);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    const row = raw.subarray(y * (width + 1) + 1, (y + 1) * (width + 1));
    const line = new Uint8Array(width);
    for (let x = 0; x < width; ++x) {
      const left = x > 0 ? line[x - 1] : 0;
      const up = previous[x];
      const upLeft = x > 0 ? previous[x - 1] : 0;
      let value = row[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[x] = value & 0xFF;
    }
    pixels.set(line, y * width);
    previous = line;
  }
  return {width, height, palette, pixels};
}

// A headless run of the desktop program: its final screen and its state text.
export function headlessRun(options) {
  const folder = mkdtempSync(join(tmpdir(), 'veldrim-headless-'));
  try {
    const shot = join(folder, 'shot.png');
    const state = join(folder, 'state');
    execFileSync(binary(), ['--headless', ...options, '--screenshot', shot, '--state', state],
                 {stdio: ['ignore', 'ignore', 'inherit']});
    return {screen: readIndexedPng(shot), state: readFileSync(state, 'utf8')};
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}

// The canvas's pixels as colour numbers, through the palette; -1 for a colour not in it.
export async function canvasColours(page, palette) {
  const numbers = await page.evaluate((palette) => {
    // Read from a copy, so that the page's own canvas is never read back.
    const canvas = document.getElementById('screen');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const context = copy.getContext('2d', {willReadFrequently: true});
    context.drawImage(canvas, 0, 0);
    const {data} = context.getImageData(0, 0, copy.width, copy.height);
    const index = new Map(palette.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i]));
    let text = '';
    for (let i = 0; i < data.length; i += 4) {
      const colour = index.get((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      text += colour === undefined ? 'x' : colour.toString(16);
    }
    return text;
  }, palette);
  return Uint8Array.from(numbers, (c) => (c === 'x' ? 255 : parseInt(c, 16)));
}

// The pixels of text cells (row and columns counted from 1, as the program counts them).
export function cells(pixels, row, firstColumn, lastColumn) {
  const values = [];
  for (let y = (row - 1) * 16; y < row * 16; ++y) {
    for (let x = (firstColumn - 1) * 8; x < lastColumn * 8; ++x) values.push(pixels[y * kWidth + x]);
  }
  return values;
}
