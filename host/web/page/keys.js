// The keys between the browser and the program: which ones the page keeps for itself or leaves to
// the browser, the modifier bits the program's key call takes, and the PC keystrokes that the
// on-screen keys and a tap stand for.

// What the page does with a key event instead of handing it to the program: 'focus' (Tab moves
// the focus, so that a keyboard user can always leave the picture), 'fullscreen' (F11 and
// Alt+Enter switch it, as in the window), 'browser' (zoom, find and the developer tools stay the
// browser's), or null for a key of the program's.
export function keptKey(event) {
  const ctrl = event.ctrlKey;
  const meta = event.metaKey;
  const code = event.code;
  if (code === 'Tab' && !ctrl && !event.altKey && !meta) return 'focus';
  if (code === 'F11' && !ctrl && !event.altKey) return 'fullscreen';
  if ((code === 'Enter' || code === 'NumpadEnter') && event.altKey && !ctrl) return 'fullscreen';
  if (ctrl || meta) {
    if (['Equal', 'Minus', 'Digit0', 'NumpadAdd', 'NumpadSubtract', 'Numpad0'].includes(code) ||
        ['+', '-', '=', '0'].includes(event.key)) {
      return 'browser';
    }
    if (code === 'KeyF' && !event.altKey && !event.shiftKey) return 'browser';
    if (['KeyI', 'KeyJ', 'KeyC'].includes(code) && (ctrl ? event.shiftKey : event.altKey)) {
      return 'browser';
    }
  }
  if (code === 'F12' && !ctrl) return 'browser';
  return null;
}

// The modifier bits of the program's key call: 1 Shift, 2 Ctrl, 4 Alt, 8 AltGr or the right Alt,
// 16 the NumLock state.
export function modifierBits(event, altGraph) {
  return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey && !altGraph ? 4 : 0) |
      (altGraph ? 8 : 0) | (event.getModifierState && event.getModifierState('NumLock') ? 16 : 0);
}

const kShift = 1;
const kCtrl = 2;

function press(code, text, modifiers) {
  return {code, text, modifiers, pressed: true};
}
function release(code, modifiers) {
  return {code, text: '', modifiers, pressed: false};
}
// A key struck with a modifier held around it.
function held(modifierCode, bit, code, text) {
  return [press(modifierCode, '', bit), press(code, text, bit), release(code, bit),
          release(modifierCode, 0)];
}

// The PC's keystrokes, as the events a keyboard sends for them.
export const kKeystrokes = {
  // A plain key: a tap on the picture, and the on-screen key.
  space: [press('Space', ' ', 0), release('Space', 0)],
  question: held('ShiftLeft', kShift, 'Slash', '?'),
  // Ctrl+Break, which on today's keyboards is Ctrl+Pause.
  break: held('ControlLeft', kCtrl, 'Pause', ''),
  // Ctrl+NumLock, which pauses.
  pause: held('ControlLeft', kCtrl, 'NumLock', ''),
};
