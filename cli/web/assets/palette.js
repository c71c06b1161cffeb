// The header's search palette: searches the brain as the user types.
import { apiGet, encodeComponent, failureText } from './api.js';

const TYPING_PAUSE_MS = 180;
const RESULT_LIMIT = 6;

/** The wiki slug a search hit's address points to: its slug query item, else its last path piece. */
export function slugFromUrl(address) {
  let url;
  try {
    url = new URL(address, 'http://127.0.0.1/');
  } catch {
    return '';
  }
  const fromQuery = url.searchParams.get('slug');
  if (fromQuery) return fromQuery;
  const pieces = url.pathname.split('/').filter(Boolean);
  return pieces.length ? decodeURIComponent(pieces[pieces.length - 1]) : '';
}

function resultItem(hit) {
  const slug = slugFromUrl(hit.url);
  const link = document.createElement('a');
  link.href = slug ? `wiki.html?slug=${encodeComponent(slug)}` : 'wiki.html';
  const title = document.createElement('strong');
  title.textContent = String(hit.title ?? slug);
  link.append(title);
  if (typeof hit.snippet === 'string' && hit.snippet) {
    const snippet = document.createElement('span');
    snippet.textContent = hit.snippet;
    link.append(snippet);
  }
  const item = document.createElement('li');
  item.append(link);
  return item;
}

export function setUpPalette() {
  const dialog = document.getElementById('palette');
  const input = document.getElementById('palette-input');
  const status = document.getElementById('palette-status');
  const results = document.getElementById('palette-results');
  const ask = document.getElementById('palette-ask');
  let timer = null;
  let running = null;

  function open() {
    if (!dialog.open) dialog.showModal();
    input.select();
  }

  async function search(text) {
    running?.abort();
    const controller = new AbortController();
    running = controller;
    status.textContent = 'Searching…';
    try {
      const answer = await apiGet('/v1/search', [['q', text], ['limit', RESULT_LIMIT]], { signal: controller.signal });
      if (controller.signal.aborted) return;
      const hits = (Array.isArray(answer?.results) ? answer.results : []).filter((h) => h && typeof h.url === 'string');
      results.replaceChildren(...hits.map(resultItem));
      status.textContent = hits.length ? '' : 'No pages match.';
    } catch (error) {
      if (controller.signal.aborted) return;
      results.replaceChildren();
      status.textContent = `Could not search: ${failureText(error)}`;
    }
  }

  input.addEventListener('input', () => {
    clearTimeout(timer);
    const text = input.value.trim();
    ask.hidden = !text;
    ask.textContent = `Ask “${text}”`;
    ask.href = `index.html?q=${encodeComponent(text)}`;
    if (!text) {
      running?.abort();
      results.replaceChildren();
      status.textContent = '';
      return;
    }
    timer = setTimeout(() => search(text), TYPING_PAUSE_MS);
  });

  document.getElementById('palette-trigger').addEventListener('click', open);
  document.addEventListener('keydown', (event) => {
    if ((event.metaKey || event.ctrlKey) && event.key.toLowerCase() === 'k') {
      event.preventDefault();
      open();
    }
  });
  // Escape in a search field first clears it; the palette closes at once instead.
  input.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      dialog.close();
    }
  });
  dialog.addEventListener('click', (event) => {
    if (event.target === dialog) dialog.close();
  });
}
