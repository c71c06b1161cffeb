// The time slider (0 to 1000) and "Play": shows the brain as of an earlier date.

const PLAY_MS = 8000;

/** The span of creation times in the map, or null when no node has one. */
export function timeSpan(nodes) {
  let first = Infinity;
  let last = -Infinity;
  for (const node of nodes) {
    if (node.createdAt === null) continue;
    first = Math.min(first, node.createdAt);
    last = Math.max(last, node.createdAt);
  }
  return first <= last ? { first, last } : null;
}

/** The moment a slider position stands for; position 1000 means now (no cut-off). */
export function cutoffAt(span, position) {
  if (!span || position >= 1000) return Infinity;
  return span.first + ((span.last - span.first) * position) / 1000;
}

export function setUpTimeline({ onChange }) {
  const slider = document.getElementById('time-slider');
  const label = document.getElementById('time-label');
  const play = document.getElementById('time-play');
  let span = null;
  let frame = null;

  function show() {
    const cutoff = cutoffAt(span, Number(slider.value));
    label.textContent = Number.isFinite(cutoff) ? new Date(cutoff).toLocaleDateString(undefined, { dateStyle: 'medium' }) : 'Now';
    onChange(cutoff);
  }

  function stop() {
    cancelAnimationFrame(frame);
    frame = null;
    play.setAttribute('aria-pressed', 'false');
  }

  function start() {
    const from = Number(slider.value) >= 1000 ? 0 : Number(slider.value);
    const began = performance.now() - (from / 1000) * PLAY_MS;
    play.setAttribute('aria-pressed', 'true');
    const tick = (now) => {
      const position = Math.min(1000, Math.round(((now - began) / PLAY_MS) * 1000));
      slider.value = String(position);
      show();
      if (position < 1000) frame = requestAnimationFrame(tick);
      else stop();
    };
    frame = requestAnimationFrame(tick);
  }

  slider.addEventListener('input', () => {
    stop();
    show();
  });
  play.addEventListener('click', () => (frame === null ? start() : stop()));

  return {
    setNodes(nodes) {
      stop();
      span = timeSpan(nodes);
      slider.value = '1000';
      document.getElementById('timeline').hidden = span === null;
      show();
    },
  };
}
