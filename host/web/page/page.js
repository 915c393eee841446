// The page around the program (veldrim.js, veldrim.wasm): it shows the screen once per animation
// frame while the program runs, hands key events, taps and the on-screen keys to the program's
// keyboard handler, plays the speaker, wakes the program from its waits, and offers the controls
// beside the picture. While the program waits for a key, is paused or has ended, nothing of the
// page runs: no animation frame, no timer, no audio.

import {describeProblem, kRunParameters, linkTo, readParameters, readScaling, runArguments} from
    './address.js';
import {answerEmbedder, readEmbedder, tellEmbedder} from './embedding.js';
import {Fullscreen} from './fullscreen.js';
import {kKeystrokes, keptKey, modifierBits} from './keys.js';
import {fetchWithProgress} from './loader.js';
import {keepOffline} from './offline.js';
import {kFrame, kKeyEvent, kKeyTextBytes, kPhases, kTimer, kYield} from './page_numbers.js';
import {Picture} from './picture.js';
import {Speaker} from './speaker.js';

const parameters = readParameters(location.search, location.hash);

const $ = (id) => document.getElementById(id);
const player = $('player');
const stage = $('stage');
const canvas = $('screen');
const note = $('note');
const progress = $('progress');
const consoleText = $('console');
const again = $('again');
const soundButton = $('sound');
const pauseControls = document.querySelectorAll('.pausecontrol');
const helpButton = $('helpbutton');
const help = $('help');
const spoken = $('spoken');
const scalingButton = $('scaling');
const link = $('link');
const status = $('status');
const touchKeys = $('touchkeys');

let module = null;  // set once its runtime runs
let wake = null;    // resumes the program from its wait
let waitKind = -1;
let ended = false;
let problem = false;
let clockUsed = null;
// The address's scaling, sharp unless it names another; null when it names a bad one.
const askedScaling = readScaling(parameters);
let scaling = askedScaling ?? 'sharp';
const picture = new Picture(canvas, stage, () => scaling);
const speaker = new Speaker();
// For the benchmarks and tests: how long the program waited for the speaker (at speed=max the
// clicks set the pace when they come faster than they play), and how many frames were run.
let speakerWaitMs = 0;
let framesRun = 0;
const heldCodes = new Set();
let layoutMap = null;
let lastPointerWasTouch = false;
// While the tab is hidden the run holds in its wait, as if paused, and the audio is suspended.
let hidden = document.visibilityState === 'hidden';
// Whether the embedding page has been told that its commands act.
let readyTold = false;
// Commands of the embedding page that wait for the run to take their key: each is answered once
// the phase has left the one it came in.
const settling = [];
// How much of the text screen's words the live region has had.
let wordsSpoken = 0;
let wordsText = '';
const embedder = readEmbedder(parameters);

const phase = () => (problem ? 'ended' : module ? kPhases[module._veldrim_phase()] : 'loading');
// The program runs (and so needs frames) unless it waits for a key event or has ended.
const running = () => module !== null && !ended && waitKind !== kKeyEvent && !hidden;

// --- The program's waits ---

const yieldChannel = new MessageChannel();
yieldChannel.port1.onmessage = () => {
  if (waitKind === kYield) resume();
};
// A wait for a short time (the speaker's queue has room within a few milliseconds): a timer's
// delay is at least 4 ms once timers chain, so the last of the wait yields until the time has come.
const kShortestTimerMs = 4;
const timerChannel = new MessageChannel();
let timerDeadline = 0;
let timerSince = 0;
timerChannel.port1.onmessage = () => {
  if (waitKind !== kTimer) return;
  if (performance.now() < timerDeadline) {
    timerChannel.port2.postMessage(0);
    return;
  }
  speakerWaitMs += performance.now() - timerSince;
  speaker.pump();
  resume();
};

function resume() {
  if (hidden) return;
  const resumeProgram = wake;
  wake = null;
  waitKind = -1;
  if (resumeProgram) resumeProgram();
  showPhase();
}

// The animation frames run only while the program runs, and once more when it stops to wait, to
// show where it stopped.
let frameRequested = false;
function requestFrame() {
  if (frameRequested) return;
  frameRequested = true;
  requestAnimationFrame(frame);
}
function frame() {
  frameRequested = false;
  ++framesRun;
  picture.present();
  speaker.pump();
  if (waitKind === kFrame) resume();
  if (running()) requestFrame();
}

