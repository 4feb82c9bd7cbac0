// The bare page laying out only what is near the screen, two ways and both together, chosen by
// ?mode=:
//   viewport  the whole document in the state, but top-level blocks far from the screen drawn as
//             hidden empty elements; two spacers of estimated height stand for them. Blocks come
//             in as they scroll near (a scroll handler), and leave as they scroll away.
//   slices    the first slice of the Markdown is read and shown at once, the rest read and
//             appended a slice at a time while idle, outside the undo history.
//   both      slices appended far from the screen, so drawn as hidden blocks.
//   plain     neither: the bare page again, for the keys into the first screen.
// Posts its figures as JSON lines, like bare-page.mjs.
import { defaultMarkdownParser, schema } from 'prosemirror-markdown';
import { DOMSerializer } from 'prosemirror-model';
import { history, undo, undoDepth } from 'prosemirror-history';
import { EditorState, Plugin, PluginKey, TextSelection } from 'prosemirror-state';
import { Decoration, DecorationSet, EditorView } from 'prosemirror-view';
import { measureKeyCost } from '../lib/keyCost.mjs';
import { painted, post, readText } from './pagePlumbing.mjs';

const nearKey = new PluginKey('near');
/** Pixels above and below the screen that are laid out too. */
const MARGIN = 1000;
const LINE = 25.6;
const CHARS_PER_LINE = 120;

const pick = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? NaN;
const summary = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return { median: pick(s, 0.5), p95: pick(s, 0.95), max: s[s.length - 1] ?? NaN, count: s.length };
};

/** Heights of blocks seen on screen; the others are estimated. */
const measured = new WeakMap();
/** The top-level blocks of the current document (node views apply to those only). */
const topLevel = new WeakSet();

function estimate(node) {
  const seen = measured.get(node);
  if (seen !== undefined) return seen;
  if (node.type.name === 'code_block') return node.textContent.split('\n').length * LINE + 32;
  if (node.isTextblock) return Math.max(1, Math.ceil(node.content.size / CHARS_PER_LINE)) * (node.type.name === 'heading' ? 1.5 * LINE : LINE) + 16;
  if (node.isLeaf) return 34;
  let h = 0;
  node.forEach((child) => (h += estimate(child)));
  return h + 16;
}

function spacer(height, which) {
  return () => {
    const div = document.createElement('div');
    div.className = `spacer-${which}`;
    div.style.height = `${height}px`;
    return div;
  };
}

/** The near range [from, to) of top-level blocks with its decorations and spacer heights. */
function nearRange(doc, from, to) {
  from = Math.max(0, Math.min(from, doc.childCount - 1));
  to = Math.max(from + 1, Math.min(to, doc.childCount));
  let top = 0;
  let bottom = 0;
  let fromPos = 0;
  let toPos = 0;
  const decos = [];
  doc.forEach((node, offset, i) => {
    if (i < from) top += estimate(node);
    else if (i < to) {
      if (i === from) fromPos = offset;
      toPos = offset + node.nodeSize;
      decos.push(Decoration.node(offset, offset + node.nodeSize, {}, { near: true }));
    } else bottom += estimate(node);
  });
  return withSpacers(doc, { from, to, fromPos, toPos, top, bottom }, decos);
}

function withSpacers(doc, range, decos) {
  decos.push(Decoration.widget(range.fromPos, spacer(range.top, 'top'), { side: -1, key: `top${Math.round(range.top)}` }));
  decos.push(Decoration.widget(range.toPos, spacer(range.bottom, 'bottom'), { side: 1, key: `bottom${Math.round(range.bottom)}` }));
  return { ...range, deco: DecorationSet.create(doc, decos) };
}

