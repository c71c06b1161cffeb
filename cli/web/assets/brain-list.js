// "The map as a list": the most connected visible nodes first, at most 250.
import { kindOf } from './kinds.js';

export const LIST_LIMIT = 250;

export function topNodes(nodes) {
  return [...nodes].sort((a, b) => b.degree - a.degree || a.label.localeCompare(b.label)).slice(0, LIST_LIMIT);
}

export function renderList(body, nodes, onPick) {
  const rows = topNodes(nodes).map((node) => {
    const row = document.createElement('tr');
    const nameCell = document.createElement('td');
    const pick = document.createElement('button');
    pick.type = 'button';
    pick.className = 'link-button';
    pick.textContent = node.label;
    pick.addEventListener('click', () => onPick(node));
    nameCell.append(pick);
    const cells = [kindOf(node.kind).label, node.projectName, String(node.degree)].map((text) => {
      const cell = document.createElement('td');
      cell.textContent = text;
      return cell;
    });
    row.append(nameCell, ...cells);
    return row;
  });
  body.replaceChildren(...rows);
}
