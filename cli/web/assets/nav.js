// The sidebar: collapsible, remembered under vl-nav-collapsed.

const KEY = 'vl-nav-collapsed';

function remembered() {
  try {
    return localStorage.getItem(KEY) === '1';
  } catch {
    return false;
  }
}

export function setUpNav() {
  const toggle = document.getElementById('nav-toggle');
  if (!toggle) return;
  const apply = (collapsed) => {
    document.body.classList.toggle('nav-collapsed', collapsed);
    toggle.setAttribute('aria-expanded', String(!collapsed));
    toggle.setAttribute('aria-label', collapsed ? 'Expand the navigation' : 'Collapse the navigation');
  };
  apply(remembered());
  toggle.addEventListener('click', () => {
    const collapsed = !document.body.classList.contains('nav-collapsed');
    apply(collapsed);
    try {
      localStorage.setItem(KEY, collapsed ? '1' : '0');
    } catch {
      // Not remembered when storage is off.
    }
  });
}
