// The page's figures: the time from loading it to its first picture, its turns a second at
// speed=max beside the desktop program's headless run, and what it costs to download.
// Run by bench/web_bench.sh, which builds the page and sets VELDRIM_SITE and VELDRIM_BINARY.

import {execFileSync} from 'node:child_process';
import {readdirSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

import {binary, launchBrowser, openPage, serve, site, waitFor} from './support.mjs';

const kMeasureMs = 5000;

const server = await serve(site());
const browser = await launchBrowser();
try {
  // Load to first frame, over a few fresh loads.
  const firstFrames = [];
  for (let i = 0; i < 5; ++i) {
    const {page} = await openPage(browser.context, server.url, '?clock=00:00:00.00');
    await waitFor(page, () => veldrimTest.firstFrameMs() !== null);
    firstFrames.push(await page.evaluate(() => veldrimTest.firstFrameMs()));
    await page.close();
  }
  firstFrames.sort((a, b) => a - b);
  console.log(`load to first frame: median ${firstFrames[2].toFixed(0)} ms ` +
              `(of ${firstFrames.map((ms) => ms.toFixed(0)).join(', ')})`);

  // Turns a second unpaced, once warm.
  const {page} = await openPage(browser.context, server.url, '?clock=00:00:00.00&speed=max');
  await waitFor(page, () => veldrimTest.turns() > 0);
  await page.waitForTimeout(1000);
  const sample = () => page.evaluate(() => ({
    ms: performance.now(), turns: veldrimTest.turns(), waited: veldrimTest.speakerWaitMs(),
  }));
  const from = await sample();
  await page.waitForTimeout(kMeasureMs);
  const to = await sample();
  const seconds = (to.ms - from.ms) / 1000;
  const turns = to.turns - from.turns;
  const working = seconds - (to.waited - from.waited) / 1000;
  console.log(`page, speed=max: ${(turns / seconds).toFixed(0)} turns/s, of which the program ` +
              `waited ${((1 - working / seconds) * 100).toFixed(0)}% for the speaker's clicks: ` +
              `${(turns / working).toFixed(0)} turns per second of work`);
  await page.close();

  // The desktop program, headless and unpaced (its speaker's time is virtual: no waits).
  const nativeTurns = 3000000;
  const started = process.hrtime.bigint();
  execFileSync(binary(), ['--headless', '--clock', '00:00:00.00', '--turns', `${nativeTurns}`],
               {stdio: ['ignore', 'ignore', 'inherit']});
  const nativeSeconds = Number(process.hrtime.bigint() - started) / 1e9;
  console.log(`desktop, headless: ${(nativeTurns / nativeSeconds).toFixed(0)} turns/s`);

  // Download size.
  let bytes = 0;
  let compressed = 0;
  for (const name of readdirSync(site())) {
    const data = readFileSync(join(site(), name));
    bytes += data.length;
    compressed += gzipSync(data, {level: 9}).length;
  }
  console.log(`download: ${(bytes / 1024).toFixed(0)} KiB, ${(compressed / 1024).toFixed(0)} KiB ` +
              'compressed (gzip -9)');
} finally {
  await browser.close();
  server.close();
}
