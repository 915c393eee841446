// The page in a real browser: the same run as the desktop program's, the keys of the dialogue,
// the break and the pause, the sound, and a console with nothing of ours in it.

import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {afterTwoFrames, canvasColours, cells, headlessRun, launchBrowser, openPage, serve, site,
        waitFor} from './support.mjs';

const kRed = 4;
let server;
let browser;
const consoles = [];

before(async () => {
  server = await serve(site());
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function open(query) {
  const opened = await openPage(browser.context, server.url, query);
  consoles.push(opened);
  return opened.page;
}

const phase = (page) => page.evaluate(() => veldrimTest.phase());
const state = (page) => page.evaluate(() => veldrimState());

async function waitForTurns(page, turns) {
  await waitFor(page, (turns) => veldrimTest.turns() >= turns, turns);
}

async function waitForPhase(page, wanted) {
  await waitFor(page, (wanted) => veldrimTest.phase() === wanted, wanted);
  await afterTwoFrames(page);
}

test('a link with a clock and keys gives the desktop program\'s screen and state', async () => {
  const keys = '5000:space,5001:?';
  const reference = headlessRun(['--clock', '00:00:00.00', '--keys', keys]);
  const page = await open(`?clock=00:00:00.00&keys=${encodeURIComponent(keys)}`);
  await waitForPhase(page, 'waiting');
  const colours = await canvasColours(page, reference.screen.palette);
  assert.equal(colours.length, reference.screen.pixels.length);
  let differing = 0;
  for (let i = 0; i < colours.length; ++i) differing += colours[i] !== reference.screen.pixels[i];
  assert.equal(differing, 0, `${differing} pixels differ from the headless screenshot`);
  assert.equal(await state(page), reference.state);
  // The link to this run carries the clock it used.
  const link = await page.getAttribute('#link', 'href');
  assert.match(link, /[?&]clock=00%3A00%3A00.00(&|$)/);
  await page.close();
});

test('a long run at full speed from another clock stays exact', async () => {
  const keys = '300000:space';
  const reference = headlessRun(['--clock', '12:34:56.78', '--keys', keys]);
  const page = await open(`?clock=12:34:56.78&keys=${keys}&speed=max`);
  await waitForPhase(page, 'waiting');
  assert.equal(await state(page), reference.state);
  const colours = await canvasColours(page, reference.screen.palette);
  assert.ok(colours.every((c, i) => c === reference.screen.pixels[i]));
  await page.close();
});

test('keys typed in the page: the farewell in red, the credit after "?", then the end',
     async () => {
       const reference = headlessRun(['--clock', '00:00:00.00', '--keys', '100:space,101:?']);
       const page = await open('?clock=00:00:00.00');
       await waitForTurns(page, 200);
       // A key the browser would act on (F5 reloads) is the program's while the page has focus.
       await page.evaluate(() => {
         window.notReloaded = true;
       });
       await page.keyboard.press('F5');
       await waitForPhase(page, 'waiting');
       assert.equal(await page.evaluate(() => window.notReloaded), true);
       const palette = reference.screen.palette;
       let colours = await canvasColours(page, palette);
       const farewell = cells(colours, 1, 1, 21);
       assert.deepEqual(farewell, cells(reference.screen.pixels, 1, 1, 21));
       assert.ok(farewell.every((c) => c === 0 || c === kRed) && farewell.includes(kRed));

       await page.keyboard.press('?');
       await waitFor(page, () => veldrimTest.phase() === 'waiting' && veldrimState() !== '');
       await afterTwoFrames(page);
       colours = await canvasColours(page, palette);
       const credit = cells(colours, 2, 1, 40);
       assert.deepEqual(credit, cells(reference.screen.pixels, 2, 1, 40));
       assert.ok(credit.every((c) => c === 0 || c === kRed) && credit.includes(kRed));

       await page.keyboard.press('Enter');
       await waitForPhase(page, 'ended');
       assert.ok(await page.isVisible('text=The program has ended.'));
       assert.ok(await page.isVisible('button:has-text("Start again")'));
       await page.close();
     });

test('Ctrl+Pause breaks in with "*Break*" and the prompt', async () => {
  const reference = headlessRun(['--clock', '00:00:00.00', '--keys', '100:ctrl+break']);
  const page = await open('?clock=00:00:00.00');
  await waitForTurns(page, 200);
  await page.keyboard.press('Control+Pause');
  await waitForPhase(page, 'waiting');
  const colours = await canvasColours(page, reference.screen.palette);
  assert.deepEqual(cells(colours, 1, 1, 7), cells(reference.screen.pixels, 1, 1, 7));
  assert.deepEqual(cells(colours, 2, 1, 31), cells(reference.screen.pixels, 2, 1, 31));
  assert.ok(cells(colours, 1, 1, 7).some((c) => c !== 0));
  await page.keyboard.press('Space');
  await waitForPhase(page, 'ended');
  await page.close();
});

test('Ctrl+NumLock pauses the run and another key resumes it', async () => {
  const page = await open('?clock=00:00:00.00');
  await waitForTurns(page, 200);
  await page.keyboard.press('Control+NumLock');
  await waitForPhase(page, 'paused');
  assert.ok(await page.isVisible('#paused'));
  const paused = await state(page);
  const presented = await page.evaluate(() => veldrimTest.framesPresented());
  await page.waitForTimeout(300);
  assert.equal(await state(page), paused, 'the state changed while paused');
  // A screen that stands still is not presented again.
  assert.equal(await page.evaluate(() => veldrimTest.framesPresented()), presented);
  await page.keyboard.press('a');
  await waitFor(page, (paused) => veldrimState() !== paused, paused);
  // The key that resumed was taken by the pause: the animation goes on.
  assert.equal(await phase(page), 'running');
  await page.close();
});

test('after a click the speaker plays through the page\'s audio, clicks and all', async () => {
  const page = await open('?clock=00:00:00.00');
  assert.ok(await page.isVisible('text=Click or press a key for sound'));
  assert.equal((await page.evaluate(() => veldrimTest.sound())).state, 'none');
  await waitForTurns(page, 10);
  await page.mouse.click(640, 400);
  // Collisions come every few hundred turns from this clock.
  await waitFor(page, () => {
    const sound = veldrimTest.sound();
    return sound.state === 'running' && sound.framesPlayed > 4800 && sound.clicksPlayed > 0 &&
        sound.peak > 0;
  }, undefined, 30000);
  assert.ok(!(await page.isVisible('#sound')));
  assert.equal(await phase(page), 'running');
  await page.close();
});

test('an address that asks for no possible run says why', async () => {
  const page = await open('?clock=25:00:00.00');
  await waitFor(page, () => document.getElementById('note').textContent.includes('clock'));
  // The same refusal as the command line's for --clock.
  assert.match(await page.textContent('#note'),
    /clock must be a time of day HH:MM:SS\.hh from 00:00:00\.00 to 23:59:59\.99/);
  await page.close();
});

test('without a clock the run is seeded from the browser\'s time and links to it', async () => {
  const page = await open('');
  await waitFor(page, () => !document.getElementById('link').hidden);
  assert.match(await page.getAttribute('#link', 'href'), /^\?clock=\d\d%3A\d\d%3A\d\d\.\d\d$/);
  await page.close();
});

test('the page\'s console holds no error or warning', () => {
  const ours = consoles.flatMap((opened) => opened.messages)
      .filter((message) => /^(error|warning|pageerror)/.test(message));
  assert.deepEqual(ours, []);
});
