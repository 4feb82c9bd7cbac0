// The bare baseline: ProseMirror with its own Markdown parser and schema, nothing else. Reads
// the document named by ?doc=, shows it, then types into it; posts its figures as JSON lines.
import { defaultMarkdownParser } from 'prosemirror-markdown';
import { EditorState, Plugin, PluginKey, TextSelection } from 'prosemirror-state';
import { Decoration, DecorationSet, EditorView } from 'prosemirror-view';
import { measureTransactionCost } from '../lib/decorationCost.mjs';
import { measureKeyCost } from '../lib/keyCost.mjs';
import { installKeyProbe, typingPosition, watchEndShown } from '../lib/keyProbe.mjs';
import { nextPlaceKey, realKeyPlaces } from './realKeyPlaces.mjs';
import { painted, post, readText } from './pagePlumbing.mjs';

const marksKey = new PluginKey('marks');

/** Marks held as a decoration set: a transaction's meta adds some or clears them all. */
function marksPlugin() {
  return new Plugin({
    key: marksKey,
    state: {
      init: () => DecorationSet.empty,
      apply(tr, set) {
        const meta = tr.getMeta(marksKey);
        if (meta?.clear) return DecorationSet.empty;
        return meta?.add ? set.add(tr.doc, meta.add) : set;
      },
    },
    props: { decorations: (state) => marksKey.getState(state) },
  });
}

/** Marks over every hit of `words` in the top-level blocks [from, to) of the view's document. */
function marksOf(view, words, from, to) {
  const marks = [];
  let pos = 0;
  view.state.doc.forEach((block, offset, index) => {
    if (index < from || index >= to || !block.isTextblock) return;
    pos = offset + 1;
    for (const m of block.textContent.matchAll(words)) marks.push(Decoration.inline(pos + m.index, pos + m.index + m[0].length, { class: 'mark' }));
  });
  return marks;
}

/**
 * Decoration-only transactions at this size: one that changes nothing, ones that mark the words
 * of one more block each, of 64 more blocks each, and one that marks the whole document at once.
 */
async function markCosts(view, words) {
  const blocks = view.state.doc.childCount;
  const empty = await measureTransactionCost(view, () => view.state.tr.setMeta('nothing', true), 20);
  // Blocks from 2000 on, apart from those the slices below mark.
  const one = await measureTransactionCost(
    view,
    (i) => (2000 + i < blocks ? view.state.tr.setMeta(marksKey, { add: marksOf(view, words, 2000 + i, 2001 + i) }) : null),
    20,
  );
  const slice = await measureTransactionCost(
    view,
    (i) => (i * 64 < blocks ? view.state.tr.setMeta(marksKey, { add: marksOf(view, words, i * 64, (i + 1) * 64) }) : null),
    20,
  );
  const all = [];
  for (let k = 0; k < 3; k++) {
    view.dispatch(view.state.tr.setMeta(marksKey, { clear: true }));
    const run = await measureTransactionCost(view, () => view.state.tr.setMeta(marksKey, { add: marksOf(view, words, 0, blocks) }), 1);
    all.push(run.median);
  }
  return { blocks, empty, one, slice, all: all.sort((a, b) => a - b)[1] };
}

async function run() {
  const params = new URLSearchParams(location.search);
  const read = params.get('read');
  if (read) {
    const times = [];
    for (let i = 0; i < 3; i++) {
      const t0 = performance.now();
      const text = await readText(read);
      if (text.length === 0) throw new Error('empty read');
      times.push(performance.now() - t0);
    }
    post({ read: times });
    post({ done: true });
    return;
  }
  const doc = params.get('doc');
  if (!doc) return;
  const marked = params.get('mark');
  try {
    const t0 = performance.now();
    const text = await readText(doc);
    const t1 = performance.now();
    const parsed = defaultMarkdownParser.parse(text);
    const t2 = performance.now();
    const plugins = marked ? [marksPlugin()] : [];
    const view = new EditorView(document.querySelector('#editor'), { state: EditorState.create({ doc: parsed, plugins }) });
    void view.dom.offsetHeight;
    const t3 = performance.now();
    await painted();
    const t4 = performance.now();
    post({ open: { read: t1 - t0, parse: t2 - t1, view: t3 - t2, painted: t4 - t0 } });
    const firstKey = params.get('firstKey');
    if (firstKey) {
      // The first keys as the document shows: the caret at its start, the keys stamped, until F9.
      view.dispatch(view.state.tr.setSelection(TextSelection.atStart(view.state.doc)));
      view.focus();
      installKeyProbe((t) => post({ stamp: t }));
      watchEndShown(firstKey, (t) => post({ endShown: t }));
      await painted();
      post({ firstKeyReady: true });
      await new Promise((resolve) => window.addEventListener('keydown', (e) => e.key === nextPlaceKey && resolve(), true));
      post({ landed: view.state.doc.firstChild.textContent.startsWith('x') });
    } else if (marked) post({ marks: await markCosts(view, new RegExp(`\\b(?:${marked})\\b`, 'g')) });
    else {
      const real = Number(params.get('realKeys') ?? 0);
      if (real > 0) {
        await realKeyPlaces((which) => {
          const pos = typingPosition(view.state.doc, which);
          view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, pos)).scrollIntoView());
          view.focus();
        });
      }
      post({ keys: await measureKeyCost(view, Number(params.get('keys') ?? 200)) });
    }
  } catch (err) {
    post({ error: String(err && err.stack ? err.stack : err) });
  }
  post({ done: true });
}

void run();