/** The range after a change of the document: the same blocks, mapped; appended slices below. */
function mapRange(tr, range) {
  const doc = tr.doc;
  const fromPos = tr.mapping.map(range.fromPos, 1);
  const toPos = tr.mapping.map(range.toPos, -1);
  const from = doc.resolve(fromPos).index(0);
  const to = Math.max(from + 1, doc.resolve(toPos).index(0));
  const decos = [];
  let pos = fromPos;
  for (let i = from; i < to; i++) {
    const node = doc.child(i);
    decos.push(Decoration.node(pos, pos + node.nodeSize, {}, { near: true }));
    pos += node.nodeSize;
  }
  let bottom = range.bottom;
  const appended = tr.getMeta(nearKey)?.appended;
  if (appended) appended.forEach((node) => (bottom += estimate(node)));
  return withSpacers(doc, { from, to, fromPos, toPos: pos, top: range.top, bottom }, decos);
}

/** Every top-level block the transaction made goes into `topLevel`. */
function noteNewBlocks(tr) {
  tr.mapping.maps.forEach((map, k) => {
    const rest = tr.mapping.slice(k + 1);
    map.forEach((_a, _b, start, end) => {
      tr.doc.nodesBetween(rest.map(start, -1), rest.map(end, 1), (node) => {
        topLevel.add(node);
        return false;
      });
    });
  });
}

const isNear = (decos) => decos.some((d) => d.spec.near);

function realView(node) {
  const { dom, contentDOM } = DOMSerializer.renderSpec(document, node.type.spec.toDOM(node));
  return {
    dom,
    contentDOM,
    update(next, decos) {
      if (!isNear(decos) || !next.sameMarkup(node)) return false;
      node = next;
      return true;
    },
  };
}

function placeholderView(node) {
  const dom = document.createElement('div');
  dom.hidden = true;
  return {
    dom,
    update(next, decos) {
      if (isNear(decos) || next.type !== node.type) return false;
      node = next;
      return true;
    },
    ignoreMutation: () => true,
  };
}

const nodeViews = {};
for (const [name, type] of Object.entries(schema.nodes)) {
  if (!type.isBlock || name === 'doc') continue;
  nodeViews[name] = (node, _view, _getPos, decos) => {
    if (!topLevel.has(node)) return null;
    return isNear(decos) ? realView(node) : placeholderView(node);
  };
}

/** Blocks from the start that fill the screen and the margin below it by their estimates. */
function firstScreenCount(doc) {
  let y = 0;
  let n = 0;
  while (n < doc.childCount && y < innerHeight + MARGIN) y += estimate(doc.child(n++));
  return n;
}

/** Keeps the near range around the selection's head, so the caret is never in a hidden block. */
function viewportPlugin() {
  return new Plugin({
    key: nearKey,
    state: {
      init(_config, state) {
        state.doc.forEach((node) => topLevel.add(node));
        return nearRange(state.doc, 0, firstScreenCount(state.doc));
      },
      apply(tr, range, _old, state) {
        const set = tr.getMeta(nearKey)?.range;
        if (set) return nearRange(state.doc, set[0], set[1]);
        if (tr.docChanged) {
          noteNewBlocks(tr);
          range = mapRange(tr, range);
        }
        if (tr.selectionSet) {
          const head = state.selection.$head.index(0);
          if (head < range.from || head >= range.to) return nearRange(state.doc, head - 20, head + 40);
        }
        return range;
      },
    },
    props: {
      decorations: (state) => nearKey.getState(state).deco,
      nodeViews,
    },
  });
}

/** The DOM of each near block in order, with its node. */
function nearBlocks(view) {
  const range = nearKey.getState(view.state);
  const out = [];
  let pos = range.fromPos;
  for (let i = range.from; i < range.to; i++) {
    const node = view.state.doc.child(i);
    out.push({ i, node, dom: view.nodeDOM(pos) });
    pos += node.nodeSize;
  }
  return out;
}

