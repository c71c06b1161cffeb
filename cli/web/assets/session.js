// The sign-in check, asked once per page load and shared by the header and the page.
import { apiGet } from './api.js';

const GIVE_UP_MS = 10000;
let pending = null;

/**
 * Resolves to { state: 'in', me } when signed in, { state: 'out' } when the
 * API says 401, or { state: 'unknown', error } when the check failed or timed out.
 */
export function signInState() {
  pending ??= apiGet('/v1/workspaces/me', [], { signal: AbortSignal.timeout(GIVE_UP_MS) }).then(
    (me) => (me && typeof me === 'object' && me.workspace ? { state: 'in', me } : { state: 'out' }),
    (error) => (error?.status === 401 ? { state: 'out' } : { state: 'unknown', error }),
  );
  return pending;
}
