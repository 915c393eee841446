// The page installed and offline: its service worker (sw.js) keeps every file, and a new build
// waits until the page is told to take it, then replaces the old one whole.

// Registers the worker, and shows `updateButton` once a new build has come.
export function keepOffline(updateButton) {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('sw.js').then((registration) => {
    // A new build is offered once its worker is installed, from the worker's own state: the
    // registration's `waiting` may be set only after the worker's change of state is told.
    const offer = (worker) => {
      if (worker.state !== 'installed' || !navigator.serviceWorker.controller) return;
      updateButton.hidden = false;
      updateButton.onclick = () => worker.postMessage({veldrim: 'activate'});
    };
    const follow = (worker) => {
      if (!worker) return;
      worker.addEventListener('statechange', () => offer(worker));
      offer(worker);
    };
    // A new build may be on its way or waiting already (the browser looks for one as the page
    // loads and now and then); the page asks for a look too, each time it loads.
    registration.addEventListener('updatefound', () => follow(registration.installing));
    follow(registration.waiting);
    follow(registration.installing);
    if (navigator.onLine) registration.update().catch(() => {});
    // The new build has taken over: the page starts again on it.
    navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
  }, () => {});
}
