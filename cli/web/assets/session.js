// The sign-in check, asked once per page load and shared by the header and the page.
import { apiGet } from './api.js';

const GIVE_UP_MS = 10000;

/**
 * Asks GET /v1/workspaces/me. Resolves to { state: 'in', me } when signed in,
 * { state: 'out' } when the API says 401, or { state: 'unknown', error } when
 * the check failed or was given up.
 */
export function checkSignIn() {
  return apiGet('/v1/workspaces/me', [], { signal: AbortSignal.timeout(GIVE_UP_MS) }).then(
    (me) => (me && typeof me === 'object' && me.workspace ? { state: 'in', me } : { state: 'out' }),
    (error) => (error?.status === 401 ? { state: 'out' } : { state: 'unknown', error }),
  );
}
