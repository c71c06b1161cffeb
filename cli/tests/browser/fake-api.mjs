// A fake brain API on 127.0.0.1 for the page test: a small graph, one page,
// search, activity and the sign-in check. It records every request it gets.
import http from 'node:http';
import { readFileSync } from 'node:fs';

const GRAPH = JSON.parse(readFileSync(new URL('./fixture-graph.json', import.meta.url), 'utf8'));

const LAUNCH_PLAN = `---
owner: robin
status: accepted
---
# Launch plan

We ship the **new billing** in three steps, with [[Pricing]] settled first.

## Goals

- Move every customer to \`invoice-v2\`
- Keep the [status page](https://status.example.invalid) green

Raw markup stays text: <img src=x onerror="document.body.dataset.pwned = 1"><script>document.body.dataset.pwned = 2</script>
[a bad link](javascript:document.body.dataset.pwned=3)

\`\`\`sh
velmora search 'billing'
\`\`\`
`;

const ME = {
  workspace: { id: 'acme', name: 'Acme' },
  principal: { kind: 'user', id: 'u-1', name: 'robin', display_name: 'Robin Ash' },
  credential: { kind: 'token' },
};

function send(response, status, body) {
  const text = JSON.stringify(body);
  response.writeHead(status, { 'content-type': 'application/json', 'content-length': Buffer.byteLength(text) });
  response.end(text);
}

/** Starts the fake API; `options` can be changed while it runs (signedIn, graph, graphStatus). */
export async function startFakeApi(port = 0) {
  const requests = [];
  const options = { signedIn: true, graph: GRAPH, graphStatus: 200 };
  const server = http.createServer((request, response) => {
    requests.push({ method: request.method, url: request.url, authorization: request.headers.authorization ?? '' });
    const url = new URL(request.url, 'http://127.0.0.1');
    const path = url.pathname;
    if (request.method !== 'GET') return send(response, 405, { error: 'method not allowed' });
    if (!options.signedIn) return send(response, 401, { error: 'unauthorized' });
    if (path === '/v1/workspaces/me' || path === '/v1/me') return send(response, 200, ME);
    if (path === '/v1/graph') {
      if (options.graphStatus !== 200) return send(response, options.graphStatus, { message: 'the graph store is down' });
      return send(response, 200, options.graph);
    }
    if (path === '/v1/pages/launch-plan') return send(response, 200, { slug: 'launch-plan', title: 'Launch plan', markdown: LAUNCH_PLAN });
    if (path.startsWith('/v1/pages/')) {
      const slug = decodeURIComponent(path.slice('/v1/pages/'.length));
      const node = GRAPH.nodes.find((n) => n.slug === slug);
      if (!node) return send(response, 404, { error: 'no such page' });
      return send(response, 200, { slug, title: node.label, markdown: `# ${node.label}\n\nA page about ${node.label}.\n` });
    }
    if (path === '/v1/search') {
      return send(response, 200, {
        results: [{ title: 'Launch plan', url: '/w/acme/launch-plan', snippet: `Matches ${url.searchParams.get('q')}` }],
      });
    }
    if (path === '/v1/graph/activity') {
      const since = url.searchParams.get('since');
      if (!since) {
        return send(response, 200, {
          cursor: '2026-12-16T10:00:00Z',
          events: [
            { node: 'n-launch', label: 'Launch plan', at: '2026-12-16T09:59:00Z' },
            { node: 'n-payments', label: 'Payments API', at: '2026-12-16T09:58:00Z', kind: 'read' },
          ],
        });
      }
      return send(response, 200, {
        cursor: '2026-12-16T10:00:05Z',
        events: [{ node: 'n-not-drawn', label: 'A brand-new page', at: '2026-12-16T10:00:04Z' }],
      });
    }
    return send(response, 404, { error: 'not found' });
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    requests,
    options,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const api = await startFakeApi(Number(process.argv[2] ?? 0));
  console.log(api.url);
}
