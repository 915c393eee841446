// The program's speaker through Web Audio. The program renders its samples as the page asks, and
// the tone queue's time is the samples rendered, as on a sound device. While sound plays, the page
// renders a little ahead of the audio clock; while it is off (not yet allowed by the browser, or
// switched off), it renders on the page's clock and drops the samples, so the clicks keep their
// timing as with --mute. Once the program waits for a key, is paused or has ended, the page renders
// only until the speaker is quiet and then stops, and the audio is suspended.

import {kSampleRate} from './page_numbers.js';

// Samples kept ready ahead of the audio clock: enough to ride out a busy frame.
const kLeadFrames = 2400;
// When the page is further behind than this, samples are rendered (so the tone queue plays on) but
// not played.
const kMostBehindFrames = 4 * kLeadFrames;
// While idle, a queued click is played out at this pace; the audio stops once what was sent has
// played.
const kDrainMs = 20;
const kPlayOutMs = 150;
// The audio clock runs on between its steps by at most this long.
const kMostAheadMs = 50;

export class Speaker {
  constructor() {
    this.module = null;
    this.wanted = true;  // the user's choice; sound starts at the first gesture the browser allows
    this.context = null;
    this.node = null;
    this.starting = null;
    this.failure = null;
    this.idle = false;
    this.hidden = false;
    this.baseFrames = 0;
    this.baseTime = 0;
    this.clicksSent = 0;
    this.lastClicks = 0;
    this.played = {framesPlayed: 0, clicksPlayed: 0, peak: 0};
    this.drainTimer = null;
    this.suspendTimer = null;
    this.onChange = () => {};
    this.rebase();
  }

  setModule(module) {
    this.module = module;
    this.rebase();
  }

  // Whether the samples rendered reach the speakers.
  get playing() {
    return this.wanted && this.node !== null && this.context.state === 'running';
  }

  // Whether the audio must stand still: the sound is off, or the program is idle and its last
  // click has played out.
  get mustBeSilent() {
    return !this.wanted || this.hidden || (this.idle && this.drainTimer === null);
  }

  // A gesture of the user's, which lets the page start the audio.
  gesture() {
    if (this.wanted && !this.context) this.start();
  }

  // Switches the sound on or off. Off keeps the clicks' timing.
  setWanted(on) {
    this.wanted = on;
    if (!this.context) {
      if (on) this.start();
    } else if (on) {
      if (!this.idle && !this.hidden) this.context.resume();
    } else {
      this.context.suspend();
    }
    this.rebase();
    this.onChange();
  }

  // The program waits for a key, is paused or has ended (true), or runs again (false). While idle,
  // the tone queue plays out, and then nothing runs.
  setIdle(idle) {
    if (idle === this.idle) return;
    this.idle = idle;
    if (this.hidden) return;
    clearTimeout(this.drainTimer);
    clearTimeout(this.suspendTimer);
    this.drainTimer = null;
    if (idle) {
      this.drain();
    } else {
      // The clock stood still meanwhile.
      this.rebase();
      if (this.context && this.wanted && this.context.state !== 'running') this.context.resume();
    }
  }

  // The tab is hidden (true) or shown again (false). Hidden, the audio is suspended at once and the
  // tone queue stands, as the run does; shown, it goes on where it stood.
  setHidden(hidden) {
    if (hidden === this.hidden) return;
    this.hidden = hidden;
    if (hidden) {
      clearTimeout(this.drainTimer);
      clearTimeout(this.suspendTimer);
      this.drainTimer = null;
      if (this.context) this.context.suspend();
    } else {
      this.rebase();
      if (this.idle) {
        this.drain();
      } else if (this.context && this.wanted && this.context.state !== 'running') {
        this.context.resume();
      }
    }
  }

