// The program's picture on the page's canvas: placed on whole device pixels of the free area at
// the size the scaling gives, placed again whenever the area or the pixel ratio changes, and drawn
// from the program's memory, only the areas that changed, and nothing in a frame where none did.
// The graphics processor draws it where the browser has WebGL2, the 2D canvas elsewhere.

import {CanvasDrawing} from './picture_2d.js';
import {GlDrawing} from './picture_gl.js';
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
    // A page may ask for one way or the other (the tests do, to see each exact): '2d', or 'webgl2'
    // even where the processor draws it.
    const asked = window.veldrimDrawing;
    this.drawing = (asked !== '2d' && GlDrawing.create(canvas, asked === 'webgl2')) ||
        new CanvasDrawing(canvas);
    this.drawing.onRestored = () => this.redraw();
    this.module = null;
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
    // A picture larger than the whole factor is held at the whole factor and smoothed from there.
    // One at the whole factor alone is held so by a drawing that enlarges on the graphics
    // processor, and shown one canvas pixel to a device pixel, a copy for the compositor; the 2D
    // canvas holds it at its own size, enlarged by the compositor, nearest pixel, which in a
    // compositor without a graphics processor costs no more than a canvas four times as large.
    const exact = next.width === kWidth * next.factor && next.height === kHeight * next.factor;
    canvas.classList.toggle('exact', exact);
    const held = exact && !this.drawing.enlarges ? 1 : next.factor;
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
      // A canvas of a new size holds nothing.
      this.redraw();
    }
  }

  // Draws all of the picture again, once there is one.
  redraw() {
    if (this.module && this.shown && this.framesPresented > 0) this.draw([]);
  }

  // Draws the areas given (x, y, width and height each), or all of the picture for none.
  draw(areas) {
    const {module} = this;
    const palette = module.HEAPU8.subarray(module._veldrim_palette(),
                                           module._veldrim_palette() + 4 * 16);
    this.drawing.draw(module.HEAPU8, module._veldrim_picture(), palette, areas);
  }

  // Draws what changed since the last call.
  present() {
    const {module} = this;
    if (!module) return;
    if (!this.placement) this.place();
    const count = module._veldrim_present();
    if (count === 0) return;
    const areas = module.HEAP32.subarray(module._veldrim_areas() >> 2,
                                         (module._veldrim_areas() >> 2) + 4 * count);
    this.draw(areas);
    if (this.firstFrameMs === null) this.firstFrameMs = performance.now();
    ++this.framesPresented;
  }
}
