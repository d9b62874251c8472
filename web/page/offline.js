// The site for a reload without network, once the first screen stands: nothing it downloads
// holds the screen back. The browser is asked for a newer build at every load and whenever the
// page is shown again; a newer build's worker takes over the page (it has the whole new build by
// then), and the page says that a reload brings it.
import { $ } from './state.js';

export function keepOffline() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const workers = navigator.serviceWorker;
  let controlled = workers.controller !== null;
  workers.addEventListener('controllerchange', () => {
    if (controlled) $('update').hidden = false;
    controlled = true;
  });
  workers.register('service-worker.js').then((registration) => {
    // register() alone does not look again for a worker it already has.
    const check = () => registration.update().catch(() => { /* offline: the kept copy serves */ });
    check();
    document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'visible') check(); });
  }).catch((error) => console.warn('No offline copy:', error));
}

export function setUpOffline() {
  $('reload').addEventListener('click', () => location.reload());
}
