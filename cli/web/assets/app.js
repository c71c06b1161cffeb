// Entry module: sets up the shell, then the page the body names.
import { setUpShell } from './shell.js';
import { startBrainPage } from './brain.js';

setUpShell();
if (document.body.dataset.page === 'brain') startBrainPage();
