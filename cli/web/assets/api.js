// The page's only road to the API: every call goes through the local viewer,
// which adds the user's token. The page never sends credentials itself.

// Outside a browser (the unit tests) there is no document and no prefix.
const apiMeta = globalThis.document?.querySelector('meta[name="vl-api"]');

/** Prefix of every API path: the run token path the viewer wrote into the meta tag. */
export const apiBase = (apiMeta?.getAttribute('content') ?? '').replace(/\/+$/, '');

export class ApiError extends Error {
  constructor(status, message) {
    super(message);
    this.name = 'ApiError';
    this.status = status;
  }
}

/**
 * Percent-encodes everything but the RFC 3986 unreserved characters, so that
 * texts such as `it's (done)!` pass the viewer's strict query check.
 */
export function encodeComponent(text) {
  return encodeURIComponent(String(text)).replace(
    /[!'()*]/g,
    (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase(),
  );
}

/** Builds "a=1&b=2" from [key, value] pairs, skipping absent values, order kept. */
export function queryString(pairs) {
  return pairs
    .filter(([, value]) => value !== undefined && value !== null)
    .map(([key, value]) => `${key}=${encodeComponent(value)}`)
    .join('&');
}

function errorMessage(body, status) {
  for (const key of ['error', 'message', 'detail', 'title']) {
    if (body && typeof body[key] === 'string' && body[key]) return body[key];
  }
  return `HTTP ${status}`;
}

/**
 * GET an API path (beginning "/v1/") with optional query pairs; resolves to
 * the parsed JSON answer, rejects with ApiError on a non-2xx answer.
 */
export async function apiGet(path, pairs = [], { signal } = {}) {
  const query = queryString(pairs);
  const url = apiBase + path + (query ? `?${query}` : '');
  const response = await fetch(url, {
    method: 'GET',
    headers: { Accept: 'application/json' },
    credentials: 'omit',
    cache: 'no-store',
    signal,
  });
  const text = await response.text();
  let body = null;
  try {
    body = text ? JSON.parse(text) : null;
  } catch {
    body = null;
  }
  if (!response.ok) throw new ApiError(response.status, errorMessage(body, response.status));
  return body;
}

/** The text to show for any failure of a call. */
export function failureText(error) {
  if (error?.name === 'AbortError' || error?.name === 'TimeoutError') return 'the request took too long';
  return error?.message || String(error);
}
