// Turns the graph answer into the clean node and edge lists the map draws.
import { kindOf } from './kinds.js';

const text = (value) => (typeof value === 'string' ? value : '');
const count = (value) => (Number.isFinite(value) ? value : 0);

function timeOf(value) {
  const ms = Date.parse(text(value));
  return Number.isNaN(ms) ? null : ms;
}

function nodeFrom(raw) {
  const id = raw.id === undefined || raw.id === null ? '' : String(raw.id);
  return {
    id,
    kind: kindOf(text(raw.kind)).id,
    label: text(raw.label) || id,
    slug: text(raw.slug),
    project: text(raw.project),
    agent: text(raw.agent),
    scope: text(raw.scope),
    createdAt: timeOf(raw.created_at),
    updatedAt: timeOf(raw.updated_at),
    backlinks: count(raw.backlinks),
    facts: count(raw.facts),
    degree: count(raw.degree),
    url: text(raw.url),
    links: 0,
  };
}

/**
 * Normalises the answer of GET /v1/graph: duplicate nodes, edges to unknown
 * nodes, self-links and duplicate edges are dropped.
 */
export function normaliseGraph(answer) {
  const nodes = [];
  const byId = new Map();
  for (const raw of Array.isArray(answer?.nodes) ? answer.nodes : []) {
    if (!raw || typeof raw !== 'object') continue;
    const node = nodeFrom(raw);
    if (!node.id || byId.has(node.id)) continue;
    byId.set(node.id, node);
    nodes.push(node);
  }

  const edges = [];
  const seen = new Set();
  for (const raw of Array.isArray(answer?.edges) ? answer.edges : []) {
    if (!raw || typeof raw !== 'object') continue;
    const source = byId.get(String(raw.source));
    const target = byId.get(String(raw.target));
    if (!source || !target || source === target) continue;
    const key = source.id < target.id ? `${source.id}\u0000${target.id}` : `${target.id}\u0000${source.id}`;
    if (seen.has(key)) continue;
    seen.add(key);
    edges.push({ source, target, kind: text(raw.kind) });
    source.links += 1;
    target.links += 1;
  }
  for (const node of nodes) node.degree = Math.max(node.degree, node.links);

  const projects = (Array.isArray(answer?.projects) ? answer.projects : [])
    .filter((p) => p && typeof p === 'object' && text(p.id))
    .map((p) => ({ id: text(p.id), name: text(p.name) || text(p.id) }));
  const projectNames = new Map(projects.map((p) => [p.id, p.name]));
  for (const node of nodes) node.projectName = projectNames.get(node.project) ?? node.project;

  return { nodes, edges, projects, byId };
}

/** The nodes connected to one node, most connected first. */
export function neighboursOf(graph, node) {
  const found = [];
  for (const edge of graph.edges) {
    if (edge.source === node) found.push(edge.target);
    else if (edge.target === node) found.push(edge.source);
  }
  return found.sort((a, b) => b.degree - a.degree);
}
