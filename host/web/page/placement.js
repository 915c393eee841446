// Where the 640x480 picture goes in the page's free area, counted in device pixels: the whole
// factor it is drawn at, and the rectangle it fills. The rule is the window's: by default the
// largest whole factor that fits, then smoothly up to fill the area keeping 4:3 ("sharp");
// "integer" keeps the whole factor alone, centred. An area smaller than the picture shows it scaled
// down smoothly to fit, whatever the scaling.

// The program's screen (page_numbers.js has it from the program; a page test checks that the two
// agree). It is said here too so that the rules' tests run this module alone, in Node.
export const kWidth = 640;
export const kHeight = 480;

// The largest rectangle of 4:3 in the area, centred.
function fill(width, height) {
  let w;
  let h;
  if (width * kHeight >= height * kWidth) {
    h = height;
    w = Math.floor((height * kWidth) / kHeight);
  } else {
    w = width;
    h = Math.floor((width * kHeight) / kWidth);
  }
  w = Math.max(1, w);
  h = Math.max(1, h);
  return {x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), width: w, height: h};
}

// Places the picture in an area of `width` x `height` device pixels. Gives the factor (at least 1:
// the canvas holds the picture at that factor) and the rectangle, relative to the area.
export function place(width, height, scaling) {
  width = Math.max(1, Math.floor(width));
  height = Math.max(1, Math.floor(height));
  const fitting = Math.min(Math.floor(width / kWidth), Math.floor(height / kHeight));
  if (fitting === 0) return {factor: 1, ...fill(width, height)};
  if (scaling === 'integer') {
    const w = kWidth * fitting;
    const h = kHeight * fitting;
    return {factor: fitting, x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2),
            width: w, height: h};
  }
  return {factor: fitting, ...fill(width, height)};
}