/** Records the laid-out height of each near block (from its top to the next one's). */
function measureNear(view) {
  const blocks = nearBlocks(view);
  const bottom = view.dom.querySelector('.spacer-bottom');
  for (let k = 0; k < blocks.length; k++) {
    const next = k + 1 < blocks.length ? blocks[k + 1].dom : bottom;
    if (!blocks[k].dom || !next) continue;
    measured.set(blocks[k].node, next.getBoundingClientRect().top - blocks[k].dom.getBoundingClientRect().top);
  }
}

/**
 * Moves the near range to the screen when the laid-out part no longer covers it with half the
 * margin; keeps a block on screen where it was. Answers { ms, jump } or null when nothing moved.
 */
function followScreen(view) {
  const range = nearKey.getState(view.state);
  const box = view.dom.getBoundingClientRect();
  const screenTop = -box.top;
  const screenBottom = screenTop + innerHeight;
  const topSpacer = view.dom.querySelector('.spacer-top');
  const bottomSpacer = view.dom.querySelector('.spacer-bottom');
  const laidTop = topSpacer ? topSpacer.getBoundingClientRect().bottom - box.top : 0;
  const laidBottom = bottomSpacer ? bottomSpacer.getBoundingClientRect().top - box.top : box.height;
  const doc = view.state.doc;
  if ((range.from === 0 || laidTop <= screenTop - MARGIN / 2) && (range.to === doc.childCount || laidBottom >= screenBottom + MARGIN / 2)) return null;
  const t0 = performance.now();
  measureNear(view);
  // A block on screen that stays near: its place on screen before and after.
  const anchor = nearBlocks(view).find((b) => b.dom && b.dom.getBoundingClientRect().bottom > 0 && b.dom.getBoundingClientRect().top < innerHeight);
  const before = anchor?.dom.getBoundingClientRect().top;
  let y = 0;
  let from = -1;
  let to = doc.childCount;
  for (let i = 0; i < doc.childCount; i++) {
    const h = estimate(doc.child(i));
    if (from < 0 && y + h >= screenTop - MARGIN) from = i;
    if (y > screenBottom + MARGIN) {
      to = i;
      break;
    }
    y += h;
  }
  if (anchor) {
    from = Math.min(from, anchor.i);
    to = Math.max(to, anchor.i + 1);
  }
  view.dispatch(view.state.tr.setMeta(nearKey, { range: [from, to] }));
  let jump = 0;
  if (anchor) {
    const again = nearBlocks(view).find((b) => b.node === anchor.node);
    if (again?.dom) {
      jump = again.dom.getBoundingClientRect().top - before;
      window.scrollBy(0, jump);
    }
  }
  void view.dom.offsetHeight;
  return { ms: performance.now() - t0, jump };
}

function followScrolling(view) {
  let queued = false;
  addEventListener(
    'scroll',
    () => {
      if (queued) return;
      queued = true;
      requestAnimationFrame(() => {
        queued = false;
        followScreen(view);
      });
    },
    { passive: true },
  );
}

/**
 * Scrolls to 25 %, 50 %, 75 % and the end, then back near the start: time to lay out the new
 * screen, how far a block on screen jumped before being put back, and whether the screen shows
 * text.
 */
async function scrollRuns(view) {
  const runs = [];
  for (const at of [0.25, 0.5, 0.75, 1, 0.02]) {
    window.scrollTo(0, at * (document.documentElement.scrollHeight - innerHeight));
    const moved = followScreen(view) ?? { ms: 0, jump: 0 };
    await painted();
    runs.push({ at, ms: Math.round(moved.ms), shows: showsText(view) });
  }
  // A screen at a time from the top, as a reader scrolls: how far the text on screen jumps when
  // blocks come in with heights other than their estimates (put back by scrolling).
  const paging = {};
  for (const [way, from, step] of [['down', 0, 0.9], ['up', 0.6, -0.9]]) {
    window.scrollTo(0, from * (document.documentElement.scrollHeight - innerHeight));
    followScreen(view);
    await painted();
    const jumps = [];
    const times = [];
    let blank = 0;
    for (let k = 0; k < 20; k++) {
      window.scrollBy(0, innerHeight * step);
      const moved = followScreen(view);
      if (moved) {
        jumps.push(Math.abs(moved.jump));
        times.push(moved.ms);
      }
      if (!showsText(view)) blank++;
      await painted();
    }
    paging[way] = { moves: times.length, ms: summary(times), jumpPx: summary(jumps), blankScreens: blank };
  }
  window.scrollTo(0, 0);
  followScreen(view);
  await painted();
  return { jumpTo: runs, paging };
}

