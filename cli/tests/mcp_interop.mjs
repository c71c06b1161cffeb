// Drives `velmora mcp` with the MCP SDK's own stdio client, a client we did not write.
// Usage: node mcp_interop.mjs <velmora binary> <service url>; the token comes from VELMORA_TOKEN.
// Exits 0 when every step gave what the server promises, non-zero otherwise.
import assert from 'node:assert/strict';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const [binary, serviceUrl] = process.argv.slice(2);
assert.ok(binary && serviceUrl, 'usage: node mcp_interop.mjs <velmora binary> <service url>');

const transport = new StdioClientTransport({
  command: binary,
  args: ['--api-url', serviceUrl, 'mcp'],
  env: { VELMORA_TOKEN: process.env.VELMORA_TOKEN ?? '', VELMORA_NO_KEYCHAIN: '1' },
  stderr: 'inherit',
});
const client = new Client({ name: 'velmora-interop-test', version: '1.0.0' });

// Runs "initialize", then sends "notifications/initialized".
await client.connect(transport);
assert.deepEqual(client.getServerVersion(), { name: 'velmora', version: '0.1.7' });
assert.deepEqual(client.getServerCapabilities(), { tools: {} });

const { tools } = await client.listTools();
assert.deepEqual(
  tools.map((tool) => tool.name),
  ['brain_search', 'brain_context_for', 'brain_facts', 'brain_page', 'brain_note'],
);
assert.deepEqual(tools[0].inputSchema.required, ['query']);

const found = await client.callTool({ name: 'brain_search', arguments: { query: 'deploy plan', limit: 3 } });
assert.equal(found.isError, undefined);
assert.deepEqual(found.content, [{ type: 'text', text: '{"results":[{"slug":"deploys","title":"Deploys"}]}' }]);

assert.deepEqual(await client.ping(), {});

await client.close();
