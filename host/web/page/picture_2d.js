// The picture drawn where the graphics processor does not: the areas that changed, through the
// palette and enlarged by the whole factor the canvas holds, written into a copy of the canvas's
// pixels and put on the canvas from there, so that the canvas does no scaling of its own.

import {kHeight, kWidth} from './placement.js';

export class CanvasDrawing {
  constructor(canvas) {
    this.name = '2d';
    this.enlarges = false;
    this.canvas = canvas;
    this.context = canvas.getContext('2d', {alpha: false});
    this.imageData = null;
    this.words = null;
    this.colours = null;
  }

  // Draws the areas (x, y, width, height each) of the screen's colour numbers, which start at `at`
  // in `memory`; with no areas, draws all of it again.
  draw(memory, at, palette, areas) {
    const {canvas} = this;
    // One word a pixel, in the memory order of the bytes R, G, B, A that the canvas takes.
    if (!this.colours) this.colours = new Uint32Array(palette.slice().buffer);
    if (!this.imageData || this.imageData.width !== canvas.width ||
        this.imageData.height !== canvas.height) {
      this.imageData = new ImageData(canvas.width, canvas.height);
      this.words = new Uint32Array(this.imageData.data.buffer);
    }
    const drawn = areas.length === 0 ? [0, 0, kWidth, kHeight] : areas;
    const {words, colours} = this;
    const factor = canvas.width / kWidth;
    const stride = canvas.width;
    for (let i = 0; i < drawn.length; i += 4) {
      const [x, y, width, height] = [drawn[i], drawn[i + 1], drawn[i + 2], drawn[i + 3]];
      for (let row = y; row < y + height; ++row) {
        // The row's first line of device pixels, then its copies below it.
        const line = row * factor * stride;
        let from = at + row * kWidth + x;
        let to = line + x * factor;
        for (let column = 0; column < width; ++column) {
          const colour = colours[memory[from++] & 15];
          for (let end = to + factor; to < end; ++to) words[to] = colour;
        }
        for (let copy = 1; copy < factor; ++copy) {
          words.copyWithin(line + copy * stride + x * factor, line + x * factor,
                           line + (x + width) * factor);
        }
      }
      this.context.putImageData(this.imageData, 0, 0, x * factor, y * factor, width * factor,
                                height * factor);
    }
  }
}
