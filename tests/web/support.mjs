// What the page's tests share: the page served on 127.0.0.1, two browser engines (Debian's
// Chromium driven by playwright-core, Debian's Firefox ESR driven by puppeteer-core over WebDriver
// BiDi) behind one small interface, the desktop program's headless runs to compare with, and the
// screen read back through the palette.

import {execFileSync, spawn} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {inflateSync} from 'node:zlib';

import {chromium} from 'playwright-core';
import puppeteer from 'puppeteer-core';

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

// Serves the page with Python's http.server on a free port of 127.0.0.1. `served` lists the
// requests it has answered, each {path, status}.
export async function serve(folder) {
  const served = [];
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
    // Its log of every request goes to standard error, which must be read, or the server stops
    // once the pipe is full; the last of it is kept for a server that ends.
    let log = '';
    let partial = '';
    server.stderr.on('data', (data) => {
      log = (log + data).slice(-2000);
      const lines = (partial + data).split('\n');
      partial = lines.pop();
      for (const line of lines) {
        const match = /"GET (\S+) HTTP\/[\d.]+" (\d+)/.exec(line);
        if (match) served.push({path: match[1], status: Number(match[2])});
      }
    });
    server.on('exit', (code) => reject(new Error(`the server ended with ${code}: ${seen}${log}`)));
  });
  return {url: `http://127.0.0.1:${port}/`, pid: server.pid, served, close: () => server.kill()};
}

// A virtual X server of the caller's own, on a free display: where headless Firefox finds the
// OpenGL (Mesa's, on the processor) that its WebGL needs.
export async function startXvfb() {
  // -noreset: a client that connects while the server resets (after its last client left) is dropped.
  const args = ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp', '-noreset'];
  const server = spawn('Xvfb', args,
                       {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
  const display = await new Promise((resolve, reject) => {
    let seen = '';
    let errors = '';
    server.stderr.on('data', (data) => {
      errors = (errors + data).slice(-2000);
    });
    server.stdio[3].on('data', (data) => {
      seen += data;
      if (seen.includes('\n')) resolve(`:${seen.trim()}`);
    });
    server.on('exit', (code) => reject(new Error(`Xvfb ended with ${code}: ${errors}`)));
  });
  return {display, close: () => server.kill()};
}

// A program on PATH (or where the variable says), never a download of a test tool's own.
function findProgram(variable, names) {
  if (process.env[variable]) return process.env[variable];
  return execFileSync('sh', ['-c', names.map((name) => `command -v ${name}`).join(' || ')])
      .toString().trim();
}

// One page in a browser, whichever engine: what the tests ask of it.
class Tab {
  constructor(page, messages) {
    this.page = page;
    this.messages = messages;
  }
  phase() {
    return this.evaluate(() => veldrimTest.phase());
  }
  state() {
    return this.evaluate(() => veldrimState());
  }
  async waitForTurns(turns) {
    await this.waitFor((turns) => window.veldrimTest?.turns() >= turns, turns);
  }
  // Waits for the phase, and for what the program drew then to be on the canvas.
  async waitForPhase(wanted) {
    await this.waitFor((wanted) => window.veldrimTest?.phase() === wanted, wanted);
    await this.afterTwoFrames();
  }
  async afterTwoFrames() {
    await this.evaluate(() => new Promise((resolve) => {
      requestAnimationFrame(() => requestAnimationFrame(resolve));
    }));
  }
}

class PlaywrightTab extends Tab {
  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }
  async waitFor(predicate, arg, timeout = 20000) {
    await this.page.waitForFunction(predicate, arg, {timeout, polling: 20});
  }
  press(keys) {
    return this.page.keyboard.press(keys);
  }
  click(selector) {
    return this.page.click(selector);
  }
  resize(width, height) {
    return this.page.setViewportSize({width, height});
  }
  async close() {
    await this.page.context().close();
  }
}

class PuppeteerTab extends Tab {
  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }
  async waitFor(predicate, arg, timeout = 20000) {
    await this.page.waitForFunction(predicate, {timeout, polling: 20}, arg);
  }
  // Keys as playwright names them: "Control+Pause" holds Control around Pause.
  async press(keys) {
    const names = keys.length > 1 ? keys.split('+') : [keys];
    const key = names.pop();
    for (const name of names) await this.page.keyboard.down(name);
    if (key === 'NumLock') {
      // WebDriver has no NumLock key, so the page gets it as a script's key events, with the
      // modifiers held as they are.
      await this.page.evaluate((ctrlKey) => {
        for (const type of ['keydown', 'keyup']) {
          document.activeElement.dispatchEvent(new KeyboardEvent(type, {
            code: 'NumLock', key: 'NumLock', ctrlKey, bubbles: true, cancelable: true,
          }));
        }
      }, names.includes('Control'));
    } else {
      await this.page.keyboard.press(key === 'Space' ? ' ' : key);
    }
    for (const name of names.reverse()) await this.page.keyboard.up(name);
  }
  click(selector) {
    return this.page.click(selector);
  }
  resize(width, height) {
    return this.page.setViewport({width, height});
  }
  async close() {
    await this.page.close();
  }
}

