// Unit tests of the page's pure modules and of the web file set, without a browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { encodeComponent, queryString } from '../../web/assets/api.js';
import { normaliseGraph, neighboursOf } from '../../web/assets/graph.js';
import { KINDS, kindOf } from '../../web/assets/kinds.js';
import { mergeRecent, nextDelay } from '../../web/assets/brain-live.js';
import { pageBody } from '../../web/assets/markdown.js';
import { topNodes } from '../../web/assets/brain-list.js';
import { cutoffAt, timeSpan } from '../../web/assets/brain-timeline.js';
import { slugFromUrl } from '../../web/assets/palette.js';
import { API_META_TAG, inlineScripts } from './page-csp.mjs';

const WEB = new URL('../../web/', import.meta.url);

test('query values keep only unreserved characters unencoded', () => {
  assert.equal(encodeComponent("launch's (plan)!*"), 'launch%27s%20%28plan%29%21%2A');
  assert.equal(encodeComponent('a-b_c.d~e'), 'a-b_c.d~e');
  assert.equal(encodeComponent('2026-12-16T10:00:00Z'), '2026-12-16T10%3A00%3A00Z');
  assert.equal(encodeComponent('a&b=c,d'), 'a%26b%3Dc%2Cd');
  assert.equal(queryString([['project', 'app'], ['skip', undefined], ['limit', 2000]]), 'project=app&limit=2000');
});

test('the graph drops duplicates, self-links and edges to unknown nodes; unknown kinds are topics', () => {
  const graph = normaliseGraph({
    nodes: [
      { id: 'a', kind: 'project', label: 'A' },
      { id: 'b', kind: 'mystery' },
      { id: 'a', kind: 'person', label: 'Again' },
      { id: 'c', kind: 'person', created_at: '2026-01-01T00:00:00Z' },
      null,
    ],
    edges: [
      { source: 'a', target: 'b' },
      { source: 'b', target: 'a' },
      { source: 'a', target: 'a' },
      { source: 'a', target: 'zzz' },
      { source: 'c', target: 'a' },
    ],
    projects: [{ id: 'p', name: 'P' }, { name: 'no id' }],
  });
  assert.deepEqual(graph.nodes.map((n) => [n.id, n.kind, n.label]), [['a', 'project', 'A'], ['b', 'topic', 'b'], ['c', 'person', 'c']]);
  assert.equal(graph.edges.length, 2);
  assert.equal(graph.byId.get('a').degree, 2);
  assert.equal(graph.byId.get('c').createdAt, Date.parse('2026-01-01T00:00:00Z'));
  assert.deepEqual(graph.projects, [{ id: 'p', name: 'P' }]);
  assert.equal(graph.byId.get('a').projectName, '');
  assert.deepEqual(neighboursOf(graph, graph.byId.get('a')).map((n) => n.id).sort(), ['b', 'c']);
  assert.deepEqual(normaliseGraph({}).nodes, []);
});

test('thirteen kinds in legend order', () => {
  assert.equal(KINDS.length, 13);
  assert.equal(KINDS[0].label, 'Projects');
  assert.equal(KINDS[12].label, 'Fact subjects');
  assert.equal(kindOf('nonsense').id, 'topic');
});

test('live mode waits 4 s, doubles after failures up to 60 s, and resets on success', () => {
  let wait = 4000;
  const waits = [];
  for (let i = 0; i < 6; i += 1) waits.push((wait = nextDelay(wait, true)));
  assert.deepEqual(waits, [8000, 16000, 32000, 60000, 60000, 60000]);
  assert.equal(nextDelay(60000, false), 4000);
});

test('live mode keeps the 20 newest uses, newest first', () => {
  const events = Array.from({ length: 25 }, (_, i) => ({ node: `n${i}`, label: `N${i}`, at: new Date(Date.UTC(2026, 0, 1, 0, i)).toISOString() }));
  const recent = mergeRecent([], [...events, { label: 'no node' }]);
  assert.equal(recent.length, 20);
  assert.equal(recent[0].node, 'n24');
  assert.equal(recent[19].node, 'n5');
});

test('a page body loses its front matter and its first top-level heading only', () => {
  assert.equal(pageBody('---\na: 1\n---\n# Title\n\nText\n# Second'), '\nText\n# Second');
  assert.equal(pageBody('Intro\n# Not first line'), 'Intro\n# Not first line');
  assert.equal(pageBody('## Sub\ntext'), '## Sub\ntext');
});

test('the list holds the 250 most connected nodes', () => {
  const nodes = Array.from({ length: 300 }, (_, i) => ({ label: `n${i}`, degree: i }));
  const top = topNodes(nodes);
  assert.equal(top.length, 250);
  assert.equal(top[0].degree, 299);
});