  start() {
    if (this.starting || !window.AudioContext) return this.starting;
    this.starting = (async () => {
      const context = new AudioContext({sampleRate: kSampleRate, latencyHint: 'interactive'});
      this.context = context;
      this.onChange();
      await context.audioWorklet.addModule('speaker_worklet.js');
      const node = new AudioWorkletNode(context, 'veldrim-speaker',
                                        {numberOfInputs: 0, outputChannelCount: [1],
                                         processorOptions: {mostBehindFrames: kMostBehindFrames}});
      node.port.onmessage = (event) => {
        this.played = event.data;
      };
      node.connect(context.destination);
      this.node = node;
      // Samples are rendered on the audio clock while it runs, on the page's otherwise. A device
      // may take a while to start: audio that starts while the program is idle, its queue played
      // out, or switched off meanwhile, stops again.
      context.onstatechange = () => {
        this.rebase();
        if (context.state === 'running' && this.mustBeSilent) {
          context.suspend();
        }
        this.onChange();
      };
      if (this.mustBeSilent) {
        await context.suspend();
      } else if (context.state !== 'running') {
        await context.resume();
      }
      this.rebase();
      this.onChange();
    })().catch((error) => {
      this.failure = error;
      this.onChange();
    });
    return this.starting;
  }

  // Renders until the tone queue is empty, then stops and, once what was sent has played,
  // suspends the audio.
  drain() {
    const step = () => {
      this.drainTimer = null;
      if (!this.idle || !this.module) return;
      this.pump();
      if (!this.module._veldrim_speaker_quiet()) {
        this.drainTimer = setTimeout(step, kDrainMs);
      } else if (this.context && this.context.state === 'running') {
        this.suspendTimer = setTimeout(() => {
          if (this.idle) this.context.suspend();
        }, kPlayOutMs);
      }
    };
    this.drainTimer = setTimeout(step, 0);
  }

  // The audio clock in seconds. It moves in steps of a sound device's buffer (10 ms and more), and
  // the tone queue holds only a few clicks, so between the steps it runs on with the page's clock;
  // a queue that waits then moves on as smoothly as without sound.
  audioTime() {
    const reported = this.context.currentTime;
    const nowMs = performance.now();
    if (reported !== this.reportedTime) {
      this.reportedTime = reported;
      this.reportedAtMs = nowMs;
    }
    const time = reported + Math.min(nowMs - this.reportedAtMs, kMostAheadMs) / 1000;
    this.lastAudioTime = Math.max(this.lastAudioTime ?? 0, time);
    return this.lastAudioTime;
  }

  // Starts the clock afresh from the samples rendered so far.
  rebase() {
    this.baseFrames = this.module ? this.module._veldrim_rendered_frames() : 0;
    this.baseTime = this.playing ? this.audioTime() : performance.now() / 1000;
  }

  // Renders the speaker up to where the clock is, so that the tone queue plays on in real time.
  pump() {
    const module = this.module;
    if (!module) return;
    const playing = this.playing;
    const now = playing ? this.audioTime() : performance.now() / 1000;
    const target = this.baseFrames + (now - this.baseTime) * kSampleRate +
        (playing ? kLeadFrames : 0);
    let rendered = module._veldrim_rendered_frames();
    while (target - rendered >= 1) {
      const frames = Math.min(4096, Math.floor(target - rendered));
      const at = module._veldrim_render_audio(frames) >> 2;
      rendered += frames;
      const clicksNow = module._veldrim_clicks_sounded();
      const clicks = clicksNow - this.lastClicks;
      this.lastClicks = clicksNow;
      if (playing && target - rendered < kMostBehindFrames) {
        const samples = module.HEAPF32.slice(at, at + frames);
        this.node.port.postMessage({samples, clicks}, [samples.buffer]);
        this.clicksSent += clicks;
      }
    }
  }

  report() {
    return {
      state: this.context ? this.context.state : 'none',
      wanted: this.wanted,
      playing: this.playing,
      idle: this.idle,
      hidden: this.hidden,
      clicksSent: this.clicksSent,
      ...this.played,
    };
  }
}
