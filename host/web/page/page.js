// The page around the program (veldrim.js, veldrim.wasm): it shows the screen once per animation
// frame when it changed, hands key events to the program's keyboard handler, plays the speaker
// through Web Audio and wakes the program from its waits.
'use strict';

(() => {
  const kWidth = 640;
  const kHeight = 480;
  const kSampleRate = 48000;
  // Samples kept ready ahead of the audio clock: enough to ride out a busy frame.
  const kLeadFrames = 2400;
  // When the page is further behind than this, samples are rendered (so the tone queue plays on)
  // but not played.
  const kMostBehindFrames = 4 * kLeadFrames;
  // The program's waits, as host/web/browser.cpp numbers them.
  const kYield = 0;
  const kFrame = 1;
  const kKeyEvent = 2;
  const kTimer = 3;
  // The room for a key event's code and text, as host/web/page_calls.cpp has it.
  const kKeyTextBytes = 64;

  const params = new URLSearchParams(location.search);
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', {alpha: false});
  const note = document.getElementById('note');
  const consoleText = document.getElementById('console');
  const again = document.getElementById('again');
  const soundNote = document.getElementById('sound');
  const pausedNote = document.getElementById('paused');
  const link = document.getElementById('link');

  let module = null;  // set once its runtime runs
  let wake = null;    // resumes the program from its wait
  let waitKind = -1;
  let ended = false;
  let imageData = null;
  let clockUsed = null;
  const start = performance.now();
  // For the benchmarks: when the first picture was shown, and how long the program waited for
  // the speaker (at speed=max the clicks set the pace when they come faster than they play).
  let firstFrameMs = null;
  let speakerWaitMs = 0;
  let framesPresented = 0;
  const heldCodes = new Set();
  let layoutMap = null;

  // --- The program's waits ---

  const yieldChannel = new MessageChannel();
  yieldChannel.port1.onmessage = () => {
    if (waitKind === kYield) resume();
  };

  function resume() {
    const resumeProgram = wake;
    wake = null;
    waitKind = -1;
    if (resumeProgram) resumeProgram();
    showPhase();
  }

  // --- The screen ---

  // Sizes and places the canvas at the largest whole factor of device pixels per screen pixel that
  // fits, on whole device pixels.
  function place() {
    const ratio = window.devicePixelRatio || 1;
    const width = stage.clientWidth * ratio;
    const height = stage.clientHeight * ratio;
    const factor = Math.max(1, Math.floor(Math.min(width / kWidth, height / kHeight)));
    canvas.style.width = `${kWidth * factor / ratio}px`;
    canvas.style.height = `${kHeight * factor / ratio}px`;
    canvas.style.left = `${Math.max(0, Math.floor((width - kWidth * factor) / 2)) / ratio}px`;
    canvas.style.top = `${Math.max(0, Math.floor((height - kHeight * factor) / 2)) / ratio}px`;
  }
  let ratioQuery = null;
  function watchRatio() {
    // A move to a display of another pixel ratio, or a zoom, changes the device pixels.
    if (ratioQuery) ratioQuery.removeEventListener('change', onRatioChange);
    ratioQuery = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    ratioQuery.addEventListener('change', onRatioChange);
  }
  function onRatioChange() {
    place();
    watchRatio();
  }
  window.addEventListener('resize', place);
  watchRatio();

  function present() {
    if (!module) return;
    const count = module._veldrim_present();
    if (count === 0) return;
    const pixels = module._veldrim_pixels();
    if (!imageData || imageData.data.buffer !== module.HEAPU8.buffer) {
      imageData = new ImageData(
          new Uint8ClampedArray(module.HEAPU8.buffer, pixels, kWidth * kHeight * 4), kWidth,
          kHeight);
    }
    const areas = module._veldrim_areas() >> 2;
    for (let i = 0; i < count; ++i) {
      const [x, y, width, height] = module.HEAP32.subarray(areas + 4 * i, areas + 4 * i + 4);
      context.putImageData(imageData, 0, 0, x, y, width, height);
    }
    if (firstFrameMs === null) firstFrameMs = performance.now();
    ++framesPresented;
  }

  function frame() {
    requestAnimationFrame(frame);
    present();
    pumpSound();
    if (waitKind === kFrame) resume();
  }

  // --- The speaker ---

  const sound = {
    context: null,
    node: null,
    baseFrames: 0,
    baseTime: 0,
    clicksSent: 0,
    lastClicks: 0,
    played: {framesPlayed: 0, clicksPlayed: 0, peak: 0},
  };

  // Plays the chunks of samples it is sent, in order; counts what reached the output.
  const kSpeakerProcessor = `
    class VeldrimSpeaker extends AudioWorkletProcessor {
      constructor() {
        super();
        this.chunks = [];
        this.at = 0;
        this.queued = 0;
        this.played = 0;
        this.clicks = 0;
        this.peak = 0;
        this.sinceReport = 0;
        this.port.onmessage = (event) => {
          this.chunks.push(event.data);
          this.queued += event.data.samples.length;
          // It never falls far behind: after a stall, the oldest samples are dropped.
          while (this.queued > ${kMostBehindFrames} && this.chunks.length > 1) {
            const dropped = this.chunks.shift();
            this.queued -= dropped.samples.length - this.at;
            this.at = 0;
          }
        };
      }
      process(inputs, outputs) {
        const out = outputs[0][0];
        let i = 0;
        while (i < out.length && this.chunks.length > 0) {
          const chunk = this.chunks[0];
          if (this.at === 0) this.clicks += chunk.clicks;
          const n = Math.min(out.length - i, chunk.samples.length - this.at);
          for (let k = 0; k < n; ++k) {
            const value = chunk.samples[this.at + k];
            out[i + k] = value;
            if (Math.abs(value) > this.peak) this.peak = Math.abs(value);
          }
          i += n;
          this.at += n;
          this.queued -= n;
          if (this.at === chunk.samples.length) {
            this.chunks.shift();
            this.at = 0;
          }
        }
        out.fill(0, i);
        this.played += out.length;
        this.sinceReport += out.length;
        if (this.sinceReport >= 2400) {
          this.sinceReport = 0;
          this.port.postMessage(
              {framesPlayed: this.played, clicksPlayed: this.clicks, peak: this.peak});
        }
        return true;
      }
    }
    registerProcessor('veldrim-speaker', VeldrimSpeaker);`;

  // Browsers allow sound only after a gesture: the first click or key starts it.
  async function startSound() {
    if (sound.context || !window.AudioContext) return;
    sound.context = new AudioContext({sampleRate: kSampleRate, latencyHint: 'interactive'});
    const url = URL.createObjectURL(new Blob([kSpeakerProcessor], {type: 'text/javascript'}));
    await sound.context.audioWorklet.addModule(url);
    URL.revokeObjectURL(url);
    const node = new AudioWorkletNode(sound.context, 'veldrim-speaker',
                                      {numberOfInputs: 0, outputChannelCount: [1]});
    node.port.onmessage = (event) => {
      sound.played = event.data;
    };
    node.connect(sound.context.destination);
    if (sound.context.state !== 'running') await sound.context.resume();
    sound.baseFrames = module ? module._veldrim_rendered_frames() : 0;
    sound.baseTime = sound.context.currentTime;
    sound.node = node;
    soundNote.hidden = true;
  }

  function noSound(error) {
    soundNote.textContent = `No sound: ${error.message}`;
  }

  // Renders the speaker up to a little past the audio clock, so that the tone queue plays on in
  // real time. Before there is sound, it renders up to the page's clock instead.
  function pumpSound() {
    if (!module) return;
    let rendered = module._veldrim_rendered_frames();
    const target = sound.node
        ? sound.baseFrames + (sound.context.currentTime - sound.baseTime) * kSampleRate +
            kLeadFrames
        : (performance.now() - start) * kSampleRate / 1000;
    while (target - rendered >= 1) {
      const frames = Math.min(4096, Math.floor(target - rendered));
      const at = module._veldrim_render_audio(frames) >> 2;
      rendered += frames;
      const clicksNow = module._veldrim_clicks_sounded();
      const clicks = clicksNow - sound.lastClicks;
      sound.lastClicks = clicksNow;
      if (sound.node && target - rendered < kMostBehindFrames) {
        const samples = module.HEAPF32.slice(at, at + frames);
        sound.node.port.postMessage({samples, clicks}, [samples.buffer]);
        sound.clicksSent += clicks;
      }
    }
  }
  setInterval(pumpSound, 10);

  // --- Keys ---

  // The character the layout puts on each key, where the browser tells it.
  if (navigator.keyboard && navigator.keyboard.getLayoutMap) {
    navigator.keyboard.getLayoutMap().then((map) => {
      layoutMap = map;
    }, () => {});
  }

  function onKey(event, pressed) {
    if (ended || !module) return;
    // While the page has focus its keys are the program's, not the browser's.
    event.preventDefault();
    if (pressed) {
      heldCodes.add(event.code);
      startSound().catch(noSound);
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
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
        (event.altKey && !altGraph ? 4 : 0) | (altGraph ? 8 : 0) |
        (event.getModifierState('NumLock') ? 16 : 0);
    // The strings go into the room the program keeps for them, not through ccall, whose strings
    // would live on the stack of the waiting program.
    const code = module._veldrim_key_text();
    module.stringToUTF8(event.code, code, kKeyTextBytes);
    module.stringToUTF8(text, code + kKeyTextBytes, kKeyTextBytes);
    module._veldrim_key(pressed ? 1 : 0, code, code + kKeyTextBytes, layoutCharacter, modifiers);
    if (waitKind === kKeyEvent) resume();
  }
  window.addEventListener('keydown', (event) => onKey(event, true));
  window.addEventListener('keyup', (event) => onKey(event, false));
  window.addEventListener('blur', () => heldCodes.clear());
  stage.addEventListener('pointerdown', () => startSound().catch(noSound));

  // --- What the page shows around the screen ---

  function showPhase() {
    pausedNote.hidden = !module || module._veldrim_phase() !== 3;
  }

  function updateLink() {
    const run = new URLSearchParams();
    if (clockUsed) run.set('clock', clockUsed);
    for (const name of ['keys', 'speed']) {
      if (params.has(name)) run.set(name, params.get(name));
    }
    link.href = `?${run}`;
    link.hidden = false;
  }

  function showMessage(text) {
    canvas.hidden = true;
    note.textContent = text;
    document.getElementById('message').hidden = false;
  }

  // The calls that host/web/browser.cpp makes.
  const page = {
    wait(kind, ms, wakeProgram) {
      wake = wakeProgram;
      waitKind = kind;
      if (kind === kYield) {
        yieldChannel.port2.postMessage(0);
      } else if (kind === kTimer) {
        const since = performance.now();
        setTimeout(() => {
          speakerWaitMs += performance.now() - since;
          pumpSound();
          resume();
        }, ms);
      }
      showPhase();
    },
    showScreen(graphics) {
      if (graphics) {
        document.getElementById('message').hidden = true;
        canvas.hidden = false;
        place();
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
    showProblem(problem) {
      ended = true;
      showMessage(`This address asks for a run that cannot be: ${problem}.`);
      again.textContent = 'Start a run of its own';
      again.onclick = () => location.assign(location.pathname);
      again.hidden = false;
    },
    programEnded() {
      ended = true;
      pausedNote.hidden = true;
      showMessage('The program has ended.');
      again.onclick = () => location.reload();
      again.hidden = false;
      again.focus();
    },
  };

  // --- For tests and people who look ---

  // The text that --state would write now.
  window.veldrimState = () => (module ? module.UTF8ToString(module._veldrim_state()) : '');
  window.veldrimTest = {
    phase: () => (module ? ['starting', 'running', 'waiting', 'paused', 'ended'][
                      module._veldrim_phase()] : 'loading'),
    turns: () => (module ? module._veldrim_turns() : 0),
    firstFrameMs: () => firstFrameMs,
    framesPresented: () => framesPresented,
    speakerWaitMs: () => speakerWaitMs,
    sound: () => ({
      state: sound.context ? sound.context.state : 'none',
      playing: sound.node !== null,
      clicksSent: sound.clicksSent,
      ...sound.played,
    }),
  };

  // --- The run ---

  const args = [];
  for (const name of ['clock', 'keys', 'speed']) {
    if (params.has(name)) args.push(name, params.get(name));
  }
  const moduleArguments = {
    arguments: args,
    veldrimPage: page,
    onRuntimeInitialized() {
      module = moduleArguments;
    },
  };
  if (typeof WebAssembly !== 'object') {
    showMessage('This browser cannot run WebAssembly, which the page runs the program as.');
    return;
  }
  createVeldrim(moduleArguments).catch((error) => {
    showMessage(`The page could not start the program: ${error}`);
  });
  requestAnimationFrame(frame);
})();
