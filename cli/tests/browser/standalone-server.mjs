// A stand-in for `velmora view` while developing the page: serves cli/web under
// "/<run token>/" with the viewer's headers, and forwards the five allowed API
// reads to a given API address with a bearer token, refusing everything else.
import http from 'node:http';
import { randomBytes } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { readFileSync } from 'node:fs';
import { API_META_TAG, PAGE_PATH, pagePolicy } from './page-csp.mjs';

const WEB_ROOT = new URL('../../web/', import.meta.url);

const TYPES = {
  js: 'text/javascript; charset=utf-8',
  mjs: 'text/javascript; charset=utf-8',
  css: 'text/css; charset=utf-8',
  html: 'text/html; charset=utf-8',
  json: 'application/json; charset=utf-8',
  svg: 'image/svg+xml',
  png: 'image/png',
  woff2: 'font/woff2',
  webmanifest: 'application/manifest+json',
};

const ALLOWED = [
  { path: '/v1/graph', keys: ['project', 'kind', 'limit'] },
  { path: '/v1/search', keys: ['q', 'project', 'limit'] },
  { path: '/v1/graph/activity', keys: ['since'] },
  { path: '/v1/workspaces/me', keys: [] },
];
const SLUG = /^[A-Za-z0-9%\-._~]+$/;
const VALUE = /^[A-Za-z0-9%*+\-._~]*$/;

/** The allowed query keys of an API path, or null when the path is refused. */
function allowedKeys(path) {
  const rule = ALLOWED.find((r) => r.path === path);
  if (rule) return rule.keys;
  if (path.startsWith('/v1/pages/')) {
    const slug = path.slice('/v1/pages/'.length);
    if (SLUG.test(slug) && slug !== '.' && slug !== '..') return [];
  }
  return null;
}

export function forwardable(path, query) {
  const keys = allowedKeys(path);
  if (keys === null) return false;
  if (!query) return true;
  if (query.length > 1024) return false;
  return query.split('&').every((piece) => {
    const at = piece.indexOf('=');
    const key = at < 0 ? piece : piece.slice(0, at);
    const value = at < 0 ? '' : piece.slice(at + 1);
    return keys.includes(key) && VALUE.test(value);
  });
}

const SECURITY_HEADERS = {
  'Cache-Control': 'no-store',
  'Referrer-Policy': 'no-referrer',
  'X-Content-Type-Options': 'nosniff',
  'X-Frame-Options': 'DENY',
  'Cross-Origin-Resource-Policy': 'same-origin',
  Connection: 'close',
};

export async function startStandaloneServer({ apiUrl, token = 'test-token' }) {
  const runToken = randomBytes(32).toString('hex');
  const policy = pagePolicy(readFileSync(PAGE_PATH, 'utf8'));
  let port = 0;

  function reply(response, status, type, body, extra = {}) {
    const headers = { 'Content-Type': type, 'Content-Length': Buffer.byteLength(body), ...extra };
    if (type.startsWith('text/html')) headers['Content-Security-Policy'] = policy;
    response.writeHead(status, { ...headers, ...SECURITY_HEADERS });
    response.end(body);
  }
  const text = (response, status, message) => reply(response, status, 'text/plain; charset=utf-8', message);

  async function proxy(response, path, query) {
    if (!forwardable(path, query)) return text(response, 404, 'not found');
    try {
      const upstream = await fetch(apiUrl + path + (query ? `?${query}` : ''), {
        headers: { Authorization: `Bearer ${token}`, Accept: 'application/json' },
      });
      const body = Buffer.from(await upstream.arrayBuffer());
      if (upstream.status === 401) {
        return reply(response, 401, 'application/json; charset=utf-8', JSON.stringify({ error: 'not signed in: run `velmora login`' }));
      }
      return reply(response, upstream.status, 'application/json; charset=utf-8', body);
    } catch (error) {
      return reply(response, 502, 'application/json; charset=utf-8', JSON.stringify({ error: `could not reach the API: ${error.message}` }));
    }
  }

  const server = http.createServer(async (request, response) => {
    const host = (request.headers.host ?? '').toLowerCase();
    if (host !== `127.0.0.1:${port}` && host !== `localhost:${port}`) return text(response, 403, 'forbidden: the Host header must name this server');
    if (request.method !== 'GET') return text(response, 405, 'method not allowed');
    const at = request.url.indexOf('?');
    const path = at < 0 ? request.url : request.url.slice(0, at);
    const query = at < 0 ? '' : request.url.slice(at + 1);
    const prefix = `/${runToken}`;
    if (!path.startsWith(prefix) || (path.length > prefix.length && path[prefix.length] !== '/')) return text(response, 404, 'not found');
    const rest = path.slice(prefix.length) || '/';
    if (rest === '/v1' || rest.startsWith('/v1/')) return proxy(response, rest, query);
    const name = rest.replace(/^\/+/, '');
    if (name === '' || name === 'brain.html') {
      const page = await readFile(PAGE_PATH, 'utf8');
      const rewritten = page.replace(API_META_TAG, `<meta name="vl-api" content="/${runToken}" />`);
      return reply(response, 200, 'text/html; charset=utf-8', rewritten);
    }
    if (name.split('/').some((piece) => piece === '' || piece === '.' || piece === '..')) return text(response, 404, 'not found');
    try {
      const data = await readFile(new URL(name, WEB_ROOT));
      const extension = name.includes('.') ? name.slice(name.lastIndexOf('.') + 1) : name;
      return reply(response, 200, TYPES[extension] ?? 'application/octet-stream', data);
    } catch {
      if (/^[a-z0-9.-]+\.html$/.test(name)) {
        const location = `${apiUrl}/${name}${query && /^[A-Za-z0-9%&*+\-.=_~]{1,1024}$/.test(query) ? `?${query}` : ''}`;
        return reply(response, 302, 'text/plain; charset=utf-8', '', { Location: location });
      }
      return text(response, 404, 'not found');
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  port = server.address().port;
  return { url: `http://127.0.0.1:${port}/${runToken}/`, close: () => new Promise((resolve) => server.close(resolve)) };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const { startFakeApi } = await import('./fake-api.mjs');
  const api = await startFakeApi();
  const site = await startStandaloneServer({ apiUrl: process.argv[2] ?? api.url });
  console.log(site.url);
}