function keepMessages(page, messages, typeOf) {
  page.on('console', (message) => messages.push(`${typeOf(message)}: ${message.text()}`));
  page.on('pageerror', (error) => messages.push(`pageerror: ${error.message}`));
}

export const engines = ['chromium', 'firefox'];

// Starts an engine (Firefox with the environment given), headless unless `headed`: then in the X
// server of DISPLAY, with its GPU process, as people's browsers run. open(url, {viewport, ratio,
// touch}) gives a Tab; in Chromium each tab has a browser context of its own (a profile of its own:
// its service worker, its cache).
export async function launch(engine, {env = process.env, headed = false} = {}) {
  if (engine === 'chromium') {
    const args = [...(headed ? [] : ['--headless', '--disable-gpu']), '--disable-quic',
                  '--no-first-run',
                  '--disable-background-networking', '--disable-component-update',
                  '--disable-sync',
                  // Sound only after a gesture, as people's browsers have it.
                  '--autoplay-policy=user-gesture-required'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    const executablePath = findProgram('VELDRIM_CHROMIUM', ['chromium', 'chromium-browser']);
    const browser = await chromium.launch({executablePath, args, headless: !headed, env});
    return {
      engine,
      // `init` runs in the page before its own scripts. A `persistent` tab has a profile on disk,
      // as a person's browser has, in a browser of its own; the others are private windows.
      async open(url, {viewport = {width: 1280, height: 1024}, ratio = 1, touch = false,
                       init = null, persistent = false} = {}) {
        const options = {viewport, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch};
        let context;
        let profile = null;
        if (persistent) {
          profile = mkdtempSync(join(tmpdir(), 'veldrim-chromium-'));
          context = await chromium.launchPersistentContext(profile, {
            executablePath, args, headless: true, ...options,
          });
        } else {
          context = await browser.newContext(options);
        }
        if (init) await context.addInitScript(init);
        const page = context.pages()[0] ?? await context.newPage();
        const messages = [];
        keepMessages(page, messages, (message) => message.type());
        await page.goto(url);
        const tab = new PlaywrightTab(page, messages);
        if (profile) {
          tab.close = async () => {
            await context.close();
            rmSync(profile, {recursive: true, force: true});
          };
        }
        return tab;
      },
      close: () => browser.close(),
    };
  }
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: findProgram('VELDRIM_FIREFOX', ['firefox-esr', 'firefox']),
    headless: !headed, env,
  });
  return {
    engine,
    pid: browser.process().pid,
    async open(url, {viewport = {width: 1280, height: 1024}, ratio = 1, init = null} = {}) {
      const page = await browser.newPage();
      const messages = [];
      keepMessages(page, messages, (message) => message.type());
      if (init) await page.evaluateOnNewDocument(init);
      await page.setViewport({...viewport, deviceScaleFactor: ratio});
      await page.goto(url);
      return new PuppeteerTab(page, messages);
    },
    close: () => browser.close(),
  };
}

