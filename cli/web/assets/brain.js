// The brain map page: sign-in check, graph load, the turning 3-D map and its controls.
import { apiGet, failureText } from './api.js';
import { normaliseGraph } from './graph.js';
import { createLayout, isMoving, reheat, stepLayout } from './brain-layout.js';
import { boundingRadius, createCamera, resetCamera, zoomBy } from './brain-camera.js';
import { createRenderer } from './brain-render.js';
import { renderLegend } from './brain-legend.js';
import { renderList } from './brain-list.js';
import { createPanel } from './brain-panel.js';
import { setUpTimeline } from './brain-timeline.js';
import { mergeRecent, startLive } from './brain-live.js';
import { setUpFullscreen } from './brain-fullscreen.js';
import { setUpPointer } from './brain-pointer.js';
import { readStored, store } from './storage.js';

const GRAPH_LIMIT = 2000;
const PULSE_MS = 4000;
const LIVE_KEY = 'vl-brain-live';
const SPIN_PER_FRAME = 0.0025;

/** The page's one mutable state object. */
const state = {
  graph: null,
  layout: null,
  visibleNodes: [],
  visibleEdges: [],
  hiddenKinds: new Set(),
  project: '',
  agent: '',
  find: '',
  matches: new Set(),
  cutoff: Infinity,
  selected: null,
  hovered: null,
  pulses: new Map(),
  recent: [],
  stopLive: null,
  panel: null,
  timeline: null,
  camera: createCamera(),
  fitRadius: 1,
  dirty: true,
};

const $ = (id) => document.getElementById(id);

function setStatus(text) {
  $('map-status').textContent = text;
  $('map-status').hidden = !text;
}

/** Whether a node passes the kind chips and the time slider (the agent filter needs the edges). */
function passesFilters(node) {
  if (state.hiddenKinds.has(node.kind)) return false;
  if (node.createdAt !== null && node.createdAt > state.cutoff) return false;
  return true;
}

function refreshVisible() {
  if (!state.graph) return;
  const { nodes, edges } = state.graph;
  let visible = nodes.filter(passesFilters);
  if (state.agent) {
    // An agent's map is its own nodes and what they touch.
    const own = new Set(visible.filter((n) => n.agent === state.agent));
    const near = new Set(own);
    for (const { source, target } of edges) {
      if (own.has(source)) near.add(target);
      if (own.has(target)) near.add(source);
    }
    visible = visible.filter((n) => near.has(n));
  }
  const shown = new Set(visible);
  state.visibleNodes = visible;
  state.visibleEdges = edges.filter((e) => shown.has(e.source) && shown.has(e.target));
  const needle = state.find.trim().toLowerCase();
  state.matches = new Set(needle ? visible.filter((n) => n.label.toLowerCase().includes(needle)) : []);
  if (!$('map-list').hidden) renderList($('map-list-rows'), visible, pick);
  state.dirty = true;
}

function pick(node) {
  state.selected = node;
  if (node) state.panel.show(state.graph, node);
  else state.panel.hide();
  state.dirty = true;
}

function fillSelect(select, values, current, allLabel) {
  const options = [['', allLabel], ...values].map(([value, label]) => {
    const option = document.createElement('option');
    option.value = value;
    option.textContent = label;
    option.selected = value === current;
    return option;
  });
  select.replaceChildren(...options);
}

function showSignedOut() {
  setStatus('');
  $('map-canvas').hidden = true;
  $('legend').hidden = true;
  $('timeline').hidden = true;
  $('map-toolbar').hidden = true;
  $('sign-in-notice').hidden = false;
}