/** Whether a block with text covers the middle of the screen. */
function showsText(view) {
  return nearBlocks(view).some(({ dom }) => {
    const r = dom?.getBoundingClientRect();
    return r && r.height > 0 && r.top <= innerHeight / 2 && r.bottom >= innerHeight / 2 - 40;
  });
}

/** What works and what does not over hidden blocks. */
async function behaviours(view) {
  const out = {};
  const doc = view.state.doc;
  // The document model is whole: a selection over everything holds every block.
  view.dispatch(view.state.tr.setSelection(TextSelection.create(doc, 1, doc.content.size - 1)));
  out.selectionSpansAll = view.state.selection.content().size >= doc.content.size - 4;
  // The DOM holds only the near blocks: what the webview's own find and spell checking see.
  out.domTextShare = view.dom.textContent.length / doc.textContent.length;
  // Caret to the end (Ctrl+End): the range follows it and the caret's place can be drawn.
  view.focus();
  const end = TextSelection.atEnd(doc);
  view.dispatch(view.state.tr.setSelection(end).scrollIntoView());
  await painted();
  let coords = null;
  try {
    coords = view.coordsAtPos(end.head);
  } catch (err) {
    coords = String(err);
  }
  out.caretAtEndShown = typeof coords === 'object' && coords.top >= -1 && coords.bottom <= innerHeight + 1;
  if (!out.caretAtEndShown) out.caretAtEnd = { coords, scrollY, height: document.documentElement.scrollHeight };
  out.caretAtEndBlockNear = nearKey.getState(view.state).to === doc.childCount;
  view.dispatch(view.state.tr.setSelection(TextSelection.atStart(view.state.doc)).scrollIntoView());
  window.scrollTo(0, 0);
  followScreen(view);
  await painted();
  return out;
}

