// The page inside another page's frame: it says when it is ready and when the run's phase
// changes, and answers the embedding page's messages as a user would work the controls.

import {kRunParameters} from './address.js';

const embedded = window.parent !== window;
// Where the page's messages may go and whose commands it takes: any page by default, since the
// animation and its state are public; one origin when the address names it as `embedder`.
let allowedOrigin = '*';

// The origin that the address's `embedder` parameter names: '*' without one, null (with the
// refusal) for a value that is no origin.
export function readEmbedder(parameters) {
  if (!parameters.has('embedder')) return {origin: '*'};
  const value = parameters.get('embedder');
  let origin = null;
  try {
    origin = new URL(value).origin;
  } catch {
    // Not an address at all.
  }
  if (!origin || origin === 'null' || origin !== value.replace(/\/$/, '')) {
    return {origin: null,
            refusal: `embedder must be an origin such as https://example.org, not '${value}'`};
  }
  return {origin};
}

// Posts a message to the embedding page, if there is one: to any page, or only to the origin
// the address names.
export function tellEmbedder(message) {
  if (embedded) window.parent.postMessage(message, allowedOrigin);
}

// Why a command cannot act in this phase, or null when it can.
function refusalOf(command, phase, paused) {
  if (phase === 'loading' || phase === 'starting') return 'the program has not started yet';
  if (phase === 'ended') return 'the program has ended';
  if (command === 'pause') {
    if (paused) return 'the run is paused already';
    if (phase !== 'running') return 'only a running animation pauses';
  }
  if (command === 'resume' && !paused) return 'the run is not paused';
  return null;
}

// Answers {veldrim: 'start' | 'pause' | 'resume' | 'sound' | 'state', ...} from the embedding
// page (from `origin` alone unless it is '*'). Each but start is answered with the page's state
// once the command has acted, from page.state(), with `command` and, for a command that cannot act
// now, `refused` with the reason. page.start(run), page.pause(), page.resume() and page.sound(on)
// do the work; page.whenSettled(done), called before, calls done once the run has left its phase.
export function answerEmbedder(page, origin) {
  allowedOrigin = origin;
  window.addEventListener('message', (event) => {
    if (!embedded || event.source !== window.parent || !event.data?.veldrim) return;
    if (origin !== '*' && event.origin !== origin) return;
    const request = event.data;
    const command = String(request.veldrim);
    const reply = (refused) => {
      const state = {...page.state(), command};
      if (refused) state.refused = refused;
      event.source.postMessage(state, origin !== '*' ? origin :
          event.origin === 'null' ? '*' : event.origin);
    };
    if (command === 'start') {
      const run = {};
      for (const name of kRunParameters) {
        if (typeof request[name] === 'string') run[name] = request[name];
      }
      // The page starts afresh, and says ready again.
      page.start(run);
      return;
    }
    const {phase, paused} = page.state();
    switch (command) {
      case 'pause':
      case 'resume': {
        const refused = refusalOf(command, phase, paused);
        if (refused) {
          reply(refused);
        } else {
          page.whenSettled(() => reply(null));
          page[command]();
        }
        return;
      }
      case 'sound':
        page.sound(Boolean(request.on));
        reply(null);
        return;
      case 'state':
        reply(null);
        return;
      default:
        reply(`there is no command '${command.slice(0, 40)}'`);
    }
  });
}
