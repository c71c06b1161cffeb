// The view onto the 3-D map: rotation, zoom, spin and the perspective projection.

const FOCAL = 700;
const MIN_ZOOM = 0.25;
const MAX_ZOOM = 6;

export function createCamera() {
  return { yaw: 0.6, pitch: -0.35, zoom: 1, panX: 0, panY: 0, spin: true, flat: false };
}

export function resetCamera(camera) {
  Object.assign(camera, createCamera(), { flat: camera.flat, spin: !camera.flat });
  if (camera.flat) camera.yaw = camera.pitch = 0;
}

export function zoomBy(camera, factor) {
  camera.zoom = Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, camera.zoom * factor));
}

/**
 * Projects every node for a canvas of the given size: fills node.sx, node.sy,
 * node.depth (larger is nearer) and node.scale.
 */
export function project(camera, nodes, width, height, fitRadius) {
  const cosY = Math.cos(camera.yaw);
  const sinY = Math.sin(camera.yaw);
  const cosP = Math.cos(camera.pitch);
  const sinP = Math.sin(camera.pitch);
  const fit = (Math.min(width, height) * 0.42) / Math.max(fitRadius, 1);
  const cx = width / 2 + camera.panX;
  const cy = height / 2 + camera.panY;
  for (const node of nodes) {
    const x1 = node.x * cosY - node.z * sinY;
    const z1 = node.x * sinY + node.z * cosY;
    const y2 = node.y * cosP - z1 * sinP;
    const z2 = node.y * sinP + z1 * cosP;
    const perspective = FOCAL / (FOCAL + z2 * fit * 0.6);
    const scale = fit * camera.zoom * Math.max(perspective, 0.05);
    node.sx = cx + x1 * scale;
    node.sy = cy + y2 * scale;
    node.depth = -z2;
    node.scale = Math.max(perspective, 0.05);
  }
}

/** Radius of the smallest centred sphere that holds the nodes. */
export function boundingRadius(nodes) {
  let r = 1;
  for (const n of nodes) r = Math.max(r, Math.hypot(n.x, n.y, n.z));
  return r;
}