// Decodes a PNG: the desktop program's screenshot (8-bit indexed) or a browser's (8-bit RGB or
// RGBA). Gives the palette and colour numbers of an indexed one, the RGB bytes of any.
export function readPng(data) {
  let at = 8;
  let width = 0;
  let height = 0;
  let type = 0;
  const palette = [];
  const compressed = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const chunk = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (chunk === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || ![2, 3, 6].includes(type) || body[12] !== 0) {
        throw new Error('not an 8-bit PNG without interlace');
      }
    } else if (chunk === 'PLTE') {
      for (let i = 0; i < length; i += 3) palette.push([body[i], body[i + 1], body[i + 2]]);
    } else if (chunk === 'IDAT') {
      compressed.push(body);
    }
    at += 12 + length;
  }
  const channels = type === 3 ? 1 : type === 2 ? 3 : 4;
  const stride = width * channels;
  const raw = inflateSync(Buffer.concat(compressed));
  const bytes = new Uint8Array(stride * height);
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const row = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const line = new Uint8Array(stride);
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? line[x - channels] : 0;
      const up = previous[x];
      const upLeft = x >= channels ? previous[x - channels] : 0;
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
    bytes.set(line, y * stride);
    previous = line;
  }
  if (type === 3) return {width, height, palette, pixels: bytes};
  const rgb = new Uint8Array(width * height * 3);
  for (let i = 0; i < width * height; ++i) rgb.set(bytes.subarray(i * channels, i * channels + 3), i * 3);
  return {width, height, rgb};
}

// A headless run of the desktop program: its final screen and its state text.
export function headlessRun(options) {
  const folder = mkdtempSync(join(tmpdir(), 'veldrim-headless-'));
  try {
    const shot = join(folder, 'shot.png');
    const state = join(folder, 'state');
    execFileSync(binary(), ['--headless', ...options, '--screenshot', shot, '--state', state],
                 {stdio: ['ignore', 'ignore', 'inherit']});
    return {screen: readPng(readFileSync(shot)), state: readFileSync(state, 'utf8')};
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}

// The screen on the canvas, which holds it at a whole factor: each screen pixel's colour number
// through the palette (255 for a colour not in it), and how many screen pixels are not a block of
// one colour on the canvas.
export async function canvasScreen(tab, palette) {
  const {numbers, mixedBlocks, factor} = await tab.evaluate((palette) => {
    // Read from a copy, so that the page's own canvas is never read back.
    const canvas = document.getElementById('screen');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const context = copy.getContext('2d', {willReadFrequently: true});
    context.drawImage(canvas, 0, 0);
    const {data} = context.getImageData(0, 0, copy.width, copy.height);
    const factor = canvas.width / 640;
    const index = new Map(palette.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i]));
    const colourAt = (x, y) => {
      const at = 4 * (y * copy.width + x);
      return (data[at] << 16) | (data[at + 1] << 8) | data[at + 2];
    };
    let text = '';
    let mixed = 0;
    for (let y = 0; y < 480; ++y) {
      for (let x = 0; x < 640; ++x) {
        const colour = colourAt(x * factor, y * factor);
        let same = true;
        for (let dy = 0; dy < factor && same; ++dy) {
          for (let dx = 0; dx < factor; ++dx) {
            if (colourAt(x * factor + dx, y * factor + dy) !== colour) {
              same = false;
              break;
            }
          }
        }
        mixed += same ? 0 : 1;
        const number = index.get(colour);
        text += number === undefined ? 'x' : number.toString(16);
      }
    }
    return {numbers: text, mixedBlocks: mixed, factor};
  }, palette);
  return {
    pixels: Uint8Array.from(numbers, (c) => (c === 'x' ? 255 : parseInt(c, 16))),
    mixedBlocks,
    factor,
  };
}

// How many screen pixels differ between two screens.
export function differing(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; ++i) count += a[i] !== b[i];
  return count;
}

// The pixels of text cells (row and columns counted from 1, as the program counts them).
export function cells(pixels, row, firstColumn, lastColumn) {
  const values = [];
  for (let y = (row - 1) * 16; y < row * 16; ++y) {
    for (let x = (firstColumn - 1) * 8; x < lastColumn * 8; ++x) values.push(pixels[y * kWidth + x]);
  }
  return values;
}
