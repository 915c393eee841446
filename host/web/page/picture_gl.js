// The picture drawn by the graphics processor: the screen's colour numbers in a texture of one byte
// a pixel, of which only the areas that changed are uploaded, and a shader that applies the palette
// and enlarges by the whole factor the canvas holds, nearest pixel, so that every pixel on the
// canvas is exactly one of the 16 colours.

import {kHeight, kWidth} from './placement.js';

const kVertexShader = `#version 300 es
void main() {
  // One triangle that covers the canvas.
  gl_Position = vec4(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0,
                     0.0, 1.0);
}`;

const kFragmentShader = `#version 300 es
precision highp float;
precision highp int;
uniform highp usampler2D picture;
uniform lowp sampler2D palette;
uniform int factor;
uniform int height;
out vec4 colour;
void main() {
  // The canvas's rows count from its bottom, the screen's from its top.
  ivec2 at = ivec2(gl_FragCoord.xy);
  at.y = height - 1 - at.y;
  uint number = texelFetch(picture, at / factor, 0).r & 15u;
  colour = texelFetch(palette, ivec2(int(number), 0), 0);
}`;

function compile(gl, type, source) {
  const shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  return shader;
}

// Whether the processor draws the context's WebGL, which some browsers do not say by
// failIfMajorPerformanceCaveat but only by the renderer's name.
function software(gl) {
  const names = gl.getExtension('WEBGL_debug_renderer_info');
  const renderer = String(gl.getParameter(names ? names.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
  return /swiftshader|llvmpipe|softpipe|software/i.test(renderer);
}

export class GlDrawing {
  // Gives null where the canvas has no WebGL2 or the shaders do not build, and, unless `anyway`,
  // where its WebGL2 is drawn by the processor: such a one costs more than the 2D canvas. A canvas
  // keeps the first kind of context it gives, so a canvas of its own is asked first.
  static create(canvas, anyway) {
    // The drawing is kept between frames: nothing is drawn in a frame where nothing changed, and
    // a copy of the canvas (the browser's "save image", a test's reading) is its picture.
    const attributes = {
      alpha: false, antialias: false, depth: false, stencil: false, premultipliedAlpha: false,
      preserveDrawingBuffer: true, powerPreference: 'low-power',
      failIfMajorPerformanceCaveat: !anyway,
    };
    if (!anyway) {
      const trial = document.createElement('canvas').getContext('webgl2', attributes);
      const usable = trial !== null && !software(trial);
      trial?.getExtension('WEBGL_lose_context')?.loseContext();
      if (!usable) return null;
    }
    const gl = canvas.getContext('webgl2', attributes);
    if (!gl) return null;
    const drawing = new GlDrawing(canvas, gl);
    return drawing.build() ? drawing : null;
  }

  constructor(canvas, gl) {
    this.name = 'webgl2';
    this.enlarges = true;
    this.canvas = canvas;
    this.gl = gl;
    // A lost context is given back in time; until then nothing is drawn, and then all of it.
    canvas.addEventListener('webglcontextlost', (event) => event.preventDefault());
    canvas.addEventListener('webglcontextrestored', () => {
      this.build();
      this.pending = true;
      this.onRestored?.();
    });
    this.pending = false;
    // Called once a lost context is back, to draw all of the picture again.
    this.onRestored = null;
  }

  build() {
    const {gl} = this;
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, kVertexShader));
    gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, kFragmentShader));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return false;
    gl.useProgram(program);
    this.factorAt = gl.getUniformLocation(program, 'factor');
    this.heightAt = gl.getUniformLocation(program, 'height');
    gl.uniform1i(gl.getUniformLocation(program, 'picture'), 0);
    gl.uniform1i(gl.getUniformLocation(program, 'palette'), 1);
    gl.bindVertexArray(gl.createVertexArray());
    const texture = (unit, format, width) => {
      gl.activeTexture(gl.TEXTURE0 + unit);
      gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texStorage2D(gl.TEXTURE_2D, 1, format, width, unit === 0 ? kHeight : 1);
    };
    texture(1, gl.RGBA8, 16);
    texture(0, gl.R8UI, kWidth);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    gl.pixelStorei(gl.UNPACK_ROW_LENGTH, kWidth);
    this.paletteSet = false;
    this.whole = true;
    return true;
  }

  // Uploads the areas (x, y, width, height each) of the screen's colour numbers, which start at
  // `at` in `memory`, and draws the canvas from them; with no areas, draws all of it again.
  draw(memory, at, palette, areas) {
    const {gl} = this;
    if (gl.isContextLost()) return;
    if (!this.paletteSet) {
      gl.activeTexture(gl.TEXTURE1);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 16, 1, gl.RGBA, gl.UNSIGNED_BYTE, palette);
      gl.activeTexture(gl.TEXTURE0);
      this.paletteSet = true;
    }
    // After a build the texture holds nothing yet, so all of the screen goes up.
    const upload = this.whole || this.pending ? [0, 0, kWidth, kHeight] : areas;
    this.whole = false;
    this.pending = false;
    for (let i = 0; i < upload.length; i += 4) {
      const [x, y, width, height] = [upload[i], upload[i + 1], upload[i + 2], upload[i + 3]];
      gl.pixelStorei(gl.UNPACK_SKIP_PIXELS, x);
      gl.pixelStorei(gl.UNPACK_SKIP_ROWS, y);
      gl.texSubImage2D(gl.TEXTURE_2D, 0, x, y, width, height, gl.RED_INTEGER, gl.UNSIGNED_BYTE,
                       memory, at);
    }
    gl.viewport(0, 0, this.canvas.width, this.canvas.height);
    gl.uniform1i(this.factorAt, this.canvas.width / kWidth);
    gl.uniform1i(this.heightAt, this.canvas.height);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
  }
}
