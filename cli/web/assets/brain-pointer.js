// Pointer input on the canvas of the brain map.
import { zoomBy } from './brain-camera.js';

/**
 * Pointer input on the map: drag turns it (or pans it when flat), the wheel
 * zooms, a click picks the node under the pointer, hovering marks a node.
 */
export function setUpPointer(canvas, renderer, state, pick) {
  let drag = null;
  const point = (event) => {
    const box = canvas.getBoundingClientRect();
    return [event.clientX - box.left, event.clientY - box.top];
  };
  canvas.addEventListener('pointerdown', (event) => {
    drag = { x: event.clientX, y: event.clientY, moved: false };
    canvas.setPointerCapture(event.pointerId);
  });
  canvas.addEventListener('pointermove', (event) => {
    if (drag) {
      const dx = event.clientX - drag.x;
      const dy = event.clientY - drag.y;
      if (Math.abs(dx) + Math.abs(dy) > 3) drag.moved = true;
      if (!drag.moved) return;
      const { camera } = state;
      if (camera.flat) {
        camera.panX += dx;
        camera.panY += dy;
      } else {
        camera.yaw += dx * 0.008;
        camera.pitch = Math.max(-1.5, Math.min(1.5, camera.pitch + dy * 0.008));
      }
      drag.x = event.clientX;
      drag.y = event.clientY;
      state.dirty = true;
      return;
    }
    const hovered = renderer.pick(...point(event));
    if (hovered !== state.hovered) {
      state.hovered = hovered;
      canvas.classList.toggle('pointing', Boolean(hovered));
      state.dirty = true;
    }
  });
  canvas.addEventListener('pointerup', (event) => {
    if (drag && !drag.moved) pick(renderer.pick(...point(event)));
    drag = null;
  });
  canvas.addEventListener('pointercancel', () => { drag = null; });
  canvas.addEventListener('wheel', (event) => {
    event.preventDefault();
    zoomBy(state.camera, Math.exp(-event.deltaY * 0.0015));
    state.dirty = true;
  }, { passive: false });
}
