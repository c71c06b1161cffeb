// The brain page in a real browser (Debian's Chromium, headless), against the
// fake API, either through the stand-in server (--standalone, the default),
// through the built program (--velmora PATH) or at a given page URL (--url URL,
// whose server forwards to the fake API started on --api-port).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { parseArgs } from 'node:util';
import { chromium } from 'playwright-core';
import { startFakeApi } from './fake-api.mjs';
import { startStandaloneServer } from './standalone-server.mjs';
import { PAGE_PATH, pagePolicy } from './page-csp.mjs';

const { values: args } = parseArgs({
  options: {
    standalone: { type: 'boolean', default: false },
    velmora: { type: 'string' },
    url: { type: 'string' },
    'api-port': { type: 'string', default: '0' },
    artifacts: { type: 'string', default: process.env.VELMORA_ARTIFACT_DIR ?? path.join(tmpdir(), 'velmora-browser-artifacts') },
    chromium: { type: 'string', default: process.env.CHROMIUM ?? '/usr/bin/chromium' },
  },
});

const KIND_LABELS = [
  'Projects', 'People', 'Decisions', 'Customers', 'Systems', 'Topics', 'Glossary', 'Radar',
  'Coding agents', 'Agent sessions', 'GitHub', 'Imports & sources', 'Fact subjects',
];

/** Starts `velmora view` against the fake API and resolves to the URL it prints. */
async function startVelmora(binary, apiUrl, home) {
  const child = spawn(binary, ['--json', '--api-url', apiUrl, 'view', '--no-open'], {
    env: { PATH: process.env.PATH, HOME: home, VELMORA_TOKEN: 'test-token', VELMORA_NO_KEYCHAIN: '1' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const firstLine = await new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).once('line', resolve);
    child.once('exit', (code) => reject(new Error(`velmora view exited with ${code}`)));
  });
  return { url: JSON.parse(firstLine).url, close: async () => child.kill('SIGTERM') };
}

async function startSite(apiUrl, home) {
  if (args.velmora) return startVelmora(args.velmora, apiUrl, home);
  if (args.url) return { url: args.url, close: async () => {} };
  return startStandaloneServer({ apiUrl });
}

const apiCalls = (api, prefix) => api.requests.filter((r) => r.url.startsWith(prefix));

async function waitFor(predicate, what, ms = 10000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (predicate()) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.fail(`timed out waiting for ${what}`);
}