test('the time slider maps 0 to the first node and 1000 to now', () => {
  const span = timeSpan([{ createdAt: 1000 }, { createdAt: null }, { createdAt: 3000 }]);
  assert.deepEqual(span, { first: 1000, last: 3000 });
  assert.equal(cutoffAt(span, 0), 1000);
  assert.equal(cutoffAt(span, 500), 2000);
  assert.equal(cutoffAt(span, 1000), Infinity);
  assert.equal(timeSpan([{ createdAt: null }]), null);
});

test('search hits point at their wiki slug', () => {
  assert.equal(slugFromUrl('/w/acme/launch-plan'), 'launch-plan');
  assert.equal(slugFromUrl('https://example.invalid/w/acme/launch-plan/'), 'launch-plan');
  assert.equal(slugFromUrl('/wiki?slug=alpha'), 'alpha');
  assert.equal(slugFromUrl('/p/beta?slug='), 'beta');
  assert.equal(slugFromUrl('/'), '');
  assert.equal(slugFromUrl('/w/a%20b'), 'a b');
});

test('brain.html has the API meta tag once and exactly one inline script', () => {
  const html = readFileSync(new URL('brain.html', WEB), 'utf8');
  assert.equal(html.split(API_META_TAG).length - 1, 1);
  assert.equal(API_META_TAG.length, 33);
  assert.equal(inlineScripts(html).length, 1);
  assert.ok(!/\sstyle=|\son[a-z]+=/i.test(html), 'no inline styles or handlers: the policy forbids them');
});

test('every script module is reachable from the entry module and every import exists', () => {
  const assets = new URL('assets/', WEB);
  const modules = readdirSync(assets).filter((name) => name.endsWith('.js'));
  const reached = new Set();
  const visit = (name) => {
    if (reached.has(name)) return;
    assert.ok(modules.includes(name), `missing module ${name}`);
    reached.add(name);
    const source = readFileSync(new URL(name, assets), 'utf8');
    for (const [, target] of source.matchAll(/^import .* from '\.\/([\w-]+\.js)';$/gm)) visit(target);
  };
  visit('app.js');
  assert.deepEqual(modules.filter((name) => !reached.has(name)), []);
});

test('providers.json has the provider-catalogue shape and a glyph for every provider', () => {
  const catalogue = JSON.parse(readFileSync(new URL('assets/providers.json', WEB), 'utf8'));
  const text = (value) => typeof value === 'string';
  const optionalText = (value) => value === undefined || value === null || text(value);
  for (const list of ['builtin', 'providers']) {
    assert.ok(Array.isArray(catalogue[list]), list);
    for (const provider of catalogue[list]) {
      assert.ok(text(provider.id) && text(provider.name), JSON.stringify(provider));
      for (const key of ['base_url', 'auth', 'wire', 'site']) assert.ok(optionalText(provider[key]), `${provider.id}.${key}`);
      if (provider.variables !== undefined && provider.variables !== null) {
        for (const variable of provider.variables) {
          assert.ok(text(variable.name) && optionalText(variable.label) && optionalText(variable.placeholder));
        }
      }
      assert.doesNotThrow(() => readFileSync(new URL(`assets/logos/${provider.id}.svg`, WEB)), provider.id);
    }
  }
  const cards = JSON.parse(readFileSync(new URL('assets/model-cards.json', WEB), 'utf8')).cards;
  const ids = new Set([...catalogue.builtin, ...catalogue.providers].map((p) => p.id));
  for (const card of cards) {
    assert.ok(ids.has(card.provider), card.provider);
    assert.doesNotThrow(() => readFileSync(new URL(`assets/${card.logo}`, WEB)), card.logo);
  }
});

test('the fonts are the unchanged files of the pinned npm packages, with their licence', () => {
  const fromNpm = {
    'bricolage-grotesque.woff2': '@fontsource/bricolage-grotesque/files/bricolage-grotesque-latin-600-normal.woff2',
    'hanken-grotesk.woff2': '@fontsource/hanken-grotesk/files/hanken-grotesk-latin-400-normal.woff2',
    'jetbrains-mono.woff2': '@fontsource/jetbrains-mono/files/jetbrains-mono-latin-400-normal.woff2',
  };
  const modules = new URL('../../../node_modules/', import.meta.url);
  for (const [name, source] of Object.entries(fromNpm)) {
    assert.ok(readFileSync(new URL(`assets/fonts/${name}`, WEB)).equals(readFileSync(new URL(source, modules))), name);
  }
  assert.match(readFileSync(new URL('assets/fonts/OFL.txt', WEB), 'utf8'), /SIL OPEN FONT LICENSE Version 1\.1/);
});
