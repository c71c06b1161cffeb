// The sign-in check, asked once per page load and shared by the header and the page.
import { apiGet } from './api.js';

const GIVE_UP_MS = 10000;

// A signal that aborts after `ms`; the app's embedded browser predates AbortSignal.timeout.
function giveUpAfter(ms) {
  if (typeof AbortSignal.timeout === 'function') return AbortSignal.timeout(ms);
  const controller = new AbortController();
  setTimeout(() => controller.abort(new DOMException('The check took too long.', 'TimeoutError')), ms);
  return controller.signal;
}

/**
 * Asks GET /v1/workspaces/me. Resolves to { state: 'in', me } when signed in,
 * { state: 'out' } when the API says 401, or { state: 'unknown', error } when
 * the check failed or was given up.
 */
export function checkSignIn() {
  return apiGet('/v1/workspaces/me', [], { signal: giveUpAfter(GIVE_UP_MS) }).then(
    (me) => (me && typeof me === 'object' && me.workspace ? { state: 'in', me } : { state: 'out' }),
    (error) => (error?.status === 401 ? { state: 'out' } : { state: 'unknown', error }),
  );
}
