// The page in both engines: the same run as the desktop program's, the keys of the dialogue, the
// break and the pause, the focus that a keyboard user moves with Tab, and a link that gives the
// run as it was seen.

import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';

import {canvasScreen, cells, differing, engines, headlessRun, launch, serve, site, startXvfb} from
    './support.mjs';

const kRed = 4;

for (const engine of engines) {
  describe(engine, () => {
    let server;
    let browser;
    const tabs = [];

    before(async () => {
      server = await serve(site());
      browser = await launch(engine);
    });

    after(async () => {
      await browser?.close();
      server?.close();
    });

    async function open(query) {
      const tab = await browser.open(server.url + query);
      tabs.push(tab);
      return tab;
    }

    async function expectScreen(tab, reference) {
      const shown = await canvasScreen(tab, reference.screen.palette);
      assert.equal(shown.mixedBlocks, 0, 'a screen pixel is not one colour on the canvas');
      const count = differing(shown.pixels, reference.screen.pixels);
      assert.equal(count, 0, `${count} pixels differ from the headless screenshot`);
      return shown.pixels;
    }

    test('a link with a clock and keys gives the desktop program\'s screen and state', async () => {
      const keys = '5000:space,5001:?';
      const reference = headlessRun(['--clock', '00:00:00.00', '--keys', keys]);
      const tab = await open(`?clock=00:00:00.00&keys=${encodeURIComponent(keys)}`);
      await tab.waitForPhase('waiting');
      await expectScreen(tab, reference);
      assert.equal(await tab.state(), reference.state);
      // The link to this run carries the clock it used and the script.
      const link = await tab.evaluate(() => veldrimTest.link());
      assert.match(link, /[?&]clock=00%3A00%3A00.00(&|$)/);
      assert.match(link, /[?&]keys=5000%3Aspace%2C5001%3A%3F(&|$)/);
      await tab.close();
    });

    test('a long run at full speed from another clock stays exact', async () => {
      const keys = '300000:space';
      const reference = headlessRun(['--clock', '12:34:56.78', '--keys', keys]);
      const tab = await open(`?clock=12:34:56.78&keys=${keys}&speed=max`);
      await tab.waitForPhase('waiting');
      assert.equal(await tab.state(), reference.state);
      await expectScreen(tab, reference);
      await tab.close();
    });

    // The graphics processor draws the picture where it is fast, the 2D canvas elsewhere; each is
    // asked for here, whatever this machine has, and seen at one canvas pixel a screen pixel, at
    // twice and at the whole factor alone, where a canvas of a new size is drawn afresh.
    test('the picture drawn by WebGL2 and by the 2D canvas is the headless screenshot at every size',
         async () => {
           const keys = '3000:space';
           const reference = headlessRun(['--clock', '00:00:00.00', '--keys', keys]);
           const x = await startXvfb();
           const drawn = await launch(engine, {env: {...process.env, DISPLAY: x.display}});
           try {
             for (const [drawing, init] of [['webgl2', () => { window.veldrimDrawing = 'webgl2'; }],
                                            ['2d', () => { window.veldrimDrawing = '2d'; }]]) {
               const tab = await drawn.open(`${server.url}?clock=00:00:00.00&keys=${keys}`,
                                            {viewport: {width: 800, height: 600}, init});
               assert.equal(await tab.evaluate(() => veldrimTest.drawing()), drawing);
               await tab.waitForPhase('waiting');
               assert.equal((await canvasScreen(tab, reference.screen.palette)).factor, 1);
               await expectScreen(tab, reference);
               await tab.resize(1400, 1100);
               await tab.waitFor(() => document.getElementById('screen').width === 1280);
               await tab.afterTwoFrames();
               assert.equal((await canvasScreen(tab, reference.screen.palette)).factor, 2);
               await expectScreen(tab, reference);
               // At a whole factor alone, WebGL2 enlarges, and the 2D canvas leaves it to the
               // compositor.
               await tab.resize(1280, 1100);
               const held = drawing === 'webgl2' ? 2 : 1;
               await tab.waitFor((held) => document.getElementById('screen').width === 640 * held &&
                                 document.getElementById('screen').classList.contains('exact'), held);
               await tab.afterTwoFrames();
               await expectScreen(tab, reference);
               // The reading back is the test's; the page itself gives no message.
               assert.deepEqual(tab.messages.filter((text) => !/ReadPixels/.test(text)), [],
                                drawing);
               await tab.close();
             }
           } finally {
             await drawn.close();
             x.close();
           }
         });

    test('keys typed in the page: the farewell in red, the credit after "?", then the end',
         async () => {
           const reference = headlessRun(['--clock', '00:00:00.00', '--keys', '100:space,101:?']);
           const tab = await open('?clock=00:00:00.00');
           await tab.waitForTurns(200);
           // A key the browser would act on (F5 reloads) is the program's while the picture has
           // the focus.
           await tab.evaluate(() => {
             window.notReloaded = true;
           });
           await tab.press('F5');
           await tab.waitForPhase('waiting');
           assert.equal(await tab.evaluate(() => window.notReloaded), true);
           const palette = reference.screen.palette;
           let pixels = (await canvasScreen(tab, palette)).pixels;
           const farewell = cells(pixels, 1, 1, 21);
           assert.deepEqual(farewell, cells(reference.screen.pixels, 1, 1, 21));
           assert.ok(farewell.every((c) => c === 0 || c === kRed) && farewell.includes(kRed));

           await tab.press('?');
           await tab.waitFor(() => veldrimTest.phase() === 'waiting' && veldrimState() !== '');
           await tab.afterTwoFrames();
           pixels = (await canvasScreen(tab, palette)).pixels;
           const credit = cells(pixels, 2, 1, 40);
           assert.deepEqual(credit, cells(reference.screen.pixels, 2, 1, 40));
           assert.ok(credit.every((c) => c === 0 || c === kRed) && credit.includes(kRed));

           await tab.press('Enter');
           await tab.waitForPhase('ended');
           assert.equal(await tab.evaluate(() => document.getElementById('note').textContent),
                        'The program has ended.');
           await tab.close();
         });

    test('Ctrl+Pause breaks in with "*Break*" and the prompt', async () => {
      const reference = headlessRun(['--clock', '00:00:00.00', '--keys', '100:ctrl+break']);
      const tab = await open('?clock=00:00:00.00');
      await tab.waitForTurns(200);
      await tab.press('Control+Pause');
      await tab.waitForPhase('waiting');
      const pixels = (await canvasScreen(tab, reference.screen.palette)).pixels;
      assert.deepEqual(cells(pixels, 1, 1, 7), cells(reference.screen.pixels, 1, 1, 7));
      assert.deepEqual(cells(pixels, 2, 1, 31), cells(reference.screen.pixels, 2, 1, 31));
      assert.ok(cells(pixels, 1, 1, 7).some((c) => c !== 0));
      await tab.press('Space');
      await tab.waitForPhase('ended');
      await tab.close();
    });

    test('Ctrl+NumLock pauses the run, the page stands still, and another key resumes it',
         async () => {
           const tab = await open('?clock=00:00:00.00');
           await tab.waitForTurns(200);
           await tab.press('Control+NumLock');
           await tab.waitForPhase('paused');
           assert.equal(await tab.evaluate(() => document.getElementById('pause').textContent),
                        'Resume');
           const paused = await tab.state();
           const frames = await tab.evaluate(() => veldrimTest.framesRun());
           await new Promise((resolve) => setTimeout(resolve, 300));
           assert.equal(await tab.state(), paused, 'the state changed while paused');
           // No animation frame runs while the program waits.
           assert.equal(await tab.evaluate(() => veldrimTest.framesRun()), frames);
           // Shift does not resume; another key does, and is taken by the pause.
           await tab.press('Shift');
           await new Promise((resolve) => setTimeout(resolve, 100));
           assert.equal(await tab.phase(), 'paused');
           await tab.press('a');
           await tab.waitFor((paused) => veldrimState() !== paused, paused);
           assert.equal(await tab.phase(), 'running');
           await tab.close();
         });

    test('Tab reaches every control without ending the animation; the picture then has the keys',
         async () => {
           const tab = await open('?clock=00:00:00.00');
           await tab.waitForTurns(50);
           assert.equal(await tab.evaluate(() => document.activeElement.id), 'stage');
           const controls = await tab.evaluate(() => [...document.querySelectorAll(
               '#controls button:not([hidden]):not(:disabled), #controls a:not([hidden]), ' +
               '#controls summary')].map((element) => element.id || element.textContent));
           const reached = new Set();
           for (let i = 0; i < controls.length + 2; ++i) {
             await tab.press('Tab');
             reached.add(await tab.evaluate(() => document.activeElement.id ||
                                            document.activeElement.textContent));
           }
           for (const control of controls) assert.ok(reached.has(control), `Tab missed ${control}`);
           // Enter on the link does not end the animation: the link is not the picture.
           assert.equal(await tab.phase(), 'running');
           assert.equal(await tab.evaluate(() => veldrimTest.link().includes('keys=')), false);
           // Back on the picture, a key is the program's again.
           await tab.evaluate(() => document.getElementById('stage').focus());
           await tab.press('x');
           await tab.waitForPhase('waiting');
           await tab.close();
         });

    test('the link of a run with typed keys gives that run again', async () => {
      const tab = await open('?clock=07:30:15.50&speed=20000');
      await tab.waitForTurns(3000);
      await tab.press('Control+NumLock');
      await tab.waitForPhase('paused');
      await tab.press('b');
      await tab.waitFor(() => veldrimTest.phase() === 'running');
      await tab.waitFor((turns) => veldrimTest.turns() > turns,
                        await tab.evaluate(() => veldrimTest.turns()) + 2000);
      await tab.press('?');
      await tab.waitForPhase('waiting');
      await tab.press('?');
      await tab.waitFor(() => /keys=[^&#]*%3F[^&#]*%3F/.test(veldrimTest.link()));
      await tab.waitForPhase('waiting');
      const seen = await tab.state();
      const link = new URL(await tab.evaluate(() => veldrimTest.link()));
      const keys = link.searchParams.get('keys');
      assert.match(keys, /^\d+:ctrl\+numlock,\d+:b,\d+:\?,\d+:\?$/);
      // The desktop program, given the link's clock and keys, shows what the page showed.
      const reference = headlessRun(['--clock', link.searchParams.get('clock'), '--keys', keys]);
      assert.equal(seen, reference.state);
      await expectScreen(tab, reference);
      // And so does the page at the link.
      const again = await open(link.search);
      await again.waitForPhase('waiting');
      assert.equal(await again.state(), seen);
      await expectScreen(again, reference);
      await again.close();
      await tab.close();
    });

    test('a letter the PC lacks (another script, the euro sign) types the US key at its place',
         async () => {
           const tab = await open('?clock=00:00:00.00');
           await tab.waitForTurns(200);
           // As a Russian layout sends the key where the US layout has A.
           await tab.evaluate(() => {
             for (const type of ['keydown', 'keyup']) {
               document.getElementById('stage').dispatchEvent(new KeyboardEvent(type, {
                 code: 'KeyA', key: 'ф', bubbles: true, cancelable: true,
               }));
             }
           });
           await tab.waitForPhase('waiting');
           const link = new URL(await tab.evaluate(() => veldrimTest.link()));
           const keys = link.searchParams.get('keys');
           assert.match(keys, /^\d+:a$/);
           const reference = headlessRun(['--clock', '00:00:00.00', '--keys', keys]);
           assert.equal(await tab.state(), reference.state);
           await expectScreen(tab, reference);
           await tab.close();
         });

    test('the sound switch follows the choice: off while paused and at the farewell, and held',
         async () => {
           const tab = await open('?clock=00:00:00.00');
           await tab.waitForTurns(50);
           const sound = () => tab.evaluate(() => ({
             text: document.getElementById('sound').textContent,
             pressed: document.getElementById('sound').getAttribute('aria-pressed'),
             ...veldrimTest.sound(),
           }));
           // The click starts the audio and gives the picture the keys.
           await tab.click('#screen');
           await tab.waitFor(() => veldrimTest.sound().state !== 'none');
           assert.equal((await sound()).text, 'Sound on');
           await tab.press('Control+NumLock');
           await tab.waitForPhase('paused');
           await tab.click('#sound');
           let now = await sound();
           assert.deepEqual([now.text, now.pressed, now.wanted], ['Sound off', 'false', false]);
           // The choice holds when the run goes on.
           await tab.evaluate(() => document.getElementById('stage').focus());
           await tab.press('a');
           await tab.waitFor(() => veldrimTest.phase() === 'running');
           await tab.afterTwoFrames();
           now = await sound();
           assert.deepEqual([now.text, now.wanted, now.playing], ['Sound off', false, false]);
           assert.notEqual(now.state, 'running');
           await tab.click('#sound');
           assert.equal((await sound()).text, 'Sound on');
           await tab.evaluate(() => document.getElementById('stage').focus());
           await tab.press('x');
           await tab.waitForPhase('waiting');
           await tab.click('#sound');
           now = await sound();
           assert.deepEqual([now.text, now.wanted], ['Sound off', false]);
           await tab.close();
         });

    test('Break and Pause are controls on every device; the help names Ctrl+ScrollLock',
         async () => {
           const reference = headlessRun(['--clock', '00:00:00.00', '--keys', '100:ctrl+break']);
           const tab = await open('?clock=00:00:00.00');
           await tab.waitForTurns(100);
           assert.match(await tab.evaluate(() => document.getElementById('help').textContent),
                        /Ctrl\+ScrollLock/);
           // One Pause control shows, not two.
           assert.equal(await tab.evaluate(() => [...document.querySelectorAll('.pausecontrol')]
               .filter((control) => control.getClientRects().length > 0).length), 1);
           await tab.click('#pause');
           await tab.waitForPhase('paused');
           assert.equal(await tab.evaluate(() => document.title), 'veldrim (paused)');
           await tab.click('#pause');
           await tab.waitFor(() => veldrimTest.phase() === 'running');
           assert.equal(await tab.evaluate(() => document.title), 'veldrim');
           await tab.click('#break');
           await tab.waitForPhase('waiting');
           const pixels = (await canvasScreen(tab, reference.screen.palette)).pixels;
           assert.deepEqual(cells(pixels, 1, 1, 7), cells(reference.screen.pixels, 1, 1, 7));
           assert.deepEqual(cells(pixels, 2, 1, 31), cells(reference.screen.pixels, 2, 1, 31));
           // The words on the text screen reach a screen reader.
           assert.match(await tab.evaluate(() => document.getElementById('spoken').textContent),
                        /\*Break\*/);
           await tab.close();
         });

    test('the text screen\'s words go to a live region; the page is dark for its controls too',
         async () => {
           const tab = await open('?clock=00:00:00.00&keys=100:space');
           await tab.waitForPhase('waiting');
           const spoken = () => tab.evaluate(() => {
             const region = document.getElementById('spoken');
             return {live: region.getAttribute('aria-live'), text: region.textContent};
           });
           const farewell = await spoken();
           assert.equal(farewell.live, 'polite');
           assert.ok(farewell.text.length > 5, farewell.text);
           await tab.press('?');
           await tab.waitFor((text) => document.getElementById('spoken').textContent !== text,
                             farewell.text);
           assert.equal(await tab.evaluate(
               () => getComputedStyle(document.documentElement).colorScheme), 'dark');
           await tab.close();
         });

    test('a hidden tab holds the run: no turns, no frames, the audio suspended, the same run after',
         async () => {
           const tab = await open('?clock=00:00:00.00');
           await tab.waitForTurns(50);
           await tab.click('#screen');
           await tab.waitFor(() => veldrimTest.sound().state !== 'none');
           const show = (state) => tab.evaluate((state) => {
             Object.defineProperty(document, 'visibilityState', {configurable: true,
                                                                 get: () => state});
             Object.defineProperty(document, 'hidden', {configurable: true,
                                                        get: () => state === 'hidden'});
             document.dispatchEvent(new Event('visibilitychange'));
           }, state);
           await show('hidden');
           await tab.waitFor(() => veldrimTest.sound().state !== 'running');
           // A frame asked for before the tab was hidden may still come.
           await new Promise((resolve) => setTimeout(resolve, 100));
           const held = await tab.evaluate(() => [veldrimTest.turns(), veldrimTest.framesRun()]);
           await new Promise((resolve) => setTimeout(resolve, 600));
           assert.deepEqual(await tab.evaluate(() => [veldrimTest.turns(), veldrimTest.framesRun()]),
                            held);
           await show('visible');
           await tab.waitFor((turns) => veldrimTest.turns() > turns + 100, held[0]);
           // Nothing was typed to hold it, so its link is the run with no keys.
           await tab.evaluate(() => document.getElementById('stage').focus());
           await tab.press('x');
           await tab.waitForPhase('waiting');
           const keys = new URL(await tab.evaluate(() => veldrimTest.link())).searchParams
               .get('keys');
           assert.match(keys, /^\d+:x$/);
           assert.equal(await tab.state(),
                        headlessRun(['--clock', '00:00:00.00', '--keys', keys]).state);
           await tab.close();
         });

    test('an embedding page: ready means commands act, each answered after it, every end told',
         async () => {
           const tab = await open('embed.html');
           // The parent keeps every message from the frame, and sends as its buttons do.
           await tab.evaluate(() => {
             window.heard = [];
             window.addEventListener('message', (event) => window.heard.push(event.data));
             window.send = (message) => document.getElementById('veldrim').contentWindow
                 .postMessage(message, location.origin);
           });
           const next = async (what) => {
             await tab.waitFor((what) => window.heard.some(
                 (message) => Object.entries(what).every(([k, v]) => message[k] === v)), what);
             return tab.evaluate((what) => window.heard.find(
                 (message) => Object.entries(what).every(([k, v]) => message[k] === v)), what);
           };
           // A command in answer to ready acts: its reply is the state after it. (The frame's first
           // ready may have come before the parent listened.)
           await tab.waitFor(() => ['running', 'waiting'].includes(
               document.getElementById('veldrim').contentWindow.veldrimTest?.phase()));
           await tab.evaluate(() => {
             window.heard = [];
             window.addEventListener('message', (event) => {
               if (event.data.veldrim === 'ready') window.send({veldrim: 'pause'});
             });
             window.send({veldrim: 'start', clock: '01:02:03.04'});
           });
           const paused = await next({command: 'pause'});
           assert.deepEqual([paused.phase, paused.paused, paused.refused],
                            ['paused', true, undefined]);
           await tab.evaluate(() => window.send({veldrim: 'pause'}));
           assert.match((await next({command: 'pause', paused: true, refused: 'the run is paused ' +
                                     'already'})).refused, /paused already/);
           await tab.evaluate(() => window.send({veldrim: 'resume'}));
           const resumed = await next({command: 'resume'});
           assert.deepEqual([resumed.phase, resumed.paused], ['running', false]);
           await tab.evaluate(() => window.send({veldrim: 'dance'}));
           assert.match((await next({command: 'dance'})).refused, /no command/);
           // A refused run is an end, and is told.
           await tab.evaluate(() => {
             window.heard = [];
             window.send({veldrim: 'start', clock: '25:00:00.00'});
           });
           const refused = await next({veldrim: 'phase', phase: 'ended'});
           assert.equal(refused.reason, 'refused');
           assert.match(refused.message, /clock/);
           await tab.close();
         });

    test('an embedder that names its origin alone hears the page and drives it', async () => {
      const tab = await open('embed.html');
      const heardFrom = (embedder) => tab.evaluate(async (embedder) => {
        const frame = document.createElement('iframe');
        frame.src = `index.html?clock=00:00:00.00&embedder=${encodeURIComponent(embedder)}`;
        const heard = [];
        window.addEventListener('message', (event) => {
          if (event.source === frame.contentWindow) heard.push(event.data.veldrim);
        });
        document.body.append(frame);
        // Long enough to load and run; then a command from this page.
        await new Promise((resolve) => setTimeout(resolve, 3000));
        frame.contentWindow.postMessage({veldrim: 'state'}, '*');
        await new Promise((resolve) => setTimeout(resolve, 500));
        const turns = frame.contentWindow.veldrimTest?.turns() ?? 0;
        frame.remove();
        return {heard, turns};
      }, embedder);
      const own = await heardFrom(server.url.replace(/\/$/, ''));
      assert.ok(own.heard.includes('ready') && own.heard.includes('state'),
                JSON.stringify(own.heard));
      const other = await heardFrom('https://example.org');
      assert.ok(other.turns > 0, 'the run went on');
      assert.deepEqual(other.heard, []);
      // The browser says in the console that it kept the messages from this page, as it should.
      tab.messages = tab.messages.filter((message) => !/target origin provided/.test(message));
      await tab.close();
    });

    test('the first visit fetches each file once', async () => {
      const own = await serve(site());
      try {
        const tab = await browser.open(`${own.url}?clock=00:00:00.00`);
        tabs.push(tab);
        await tab.waitForTurns(10);
        await tab.evaluate(async () => {
          await navigator.serviceWorker.ready;
        });
        const files = new Map();
        for (const {path, status} of own.served) {
          if (status !== 200) continue;
          const file = path.split('?')[0];
          files.set(file, (files.get(file) ?? 0) + 1);
        }
        const twice = [...files].filter(([, count]) => count > 1);
        assert.deepEqual(twice, [], JSON.stringify(own.served));
        assert.ok(files.has('/veldrim.wasm') && files.has('/sw.js'), JSON.stringify(own.served));
        await tab.close();
      } finally {
        own.close();
      }
    });

    test('on a phone\'s screen the key help fits, and every control is 44 px square', async () => {
      const tab = await browser.open(`${server.url}?clock=00:00:00.00`,
                                     {viewport: {width: 390, height: 844}});
      tabs.push(tab);
      await tab.waitForTurns(10);
      await tab.click('#helpbutton');
      const fits = await tab.evaluate(() => {
        const {left, top, right, bottom} = document.getElementById('help').getBoundingClientRect();
        return left >= 0 && top >= 0 && right <= innerWidth && bottom <= innerHeight;
      });
      assert.equal(fits, true);
      const small = await tab.evaluate(() => [...document.querySelectorAll('button, a[href]')]
          .filter((e) => e.getClientRects().length > 0)
          .filter((e) => e.getBoundingClientRect().width < 43.99 ||
                  e.getBoundingClientRect().height < 43.99)
          .map((e) => e.id || e.textContent));
      assert.deepEqual(small, []);
      await tab.press('Escape');
      assert.equal(await tab.evaluate(() => document.getElementById('help').hidden), true);
      assert.equal(await tab.phase(), 'running');
      await tab.close();
    });

    test('the page\'s console holds no error or warning', () => {
      const ours = tabs.flatMap((tab) => tab.messages)
          .filter((message) => /^(error|warn|pageerror)/.test(message));
      assert.deepEqual(ours, []);
    });
  });
}
