// Entry module: one sign-in check for the whole page, the shell, then the page the body names.
import { checkSignIn } from './session.js';
import { setUpShell } from './shell.js';
import { startBrainPage } from './brain.js';

const signIn = checkSignIn();
setUpShell(signIn);
if (document.body.dataset.page === 'brain') startBrainPage(signIn);
