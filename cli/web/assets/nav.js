// The sidebar: collapsible, remembered under vl-nav-collapsed.
import { readStored, store } from './storage.js';

const KEY = 'vl-nav-collapsed';

export function setUpNav() {
  const toggle = document.getElementById('nav-toggle');
  if (!toggle) return;
  const apply = (collapsed) => {
    document.body.classList.toggle('nav-collapsed', collapsed);
    toggle.setAttribute('aria-expanded', String(!collapsed));
    toggle.setAttribute('aria-label', collapsed ? 'Expand the navigation' : 'Collapse the navigation');
  };
  apply(readStored(KEY) === '1');
  toggle.addEventListener('click', () => {
    const collapsed = !document.body.classList.contains('nav-collapsed');
    apply(collapsed);
    store(KEY, collapsed ? '1' : '0');
  });
}
