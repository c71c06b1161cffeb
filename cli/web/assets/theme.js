// Light and dark theme: stored under vl-theme, announced with the vl-theme event.
import { store } from './storage.js';

const KEY = 'vl-theme';

export function currentTheme() {
  return document.documentElement.getAttribute('data-theme') === 'light' ? 'light' : 'dark';
}

export function toggleTheme() {
  const next = currentTheme() === 'light' ? 'dark' : 'light';
  document.documentElement.setAttribute('data-theme', next);
  store(KEY, next);
  document.dispatchEvent(new CustomEvent('vl-theme', { detail: next }));
}