/** Cuts Markdown at blank lines that begin no list item, indented block or fence inside a fence. */
function markdownSlices(text, first, size) {
  const slices = [];
  let start = 0;
  let want = first;
  while (start < text.length) {
    let cut = text.length;
    let from = start + want;
    while (from < text.length) {
      const blank = text.indexOf('\n\n', from);
      if (blank < 0) break;
      const next = blank + 2;
      const fences = text.slice(start, next).match(/^ {0,3}(`{3,}|~{3,})/gm)?.length ?? 0;
      if (fences % 2 === 0 && /^[^\s\-*+\d>\n]/.test(text.slice(next, next + 1))) {
        cut = next;
        break;
      }
      from = next;
    }
    slices.push(text.slice(start, cut));
    start = cut;
    want = size;
  }
  return slices;
}

const idle = () => new Promise((resolve) => setTimeout(resolve, 0));

/**
 * Appends the slices after the first, one a task, while typing a key a frame into the first
 * screen; answers the load time, the typed keys' costs and the frame gaps meanwhile.
 */
async function appendRest(view, slices, withViewport) {
  const t0 = performance.now();
  const keys = [];
  const gaps = [];
  const slicesMs = [];
  let loading = true;
  let typed = 0;
  let last = performance.now();
  const typing = () => {
    if (!loading) return;
    const now = performance.now();
    gaps.push(now - last);
    last = now;
    const k0 = performance.now();
    view.dispatch(view.state.tr.insertText('x', firstScreenPosition(view.state.doc, typed++)));
    void view.dom.offsetHeight;
    keys.push(performance.now() - k0);
    requestAnimationFrame(typing);
  };
  requestAnimationFrame(typing);
  for (let k = 1; k < slices.length; k++) {
    await idle();
    const s0 = performance.now();
    const part = defaultMarkdownParser.parse(slices[k]).content;
    const appended = [];
    part.forEach((node) => appended.push(node));
    const tr = view.state.tr.insert(view.state.doc.content.size, part).setMeta('addToHistory', false);
    if (withViewport) tr.setMeta(nearKey, { appended });
    view.dispatch(tr);
    void view.dom.offsetHeight;
    slicesMs.push(performance.now() - s0);
  }
  loading = false;
  return { loaded: performance.now() - t0, slices: slices.length, slice: summary(slicesMs), keys: summary(keys), gaps: summary(gaps), typed };
}

async function run() {
  const params = new URLSearchParams(location.search);
  const mode = params.get('mode') ?? 'viewport';
  const withViewport = mode === 'viewport' || mode === 'both';
  try {
    const t0 = performance.now();
    const text = await readText(params.get('doc'));
    const t1 = performance.now();
    const slices = mode !== 'slices' && mode !== 'both' ? [text] : markdownSlices(text, 16 * 1024, Number(params.get('slice') ?? 64 * 1024));
    const parsed = defaultMarkdownParser.parse(slices[0]);
    const t2 = performance.now();
    const plugins = [history({ depth: 100000 })];
    if (withViewport) plugins.push(viewportPlugin());
    const view = new EditorView(document.querySelector('#editor'), { state: EditorState.create({ doc: parsed, plugins }) });
    void view.dom.offsetHeight;
    const t3 = performance.now();
    await painted();
    const t4 = performance.now();
    post({ open: { read: t1 - t0, parse: t2 - t1, view: t3 - t2, painted: t4 - t0, domBlocks: view.dom.querySelectorAll(':scope > :not([hidden])').length, blocks: view.state.doc.childCount } });
    if (withViewport) {
      measureNear(view);
      followScrolling(view);
    }
    if (slices.length > 1) {
      const rest = await appendRest(view, slices, withViewport);
      // Nothing typed meanwhile was lost, and undo takes back the typing only: the appended
      // slices are outside the history. The whole document read at once is the reference.
      const depth = undoDepth(view.state);
      for (let i = 0; i < depth; i++) undo(view.state, view.dispatch);
      const whole = defaultMarkdownParser.parse(text);
      rest.undoneToWhole = view.state.doc.eq(whole);
      post({ rest });
    }
    if (withViewport) {
      post({ scroll: await scrollRuns(view) });
      post({ behaviours: await behaviours(view) });
    }
    post({ keys: await measureKeyCost(view, Number(params.get('keys') ?? 200)) });
    post({ firstScreenKeys: await measureFirstScreenKeys(view, 100) });
  } catch (err) {
    post({ error: String(err && err.stack ? err.stack : err) });
  }
  post({ done: true });
}

/** A place inside the text of the `n`th (modulo 5) of the first textblocks with some text. */
function firstScreenPosition(doc, n) {
  const places = [];
  doc.descendants((node, pos) => {
    if (places.length >= 5) return false;
    if (node.isTextblock && node.content.size > 2) places.push(pos + 2);
    return !node.isTextblock;
  });
  return places[n % places.length];
}

/** Keys into the blocks on the first screen (where the caret is after opening). */
async function measureFirstScreenKeys(view, count) {
  const times = [];
  for (let n = 0; n < count; n++) {
    await painted();
    const t0 = performance.now();
    view.dispatch(view.state.tr.insertText('x', firstScreenPosition(view.state.doc, n)));
    void view.dom.offsetHeight;
    times.push(performance.now() - t0);
  }
  return summary(times);
}

void run();
