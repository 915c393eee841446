// The program's picture on the page's canvas: placed on whole device pixels of the free area at
// the size the scaling gives, placed again whenever the area or the pixel ratio changes, and drawn
// from the program's memory, only the areas that changed.

import {kHeight, kWidth, place} from './placement.js';

function devicePixelRatio() {
  return window.devicePixelRatio || 1;
}

export class Picture {
  // `scaling` gives the scaling asked for now ('integer' or 'sharp').
  constructor(canvas, stage, scaling) {
    this.canvas = canvas;
    this.stage = stage;
    this.scaling = scaling;
    this.context = canvas.getContext('2d', {alpha: false});
    // The picture at its own size, from which the canvas draws it enlarged.
    this.source = document.createElement('canvas');
    this.source.width = kWidth;
    this.source.height = kHeight;
    this.sourceContext = this.source.getContext('2d', {alpha: false});
    this.module = null;
    this.imageData = null;
    this.placement = null;
    // Whether the program shows its graphics screen (not the text one).
    this.shown = false;
    // When the first picture was drawn, and how many were: for the benchmarks and tests.
    this.firstFrameMs = null;
    this.framesPresented = 0;
    new ResizeObserver(() => this.place()).observe(stage);
    this.watchRatio();
    window.addEventListener('resize', () => this.place());
  }

  setModule(module) {
    this.module = module;
  }

  // A move to a display of another pixel ratio, or a zoom, changes the device pixels.
  watchRatio() {
    const query = matchMedia(`(resolution: ${devicePixelRatio()}dppx)`);
    query.addEventListener('change', () => {
      this.place();
      this.watchRatio();
    }, {once: true});
  }

  // Places the picture on whole device pixels of the free area, at the size the scaling gives, and
  // sizes the canvas that holds it.
  place() {
    const {canvas, stage} = this;
    const ratio = devicePixelRatio();
    const area = stage.getBoundingClientRect();
    const left = area.left * ratio;
    const top = area.top * ratio;
    // The whole device pixels within the area.
    const x0 = Math.ceil(left - 1e-3);
    const y0 = Math.ceil(top - 1e-3);
    const next = place(Math.floor(left + area.width * ratio + 1e-3) - x0,
                       Math.floor(top + area.height * ratio + 1e-3) - y0, this.scaling());
    const x = x0 + next.x;
    const y = y0 + next.y;
    // A picture at a whole factor alone is enlarged by the compositor, nearest pixel: exact, and
    // the canvas stays small. Otherwise the canvas holds it at the whole factor, smoothed from
    // there.
    const exact = next.width === kWidth * next.factor && next.height === kHeight * next.factor;
    canvas.classList.toggle('exact', exact);
    const held = exact ? 1 : next.factor;
    // The canvas is laid out at one CSS pixel per canvas pixel, and moved and scaled by a
    // transform: lengths in CSS pixels round to a 64th, which is no whole device pixel at most
    // ratios, while a transform keeps its exact fractions.
    canvas.style.width = `${kWidth * held}px`;
    canvas.style.height = `${kHeight * held}px`;
    canvas.style.transform = `translate(${(x - left) / ratio}px, ${(y - top) / ratio}px) ` +
        `scale(${next.width / (kWidth * held) / ratio}, ${next.height / (kHeight * held) / ratio})`;
    const resized = !this.placement || this.placement.held !== held;
    this.placement = {...next, held, ratio};
    if (resized) {
      canvas.width = kWidth * held;
      canvas.height = kHeight * held;
      this.context.imageSmoothingEnabled = false;
      if (this.pictureData()) {
        this.sourceContext.putImageData(this.imageData, 0, 0);
        this.context.drawImage(this.source, 0, 0, canvas.width, canvas.height);
      }
    }
  }

  // The picture as the program last presented it, in its memory; null before the first.
  pictureData() {
    const {module} = this;
    if (!module || !this.shown) return null;
    if (!this.imageData || this.imageData.data.buffer !== module.HEAPU8.buffer) {
      this.imageData = new ImageData(
          new Uint8ClampedArray(module.HEAPU8.buffer, module._veldrim_pixels(),
                                kWidth * kHeight * 4),
          kWidth, kHeight);
    }
    return this.imageData;
  }

  // Draws what changed since the last call.
  present() {
    const {module} = this;
    if (!module) return;
    if (!this.placement) this.place();
    const count = module._veldrim_present();
    if (count === 0) return;
    const imageData = this.pictureData();
    const areas = module.HEAP32.subarray(module._veldrim_areas() >> 2,
                                         (module._veldrim_areas() >> 2) + 4 * count);
    const factor = this.placement.held;
    if (factor === 1) {
      for (let i = 0; i < 4 * count; i += 4) {
        this.context.putImageData(imageData, 0, 0, areas[i], areas[i + 1], areas[i + 2],
                                  areas[i + 3]);
      }
    } else {
      // All the areas into the picture first, then enlarged: a canvas drawn from is copied before
      // it is written again, so writes between the draws would copy it whole each time.
      for (let i = 0; i < 4 * count; i += 4) {
        this.sourceContext.putImageData(imageData, 0, 0, areas[i], areas[i + 1], areas[i + 2],
                                        areas[i + 3]);
      }
      for (let i = 0; i < 4 * count; i += 4) {
        const [x, y, width, height] = areas.subarray(i, i + 4);
        this.context.drawImage(this.source, x, y, width, height, x * factor, y * factor,
                               width * factor, height * factor);
      }
    }
    if (this.firstFrameMs === null) this.firstFrameMs = performance.now();
    ++this.framesPresented;
  }
}
