// The thirteen node kinds of the map, in legend order, with their colours.
// A node of any other kind is drawn as a topic.

export const KINDS = [
  { id: 'project', label: 'Projects', color: '#f2b84b' },
  { id: 'person', label: 'People', color: '#f07a8c' },
  { id: 'decision', label: 'Decisions', color: '#b48cf2' },
  { id: 'customer', label: 'Customers', color: '#4fd1a5' },
  { id: 'system', label: 'Systems', color: '#5aa9f5' },
  { id: 'topic', label: 'Topics', color: '#7fd6e0' },
  { id: 'glossary', label: 'Glossary', color: '#c9d46a' },
  { id: 'radar', label: 'Radar', color: '#f59c5a' },
  { id: 'coding-agents', label: 'Coding agents', color: '#8f9cf7' },
  { id: 'session', label: 'Agent sessions', color: '#6fb8a0' },
  { id: 'github', label: 'GitHub', color: '#b0b8c4' },
  { id: 'source', label: 'Imports & sources', color: '#e6a0d8' },
  { id: 'fact', label: 'Fact subjects', color: '#9ad07a' },
];

const byId = new Map(KINDS.map((kind) => [kind.id, kind]));

/** The kind record for a node's kind text; unknown kinds count as topics. */
export function kindOf(id) {
  return byId.get(id) ?? byId.get('topic');
}
