// The bare baseline of source mode: a CodeMirror 6 view with the same extensions as the program's
// source view (history, its keys, line wrapping, the same content attributes), nothing else, in a
// box that scrolls it. Reads the document named by ?doc=, then types into it; posts its figures.
import { defaultKeymap, history, historyKeymap, insertNewline } from '@codemirror/commands';
import { EditorState } from '@codemirror/state';
import { EditorView, keymap } from '@codemirror/view';
import { sourceTypingPosition } from '../lib/keyProbe.mjs';
import { measureSourceKeyCost } from '../lib/keyCost.mjs';
import { painted, post, readText } from './pagePlumbing.mjs';
import { realKeyPlaces } from './realKeyPlaces.mjs';

async function run() {
  const params = new URLSearchParams(location.search);
  const doc = params.get('doc');
  if (!doc) return;
  try {
    const box = document.querySelector('#editor');
    box.style.cssText = 'height: 100vh; overflow: auto; font: 15px/1.6 monospace; padding: 0 2rem; box-sizing: border-box;';
    const t0 = performance.now();
    const text = await readText(doc);
    const t1 = performance.now();
    const view = new EditorView({
      parent: box,
      state: EditorState.create({
        doc: text,
        extensions: [
          history(),
          keymap.of([{ key: 'Enter', run: insertNewline }, ...historyKeymap, ...defaultKeymap]),
          EditorView.lineWrapping,
          EditorView.contentAttributes.of({ spellcheck: 'false', autocorrect: 'off', autocapitalize: 'off', 'aria-label': 'Markdown source' }),
          EditorView.theme({ '.cm-scroller': { overflow: 'visible' } }),
        ],
      }),
    });
    void box.scrollHeight;
    await painted();
    post({ open: { read: t1 - t0, painted: performance.now() - t0 } });
    const real = Number(params.get('realKeys') ?? 0);
    if (real > 0) {
      await realKeyPlaces((which) => {
        view.dispatch({ selection: { anchor: sourceTypingPosition(view.state.doc, which) }, scrollIntoView: true });
        view.focus();
      });
    }
    post({ keys: await measureSourceKeyCost(view, box, Number(params.get('keys') ?? 200)) });
  } catch (err) {
    post({ error: String(err && err.stack ? err.stack : err) });
  }
  post({ done: true });
}

void run();
