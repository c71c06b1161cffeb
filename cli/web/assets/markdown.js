// A small Markdown renderer that builds DOM nodes and never parses HTML: any
// markup in a page's text reaches the screen as plain text.

const SAFE_LINK = /^(https?:|mailto:|[a-z0-9-]+\.html(?:[?#]|$)|#)/i;

/** The page body without its front matter and without its first top-level heading. */
export function pageBody(markdown) {
  let text = String(markdown ?? '').replace(/\r\n?/g, '\n');
  const front = /^---\n[\s\S]*?\n(?:---|\.\.\.)\s*(?:\n|$)/.exec(text);
  if (front) text = text.slice(front[0].length);
  return text.replace(/^(?:[ \t]*\n)*# [^\n]*(?:\n|$)/, '');
}

function element(tag, children = [], attributes = {}) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  for (const child of children) node.append(child);
  return node;
}

/** Wiki links [[slug|label]] go to the page in the web application. */
function wikiHref(target) {
  const slug = target.trim().toLowerCase().replace(/\s+/g, '-');
  return `wiki.html?slug=${encodeURIComponent(slug)}`;
}

const INLINE = /(`+)([\s\S]*?)\1|\[\[([^\]|]+)(?:\|([^\]]+))?\]\]|\[([^\]]+)\]\(([^)\s]+)\)|\*\*([^*]+)\*\*|__([^_]+)__|\*([^*\s][^*]*)\*|_([^_\s][^_]*)_/g;

/** Inline Markdown to a list of DOM nodes (text, code, links, emphasis). */
export function inline(text) {
  const out = [];
  let last = 0;
  for (const m of text.matchAll(INLINE)) {
    if (m.index > last) out.push(text.slice(last, m.index));
    if (m[1]) out.push(element('code', [m[2]]));
    else if (m[3]) out.push(element('a', [m[4] ?? m[3]], { href: wikiHref(m[3]), class: 'wiki-link' }));
    else if (m[5]) {
      const href = m[6];
      if (SAFE_LINK.test(href)) {
        const external = /^https?:/i.test(href);
        const attributes = external ? { href, rel: 'noopener noreferrer', target: '_blank' } : { href };
        out.push(element('a', inline(m[5]), attributes));
      } else out.push(...inline(m[5]));
    } else if (m[7] ?? m[8]) out.push(element('strong', inline(m[7] ?? m[8])));
    else out.push(element('em', inline(m[9] ?? m[10])));
    last = m.index + m[0].length;
  }
  if (last < text.length) out.push(text.slice(last));
  return out;
}

const BLOCK_START = /^(#{1,6}\s|```|~~~|>|\s*[-*+]\s|\s*\d+[.)]\s|(?:-{3,}|\*{3,}|_{3,})\s*$)/;

/** Markdown text to a DocumentFragment. */
export function renderMarkdown(markdown) {
  const lines = String(markdown ?? '').replace(/\r\n?/g, '\n').split('\n');
  const fragment = document.createDocumentFragment();
  let i = 0;
  while (i < lines.length) {
    const line = lines[i];
    if (!line.trim()) { i += 1; continue; }

    const fence = /^(```|~~~)\s*([\w+-]*)/.exec(line);
    if (fence) {
      const body = [];
      for (i += 1; i < lines.length && !lines[i].startsWith(fence[1]); i += 1) body.push(lines[i]);
      i += 1;
      const code = element('code', [body.join('\n')]);
      if (fence[2]) code.dataset.lang = fence[2];
      fragment.append(element('pre', [code]));
      continue;
    }

    const heading = /^(#{1,6})\s+(.*?)\s*#*\s*$/.exec(line);
    if (heading) {
      // Page headings sit below the panel's own title, so they start at h3.
      const level = Math.min(6, heading[1].length + 2);
      fragment.append(element(`h${level}`, inline(heading[2])));
      i += 1;
      continue;
    }

    if (/^(?:-{3,}|\*{3,}|_{3,})\s*$/.test(line)) {
      fragment.append(element('hr'));
      i += 1;
      continue;
    }

    if (line.startsWith('>')) {
      const quoted = [];
      for (; i < lines.length && lines[i].startsWith('>'); i += 1) quoted.push(lines[i].replace(/^>\s?/, ''));
      fragment.append(element('blockquote', [renderMarkdown(quoted.join('\n'))]));
      continue;
    }

    const listItem = /^\s*(?:([-*+])|(\d+)[.)])\s+(.*)$/;
    if (listItem.test(line)) {
      const ordered = Boolean(listItem.exec(line)[2]);
      const list = element(ordered ? 'ol' : 'ul');
      while (i < lines.length && listItem.test(lines[i])) {
        const item = listItem.exec(lines[i]);
        if (Boolean(item[2]) !== ordered) break;
        const task = /^\[([ xX])\]\s+(.*)$/.exec(item[3]);
        const content = task ? [task[1] === ' ' ? '☐ ' : '☑ ', ...inline(task[2])] : inline(item[3]);
        list.append(element('li', content));
        i += 1;
      }
      fragment.append(list);
      continue;
    }

    const paragraph = [];
    while (i < lines.length && lines[i].trim() && !(paragraph.length && BLOCK_START.test(lines[i]))) {
      paragraph.push(lines[i].trim());
      i += 1;
    }
    fragment.append(element('p', inline(paragraph.join(' '))));
  }
  return fragment;
}
