// A short message at the bottom of the window, for failures outside the map.

const SHOWN_MS = 5000;

/** Returns a function that shows a message in the given element for a few seconds. */
export function createToast(element) {
  let hideTimer = null;
  return function showToast(message) {
    element.textContent = message;
    element.hidden = false;
    clearTimeout(hideTimer);
    hideTimer = setTimeout(() => {
      element.hidden = true;
    }, SHOWN_MS);
  };
}