function showGraph(answer) {
  const graph = normaliseGraph(answer);
  state.graph = graph;
  state.layout = createLayout(graph.nodes, graph.edges);
  if (state.camera.flat) for (const node of graph.nodes) node.z = 0;
  state.selected = null;
  state.hovered = null;
  state.panel.hide();

  fillSelect($('project-filter'), graph.projects.map((p) => [p.id, p.name]), state.project, 'All projects');
  const agents = [...new Set(graph.nodes.map((n) => n.agent).filter(Boolean))].sort();
  if (!agents.includes(state.agent)) state.agent = '';
  fillSelect($('agent-filter'), agents.map((a) => [a, a]), state.agent, 'All agents');
  $('agent-filter').hidden = agents.length === 0;

  renderLegend($('legend'), graph.nodes, state.hiddenKinds, (kind) => {
    if (state.hiddenKinds.has(kind)) state.hiddenKinds.delete(kind);
    else state.hiddenKinds.add(kind);
    refreshVisible();
  });
  $('empty-card').hidden = graph.nodes.length > 0;
  $('legend').hidden = graph.nodes.length === 0;
  state.timeline.setNodes(graph.nodes);
  refreshVisible();
  setStatus('');
}

async function loadGraph() {
  setStatus('Reading your brain…');
  const query = state.project ? [['project', state.project], ['limit', GRAPH_LIMIT]] : [['limit', GRAPH_LIMIT]];
  try {
    showGraph(await apiGet('/v1/graph', query));
  } catch (error) {
    if (error?.status === 401) showSignedOut();
    else setStatus(`Could not read the map: ${failureText(error)}`);
  }
}

function renderLiveFeed() {
  const items = state.recent.map((event) => {
    const item = document.createElement('li');
    const known = state.graph?.byId.get(event.node);
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'link-button';
    button.textContent = known?.label ?? event.label;
    button.disabled = !known;
    button.addEventListener('click', () => known && pick(known));
    const time = document.createElement('time');
    time.dateTime = event.at;
    const at = Date.parse(event.at);
    time.textContent = Number.isNaN(at) ? '' : new Date(at).toLocaleTimeString(undefined, { timeStyle: 'short' });
    item.append(button, time);
    return item;
  });
  $('live-events').replaceChildren(...items);
}

function onLiveEvents(events) {
  $('live-error').hidden = true;
  if (!events.length) return;
  state.recent = mergeRecent(state.recent, events);
  const until = performance.now() + PULSE_MS;
  let unknown = false;
  for (const event of events) {
    const id = event && event.node !== undefined && event.node !== null ? String(event.node) : null;
    if (id === null) continue;
    if (state.graph?.byId.has(id)) state.pulses.set(id, until);
    else unknown = true;
  }
  if (unknown) $('live-notice').hidden = false;
  renderLiveFeed();
  state.dirty = true;
}

function setLive(on) {
  // Live mode needs a drawn map to point into.
  if (Boolean(state.stopLive) === on || (on && !state.graph)) return;
  $('live-toggle').setAttribute('aria-pressed', String(on));
  $('live-feed').hidden = !on;
  store(LIVE_KEY, on ? '1' : null);
  if (on) {
    state.stopLive = startLive({
      onEvents: onLiveEvents,
      onError: (error) => {
        $('live-error').textContent = `Could not read the activity: ${failureText(error)}`;
        $('live-error').hidden = false;
      },
    });
  } else {
    state.stopLive();
    state.stopLive = null;
  }
}

function setFlat(flat) {
  const { camera, layout } = state;
  camera.flat = flat;
  $('flat-toggle').setAttribute('aria-pressed', String(flat));
  if (flat) {
    camera.yaw = 0;
    camera.pitch = 0;
    setSpin(false);
  } else if (layout) {
    // Give the flattened nodes back some depth for the layout to spread.
    layout.nodes.forEach((node, i) => { node.z = ((i * 7919) % 61) - 30; });
  }
  if (layout) reheat(layout);
  state.dirty = true;
}

function setSpin(spin) {
  state.camera.spin = spin;
  $('spin-toggle').setAttribute('aria-pressed', String(spin));
}

function isTyping(target) {
  return target instanceof HTMLElement && (target.isContentEditable || ['INPUT', 'SELECT', 'TEXTAREA'].includes(target.tagName));
}

