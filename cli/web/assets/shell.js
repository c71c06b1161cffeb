// The shared shell around the page: header, user menu, theme toggle, sidebar.
import { fillIcons } from './icons.js';
import { setUpNav } from './nav.js';
import { setUpPalette } from './palette.js';
import { toggleTheme } from './theme.js';
import { createToast } from './toast.js';

const NOT_HERE = 'this local viewer only reads the brain; use the web app or the terminal';

function setUpUserMenu(showToast) {
  const button = document.getElementById('user-menu-button');
  const items = document.getElementById('user-menu-items');
  const setOpen = (open) => {
    items.hidden = !open;
    button.setAttribute('aria-expanded', String(open));
  };
  button.addEventListener('click', () => setOpen(items.hidden));
  document.addEventListener('click', (event) => {
    if (!items.hidden && !event.target.closest('#user-menu')) setOpen(false);
  });
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') setOpen(false);
  });
  document.getElementById('menu-theme').addEventListener('click', () => {
    toggleTheme();
    setOpen(false);
  });
  // Signing out would change the user's sign-in, which the viewer never forwards.
  document.getElementById('menu-sign-out').addEventListener('click', () => {
    setOpen(false);
    showToast(`Could not sign out: ${NOT_HERE}.`);
  });
}

function showSignIn({ state, me }) {
  const signedIn = state === 'in';
  document.getElementById('sign-in-link').hidden = state !== 'out';
  document.getElementById('user-menu').hidden = !signedIn;
  const switcher = document.getElementById('workspace-switcher');
  switcher.hidden = !signedIn;
  if (!signedIn) return;
  const workspace = String(me.workspace.name ?? me.workspace.id ?? '');
  const person = me.principal ?? {};
  const personName = String(person.display_name ?? person.name ?? '');
  document.getElementById('workspace-name').textContent = workspace;
  document.getElementById('user-name').textContent = personName;
  document.getElementById('user-initial').textContent = (personName || workspace || '?').slice(0, 1).toUpperCase();
}

/** Wires the shell; `signIn` is the page's one sign-in check (a promise). */
export function setUpShell(signIn) {
  const showToast = createToast(document.getElementById('toast'));
  fillIcons();
  setUpNav();
  setUpPalette();
  setUpUserMenu(showToast);
  document.getElementById('theme-toggle').addEventListener('click', toggleTheme);
  document.getElementById('workspace-switcher').addEventListener('click', () => {
    showToast(`Could not switch workspace: ${NOT_HERE} (velmora view --workspace).`);
  });
  signIn.then(showSignIn);
}
