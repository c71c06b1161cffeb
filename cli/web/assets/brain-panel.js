// The side panel of a picked node: its kind, title, details, and either the
// page's Markdown or the nodes it connects to.
import { apiGet, encodeComponent, failureText } from './api.js';
import { kindOf } from './kinds.js';
import { neighboursOf } from './graph.js';
import { pageBody, renderMarkdown } from './markdown.js';

const CONNECTED_LIMIT = 12;

/** Where a node lives in the web application, or '' when it has no place there. */
export function openHref(node) {
  if (node.slug) return `wiki.html?slug=${encodeComponent(node.slug)}`;
  if (node.kind === 'session') return `session.html?id=${encodeComponent(node.id)}`;
  if (node.kind === 'fact') return `facts.html?subject=${encodeComponent(node.label)}`;
  return '';
}

function formatDate(ms) {
  return ms === null ? '' : new Date(ms).toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });
}

function detailRows(node) {
  return [
    ['Project', node.projectName],
    ['Agent', node.agent],
    ['Scope', node.scope],
    ['Created', formatDate(node.createdAt)],
    ['Updated', formatDate(node.updatedAt)],
    ['Connections', node.degree ? String(node.degree) : ''],
    ['Backlinks', node.backlinks ? String(node.backlinks) : ''],
    ['Facts', node.facts ? String(node.facts) : ''],
  ].filter(([, value]) => value);
}

export function createPanel({ onPick, onClose }) {
  const panel = document.getElementById('side-panel');
  const kind = document.getElementById('panel-kind');
  const title = document.getElementById('panel-title');
  const details = document.getElementById('panel-details');
  const open = document.getElementById('panel-open');
  const body = document.getElementById('panel-body');
  let shown = null;

  document.getElementById('panel-close').addEventListener('click', onClose);

  function connectedList(graph, node) {
    const neighbours = neighboursOf(graph, node).slice(0, CONNECTED_LIMIT);
    if (!neighbours.length) return [];
    const heading = document.createElement('h3');
    heading.textContent = 'Connected';
    const list = document.createElement('ul');
    list.className = 'connected';
    for (const other of neighbours) {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'link-button';
      const dot = document.createElement('span');
      dot.className = 'legend-dot';
      dot.style.backgroundColor = kindOf(other.kind).color;
      button.append(dot, other.label);
      button.addEventListener('click', () => onPick(other));
      const item = document.createElement('li');
      item.append(button);
      list.append(item);
    }
    return [heading, list];
  }

  async function loadPage(node) {
    body.setAttribute('aria-busy', 'true');
    try {
      const page = await apiGet(`/v1/pages/${encodeComponent(node.slug)}`);
      if (shown !== node) return;
      const article = document.createElement('article');
      article.className = 'markdown';
      article.append(renderMarkdown(pageBody(page?.markdown)));
      body.replaceChildren(article);
    } catch (error) {
      if (shown !== node) return;
      const failure = document.createElement('p');
      failure.className = 'panel-error';
      failure.textContent = `Could not open this page: ${failureText(error)}`;
      body.replaceChildren(failure);
    } finally {
      if (shown === node) body.removeAttribute('aria-busy');
    }
  }

  return {
    show(graph, node) {
      shown = node;
      const nodeKind = kindOf(node.kind);
      kind.textContent = nodeKind.label;
      kind.dataset.kind = nodeKind.id;
      title.textContent = node.label;
      details.replaceChildren(
        ...detailRows(node).flatMap(([name, value]) => {
          const term = document.createElement('dt');
          term.textContent = name;
          const data = document.createElement('dd');
          data.textContent = value;
          return [term, data];
        }),
      );
      const href = openHref(node);
      open.hidden = !href;
      if (href) open.href = href;
      panel.hidden = false;
      if (node.slug) {
        body.replaceChildren();
        loadPage(node);
      } else {
        body.removeAttribute('aria-busy');
        body.replaceChildren(...connectedList(graph, node));
      }
    },
    hide() {
      shown = null;
      panel.hidden = true;
    },
  };
}