describe('the brain page in Chromium', () => {
  let api;
  let site;
  let context;
  let page;
  let profile;
  let pageResponse;
  const consoleErrors = [];
  const browserRequests = [];

  before(async () => {
    mkdirSync(args.artifacts, { recursive: true });
    profile = mkdtempSync(path.join(tmpdir(), 'velmora-chromium-'));
    api = await startFakeApi(Number(args['api-port']));
    site = await startSite(api.url, profile);
    context = await chromium.launchPersistentContext(path.join(profile, 'profile'), {
      executablePath: args.chromium,
      headless: true,
      viewport: { width: 1440, height: 900 },
      colorScheme: 'dark',
      args: [
        '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
      ],
    });
    context.on('request', (request) => browserRequests.push({ url: request.url(), accept: request.headers().accept ?? '' }));
    page = context.pages()[0] ?? (await context.newPage());
    page.on('console', (message) => {
      if (message.type() === 'error') consoleErrors.push(message.text());
    });
    page.on('pageerror', (error) => consoleErrors.push(String(error)));
    pageResponse = await page.goto(site.url);
  });

  after(async () => {
    await context?.close();
    await site?.close();
    await api?.close();
    if (profile) rmSync(profile, { recursive: true, force: true });
    process.stderr.write(`screenshots: ${args.artifacts}\n`);
  });

  test('renders the map with a legend chip for each of the 13 kinds, in order', async () => {
    await page.locator('.legend-chip').nth(12).waitFor();
    assert.equal(await page.title(), 'Brain map — Velmora');
    // The policy must allow exactly the page's own inline theme script.
    assert.equal(pageResponse.headers()['content-security-policy'], pagePolicy(readFileSync(PAGE_PATH, 'utf8')));
    assert.equal(await page.getAttribute('html', 'data-theme'), 'dark');
    assert.deepEqual(await page.locator('.legend-label').allTextContents(), KIND_LABELS);
    assert.equal(await page.locator('#map-status').textContent(), '');
    assert.equal(await page.locator('#workspace-name').textContent(), 'Acme');
    assert.ok(apiCalls(api, '/v1/graph?').some((r) => r.url === '/v1/graph?limit=2000'));
    // The unknown kind counts as a topic, the duplicate node is dropped.
    assert.equal(await page.locator('.legend-chip[data-kind="topic"] .legend-count').textContent(), '2');
  });

  test('picking a node fetches its page and shows the Markdown with raw HTML as text', async () => {
    await page.fill('#map-find', 'launch');
    await page.press('#map-find', 'Enter');
    await page.locator('#panel-body article h4').first().waitFor();
    assert.ok(apiCalls(api, '/v1/pages/').some((r) => r.url === '/v1/pages/launch-plan'));
    assert.equal(await page.locator('#panel-title').textContent(), 'Launch plan');
    const article = page.locator('#panel-body article');
    assert.equal(await article.locator('h4').first().textContent(), 'Goals');
    assert.equal(await article.locator('h3').count(), 0, 'the first top-level heading is left out');
    const text = await article.textContent();
    assert.ok(!text.includes('owner: robin'), 'front matter is left out');
    assert.ok(text.includes('<img src=x onerror="document.body.dataset.pwned = 1">'), 'markup shows as text');
    assert.equal(await article.locator('img, script').count(), 0);
    assert.equal(await article.locator('a[href^="javascript"]').count(), 0);
    assert.equal(await page.getAttribute('body', 'data-pwned'), null);
    assert.equal(await page.getAttribute('#panel-open', 'href'), 'wiki.html?slug=launch-plan');
  });

  test('the list view, the time slider, and a node without a page listing its connected nodes', async () => {
    await page.click('#list-toggle');
    await page.locator('#map-list-rows button', { hasText: 'Payments API' }).click();
    await page.locator('#panel-body .connected li').first().waitFor();
    const connected = await page.locator('#panel-body .connected button').allTextContents();
    assert.ok(connected.includes('Job queue') && connected.includes('SLA'), connected.join(', '));
    await page.fill('#time-slider', '0');
    assert.deepEqual(await page.locator('#map-list-rows button').allTextContents(), ['App'], 'the map as of its first day');
    await page.fill('#time-slider', '1000');
    assert.equal(await page.locator('#map-list-rows tr').count(), 18);
    assert.equal(await page.locator('#time-label').textContent(), 'Now');
    await page.click('#list-toggle');
    // Pick the decision again for the screenshot.
    await page.fill('#map-find', '');
    await page.fill('#map-find', 'launch');
    await page.press('#map-find', 'Enter');
    await page.locator('#panel-body article').waitFor();
    await page.fill('#map-find', '');
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(args.artifacts, 'brain-map-dark.png') });
  });

  test('the view controls work and a click on a drawn node picks it', async () => {
    await page.click('#spin-toggle');
    assert.equal(await page.getAttribute('#spin-toggle', 'aria-pressed'), 'false');
    await page.click('#flat-toggle');
    assert.equal(await page.getAttribute('#flat-toggle', 'aria-pressed'), 'true');
    await page.click('#zoom-in');
    await page.click('#zoom-out');
    await page.click('#reset-view');
    await page.click('#panel-close');
    assert.equal(await page.locator('#side-panel').isHidden(), true);
    await page.waitForTimeout(1500); // let the flattened layout settle
    // Find a point over a drawn node by hovering across the canvas, then click there.
    const spot = await page.evaluate(() => {
      const canvas = document.getElementById('map-canvas');
      const box = canvas.getBoundingClientRect();
      for (let y = box.top + 20; y < box.bottom - 20; y += 4) {
        for (let x = box.left + 20; x < box.right - 20; x += 4) {
          if (document.elementFromPoint(x, y) !== canvas) continue;
          canvas.dispatchEvent(new PointerEvent('pointermove', { clientX: x, clientY: y, bubbles: true }));
          if (canvas.classList.contains('pointing')) return { x, y };
        }
      }
      return null;
    });
    assert.ok(spot, 'some node is drawn on the canvas');
    await page.mouse.click(spot.x, spot.y);
    await page.locator('#side-panel').waitFor();
    assert.ok((await page.locator('#panel-title').textContent()).length > 0);
    await page.click('#flat-toggle');
    await page.click('#spin-toggle');
    await page.click('#panel-close');
  });

  test('live mode polls the activity feed with the cursor percent-encoded', async () => {
    await page.click('#live-toggle');
    await waitFor(() => apiCalls(api, '/v1/graph/activity').length >= 2, 'two activity polls', 12000);
    const polls = apiCalls(api, '/v1/graph/activity').map((r) => r.url);
    assert.equal(polls[0], '/v1/graph/activity');
    assert.equal(polls[1], '/v1/graph/activity?since=2026-12-16T10%3A00%3A00Z');
    await page.locator('#live-notice').waitFor();
    const feed = await page.locator('#live-events button').allTextContents();
    assert.deepEqual(feed.slice(0, 3), ['A brand-new page', 'Launch plan', 'Payments API']);
    assert.equal(await page.evaluate(() => localStorage.getItem('vl-brain-live')), '1');
    await page.screenshot({ path: path.join(args.artifacts, 'brain-map-live.png') });
    await page.click('#live-toggle');
  });

  test("a palette search with '()! is sent percent-encoded and shows results", async () => {
    await page.keyboard.press('Control+K');
    await page.fill('#palette-input', "  launch's (plan)!  ");
    await page.locator('#palette-results a').first().waitFor();
    assert.ok(
      apiCalls(api, '/v1/search').some((r) => r.url === '/v1/search?q=launch%27s%20%28plan%29%21&limit=6'),
      apiCalls(api, '/v1/search').map((r) => r.url).join(', '),
    );
    assert.equal(await page.locator('#palette-results strong').first().textContent(), 'Launch plan');
    assert.equal(await page.getAttribute('#palette-results a', 'href'), 'wiki.html?slug=launch-plan');
    await page.keyboard.press('Escape');
  });

  test('choosing a project reloads the graph for that project', async () => {
    await page.selectOption('#project-filter', 'infra');
    await waitFor(() => api.requests.some((r) => r.url === '/v1/graph?project=infra&limit=2000'), 'the project graph');
    await page.selectOption('#project-filter', '');
    await waitFor(() => api.requests.filter((r) => r.url === '/v1/graph?limit=2000').length >= 2, 'the whole graph again');
  });

  test('the light theme is remembered and repaints the map', async () => {
    await page.click('#theme-toggle');
    assert.equal(await page.getAttribute('html', 'data-theme'), 'light');
    await page.reload();
    await page.locator('.legend-chip').nth(12).waitFor();
    assert.equal(await page.getAttribute('html', 'data-theme'), 'light');
    await page.waitForTimeout(1200);
    await page.screenshot({ path: path.join(args.artifacts, 'brain-map-light.png') });
    await page.click('#live-toggle'); // live mode was left off before the reload
    assert.equal(await page.getAttribute('#live-toggle', 'aria-pressed'), 'true');
    await page.click('#live-toggle');
  });

  test('no console error in normal use', () => {
    assert.deepEqual(consoleErrors, []);
  });

  test('the empty map, a failing map and a signed-out user get their texts', async () => {
    api.options.graph = { nodes: [], edges: [], projects: [] };
    await page.reload();
    await page.locator('#empty-card').waitFor();
    assert.equal(await page.locator('#empty-card h2').textContent(), 'Nothing to map yet');

    api.options.graphStatus = 500;
    await page.reload();
    await page.locator('#map-status', { hasText: 'Could not' }).waitFor();
    assert.equal(await page.locator('#map-status').textContent(), 'Could not read the map: the graph store is down');

    api.options.signedIn = false;
    await page.reload();
    await page.locator('#sign-in-notice').waitFor();
    assert.equal(await page.locator('#sign-in-notice p').textContent(), 'Sign in to see your brain map.');
    assert.equal(await page.getAttribute('#sign-in-notice a', 'href'), 'index.html');
    Object.assign(api.options, { signedIn: true, graphStatus: 200 });
  });

  test('every request stayed on 127.0.0.1 and within the forwarded API paths', () => {
    const outside = browserRequests.filter(({ url }) => !url.startsWith('data:') && new URL(url).hostname !== '127.0.0.1');
    assert.deepEqual(outside, []);
    const apiRequests = browserRequests.filter(({ url }) => new URL(url).pathname.includes('/v1/'));
    assert.ok(apiRequests.length > 0 && apiRequests.every(({ accept }) => accept === 'application/json'), 'API reads ask for JSON');
    const allowed = /^\/v1\/(graph(\?|$)|graph\/activity(\?|$)|search\?|workspaces\/me$|pages\/[A-Za-z0-9%\-._~]+$)/;
    assert.deepEqual(api.requests.filter((r) => !allowed.test(r.url)).map((r) => r.url), []);
    assert.ok(api.requests.every((r) => r.authorization === 'Bearer test-token'));
    assert.ok(browserRequests.length > 0);
  });

});
