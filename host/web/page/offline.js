// The page installed and offline: its service worker (sw.js) keeps every file, and a new build
// waits until the page is told to take it, then replaces the old one whole.

// Registers the worker, and shows `updateButton` once a new build has come.
export function keepOffline(updateButton) {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('sw.js').then((registration) => {
    const offer = () => {
      if (!registration.waiting || !navigator.serviceWorker.controller) return;
      updateButton.hidden = false;
      updateButton.onclick = () => registration.waiting.postMessage({veldrim: 'activate'});
    };
    // A new build may be on its way already, as the browser looks for one now and then; the page
    // asks for a look too, each time it loads.
    const watch = () => registration.installing?.addEventListener('statechange', offer);
    offer();
    watch();
    registration.addEventListener('updatefound', watch);
    if (navigator.onLine) registration.update().catch(() => {});
    // The new build has taken over: the page starts again on it.
    navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
  }, () => {});
}