function setUpControls() {
  $('map-find').addEventListener('input', (event) => {
    state.find = event.target.value;
    refreshVisible();
  });
  $('map-find').addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    const best = [...state.matches].sort((a, b) => b.degree - a.degree)[0];
    if (best) pick(best);
  });
  $('project-filter').addEventListener('change', (event) => {
    state.project = event.target.value;
    loadGraph();
  });
  $('agent-filter').addEventListener('change', (event) => {
    state.agent = event.target.value;
    refreshVisible();
  });
  $('zoom-in').addEventListener('click', () => { zoomBy(state.camera, 1.25); state.dirty = true; });
  $('zoom-out').addEventListener('click', () => { zoomBy(state.camera, 0.8); state.dirty = true; });
  $('spin-toggle').addEventListener('click', () => setSpin(!state.camera.spin));
  $('flat-toggle').addEventListener('click', () => setFlat(!state.camera.flat));
  $('reset-view').addEventListener('click', () => {
    resetCamera(state.camera);
    setSpin(state.camera.spin);
    state.dirty = true;
  });
  $('live-toggle').addEventListener('click', () => setLive(!state.stopLive));
  $('list-toggle').addEventListener('click', () => {
    const show = $('map-list').hidden;
    $('map-list').hidden = !show;
    $('list-toggle').setAttribute('aria-pressed', String(show));
    $('map-stage').classList.toggle('listing', show);
    refreshVisible();
  });
  document.addEventListener('keydown', (event) => {
    if (isTyping(event.target) || event.metaKey || event.ctrlKey || event.altKey) return;
    if (event.key === 'l' || event.key === 'L') setLive(!state.stopLive);
    else if (event.key === 'Escape') pick(null);
  });
  document.addEventListener('vl-theme', () => { state.dirty = true; });
}

function animate(renderer) {
  const frame = () => {
    const { layout, camera } = state;
    if (layout && isMoving(layout)) {
      const n = layout.nodes.length;
      const steps = Math.max(1, Math.min(8, Math.floor(2e6 / (n * n + 1))));
      for (let i = 0; i < steps; i += 1) stepLayout(layout, { flat: camera.flat });
      state.fitRadius = boundingRadius(layout.nodes);
      state.dirty = true;
    }
    if (camera.spin && layout) {
      camera.yaw += SPIN_PER_FRAME;
      state.dirty = true;
    }
    if (state.pulses.size) {
      const now = performance.now();
      for (const [id, until] of state.pulses) if (until < now) state.pulses.delete(id);
      state.dirty = true;
    }
    if (state.dirty && state.graph) {
      renderer.draw({
        nodes: state.visibleNodes,
        edges: state.visibleEdges,
        camera,
        fitRadius: state.fitRadius,
        selected: state.selected,
        hovered: state.hovered,
        matches: state.matches,
        pulses: state.pulses,
      });
      state.dirty = false;
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

/** Starts the page; `signIn` is the shared sign-in check (a promise). */
export function startBrainPage(signIn) {
  const canvas = $('map-canvas');
  const renderer = createRenderer(canvas);
  state.panel = createPanel({ onPick: pick, onClose: () => pick(null) });
  state.timeline = setUpTimeline({
    onChange: (cutoff) => {
      state.cutoff = cutoff;
      refreshVisible();
    },
  });
  setUpControls();
  setUpPointer(canvas, renderer, state, pick);
  setUpFullscreen($('fullscreen-toggle'), $('map-stage'));
  new ResizeObserver(() => {
    renderer.resize();
    state.dirty = true;
  }).observe(canvas);
  animate(renderer);

  signIn.then(async ({ state: signedIn }) => {
    if (signedIn === 'out') {
      showSignedOut();
      return;
    }
    await loadGraph();
    if (state.graph && readStored(LIVE_KEY) === '1') setLive(true);
  });
}
