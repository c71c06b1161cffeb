// Live mode: polls the activity feed, 4 s after each answer, backing off to at
// most 60 s after failures, and resting while the tab is hidden.
import { apiGet } from './api.js';

export const POLL_MS = 4000;
export const MAX_BACKOFF_MS = 60000;
export const RECENT_LIMIT = 20;

/** The wait before the next poll, given the last wait and whether the poll failed. */
export function nextDelay(lastDelay, failed) {
  return failed ? Math.min(Math.max(lastDelay, POLL_MS) * 2, MAX_BACKOFF_MS) : POLL_MS;
}

/** Merges new events into the recent list: newest first, at most RECENT_LIMIT. */
export function mergeRecent(recent, events) {
  const fresh = events
    .filter((e) => e && typeof e === 'object' && e.node !== undefined && e.node !== null)
    .map((e) => ({ node: String(e.node), label: typeof e.label === 'string' ? e.label : String(e.node), at: typeof e.at === 'string' ? e.at : '' }));
  return [...fresh, ...recent]
    .sort((a, b) => (Date.parse(b.at) || 0) - (Date.parse(a.at) || 0))
    .slice(0, RECENT_LIMIT);
}

/**
 * Starts polling; `onEvents(events)` gets each answer's events, `onError(error)`
 * each failure. Returns a stop function.
 */
export function startLive({ onEvents, onError }) {
  let cursor = null;
  let delay = POLL_MS;
  let timer = null;
  let stopped = false;
  let inFlight = false;

  async function poll() {
    timer = null;
    if (stopped || document.hidden || inFlight) return;
    inFlight = true;
    let failed = false;
    try {
      const answer = await apiGet('/v1/graph/activity', cursor === null ? [] : [['since', cursor]]);
      if (typeof answer?.cursor === 'string' && answer.cursor) cursor = answer.cursor;
      if (!stopped) onEvents(Array.isArray(answer?.events) ? answer.events : []);
    } catch (error) {
      failed = true;
      if (!stopped) onError(error);
    } finally {
      inFlight = false;
    }
    delay = nextDelay(delay, failed);
    schedule(delay);
  }

  function schedule(ms) {
    if (stopped || document.hidden || timer !== null) return;
    timer = setTimeout(poll, ms);
  }

  function onVisibility() {
    if (document.hidden) {
      clearTimeout(timer);
      timer = null;
    } else schedule(0);
  }

  document.addEventListener('visibilitychange', onVisibility);
  schedule(0);

  return function stop() {
    stopped = true;
    clearTimeout(timer);
    timer = null;
    document.removeEventListener('visibilitychange', onVisibility);
  };
}
