// The "Full screen" control, shown only where the browser allows full screen.

export function setUpFullscreen(button, target) {
  if (!document.fullscreenEnabled || !target.requestFullscreen) {
    button.hidden = true;
    return;
  }
  button.hidden = false;
  button.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else target.requestFullscreen().catch(() => {});
  });
  document.addEventListener('fullscreenchange', () => {
    button.setAttribute('aria-pressed', String(document.fullscreenElement === target));
  });
}