// --- Keys ---

// The character the layout puts on each key, where the browser tells it.
if (navigator.keyboard && navigator.keyboard.getLayoutMap) {
  navigator.keyboard.getLayoutMap().then((map) => {
    layoutMap = map;
  }, () => {});
}

// Hands one key event to the program's keyboard handler.
function sendKey(code, text, layoutCharacter, modifiers, pressed) {
  // The strings go into the room the program keeps for them, not through ccall, whose strings
  // would live on the stack of the waiting program.
  const at = module._veldrim_key_text();
  module.stringToUTF8(code, at, kKeyTextBytes);
  module.stringToUTF8(text, at + kKeyTextBytes, kKeyTextBytes);
  module._veldrim_key(pressed ? 1 : 0, at, at + kKeyTextBytes, layoutCharacter, modifiers);
}

// Whether the program takes keys now.
const takesKeys = () => module !== null && !ended;

function afterKeys() {
  if (waitKind === kKeyEvent) resume();
  showPhase();
}

// Sends one of the PC's keystrokes, as a keyboard would.
function strike(name) {
  if (!takesKeys()) return;
  for (const {code, text, modifiers, pressed} of kKeystrokes[name]) {
    sendKey(code, text, -1, modifiers, pressed);
  }
  afterKeys();
}

// Switches full screen for F11 and Alt+Enter, and leaves it for Esc, as the browser has it. Gives
// whether the key was one of these, which then goes no further.
function fullscreenKey(event, pressed) {
  if (keptKey(event) === 'fullscreen') {
    event.preventDefault();
    if (pressed && !event.repeat) fullscreen.toggle();
    return true;
  }
  if (event.code === 'Escape' && fullscreen.active) {
    event.preventDefault();
    if (pressed) fullscreen.leave();
    return true;
  }
  return false;
}

function onKey(event, pressed) {
  const kept = keptKey(event);
  if (kept === 'focus' || kept === 'browser') return;
  if (fullscreenKey(event, pressed)) return;
  if (!takesKeys()) return;
  event.preventDefault();
  // The sound's start on a key press is the window's listener's, which comes first.
  if (pressed) {
    heldCodes.add(event.code);
  } else {
    heldCodes.delete(event.code);
  }
  const text = pressed && [...event.key].length === 1 ? event.key : '';
  let layoutCharacter = -1;
  if (layoutMap) {
    const character = layoutMap.get(event.code);
    layoutCharacter = character ? character.toLowerCase().codePointAt(0) : 0;
  }
  const altGraph = event.getModifierState('AltGraph') || heldCodes.has('AltRight');
  sendKey(event.code, text, layoutCharacter, modifierBits(event, altGraph), pressed);
  afterKeys();
}
stage.addEventListener('keydown', (event) => onKey(event, true));
stage.addEventListener('keyup', (event) => onKey(event, false));
stage.addEventListener('blur', () => heldCodes.clear());
// F11 and Alt+Enter switch full screen wherever the focus is, and Esc leaves it.
window.addEventListener('keydown', (event) => {
  if (event.target !== stage) fullscreenKey(event, true);
});

// A tap on the picture is a keystroke; a click gives it the keys; a double click is full screen.
stage.addEventListener('pointerdown', (event) => {
  lastPointerWasTouch = event.pointerType === 'touch' || event.pointerType === 'pen';
  if (lastPointerWasTouch) {
    showTouchKeys();
    stage.focus({preventScroll: true});
    event.preventDefault();
    strike('space');
  }
});
stage.addEventListener('dblclick', () => {
  if (!lastPointerWasTouch) fullscreen.toggle();
});
// Any gesture elsewhere lets the sound start too, but the sound switch speaks for itself, and the
// update's button starts none: the page starts again at once, and the sound's files fetched from
// the old build's worker as it hands over would hold the new build back (Chromium then waits until
// that worker next goes idle, half a minute on).
const startsSound = (target) => target !== soundButton && target !== $('update');
window.addEventListener('pointerdown', (event) => {
  if (startsSound(event.target)) speaker.gesture();
}, true);
window.addEventListener('keydown', (event) => {
  if (startsSound(event.target)) speaker.gesture();
}, true);

// --- Touch: the PC's keys on the screen ---

