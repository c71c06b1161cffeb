// Light and dark theme: stored under vl-theme, announced with the vl-theme event.

const KEY = 'vl-theme';

export function currentTheme() {
  return document.documentElement.getAttribute('data-theme') === 'light' ? 'light' : 'dark';
}

export function toggleTheme() {
  const next = currentTheme() === 'light' ? 'dark' : 'light';
  document.documentElement.setAttribute('data-theme', next);
  try {
    localStorage.setItem(KEY, next);
  } catch {
    // Storage may be off; the theme still changes for this visit.
  }
  document.dispatchEvent(new CustomEvent('vl-theme', { detail: next }));
}
