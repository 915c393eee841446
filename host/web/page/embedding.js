// The page inside another page's frame: it says when it is ready and when the run's phase
// changes, and answers the embedding page's messages as a user would work the controls.

import {kRunParameters} from './address.js';

const embedded = window.parent !== window;

// Posts a message to the embedding page, if there is one. Nothing in it is secret, so it goes to
// whatever page embeds this one.
export function tellEmbedder(message) {
  if (embedded) window.parent.postMessage(message, '*');
}

// Answers {veldrim: 'start' | 'pause' | 'resume' | 'sound' | 'state', ...}: each but start with
// the page's state, from page.state(). page.start(run), page.pause(), page.resume() and
// page.sound(on) do the work.
export function answerEmbedder(page) {
  window.addEventListener('message', (event) => {
    if (!embedded || event.source !== window.parent || !event.data?.veldrim) return;
    const request = event.data;
    switch (request.veldrim) {
      case 'start': {
        const run = {};
        for (const name of kRunParameters) {
          if (typeof request[name] === 'string') run[name] = request[name];
        }
        page.start(run);
        return;
      }
      case 'pause':
        page.pause();
        break;
      case 'resume':
        page.resume();
        break;
      case 'sound':
        page.sound(Boolean(request.on));
        break;
      case 'state':
        break;
      default:
        return;
    }
    event.source.postMessage(page.state(), event.origin === 'null' ? '*' : event.origin);
  });
}