// On a touch screen the bar has the keys a tap stands for, and the status speaks of taps.
function showTouchKeys() {
  if (!document.body.classList.contains('touch')) {
    document.body.classList.add('touch');
    shownControls = '';
    showPhase();
  }
}
for (const button of touchKeys.querySelectorAll('[data-keystroke]')) {
  // On the press, as a key is, and without taking the focus from the picture.
  button.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    strike(button.dataset.keystroke);
  });
  button.addEventListener('click', (event) => {
    // A click that came without a press of its own (the keyboard, an assistive tool).
    if (event.detail === 0) strike(button.dataset.keystroke);
  });
}

// --- Full screen ---

const fullscreen = new Fullscreen(player, () => {
  const on = fullscreen.active;
  for (const button of document.querySelectorAll('.fullscreen')) {
    button.setAttribute('aria-pressed', String(on));
    button.textContent = on ? 'Leave full screen' : 'Full screen';
  }
  if (on) stage.focus({preventScroll: true});
});
for (const button of document.querySelectorAll('.fullscreen')) {
  button.addEventListener('click', () => fullscreen.toggle());
}

// --- The controls ---

// The switch follows the user's choice, whatever the audio does meanwhile (paused, suspended, not
// yet started). Until the first gesture has started the audio, it shows off.
const soundChosen = () => speaker.wanted && speaker.context !== null;
soundButton.addEventListener('click', () => {
  speaker.setWanted(!soundChosen());
});
speaker.onChange = () => {
  const playing = speaker.playing;
  soundButton.setAttribute('aria-pressed', String(soundChosen()));
  soundButton.textContent = soundChosen() ? 'Sound on' : 'Sound off';
  soundButton.title = speaker.failure ? `No sound: ${speaker.failure.message}` :
      playing || speaker.context ? '' : 'Sound starts with your first click, tap or key';
};
speaker.onChange();

// One Pause control shows at a time: the controls' own, or the bar's in full screen.
for (const control of pauseControls) {
  control.addEventListener('click', () => {
    if (!module) return;
    // The keyboard's own ways: Ctrl+NumLock pauses, the next other key resumes.
    strike(module._veldrim_paused() ? 'space' : 'pause');
  });
}
$('break').addEventListener('click', () => strike('break'));

// --- The key help: a panel of its own beside the picture, never over it ---

function showHelp(open) {
  if (help.hidden !== open) return;
  help.hidden = !open;
  helpButton.setAttribute('aria-expanded', String(open));
}
helpButton.addEventListener('click', () => showHelp(help.hidden));
// Esc closes it, and goes no further; so does a press anywhere else.
window.addEventListener('keydown', (event) => {
  if (event.code === 'Escape' && !help.hidden && !fullscreen.active) {
    event.preventDefault();
    event.stopImmediatePropagation();
    const within = help.contains(document.activeElement);
    showHelp(false);
    if (within) helpButton.focus();
  }
}, true);
window.addEventListener('pointerdown', (event) => {
  if (!help.hidden && !help.contains(event.target) && !helpButton.contains(event.target)) {
    showHelp(false);
  }
}, true);

function showScaling() {
  scalingButton.setAttribute('aria-pressed', String(scaling === 'integer'));
  scalingButton.textContent = scaling === 'integer' ? 'Whole pixels' : 'Sharp';
}
scalingButton.addEventListener('click', () => {
  scaling = scaling === 'integer' ? 'sharp' : 'integer';
  showScaling();
  picture.place();
});
showScaling();

// The link carries the keys typed so far, so it is made afresh whenever someone may follow it.
function updateLink() {
  if (!module || !clockUsed) return;
  const run = {clock: clockUsed, keys: module.UTF8ToString(module._veldrim_keys_so_far())};
  if (parameters.has('speed')) run.speed = parameters.get('speed');
  link.href = linkTo(location.pathname, run);
  link.hidden = false;
}
for (const type of ['pointerenter', 'pointerdown', 'focus', 'contextmenu']) {
  link.addEventListener(type, updateLink);
}
// A link to another run on this page changes only the fragment; the page starts that run.
window.addEventListener('hashchange', () => location.reload());

stage.addEventListener('focus', showPhase);
stage.addEventListener('blur', showPhase);

