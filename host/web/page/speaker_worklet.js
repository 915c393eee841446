// The page's speaker in the audio thread: plays the chunks of samples it is sent, in order, and
// counts what reached the output.

const kReportFrames = 2400;

class VeldrimSpeaker extends AudioWorkletProcessor {
  // It never falls further behind than the page's processorOptions.mostBehindFrames: after a stall,
  // the oldest samples go.
  constructor(options) {
    super();
    this.mostBehindFrames = options.processorOptions.mostBehindFrames;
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
      while (this.queued > this.mostBehindFrames && this.chunks.length > 1) {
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
    if (this.sinceReport >= kReportFrames) {
      this.sinceReport = 0;
      this.port.postMessage({framesPlayed: this.played, clicksPlayed: this.clicks, peak: this.peak});
    }
    return true;
  }
}

registerProcessor('veldrim-speaker', VeldrimSpeaker);
