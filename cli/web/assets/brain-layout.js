// A 3-D force-directed layout: nodes repel each other, edges pull like springs,
// a weak pull keeps everything near the centre. It cools down and then rests.

const REPULSION = 900;
const SPRING_LENGTH = 38;
const SPRING = 0.04;
const CENTRE = 0.012;
const DAMPING = 0.82;
const COOLING = 0.985;
const REST_BELOW = 0.02;

/** Places every node on a sphere shell (deterministically) and returns the layout. */
export function createLayout(nodes, edges) {
  const radius = 40 + Math.cbrt(nodes.length) * 22;
  nodes.forEach((node, i) => {
    // A golden-angle spiral spreads the start points evenly and repeatably.
    const t = nodes.length > 1 ? i / (nodes.length - 1) : 0.5;
    const inclination = Math.acos(1 - 2 * t);
    const azimuth = i * 2.399963;
    const r = radius * (0.6 + 0.4 * ((i * 7919) % 97) / 97);
    node.x = r * Math.sin(inclination) * Math.cos(azimuth);
    node.y = r * Math.sin(inclination) * Math.sin(azimuth);
    node.z = r * Math.cos(inclination);
    node.vx = node.vy = node.vz = 0;
  });
  return { nodes, edges, heat: 1 };
}

/** True while the layout still moves. */
export function isMoving(layout) {
  return layout.heat > REST_BELOW;
}

/** Advances the layout by one step; `flat` pulls every node into the z = 0 plane. */
export function stepLayout(layout, { flat = false } = {}) {
  const { nodes, edges } = layout;
  const n = nodes.length;
  const heat = layout.heat;

  for (let i = 0; i < n; i += 1) {
    const a = nodes[i];
    for (let j = i + 1; j < n; j += 1) {
      const b = nodes[j];
      const dx = a.x - b.x;
      const dy = a.y - b.y;
      const dz = a.z - b.z;
      const d2 = dx * dx + dy * dy + dz * dz + 0.01;
      if (d2 > 90000) continue; // far pairs barely push: skipping them keeps big maps fast
      const f = REPULSION / (d2 * Math.sqrt(d2));
      a.vx += dx * f; a.vy += dy * f; a.vz += dz * f;
      b.vx -= dx * f; b.vy -= dy * f; b.vz -= dz * f;
    }
  }

  for (const { source: a, target: b } of edges) {
    const dx = b.x - a.x;
    const dy = b.y - a.y;
    const dz = b.z - a.z;
    const d = Math.sqrt(dx * dx + dy * dy + dz * dz) || 0.01;
    const f = (SPRING * (d - SPRING_LENGTH)) / d;
    a.vx += dx * f; a.vy += dy * f; a.vz += dz * f;
    b.vx -= dx * f; b.vy -= dy * f; b.vz -= dz * f;
  }

  for (const node of nodes) {
    node.vx = (node.vx - node.x * CENTRE) * DAMPING;
    node.vy = (node.vy - node.y * CENTRE) * DAMPING;
    node.vz = (node.vz - node.z * CENTRE) * DAMPING;
    node.x += node.vx * heat;
    node.y += node.vy * heat;
    node.z = flat ? node.z * 0.8 : node.z + node.vz * heat;
  }
  layout.heat = heat * COOLING;
}

/** Wakes a resting layout, e.g. after switching between flat and 3-D. */
export function reheat(layout, heat = 0.6) {
  layout.heat = Math.max(layout.heat, heat);
}