// What the controls show, written to the page only when it changes: the page looks at the phase
// after every wait, and each write would cost a layout.
let shownControls = '';
let lastPhase = null;
function showPhase() {
  const now = phase();
  const paused = module !== null && module._veldrim_paused() === 1;
  const focused = document.activeElement === stage;
  const controls = `${now} ${paused} ${focused} ${takesKeys()}`;
  if (controls !== shownControls) {
    shownControls = controls;
    const touch = document.body.classList.contains('touch');
    for (const control of pauseControls) {
      control.disabled = !(now === 'running' || now === 'paused');
      control.textContent = paused ? 'Resume' : 'Pause';
      control.setAttribute('aria-pressed', String(paused));
    }
    $('break').disabled = !takesKeys();
    stage.classList.toggle('keys', focused && takesKeys());
    status.textContent = !takesKeys() ? '' :
        paused ? (touch ? 'Paused: a tap resumes' :
                          'Paused: any key but Shift, Ctrl, Alt, Insert or a lock key resumes') :
        touch ? 'Tap the picture to play' :
        focused ? 'Keys go to the program · Tab leaves' : 'Click the picture to type to it';
    document.title = paused ? 'veldrim (paused)' : 'veldrim';
  }
  speaker.setIdle(!running());
  speakWords();
  if (!readyTold && now !== 'loading' && now !== 'starting') {
    readyTold = true;
    tellEmbedder({veldrim: 'ready'});
  }
  if (now !== lastPhase) {
    lastPhase = now;
    updateLink();
    tellEmbedder({veldrim: 'phase', phase: now});
  }
  for (let i = settling.length - 1; i >= 0; --i) {
    if (settling[i].from !== now) settling.splice(i, 1)[0].done();
  }
}

// The words the text screen shows (the farewell, the credit, a report, the prompt) go to a live
// region as they come, so that a screen reader says them.
function speakWords() {
  if (!module) return;
  const length = module._veldrim_screen_words_length();
  if (length === wordsSpoken) return;
  const words = module.UTF8ToString(module._veldrim_screen_words());
  // A shorter text is the screen's after a mode switch: all of it is new.
  const fresh = length > wordsSpoken && words.startsWith(wordsText) ?
      words.slice(wordsText.length) : words;
  wordsSpoken = length;
  wordsText = words;
  if (fresh.trim() !== '') spoken.textContent = fresh.trim();
}

// Hidden means held: the run stands in its wait, no frame runs, the audio is suspended; on return
// it goes on where it stood, and its pace starts afresh.
document.addEventListener('visibilitychange', () => {
  hidden = document.visibilityState === 'hidden';
  speaker.setHidden(hidden);
  if (!hidden && wake && waitKind !== kKeyEvent) {
    speaker.rebase();
    resume();
  }
  if (running()) requestFrame();
  showPhase();
});

function showMessage(text) {
  canvas.hidden = true;
  picture.shown = false;
  note.textContent = text;
  $('message').hidden = false;
}

// --- The calls that host/web/browser.cpp makes ---

const page = {
  wait(kind, ms, wakeProgram) {
    wake = wakeProgram;
    waitKind = kind;
    if (kind === kYield) {
      yieldChannel.port2.postMessage(0);
    } else if (kind === kTimer) {
      timerSince = performance.now();
      timerDeadline = timerSince + ms;
      if (ms > kShortestTimerMs) {
        setTimeout(() => timerChannel.port2.postMessage(0), ms - kShortestTimerMs);
      } else {
        timerChannel.port2.postMessage(0);
      }
    }
    // The frames go on while the program runs; a wait for a key gets one more, to show it.
    requestFrame();
    showPhase();
  },
  showScreen(graphics) {
    if (graphics) {
      $('message').hidden = true;
      canvas.hidden = false;
      picture.shown = true;
      picture.place();
    } else {
      showMessage('');
    }
  },
  writeConsole(text) {
    consoleText.textContent += text;
    consoleText.hidden = false;
  },
  tellClock(clock) {
    clockUsed = clock;
    updateLink();
  },
  showProblem(parameter, at, refusal) {
    showAddressProblem(describeProblem(parameter, at, refusal));
  },
  programEnded() {
    ended = true;
    showMessage('The program has ended.');
    again.onclick = () => location.reload();
    again.hidden = false;
    showPhase();
    again.focus();
  },
};

function showAddressProblem(text) {
  ended = true;
  problem = true;
  const message = `This address asks for a run that cannot be: ${text}.`;
  showMessage(message);
  spoken.textContent = message;
  again.textContent = 'Start a run of its own';
  again.onclick = () => location.assign(location.pathname);
  again.hidden = false;
  speaker.setIdle(true);
  tellEnd('refused', message);
}

