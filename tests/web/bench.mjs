// The page's figures in both engines. In an X server (DISPLAY set, as bench/web_bench.sh starts
// one) first the whole browser's share of a core beside the desktop window's; then, unless
// VELDRIM_BENCH_WHOLE_ONLY is set, headless: the time from loading it to its first picture, what it
// costs a processor at the nominal speed with and without sound and on each screen where the
// program waits, its turns a second at speed=max with sound off and on beside the desktop
// program's headless run, and what it costs to download.
// Run by bench/web_bench.sh, which builds the page and sets VELDRIM_SITE and VELDRIM_BINARY.
//
// Chromium's figure is its own task metrics (the DevTools protocol's Performance.getMetrics,
// TaskDuration: the time the page's main thread was busy); Firefox's is the processor time of the
// page's content process, every thread of it, from /proc.

import {execFileSync, spawn} from 'node:child_process';
import {existsSync, mkdtempSync, readdirSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

import {binary, engines, launch, serve, site} from './support.mjs';

const kMeasureMs = Number(process.env.VELDRIM_BENCH_MS || 5000);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const kTicks = Number(execFileSync('getconf', ['CLK_TCK']).toString());

// Every process now: its parent, its processor time in seconds, and its command line.
function processes() {
  const table = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'latin1');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      table.set(Number(name), {
        parent: Number(fields[1]),
        seconds: (Number(fields[11]) + Number(fields[12])) / kTicks,
        command: readFileSync(`/proc/${name}/cmdline`, 'latin1'),
      });
    } catch {
      // A process that ended meanwhile.
    }
  }
  return table;
}

// Whether `pid` is `root` or under it, and not under any of `except`.
function isUnder(table, pid, root, except = []) {
  for (let at = pid; at > 1; at = table.get(at)?.parent ?? 0) {
    if (except.includes(at)) return false;
    if (at === root) return true;
  }
  return false;
}

// The processor time, in seconds, of each Firefox content process under `root`.
function firefoxContentSeconds(root) {
  const table = processes();
  const seconds = new Map();
  for (const [pid, {seconds: worked, command}] of table) {
    if (isUnder(table, pid, root) && command.includes('-isForBrowser')) seconds.set(pid, worked);
  }
  return seconds;
}

// Firefox runs pages in several content processes, and starts spare ones as tabs come and go. The
// page's own is the one that worked most since `before`, a snapshot taken as the page opened.
function firefoxPageProcess(tab, before) {
  const now = firefoxContentSeconds(tab.page.browser().process().pid);
  let page = null;
  let most = -1;
  for (const [pid, seconds] of now) {
    const worked = seconds - (before.get(pid) ?? 0);
    if (worked > most) {
      most = worked;
      page = pid;
    }
  }
  return page;
}

// A meter of the page's processor time, in seconds. In Firefox, `before` is the snapshot taken as
// the page opened, which finds the page's own process.
async function meter(browser, tab, before) {
  if (browser.engine === 'chromium') {
    const cdp = await tab.page.context().newCDPSession(tab.page);
    await cdp.send('Performance.enable');
    return async () => {
      const {metrics} = await cdp.send('Performance.getMetrics');
      return metrics.find((metric) => metric.name === 'TaskDuration').value;
    };
  }
  const root = tab.page.browser().process().pid;
  const page = firefoxPageProcess(tab, before);
  return async () => firefoxContentSeconds(root).get(page) ?? 0;
}

// The share of one processor the page takes over a stretch.
async function share(browser, tab, before) {
  const seconds = await meter(browser, tab, before);
  const from = await seconds();
  const start = performance.now();
  await sleep(kMeasureMs);
  return (await seconds() - from) / ((performance.now() - start) / 1000);
}

const percent = (value) => `${(100 * value).toFixed(1)}%`;

// Sound starts with a gesture: a click on the picture, which is no keystroke.
async function startSound(tab) {
  await tab.waitForTurns(10);
  await tab.click('#screen');
  await tab.waitFor(() => veldrimTest.sound().state === 'running', undefined, 10000);
}

