// Draws the projected map on a 2-D canvas: edges first, then nodes far to near,
// then the labels of the nodes that matter most right now.
import { kindOf } from './kinds.js';
import { project } from './brain-camera.js';

const LABELLED_TOP = 14;

function readPalette() {
  const style = getComputedStyle(document.documentElement);
  const value = (name, fallback) => style.getPropertyValue(name).trim() || fallback;
  return {
    edge: value('--map-edge', 'rgba(150,190,200,0.35)'),
    label: value('--map-label', '#e6f2f3'),
    halo: value('--map-halo', 'rgba(7,15,17,0.85)'),
    ring: value('--map-ring', '#ffffff'),
    font: value('--font-body', 'sans-serif'),
  };
}

export function createRenderer(canvas) {
  const context = canvas.getContext('2d');
  let palette = readPalette();
  let width = 0;
  let height = 0;
  let drawn = [];

  function resize() {
    const ratio = window.devicePixelRatio || 1;
    const box = canvas.getBoundingClientRect();
    width = Math.max(1, box.width);
    height = Math.max(1, box.height);
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
  }

  function radiusOf(node, scene) {
    // Crowded maps get smaller dots so that the edges stay visible.
    const crowding = Math.min(1, 1.8 / scene.nodes.length ** 0.15);
    const base = (3.2 + Math.sqrt(node.degree) * 1.7) * crowding;
    const grow = node === scene.selected || node === scene.hovered ? 1.6 : 1;
    return Math.max(1.2, base * node.scale * scene.camera.zoom * grow);
  }

  function draw(scene) {
    const { nodes, edges, camera } = scene;
    project(camera, nodes, width, height, scene.fitRadius);
    context.clearRect(0, 0, width, height);

    context.lineWidth = 1;
    context.strokeStyle = palette.edge;
    const focus = scene.selected;
    context.beginPath();
    for (const { source, target } of edges) {
      if (focus && (source === focus || target === focus)) continue;
      context.moveTo(source.sx, source.sy);
      context.lineTo(target.sx, target.sy);
    }
    context.stroke();
    if (focus) {
      context.lineWidth = 1.6;
      context.strokeStyle = kindOf(focus.kind).color;
      context.beginPath();
      for (const { source, target } of edges) {
        if (source !== focus && target !== focus) continue;
        context.moveTo(source.sx, source.sy);
        context.lineTo(target.sx, target.sy);
      }
      context.stroke();
    }

    drawn = [...nodes].sort((a, b) => a.depth - b.depth);
    const now = performance.now();
    for (const node of drawn) {
      const r = radiusOf(node, scene);
      node.radius = r;
      const dim = scene.matches.size > 0 && !scene.matches.has(node);
      context.globalAlpha = dim ? 0.18 : Math.min(1, 0.45 + node.scale * 0.55);
      context.fillStyle = kindOf(node.kind).color;
      context.beginPath();
      context.arc(node.sx, node.sy, r, 0, Math.PI * 2);
      context.fill();
      const pulse = scene.pulses.get(node.id);
      if (pulse && pulse > now) {
        const left = (pulse - now) / 4000;
        context.globalAlpha = Math.min(1, left + 0.2);
        context.strokeStyle = kindOf(node.kind).color;
        context.lineWidth = 2;
        context.beginPath();
        context.arc(node.sx, node.sy, r + 4 + 10 * (1 - left), 0, Math.PI * 2);
        context.stroke();
      }
      if (node === scene.selected) {
        context.globalAlpha = 1;
        context.strokeStyle = palette.ring;
        context.lineWidth = 2;
        context.beginPath();
        context.arc(node.sx, node.sy, r + 3, 0, Math.PI * 2);
        context.stroke();
      }
    }
    context.globalAlpha = 1;
    drawLabels(scene);
  }

  function drawLabels(scene) {
    // Most important first; a label that would overlap one already drawn is left out.
    const shown = new Set(scene.nodes);
    const ranked = [...scene.nodes].sort((a, b) => b.degree - a.degree).slice(0, LABELLED_TOP);
    const wanted = new Set([scene.selected, scene.hovered, ...scene.matches, ...ranked].filter((n) => n && shown.has(n)));
    context.font = `500 12px ${palette.font}`;
    context.textBaseline = 'middle';
    context.lineJoin = 'round';
    const taken = [];
    for (const node of wanted) {
      const text = node.label.length > 40 ? `${node.label.slice(0, 39)}…` : node.label;
      const x = node.sx + (node.radius ?? 4) + 5;
      const box = { left: x - 2, right: x + context.measureText(text).width + 2, top: node.sy - 8, bottom: node.sy + 8 };
      const overlaps = taken.some((o) => box.left < o.right && o.left < box.right && box.top < o.bottom && o.top < box.bottom);
      if (overlaps && node !== scene.selected && node !== scene.hovered) continue;
      taken.push(box);
      context.lineWidth = 3;
      context.strokeStyle = palette.halo;
      context.strokeText(text, x, node.sy);
      context.fillStyle = palette.label;
      context.fillText(text, x, node.sy);
    }
  }

  /** The nearest drawn node under a point of the canvas, if any. */
  function pick(x, y) {
    for (let i = drawn.length - 1; i >= 0; i -= 1) {
      const node = drawn[i];
      const reach = Math.max(node.radius ?? 4, 6);
      if ((node.sx - x) ** 2 + (node.sy - y) ** 2 <= reach * reach) return node;
    }
    return null;
  }

  document.addEventListener('vl-theme', () => {
    palette = readPalette();
  });

  return { resize, draw, pick };
}