// Tells the embedding page that the run is over before it ran: refused, or failed to start.
function tellEnd(reason, message) {
  if (!readyTold) {
    readyTold = true;
    tellEmbedder({veldrim: 'ready'});
  }
  lastPhase = 'ended';
  tellEmbedder({veldrim: 'phase', phase: 'ended', reason, message});
}

// The page cannot run the program at all.
function showFailure(message) {
  showMessage(message);
  spoken.textContent = message;
  ended = true;
  problem = true;
  tellEnd('error', message);
}

// --- For tests, embedding pages and people who look ---

// The text that --state would write now.
window.veldrimState = () => (module ? module.UTF8ToString(module._veldrim_state()) : '');
window.veldrimTest = {
  phase,
  turns: () => (module ? module._veldrim_turns() : 0),
  firstFrameMs: () => picture.firstFrameMs,
  framesPresented: () => picture.framesPresented,
  framesRun: () => framesRun,
  speakerWaitMs: () => speakerWaitMs,
  placement: () => picture.placement && {...picture.placement, shown: picture.shown},
  drawing: () => picture.drawing.name,
  link: () => {
    updateLink();
    return link.href;
  },
  sound: () => speaker.report(),
  hidden: () => hidden,
};

answerEmbedder({
  start(run) {
    // The run's parameters go in the fragment; the page starts afresh with them, and keeps the
    // address's other parameters (the embedder, the scaling) in its query.
    const kept = new URLSearchParams();
    for (const [name, value] of parameters) {
      if (!kRunParameters.includes(name)) kept.set(name, value);
    }
    const query = kept.toString() === '' ? '' : `?${kept}`;
    const target = new URL(`${location.pathname}${query}#${new URLSearchParams(run)}`,
                           location.href);
    if (target.href === location.href) {
      location.reload();
    } else {
      location.replace(target.href);
    }
  },
  pause() {
    strike('pause');
  },
  resume() {
    strike('space');
  },
  whenSettled(done) {
    settling.push({from: phase(), done});
  },
  sound(on) {
    speaker.setWanted(on);
  },
  state: () => ({
    veldrim: 'state',
    phase: phase(),
    turns: window.veldrimTest.turns(),
    paused: module !== null && module._veldrim_paused() === 1,
    sound: speaker.wanted,
    clock: clockUsed,
    link: window.veldrimTest.link(),
    state: window.veldrimState(),
  }),
}, embedder.origin ?? '*');


// --- The run ---

function startProgram() {
  if (askedScaling === null) {
    showAddressProblem(describeProblem('scaling', 0, 'scaling must be integer or sharp'));
    return;
  }
  if (embedder.origin === null) {
    showAddressProblem(describeProblem('embedder', 0, embedder.refusal));
    return;
  }
  if (typeof WebAssembly !== 'object') {
    showFailure('This browser cannot run WebAssembly, which the page runs the program as.');
    return;
  }
  const program = fetchWithProgress('veldrim.wasm', (fraction) => {
    progress.hidden = fraction >= 1;
    progress.value = fraction;
    note.textContent = `Loading… ${Math.floor(100 * fraction)} %`;
  });
  const moduleArguments = {
    arguments: runArguments(parameters),
    veldrimPage: page,
    instantiateWasm(imports, done) {
      program.then((bytes) => WebAssembly.instantiate(bytes, imports))
          .then(({instance, module: compiled}) => done(instance, compiled))
          .catch((error) => showFailure(`The page could not start the program: ${error}`));
      return {};
    },
    onRuntimeInitialized() {
      module = moduleArguments;
      speaker.setModule(module);
      picture.setModule(module);
    },
  };
  // The worker that keeps the files offline takes them from the browser's cache, so it starts once
  // the page has them all.
  const loaded = new Promise((resolve) => {
    if (document.readyState === 'complete') resolve();
    window.addEventListener('load', resolve, {once: true});
  });
  Promise.all([program, loaded]).then(() => keepOffline($('update')), () => {});
  createVeldrim(moduleArguments).catch((error) => {
    showFailure(`The page could not start the program: ${error}`);
  });
}

stage.focus({preventScroll: true});
if (matchMedia('(any-pointer: coarse)').matches) showTouchKeys();
startProgram();
