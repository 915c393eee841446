// The page in Chromium, on every screen: the picture as large as fits at every viewport and pixel
// ratio (exact whole pixels when asked), full screen, touch with its on-screen keys, the sound and
// its switch, nothing running while the program waits, the address's fragment and its refusals,
// offline after one visit and installable, and driven from an embedding page.

import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync} from
    'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';

import {canvasScreen, cells, differing, headlessRun, launch, readPng, serve, site} from
    './support.mjs';

const kRed = 4;
let server;
let browser;
const tabs = [];

before(async () => {
  server = await serve(site());
  browser = await launch('chromium');
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function open(query, options) {
  const tab = await browser.open(server.url + query, options);
  tabs.push(tab);
  return tab;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Where the picture and its free area are, in CSS pixels.
function geometry(tab) {
  return tab.evaluate(() => {
    const box = (id) => {
      const {left, top, width, height} = document.getElementById(id).getBoundingClientRect();
      return {left, top, width, height};
    };
    const canvas = document.getElementById('screen');
    return {picture: box('screen'), stage: box('stage'), canvasWidth: canvas.width,
            canvasHeight: canvas.height, ratio: devicePixelRatio, width: innerWidth,
            height: innerHeight};
  });
}

describe('the picture on every screen', () => {
  const keys = '400:space';
  let reference;
  before(() => {
    reference = headlessRun(['--clock', '00:00:00.00', '--keys', keys]);
  });

  const viewports = [
    {width: 1920, height: 969},
    {width: 1366, height: 657},
    {width: 1280, height: 800},
    {width: 800, height: 600},
    {width: 500, height: 400},
    {width: 390, height: 844, ratio: 3, touch: true},
    {width: 844, height: 390, ratio: 3, touch: true},
    {width: 1280, height: 800, ratio: 1.25},
    {width: 1280, height: 800, ratio: 1.5},
    {width: 320, height: 240, small: true},
  ];
  for (const {width, height, ratio = 1, touch = false, small = false} of viewports) {
    test(`${width}x${height} at ratio ${ratio}${touch ? ' with touch' : ''}`, async () => {
      const options = {viewport: {width, height}, ratio, touch};
      const sharp = await open(`?clock=00:00:00.00&keys=${keys}`, options);
      await sharp.waitForPhase('waiting');
      let g = await geometry(sharp);
      const within = (inner, outer) => inner.left >= outer.left - 0.5 &&
          inner.top >= outer.top - 0.5 && inner.left + inner.width <= outer.left + outer.width + 0.5 &&
          inner.top + inner.height <= outer.top + outer.height + 0.5;
      // The whole picture, in its area and in the viewport, as large as the area's 4:3 allows.
      assert.ok(within(g.picture, g.stage), JSON.stringify(g));
      assert.ok(within(g.picture, {left: 0, top: 0, width, height}), JSON.stringify(g));
      const fits = Math.min(g.stage.width, (g.stage.height * 4) / 3);
      assert.ok(Math.abs(g.picture.width - fits) <= 2, `${g.picture.width} of ${fits}`);
      assert.ok(Math.abs(g.picture.height - (g.picture.width * 3) / 4) <= 2);
      // The controls leave the picture most of the viewport.
      if (!small) {
        const largest = Math.min(width, (height * 4) / 3);
        assert.ok(g.picture.width >= 0.84 * largest, `${g.picture.width} of ${largest}`);
      }
      await sharp.close();

      // Whole factors only: each screen pixel a square of whole device pixels of its colour.
      const whole = await open(`?clock=00:00:00.00&keys=${keys}&scaling=integer`, options);
      await whole.waitForPhase('waiting');
      g = await geometry(whole);
      const factor = Math.floor(Math.min((g.stage.width * ratio) / 640,
                                         (g.stage.height * ratio) / 480));
      if (factor >= 1) {
        assert.ok(Math.abs(g.picture.width * ratio - 640 * factor) < 0.05, JSON.stringify(g));
        assert.ok(Math.abs(g.picture.height * ratio - 480 * factor) < 0.05, JSON.stringify(g));
        const left = g.picture.left * ratio;
        const top = g.picture.top * ratio;
        assert.ok(Math.abs(left - Math.round(left)) < 0.05 &&
                  Math.abs(top - Math.round(top)) < 0.05, JSON.stringify(g));
        const shown = await canvasScreen(whole, reference.screen.palette);
        assert.equal(shown.mixedBlocks, 0);
        assert.equal(differing(shown.pixels, reference.screen.pixels), 0);
        // What reaches the display: every device pixel the colour of its screen pixel.
        const shot = readPng(await whole.page.screenshot({scale: 'device'}));
        assert.equal(shot.width, Math.round(width * ratio));
        let wrong = 0;
        for (let y = 0; y < 480 * factor; ++y) {
          for (let x = 0; x < 640 * factor; ++x) {
            const colour = reference.screen.palette[
                reference.screen.pixels[Math.floor(y / factor) * 640 + Math.floor(x / factor)]];
            const at = 3 * ((Math.round(top) + y) * shot.width + Math.round(left) + x);
            wrong += shot.rgb[at] !== colour[0] || shot.rgb[at + 1] !== colour[1] ||
                shot.rgb[at + 2] !== colour[2];
          }
        }
        assert.equal(wrong, 0, `${wrong} device pixels are not their screen pixel's colour`);
      } else {
        assert.ok(within(g.picture, g.stage), JSON.stringify(g));
      }
      await whole.close();
    });
  }

  test('a change of the viewport or of the pixel ratio places the picture again', async () => {
    const tab = await open(`?clock=00:00:00.00&keys=${keys}&scaling=integer`,
                           {viewport: {width: 800, height: 600}});
    await tab.waitForPhase('waiting');
    assert.equal((await geometry(tab)).picture.width, 640);
    await tab.page.setViewportSize({width: 1600, height: 1100});
    await tab.waitFor(() => document.getElementById('screen').getBoundingClientRect().width ===
                      1280);
    // Sharp: the whole factor held on the canvas, then smoothly up to fill.
    await tab.click('#scaling');
    await tab.waitFor(() => document.getElementById('screen').width === 1280 &&
                      document.getElementById('screen').getBoundingClientRect().width > 1300);
    await tab.click('#scaling');
    const cdp = await tab.page.context().newCDPSession(tab.page);
    await cdp.send('Emulation.setDeviceMetricsOverride',
                   {width: 800, height: 600, deviceScaleFactor: 2, mobile: false});
    await tab.waitFor(() => veldrimTest.placement().ratio === 2);
    const g = await geometry(tab);
    assert.equal((await tab.evaluate(() => veldrimTest.placement())).factor, 2);
    assert.ok(Math.abs(g.picture.width * 2 - 1280) < 0.05);
    const shown = await canvasScreen(tab, reference.screen.palette);
    assert.equal(differing(shown.pixels, reference.screen.pixels), 0);
    await tab.close();
  });
});

describe('small screens and the key help', () => {
  // What shows of an element, in CSS pixels; null for one not shown.
  const rectOf = (tab, selector) => tab.evaluate((selector) => {
    const element = document.querySelector(selector);
    if (!element || element.getClientRects().length === 0) return null;
    const {left, top, right, bottom} = element.getBoundingClientRect();
    return {left, top, right, bottom};
  }, selector);
  const cases = [
    {width: 390, height: 844, ratio: 3, touch: true},
    {width: 844, height: 390, ratio: 3, touch: true},
    {width: 320, height: 568, ratio: 2, touch: true},
    {width: 320, height: 240},
    {width: 1366, height: 657},
    // 1280x800 at 200 % zoom.
    {width: 640, height: 400, ratio: 2},
  ];
  for (const {width, height, ratio = 1, touch = false} of cases) {
    test(`${width}x${height}${touch ? ' with touch' : ''}: the help fits beside the picture, ` +
         'taps are 44 px, one Pause', async () => {
      const tab = await open('?clock=00:00:00.00', {viewport: {width, height}, ratio, touch});
      await tab.waitForTurns(10);
      const tap = (selector) => (touch ? tab.page.tap(selector) : tab.click(selector));
      const isOpen = () => tab.evaluate(() => !document.getElementById('help').hidden);
      await tap('#helpbutton');
      assert.equal(await isOpen(), true);
      await tab.afterTwoFrames();
      const help = await rectOf(tab, '#help');
      assert.ok(help.left >= -0.5 && help.top >= -0.5 && help.right <= width + 0.5 &&
                help.bottom <= height + 0.5, JSON.stringify(help));
      // All of it can be read: what does not fit scrolls within it.
      assert.ok(await tab.evaluate(() => {
        const element = document.getElementById('help');
        return element.scrollHeight <= element.clientHeight + 1 ||
            getComputedStyle(element).overflowY === 'auto';
      }));
      // Where the help leaves the picture no room at all, there is no picture to cover.
      const picture = await rectOf(tab, '#screen');
      if (picture && picture.bottom - picture.top > 1) {
        const overlaps = picture.left < help.right - 0.5 && help.left < picture.right - 0.5 &&
            picture.top < help.bottom - 0.5 && help.top < picture.bottom - 0.5;
        assert.ok(!overlaps, `${JSON.stringify(help)} over ${JSON.stringify(picture)}`);
      }
      // Every control a finger taps is at least 44 CSS pixels square.
      const small = await tab.evaluate(() => [...document.querySelectorAll(
          'button, a[href], #helpbutton')].filter((e) => e.getClientRects().length > 0)
          .map((e) => ({name: e.id || e.textContent, ...e.getBoundingClientRect().toJSON()}))
          .filter(({width, height}) => width < 44 - 0.01 || height < 44 - 0.01));
      assert.deepEqual(small, []);
      assert.equal(await tab.evaluate(() => [...document.querySelectorAll('.pausecontrol')]
          .filter((control) => control.getClientRects().length > 0).length), 1);
      if (touch) {
        const status = await tab.evaluate(() => document.getElementById('status').textContent);
        assert.match(status, /[Tt]ap/);
        assert.doesNotMatch(status, /\bTab\b/);
      }
      // It closes on Esc, on a press outside it and on its button.
      await tab.press('Escape');
      assert.equal(await isOpen(), false);
      assert.equal(await tab.phase(), 'running', 'Esc went to the program');
      await tap('#helpbutton');
      const elsewhere = await rectOf(tab, '#status');
      await tab.page.mouse.click((elsewhere.left + elsewhere.right) / 2,
                                 (elsewhere.top + elsewhere.bottom) / 2);
      assert.equal(await isOpen(), false);
      await tap('#helpbutton');
      await tap('#helpbutton');
      assert.equal(await isOpen(), false);
      await tab.close();
    });
  }

  test('sizes follow the browser\'s text size', async () => {
    const tab = await open('?clock=00:00:00.00');
    await tab.waitForTurns(10);
    const sizes = () => tab.evaluate(() => ({
      text: parseFloat(getComputedStyle(document.body).fontSize),
      button: document.getElementById('sound').getBoundingClientRect().height,
    }));
    const usual = await sizes();
    const cdp = await tab.page.context().newCDPSession(tab.page);
    await cdp.send('Page.enable');
    await cdp.send('Page.setFontSizes', {fontSizes: {standard: 24, fixed: 20}});
    await tab.waitFor((usual) => parseFloat(getComputedStyle(document.body).fontSize) > usual,
                      usual.text);
    const large = await sizes();
    assert.equal(large.text, usual.text * 1.5);
    assert.ok(large.button >= usual.button * 1.4, `${large.button} after ${usual.button}`);
    await tab.close();
  });
});

test('full screen from the button, the picture and F11; the run goes on, Escape leaves',
     async () => {
       const tab = await open('?clock=00:00:00.00', {viewport: {width: 1280, height: 800}});
       await tab.waitForTurns(50);
       const fullscreen = () => tab.evaluate(() => document.fullscreenElement?.id ?? null);
       await tab.click('#fullscreen');
       await tab.waitFor(() => document.fullscreenElement !== null);
       assert.equal(await fullscreen(), 'player');
       const turns = await tab.evaluate(() => veldrimTest.turns());
       await tab.waitFor((turns) => veldrimTest.turns() > turns + 200, turns);
       assert.equal(await tab.phase(), 'running');
       await tab.press('Escape');
       await tab.waitFor(() => document.fullscreenElement === null);
       // F11 and Alt+Enter are the page's, never the program's.
       await tab.press('F11');
       await tab.waitFor(() => document.fullscreenElement !== null);
       await tab.press('F11');
       await tab.waitFor(() => document.fullscreenElement === null);
       await tab.press('Alt+Enter');
       await tab.waitFor(() => document.fullscreenElement !== null);
       await tab.press('Escape');
       await tab.waitFor(() => document.fullscreenElement === null);
       await tab.page.dblclick('#screen');
       await tab.waitFor(() => document.fullscreenElement !== null);
       assert.equal(await tab.phase(), 'running');
       await tab.close();
     });

test('where the page cannot have the screen, full screen fills the window', async () => {
  const tab = await open('?clock=00:00:00.00', {
    viewport: {width: 390, height: 844}, ratio: 3, touch: true,
    init: () => Object.defineProperty(Document.prototype, 'fullscreenEnabled', {get: () => false}),
  });
  await tab.waitForTurns(50);
  assert.equal(await tab.page.isVisible('#touchkeys .fullscreen'), false);
  await tab.page.tap('#fullscreen');
  const g = await geometry(tab);
  assert.equal(await tab.evaluate(() => document.getElementById('player').className), 'filled');
  // The bar's key is the way out, and says so; Break and the one Pause control are there too.
  assert.equal(await tab.evaluate(
      () => document.querySelector('#touchkeys .fullscreen').textContent), 'Leave full screen');
  assert.equal(await tab.page.isVisible('#touchkeys .pausecontrol'), true);
  assert.equal(await tab.page.isVisible('#touchkeys [data-keystroke="break"]'), true);
  // The picture as large as the phone's width.
  assert.ok(g.picture.width >= 389, JSON.stringify(g));
  await tab.page.tap('#touchkeys .fullscreen');
  assert.equal(await tab.evaluate(() => document.getElementById('player').className), '');
  assert.equal(await tab.phase(), 'running');
  await tab.close();
});

describe('on a touch phone', () => {
  const phone = {viewport: {width: 390, height: 844}, ratio: 3, touch: true};

  test('a tap shows the farewell, the on-screen "?" the credit, another tap ends the program',
       async () => {
         const reference = headlessRun(['--clock', '00:00:00.00', '--keys', '100:space,101:?']);
         const palette = reference.screen.palette;
         const tab = await open('?clock=00:00:00.00', phone);
         assert.equal(await tab.page.isVisible('#touchkeys [data-keystroke="question"]'), true);
         await tab.waitForTurns(100);
         await tab.page.tap('#screen');
         await tab.waitForPhase('waiting');
         let pixels = (await canvasScreen(tab, palette)).pixels;
         assert.deepEqual(cells(pixels, 1, 1, 21), cells(reference.screen.pixels, 1, 1, 21));
         await tab.page.tap('#touchkeys [data-keystroke="question"]');
         await tab.afterTwoFrames();
         pixels = (await canvasScreen(tab, palette)).pixels;
         const credit = cells(pixels, 2, 1, 40);
         assert.deepEqual(credit, cells(reference.screen.pixels, 2, 1, 40));
         assert.ok(credit.includes(kRed));
         await tab.page.tap('#screen');
         await tab.waitForPhase('ended');
         await tab.close();
       });

  test('Break and Pause from the controls', async () => {
    const reference = headlessRun(['--clock', '00:00:00.00', '--keys', '100:ctrl+break']);
    const broken = await open('?clock=00:00:00.00', phone);
    await broken.waitForTurns(100);
    await broken.page.tap('#break');
    await broken.waitForPhase('waiting');
    const pixels = (await canvasScreen(broken, reference.screen.palette)).pixels;
    assert.deepEqual(cells(pixels, 1, 1, 7), cells(reference.screen.pixels, 1, 1, 7));
    assert.deepEqual(cells(pixels, 2, 1, 31), cells(reference.screen.pixels, 2, 1, 31));
    await broken.close();

    const paused = await open('?clock=00:00:00.00', phone);
    await paused.waitForTurns(100);
    await paused.page.tap('#pause');
    await paused.waitForPhase('paused');
    const state = await paused.state();
    // A tap resumes, as any other key does, and is taken by the pause.
    await paused.page.tap('#screen');
    await paused.waitFor((state) => veldrimState() !== state, state);
    assert.equal(await paused.phase(), 'running');
    await paused.close();
  });
});

test('the pause control pauses and resumes through the keyboard\'s own keys', async () => {
  const tab = await open('?clock=00:00:00.00');
  await tab.waitForTurns(100);
  await tab.click('#pause');
  await tab.waitForPhase('paused');
  assert.equal(await tab.evaluate(() => document.getElementById('pause').textContent), 'Resume');
  await tab.click('#pause');
  await tab.waitFor(() => veldrimTest.phase() === 'running');
  const link = new URL(await tab.evaluate(() => veldrimTest.link()));
  assert.match(link.searchParams.get('keys'), /^\d+:ctrl\+numlock,\d+:space$/);
  await tab.close();
});

test('after a click the speaker plays through the page\'s audio; off keeps the clicks\' time',
     async () => {
       const tab = await open('?clock=00:00:00.00');
       assert.equal((await tab.evaluate(() => veldrimTest.sound())).state, 'none');
       assert.equal(await tab.evaluate(() => document.getElementById('sound').textContent),
                    'Sound off');
       await tab.waitForTurns(10);
       // The click gives the picture the keys and starts the sound; it is no keystroke.
       await tab.page.mouse.click(400, 300);
       // Collisions come every few hundred turns from this clock.
       await tab.waitFor(() => {
         const sound = veldrimTest.sound();
         return sound.state === 'running' && sound.framesPlayed > 4800 &&
             sound.clicksPlayed > 0 && sound.peak > 0;
       }, undefined, 30000);
       assert.equal(await tab.phase(), 'running');
       assert.equal(await tab.evaluate(() => document.getElementById('sound').textContent),
                    'Sound on');
       await tab.click('#sound');
       await tab.waitFor(() => veldrimTest.sound().state === 'suspended');
       const sent = (await tab.evaluate(() => veldrimTest.sound())).clicksSent;
       // The tone queue plays on in time without sound.
       const clicks = await tab.evaluate(() => veldrimState().match(/clicks (\d+)/)[1]);
       await tab.waitFor((clicks) => veldrimState().match(/clicks (\d+)/)[1] > clicks + 2,
                         Number(clicks), 30000);
       assert.equal((await tab.evaluate(() => veldrimTest.sound())).clicksSent, sent);
       await tab.close();
     });

test('while the program waits for a key, is paused or has ended, nothing of the page runs',
     async () => {
       // Counts every way the page could be woken.
       const init = () => {
         window.wakes = 0;
         for (const name of ['requestAnimationFrame', 'setTimeout', 'setInterval']) {
           const original = window[name];
           window[name] = function (...args) {
             ++window.wakes;
             return original.apply(this, args);
           };
         }
         const post = MessagePort.prototype.postMessage;
         MessagePort.prototype.postMessage = function (...args) {
           ++window.wakes;
           return post.apply(this, args);
         };
       };
       const cases = [
         {what: 'the farewell', query: '?clock=00:00:00.00&keys=3000:space', phase: 'waiting'},
         {what: 'the pause', query: '?clock=00:00:00.00&keys=3000:ctrl%2Bnumlock', phase: 'paused'},
         {what: 'the end', query: '?clock=00:00:00.00&keys=3000:space,3000:x', phase: 'ended'},
         {what: 'an address that asks for no run', query: '?clock=25:00:00.00', phase: 'ended'},
       ];
       for (const {what, query, phase} of cases) {
         const tab = await open(query, {init});
         if (phase !== 'ended' || !query.includes('25:')) {
           // Sound on, so that there is audio to stop.
           await tab.waitForTurns(10);
           await tab.page.mouse.click(400, 300);
           await tab.waitFor(() => veldrimTest.sound().state === 'running');
         }
         await tab.waitForPhase(phase);
         // The last frame, and the last click played out.
         await sleep(400);
         const wakes = await tab.evaluate(() => window.wakes);
         const frames = await tab.evaluate(() => veldrimTest.framesRun());
         await sleep(600);
         assert.equal(await tab.evaluate(() => window.wakes), wakes, `${what}: woken`);
         assert.equal(await tab.evaluate(() => veldrimTest.framesRun()), frames, what);
         assert.notEqual((await tab.evaluate(() => veldrimTest.sound())).state, 'running', what);
         await tab.close();
       }
     });

describe('the address', () => {
  test('parameters in the fragment give the same run as in the query', async () => {
    const run = 'clock=12:00:00.00&keys=2000:a&speed=max';
    const inQuery = await open(`?${run}`);
    const inFragment = await open(`#${run}`);
    await inQuery.waitForPhase('waiting');
    await inFragment.waitForPhase('waiting');
    assert.equal(await inFragment.state(), await inQuery.state());
    await inQuery.close();
    await inFragment.close();
  });

  test('a script of 100 KB runs from the fragment, and its link keeps to the fragment', async () => {
    const items = [];
    for (let turn = 1000; items.join(',').length < 100000; turn += 3) items.push(`${turn}:shift`);
    const last = 1000 + 3 * items.length;
    items.push(`${last}:space`);
    const keys = items.join(',');
    const reference = headlessRun(['--clock', '01:02:03.04', '--keys', keys]);
    const tab = await open(`#clock=01:02:03.04&speed=max&keys=${encodeURIComponent(keys)}`);
    await tab.waitForPhase('waiting');
    assert.equal(await tab.state(), reference.state);
    const link = await tab.evaluate(() => veldrimTest.link());
    assert.match(link, /^[^?]*#clock=/);
    await tab.close();
  });

  test('a value that means nothing is quoted short, with where its fault begins', async () => {
    const tab = await open(`#clock=00:00:00.00&keys=5:a,${'x'.repeat(100000)}`);
    await tab.waitForPhase('ended');
    const text = await tab.evaluate(() => document.getElementById('note').textContent);
    assert.ok(text.length < 500, `${text.length} characters`);
    assert.match(text, /keys, at character 5: .*'x+…'/);
    const clock = await open('?clock=25:00:00.00');
    await clock.waitFor(() => document.getElementById('note').textContent.includes('clock'));
    // The same refusal as the command line's for --clock.
    assert.match(await clock.evaluate(() => document.getElementById('note').textContent),
                 /clock must be a time of day HH:MM:SS\.hh from 00:00:00\.00 to 23:59:59\.99/);
    await tab.close();
    await clock.close();
  });

  test('without a clock the run is seeded from the browser\'s time and links to it', async () => {
    const tab = await open('');
    await tab.waitFor(() => !document.getElementById('link').hidden);
    assert.match(await tab.evaluate(() => veldrimTest.link()),
                 /\/\?clock=\d\d%3A\d\d%3A\d\d\.\d\d&keys=$|\/\?clock=\d\d%3A\d\d%3A\d\d\.\d\d$/);
    await tab.close();
  });
});

test('after one visit the page runs offline, and Chromium finds it installable', async () => {
  const tab = await open('?clock=00:00:00.00&keys=500:space', {persistent: true});
  await tab.waitForPhase('waiting');
  await tab.evaluate(async () => {
    await navigator.serviceWorker.ready;
  });
  const cdp = await tab.page.context().newCDPSession(tab.page);
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  await tab.page.context().setOffline(true);
  await tab.evaluate(() => {
    window.beforeReload = true;
  });
  await tab.page.reload();
  await tab.waitFor(() => !window.beforeReload);
  await tab.waitForPhase('waiting');
  assert.equal(await tab.state(), headlessRun(['--clock', '00:00:00.00', '--keys', '500:space'])
      .state);
  await tab.close();
});

test('while the program arrives the page shows how much has come', async () => {
  const tab = await open('?clock=00:00:00.00');
  await tab.waitForTurns(10);
  const cdp = await tab.page.context().newCDPSession(tab.page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setBypassServiceWorker', {bypass: true});
  await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 20, downloadThroughput: 100 * 1024, uploadThroughput: -1,
  });
  const reload = tab.page.reload();
  await tab.page.waitForFunction(
      () => /^Loading… ([1-9]|[1-9]\d) %$/.test(document.getElementById('note')?.textContent) &&
          !document.getElementById('progress').hidden,
      undefined, {timeout: 20000, polling: 20});
  await reload;
  await cdp.send('Network.emulateNetworkConditions',
                 {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  await tab.waitForTurns(10);
  await tab.close();
});

test('a new build replaces the old files whole, once the page is told to take it', async () => {
  // A copy of the site, then a new build of it: one file changed, and its hash in the worker.
  const folder = mkdtempSync(join(tmpdir(), 'veldrim-site-'));
  cpSync(site(), folder, {recursive: true});
  // The server's times are whole seconds, and it answers a look for a new worker with "not
  // modified" when the file is no newer than the copy the browser has: so the old build is made
  // older, as a deployed one is, or a new build in the same second would not be seen.
  const past = new Date(Date.now() - 60000);
  for (const file of readdirSync(folder)) utimesSync(join(folder, file), past, past);
  const own = await serve(folder);
  try {
    const tab = await browser.open(`${own.url}?clock=00:00:00.00`);
    tabs.push(tab);
    await tab.waitForTurns(10);
    // The page's own look for a new build is over before there is one.
    await tab.evaluate(async () => {
      await (await navigator.serviceWorker.ready).update();
    });
    const css = join(folder, 'page.css');
    writeFileSync(css, `${readFileSync(css, 'utf8')}\n/* a new build */\n`);
    const hash = createHash('sha256').update(readFileSync(css)).digest('hex').slice(0, 16);
    const worker = join(folder, 'sw.js');
    writeFileSync(worker, readFileSync(worker, 'utf8')
                              .replace(/"page\.css": "[0-9a-f]+"/, `"page.css": "${hash}"`));
    // Until the page takes the new build, it keeps the old one whole.
    await tab.page.reload();
    await tab.waitFor(() => !document.getElementById('update').hidden);
    const oldCss = await tab.evaluate(() => fetch('page.css').then((response) => response.text()));
    assert.ok(!oldCss.includes('a new build'));
    await tab.evaluate(() => {
      window.oldBuild = true;
    });
    await tab.click('#update');
    // The page starts again on the new build; a failure says where the workers stood.
    await tab.waitFor(() => !window.oldBuild && window.veldrimTest?.turns() > 10).catch(
        async (error) => {
          const seen = await tab.evaluate(async () => {
            const registration = await navigator.serviceWorker.getRegistration();
            const state = (worker) => worker && `${worker.state} ${worker.scriptURL}`;
            return JSON.stringify({
              oldBuild: window.oldBuild ?? false, turns: window.veldrimTest?.turns(),
              update: !document.getElementById('update').hidden,
              controller: state(navigator.serviceWorker.controller),
              active: state(registration?.active), waiting: state(registration?.waiting),
              installing: state(registration?.installing),
            });
          }).catch((reason) => `(nothing read: ${reason.message})`);
          throw new Error(`${error.message}; the page and its workers: ${seen}`);
        });
    const newCss = await tab.evaluate(() => fetch('page.css').then((response) => response.text()));
    assert.ok(newCss.includes('a new build'));
    const caches = await tab.evaluate(() => window.caches.keys());
    assert.equal(caches.length, 1, JSON.stringify(caches));
    await tab.close();
  } finally {
    own.close();
    rmSync(folder, {recursive: true, force: true});
  }
});

test('an embedding page starts a run and reads its state through messages', async () => {
  const tab = await open('embed.html');
  const frame = () => tab.page.frame({url: /index\.html/});
  await tab.waitFor(() => document.getElementById('said').textContent.includes('"veldrim"'));
  await tab.page.fill('#clock', '03:04:05.06');
  await tab.page.fill('#keys', '700:space');
  await tab.click('#start');
  await tab.page.waitForFunction(() => /"phase": "waiting"/.test(
      document.getElementById('said').textContent));
  await tab.click('#state');
  await tab.page.waitForFunction(() => /"state": "turns 700/.test(
      document.getElementById('said').textContent));
  const said = JSON.parse(await tab.evaluate(() => document.getElementById('said').textContent));
  assert.equal(said.state,
               headlessRun(['--clock', '03:04:05.06', '--keys', '700:space']).state);
  assert.equal(said.clock, '03:04:05.06');
  // Full screen from inside the frame, which allows it.
  await frame().click('#fullscreen');
  await frame().waitForFunction(() => document.fullscreenElement !== null);
  await tab.close();
});

// The page's placement runs in Node too, so it keeps its own copy of the screen's size, which must
// be the program's.
test('the placement\'s screen is the program\'s', async () => {
  const numbers = await import(join(site(), 'page_numbers.js'));
  const placement = await import(join(site(), 'placement.js'));
  assert.deepEqual([placement.kWidth, placement.kHeight],
                   [numbers.kScreenWidth, numbers.kScreenHeight]);
});

test('the page\'s console holds no error or warning', () => {
  const ours = tabs.flatMap((tab) => tab.messages)
      .filter((message) => /^(error|warn|pageerror)/.test(message));
  assert.deepEqual(ours, []);
});
