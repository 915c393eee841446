// The page's rules that need no browser: where the picture goes, what the address asks for and
// how a refusal reads, and which keys the page keeps from the program.

import assert from 'node:assert/strict';
import {test} from 'node:test';

import {describeProblem, escapeText, linkTo, readParameters, readScaling, runArguments} from
    '../../host/web/page/address.js';
import {kKeystrokes, keptKey} from '../../host/web/page/keys.js';
import {place} from '../../host/web/page/placement.js';

test('the picture: the largest whole factor, then up to fill keeping 4:3, or whole only', () => {
  const cases = [
    // area, scaling, factor, rectangle
    [[1920, 969], 'sharp', 2, {x: 314, y: 0, width: 1292, height: 969}],
    [[1920, 969], 'integer', 2, {x: 320, y: 4, width: 1280, height: 960}],
    [[1280, 960], 'sharp', 2, {x: 0, y: 0, width: 1280, height: 960}],
    [[1170, 2000], 'sharp', 1, {x: 0, y: 561, width: 1170, height: 877}],
    [[1170, 2000], 'integer', 1, {x: 265, y: 760, width: 640, height: 480}],
    [[3840, 2160], 'integer', 4, {x: 640, y: 120, width: 2560, height: 1920}],
    [[3840, 2160], 'sharp', 4, {x: 480, y: 0, width: 2880, height: 2160}],
    // Smaller than the picture: scaled down to fit, whatever the scaling.
    [[320, 130], 'integer', 1, {x: 73, y: 0, width: 173, height: 130}],
    [[500, 300], 'sharp', 1, {x: 50, y: 0, width: 400, height: 300}],
    [[0, 0], 'sharp', 1, {x: 0, y: 0, width: 1, height: 1}],
  ];
  for (const [[width, height], scaling, factor, rectangle] of cases) {
    assert.deepEqual(place(width, height, scaling), {factor, ...rectangle},
                     `${width}x${height} ${scaling}`);
  }
});

test('the address: the fragment is read as the query is, and wins', () => {
  const parameters = readParameters('?clock=01:00:00.00&speed=max',
                                    '#clock=02:00:00.00&keys=5%3Aa%2C6%3A%2C');
  assert.deepEqual(runArguments(parameters),
                   ['clock', '02:00:00.00', 'keys', '5:a,6:,', 'speed', 'max']);
  assert.equal(readScaling(parameters), 'sharp');
  assert.equal(readScaling(readParameters('?scaling=integer', '')), 'integer');
  assert.equal(readScaling(readParameters('', '#scaling=huge')), null);
});

test('a link keeps to the query while it is short and goes to the fragment once long', () => {
  assert.equal(linkTo('/veldrim/', {clock: '01:02:03.04', keys: '5:?', speed: undefined}),
               '/veldrim/?clock=01%3A02%3A03.04&keys=5%3A%3F');
  const long = Array.from({length: 400}, (_, i) => `${1000 + i}:a`).join(',');
  const link = linkTo('/', {clock: '01:02:03.04', keys: long});
  assert.match(link, /^\/#clock=/);
  assert.deepEqual(runArguments(readParameters('', link.slice(1))),
                   ['clock', '01:02:03.04', 'keys', long]);
});

test('a refusal quotes short, shows hidden characters, and says where', () => {
  const refusal = `keys: key item '${'x'.repeat(100000)}' is not TURN:KEY`;
  const text = describeProblem('keys', 4, refusal);
  assert.ok(text.length < 200, text);
  assert.equal(text, `the value of keys, at character 5: key item '${'x'.repeat(39)}…' ` +
               'is not TURN:KEY');
  assert.equal(escapeText('a\nb\u202Ec'), 'a\\u{a}b\\u{202e}c');
  assert.match(describeProblem('clock', 0, 'clock must be a time of day'),
               /^the value of clock: clock must be/);
});

test('the keys the page keeps: Tab, full screen, zoom, find, the developer tools', () => {
  const key = (code, rest = {}) => ({code, key: rest.key ?? '', ctrlKey: false, altKey: false,
                                     metaKey: false, shiftKey: false, ...rest});
  const cases = [
    [key('Tab'), 'focus'],
    [key('Tab', {shiftKey: true}), 'focus'],
    [key('Tab', {ctrlKey: true}), null],
    [key('F11'), 'fullscreen'],
    [key('Enter', {altKey: true}), 'fullscreen'],
    [key('Enter'), null],
    [key('Equal', {ctrlKey: true}), 'browser'],
    [key('Minus', {ctrlKey: true}), 'browser'],
    [key('Digit0', {metaKey: true}), 'browser'],
    [key('KeyF', {ctrlKey: true}), 'browser'],
    [key('KeyI', {ctrlKey: true, shiftKey: true}), 'browser'],
    [key('KeyI', {ctrlKey: true}), null],
    [key('F12'), 'browser'],
    // The program's: Ctrl+F12 switches the printer copy, Ctrl+Pause breaks, F5 is a key.
    [key('F12', {ctrlKey: true}), null],
    [key('Pause', {ctrlKey: true}), null],
    [key('F5'), null],
    [key('KeyA'), null],
  ];
  for (const [event, kept] of cases) {
    assert.equal(keptKey(event), kept, JSON.stringify(event));
  }
});

test('the on-screen keys are the PC\'s keystrokes, each released as it was pressed', () => {
  for (const [name, events] of Object.entries(kKeystrokes)) {
    const held = new Set();
    for (const {code, pressed} of events) {
      if (pressed) held.add(code);
      else assert.ok(held.delete(code), `${name}: ${code} released unpressed`);
    }
    assert.equal(held.size, 0, `${name} leaves a key held`);
  }
  assert.deepEqual(kKeystrokes.break.map(({code}) => code),
                   ['ControlLeft', 'Pause', 'Pause', 'ControlLeft']);
  assert.deepEqual(kKeystrokes.pause.map(({code}) => code),
                   ['ControlLeft', 'NumLock', 'NumLock', 'ControlLeft']);
});
