// One chip per kind present in the map; a chip hides or shows its kind.
import { KINDS } from './kinds.js';

export function renderLegend(container, nodes, hiddenKinds, onToggle) {
  const counts = new Map();
  for (const node of nodes) counts.set(node.kind, (counts.get(node.kind) ?? 0) + 1);
  const chips = KINDS.filter((kind) => counts.has(kind.id)).map((kind) => {
    const chip = document.createElement('button');
    chip.type = 'button';
    chip.className = 'legend-chip';
    chip.dataset.kind = kind.id;
    chip.setAttribute('aria-pressed', String(!hiddenKinds.has(kind.id)));
    const dot = document.createElement('span');
    dot.className = 'legend-dot';
    dot.style.backgroundColor = kind.color;
    const label = document.createElement('span');
    label.className = 'legend-label';
    label.textContent = kind.label;
    const count = document.createElement('span');
    count.className = 'legend-count';
    count.textContent = String(counts.get(kind.id));
    chip.append(dot, label, count);
    chip.addEventListener('click', () => {
      onToggle(kind.id);
      chip.setAttribute('aria-pressed', String(!hiddenKinds.has(kind.id)));
    });
    return chip;
  });
  container.replaceChildren(...chips);
}
