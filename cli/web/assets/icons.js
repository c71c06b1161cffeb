// Our own line icons, 24×24, drawn with strokes in the current text colour.

const PATHS = {
  menu: 'M4 7h16M4 12h16M4 17h16',
  search: 'M10.5 17a6.5 6.5 0 1 1 0-13 6.5 6.5 0 0 1 0 13zM15.5 15.5 20 20',
  theme: 'M12 3a9 9 0 1 0 9 9 7 7 0 0 1-9-9z',
  chevron: 'M7 10l5 5 5-5',
  workspace: 'M4 6h16v12H4zM4 10h16',
  ask: 'M5 5h14v10H9l-4 4z',
  wiki: 'M6 4h9l3 3v13H6zM9 10h6M9 14h6',
  brain: 'M12 4a3 3 0 1 1 0 6 3 3 0 0 1 0-6zM5 15a2.5 2.5 0 1 1 0 5 2.5 2.5 0 0 1 0-5zM19 15a2.5 2.5 0 1 1 0 5 2.5 2.5 0 0 1 0-5zM10.5 9.5 6.5 15.5M13.5 9.5l4 6M7.5 17.5h9',
  sessions: 'M4 5h16v11H4zM8 20h8M7 9l3 2-3 2M12 13h4',
  sources: 'M6 3h8l4 4v14H6zM14 3v4h4',
  usage: 'M5 20V11M10 20V5M15 20v-7M20 20V8',
  settings: 'M12 9a3 3 0 1 1 0 6 3 3 0 0 1 0-6zM12 2v3M12 19v3M2 12h3M19 12h3M4.9 4.9 7 7M17 17l2.1 2.1M4.9 19.1 7 17M17 7l2.1-2.1',
  plus: 'M12 5v14M5 12h14',
  minus: 'M5 12h14',
  close: 'M6 6l12 12M18 6 6 18',
  play: 'M8 5v14l11-7z',
  pause: 'M8 5v14M16 5v14',
};

const SVG = 'http://www.w3.org/2000/svg';

export function icon(name) {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('width', '18');
  svg.setAttribute('height', '18');
  svg.setAttribute('aria-hidden', 'true');
  svg.setAttribute('class', 'icon');
  const path = document.createElementNS(SVG, 'path');
  path.setAttribute('d', PATHS[name] ?? PATHS.close);
  path.setAttribute('fill', 'none');
  path.setAttribute('stroke', 'currentColor');
  path.setAttribute('stroke-width', '1.8');
  path.setAttribute('stroke-linecap', 'round');
  path.setAttribute('stroke-linejoin', 'round');
  svg.append(path);
  return svg;
}

/** Replaces every <span data-icon="name"> placeholder under root with its icon. */
export function fillIcons(root = document) {
  for (const slot of root.querySelectorAll('[data-icon]')) {
    slot.replaceChildren(icon(slot.dataset.icon));
  }
}
