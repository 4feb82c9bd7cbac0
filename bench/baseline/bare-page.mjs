// The bare baseline: ProseMirror with its own Markdown parser and schema, nothing else. Reads
// the document named by ?doc=, shows it, then types into it; posts its figures as JSON lines.
import { defaultMarkdownParser } from 'prosemirror-markdown';
import { EditorState } from 'prosemirror-state';
import { EditorView } from 'prosemirror-view';
import { measureKeyCost } from '../lib/keyCost.mjs';

const post = (message) => window.webkit.messageHandlers.bench.postMessage(JSON.stringify(message));
const painted = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve())));

function readText(url) {
  return new Promise((resolve, reject) => {
    const xhr = new XMLHttpRequest();
    xhr.open('GET', url);
    xhr.onload = () => resolve(xhr.responseText);
    xhr.onerror = () => reject(new Error(`cannot read ${url}`));
    xhr.send();
  });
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
  try {
    const t0 = performance.now();
    const text = await readText(doc);
    const t1 = performance.now();
    const parsed = defaultMarkdownParser.parse(text);
    const t2 = performance.now();
    const view = new EditorView(document.querySelector('#editor'), { state: EditorState.create({ doc: parsed }) });
    void view.dom.offsetHeight;
    const t3 = performance.now();
    await painted();
    const t4 = performance.now();
    post({ open: { read: t1 - t0, parse: t2 - t1, view: t3 - t2, painted: t4 - t0 } });
    const keys = await measureKeyCost(view, Number(params.get('keys') ?? 200));
    post({ keys });
  } catch (err) {
    post({ error: String(err && err.stack ? err.stack : err) });
  }
  post({ done: true });
}

void run();