// A sound server of the bench's own with a null sink, so that headless Firefox has a sound device
// (headless Chromium has one of its own).
async function soundServer() {
  const folder = mkdtempSync(join(tmpdir(), 'veldrim-pulse-'));
  const socket = join(folder, 'socket');
  const server = spawn('pulseaudio', [
    '-n', '--daemonize=no', '--use-pid-file=no', '--exit-idle-time=-1',
    '-L', 'module-null-sink sink_name=out', '-L', `module-native-protocol-unix socket=${socket}`,
  ], {env: {...process.env, HOME: folder, XDG_RUNTIME_DIR: folder}, stdio: 'ignore'});
  for (let i = 0; i < 100 && !existsSync(socket); ++i) await sleep(50);
  return {
    pid: server.pid,
    env: {...process.env, PULSE_SERVER: `unix:${socket}`},
    close: () => {
      server.kill();
      rmSync(folder, {recursive: true, force: true});
    },
  };
}

async function benchEngine(engine, server) {
  const sound = engine === 'firefox' ? await soundServer() : null;
  const browser = await launch(engine, {env: sound?.env});
  // Each tab with a snapshot of the content processes as it opened (for Firefox).
  const open = async (query) => {
    const before = engine === 'firefox' ? firefoxContentSeconds(browser.pid) : null;
    const tab = await browser.open(server.url + query, {viewport: {width: 1280, height: 1024}});
    tab.before = before;
    return tab;
  };
  console.log(`== ${engine}`);
  try {
    // Load to first frame, over a few fresh loads.
    const firstFrames = [];
    for (let i = 0; i < 5; ++i) {
      const tab = await open('?clock=00:00:00.00');
      await tab.waitFor(() => veldrimTest.firstFrameMs() !== null);
      firstFrames.push(await tab.evaluate(() => veldrimTest.firstFrameMs()));
      await tab.close();
    }
    firstFrames.sort((a, b) => a - b);
    console.log(`load to first frame: median ${firstFrames[2].toFixed(0)} ms ` +
                `(of ${firstFrames.map((ms) => ms.toFixed(0)).join(', ')})`);

    // The nominal speed, without sound and with.
    for (const sound of [false, true]) {
      const tab = await open('?clock=00:00:00.00');
      if (sound) await startSound(tab);
      await tab.waitForTurns(2000);
      console.log(`nominal speed (2000 turns/s), sound ${sound ? 'on' : 'off'}: ` +
                  `${percent(await share(browser, tab, tab.before))} of a core`);
      await tab.close();
    }

    // The screens where the program waits, with the sound started first where it can be.
    const idle = [
      ['the farewell', '?clock=00:00:00.00&keys=3000:space', 'waiting'],
      ['paused', '?clock=00:00:00.00&keys=3000:ctrl%2Bnumlock', 'paused'],
      ['the end', '?clock=00:00:00.00&keys=3000:space,3000:x', 'ended'],
      ['an address that asks for no run', '?clock=25:00:00.00', 'ended'],
    ];
    for (const [what, query, phase] of idle) {
      const tab = await open(query);
      if (!query.includes('25:')) await startSound(tab);
      await tab.waitForPhase(phase);
      await sleep(500);
      console.log(`idle, ${what}: ${percent(await share(browser, tab, tab.before))} of a core`);
      await tab.close();
    }

    // Turns a second unpaced, once warm, without sound and with.
    for (const sound of [false, true]) {
      const tab = await open('?clock=00:00:00.00&speed=max');
      if (sound) await startSound(tab);
      await tab.waitForTurns(1);
      await sleep(1000);
      const sample = () => tab.evaluate(() => ({
        ms: performance.now(), turns: veldrimTest.turns(), waited: veldrimTest.speakerWaitMs(),
      }));
      const from = await sample();
      await sleep(kMeasureMs);
      const to = await sample();
      const seconds = (to.ms - from.ms) / 1000;
      const turns = to.turns - from.turns;
      const working = seconds - (to.waited - from.waited) / 1000;
      console.log(`speed=max, sound ${sound ? 'on' : 'off'}: ${(turns / seconds).toFixed(0)} ` +
                  `turns/s, of which the program waited ${percent(1 - working / seconds)} for ` +
                  `the speaker's clicks: ${(turns / working).toFixed(0)} turns per second of work`);
      await tab.close();
    }
  } finally {
    await browser.close();
    sound?.close();
  }
}

