// Local storage that may be switched off: reads then give null, writes are
// dropped, and a choice lasts for this visit only.

export function readStored(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

/** Stores the text under key, or removes the key when the text is null. */
export function store(key, text) {
  try {
    if (text === null) localStorage.removeItem(key);
    else localStorage.setItem(key, text);
  } catch {
    // Storage is off.
  }
}