// The processor time, in seconds, of `root` and every process under it but those under `except`.
function treeSeconds(root, except = []) {
  const table = processes();
  let total = 0;
  for (const [pid, {seconds}] of table) if (isUnder(table, pid, root, except)) total += seconds;
  return total;
}

// The share of a core that a tree of processes takes over kMeasureMs, after a second to settle.
async function treeShare(root, except) {
  await sleep(1000);
  const from = treeSeconds(root, except);
  const start = performance.now();
  await sleep(kMeasureMs);
  return (treeSeconds(root, except) - from) / ((performance.now() - start) / 1000);
}

// The whole browser (every process of it: the browser's, the page's, the GPU's) beside the
// desktop program's window, in the same X server at the same picture size, 1280x960, at the
// nominal speed and without sound. The browser's picture there is held at its own size and
// enlarged twice, nearest pixel, as the window's is.
async function wholeBrowser(server) {
  const window = spawn(binary(), ['--clock', '00:00:00.00', '--scale', '2', '--mute'],
                       {stdio: 'ignore'});
  try {
    console.log(`desktop window at 1280x960: ${percent(await treeShare(window.pid))} of a core`);
  } finally {
    window.kill();
  }
  for (const engine of process.argv.length > 2 ? process.argv.slice(2) : engines) {
    const sound = engine === 'firefox' ? await soundServer() : null;
    const browser = await launch(engine, {env: sound?.env ?? process.env, headed: true});
    try {
      // The controls take a row below the picture's area, which is then 1280 wide and higher.
      const tab = await browser.open(`${server.url}?clock=00:00:00.00`,
                                     {viewport: {width: 1280, height: 1100}});
      // Past the first seconds, where the browser compiles the program again in the background
      // (on a busy machine for several seconds).
      await tab.waitForTurns(20000);
      const shown = await tab.evaluate(() => {
        const {width, height} = document.getElementById('screen').getBoundingClientRect();
        return `${width}x${height}, drawn by ${veldrimTest.drawing()}`;
      });
      const cost = await treeShare(process.pid, [server.pid, window.pid, sound?.pid ?? -1]);
      console.log(`${engine}, the whole browser, picture ${shown}: ${percent(cost)} of a core`);
      await tab.close();
    } finally {
      await browser.close();
      sound?.close();
    }
  }
}

const server = await serve(site());
try {
  if (process.env.DISPLAY) await wholeBrowser(server);
  if (!process.env.VELDRIM_BENCH_WHOLE_ONLY) {
    for (const engine of process.argv.length > 2 ? process.argv.slice(2) : engines) {
      await benchEngine(engine, server);
    }
  }
} finally {
  server.close();
}
if (process.env.VELDRIM_BENCH_WHOLE_ONLY) process.exit(0);

// The desktop program, headless and unpaced (its speaker's time is virtual: no waits).
const nativeTurns = 3000000;
const started = process.hrtime.bigint();
execFileSync(binary(), ['--headless', '--clock', '00:00:00.00', '--turns', `${nativeTurns}`],
             {stdio: ['ignore', 'ignore', 'inherit']});
const nativeSeconds = Number(process.hrtime.bigint() - started) / 1e9;
console.log(`desktop, headless: ${(nativeTurns / nativeSeconds).toFixed(0)} turns/s`);

// Download size: every file of the page, as the service worker fetches them all.
let bytes = 0;
let compressed = 0;
for (const name of readdirSync(site())) {
  const data = readFileSync(join(site(), name));
  bytes += data.length;
  compressed += gzipSync(data, {level: 9}).length;
}
console.log(`download: ${(bytes / 1024).toFixed(0)} KiB, ${(compressed / 1024).toFixed(0)} KiB ` +
            'compressed (gzip -9)');
