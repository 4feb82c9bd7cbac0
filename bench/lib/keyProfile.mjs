// What runs per key in the real program (bench/key-profile): the page's entry points wrapped and
// timed while keys are typed at a steady pace into 1 MB and 10 MB documents. Prints, per key, the
// time of each plugin's state, appended transactions, plugin views and decorations, the editor's
// events, dispatches and view updates, and the frames the page missed meanwhile. Figures only.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { resetTabs, sampleMarkdown, timeOpen, withProgram } from './open.mjs';

/** In the page: wraps the entry points of `editor`, types `count` keys `gapMs` apart; answers the figures. Self-contained. */
function profileKeys(editor, count, gapMs) {
  const view = editor.view;
  const times = {};
  const add = (name, ms) => {
    const e = times[name] ?? (times[name] = { ms: 0, calls: 0 });
    e.ms += ms;
    e.calls++;
  };
  const wrap = (obj, key, name) => {
    const f = obj[key];
    if (typeof f !== 'function' || f.__lqWrapped) return;
    const wrapped = function (...args) {
      const t0 = performance.now();
      try {
        return f.apply(this, args);
      } finally {
        add(typeof name === 'function' ? name(args) : name, performance.now() - t0);
      }
    };
    wrapped.__lqWrapped = true;
    obj[key] = wrapped;
  };
  const nameOf = (p) => (typeof p.key === 'string' ? p.key.replace(/\$\d*$/, '') : 'plugin');
  for (const field of view.state.config.fields) wrap(field, 'apply', `state: ${field.name.replace(/\$\d*$/, '')}`);
  for (const p of view.state.plugins) {
    if (p.spec.appendTransaction) wrap(p.spec, 'appendTransaction', `append: ${nameOf(p)}`);
    if (p.props.decorations) wrap(p.props, 'decorations', `decorations: ${nameOf(p)}`);
  }
  const withViews = [...(view.directPlugins ?? []), ...view.state.plugins].filter((p) => p.spec.view);
  view.pluginViews.forEach((pv, i) => wrap(pv, 'update', `plugin view: ${withViews[i] ? nameOf(withViews[i]) : i}`));
  // What each dispatched transaction was for: its metas, or the kind of change.
  const purpose = (tr) => {
    const metas = Object.keys(tr.meta ?? {}).map((k) => k.replace(/\$\d*$/, '')).filter((k) => k !== 'pointer' && k !== 'uiEvent');
    const kind = tr.docChanged ? 'doc' : tr.selectionSet ? 'selection' : 'none';
    return `(all) dispatch: ${kind}${metas.length ? ' + ' + metas.sort().join(', ') : ''}`;
  };
  wrap(view, 'dispatch', (args) => purpose(args[0]));
  wrap(view, 'updateState', '(all) view update');
  // Parts of the view update: the document's DOM, the plugin views, scrolling to the selection.
  wrap(view, 'updatePluginViews', '(part) view update: plugin views');
  wrap(view, 'scrollToSelection', '(part) view update: scroll to selection');
  wrap(view.docView, 'update', '(part) view update: document DOM');
  wrap(view.domObserver, 'flush', 'DOM observer: read typed text');
  wrap(editor, 'emit', (args) => `editor event: ${args[0]}`);
  // Library work that may grow with the document, wherever it is called from.
  const docProto = Object.getPrototypeOf(view.state.doc);
  wrap(docProto, 'resolve', '(library) node.resolve');
  wrap(Object.getPrototypeOf(view.state.doc.content), 'findIndex', '(library) fragment.findIndex');
  const someSet = view.state.plugins.map((p) => p.getState?.(view.state)).find((v) => v && !Array.isArray(v) && typeof v.map === 'function' && typeof v.find === 'function' && typeof v.forChild === 'function');
  if (someSet) for (const k of ['map', 'add', 'remove', 'find']) wrap(Object.getPrototypeOf(someSet), k, `(library) decorationSet.${k}`);

  const doc0 = view.state.doc;
  const textEnd = (doc, index) => {
    let start = 0;
    for (let k = 0; k < index; k++) start += doc.child(k).nodeSize;
    let found = -1;
    doc.child(index).descendants((node, pos) => {
      if (found >= 0) return false;
      if (node.isText && node.text.length > 1) found = start + 1 + pos + 1;
      return found < 0;
    });
    return found;
  };
  const nextFrame = () => new Promise((r) => requestAnimationFrame(() => r()));
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  return (async () => {
    const gaps = [];
    let last = performance.now();
    let recording = true;
    const frame = (t) => {
      gaps.push(t - last);
      last = t;
      if (recording) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    for (const k of Object.keys(times)) delete times[k];
    // A build that times its own sections leaves them in window.__lqSections ({ name: { ms, calls } }).
    if (window.__lqSections) for (const k of Object.keys(window.__lqSections)) delete window.__lqSections[k];
    const keyMs = [];
    let index = Math.floor(doc0.childCount / 2);
    const started = performance.now();
    for (let n = 0; n < count; n++) {
      let pos = -1;
      while (pos < 0 && index < view.state.doc.childCount) pos = textEnd(view.state.doc, index++);
      if (pos < 0) break;
      await nextFrame();
      const t0 = performance.now();
      view.dispatch(view.state.tr.insertText('x', pos));
      void view.dom.offsetHeight;
      keyMs.push(performance.now() - t0);
      await sleep(gapMs);
    }
    // What the last keys left to run after a pause.
    await sleep(3000);
    recording = false;
    const elapsed = performance.now() - started;
    const sorted = [...keyMs].sort((a, b) => a - b);
    return {
      keys: keyMs.length,
      keyMedian: sorted[Math.floor(sorted.length / 2)],
      keyP95: sorted[Math.floor(sorted.length * 0.95)],
      elapsed,
      longFrames: gaps.filter((g) => g > 50).length,
      longestFrame: Math.max(...gaps),
      missedMs: gaps.filter((g) => g > 50).reduce((a, b) => a + b, 0),
      times: { ...times, ...Object.fromEntries(Object.entries(window.__lqSections ?? {}).map(([k, v]) => [`(section) ${k}`, v])) },
    };
  })();
}

async function main() {
  const dir = mkdtempSync(join(tmpdir(), 'lq-key-profile-'));
  const count = Number(process.argv.find((a) => a.startsWith('--keys='))?.slice(7) ?? 30);
  const gapMs = Number(process.argv.find((a) => a.startsWith('--key-gap='))?.slice(10) ?? 150);
  const sizes = [['1 MB', 1024 * 1024]];
  if (!process.argv.includes('--no-10mb')) sizes.push(['10 MB', 10 * 1024 * 1024]);
  // --only-10mb: the 10 MB document alone.
  if (process.argv.includes('--only-10mb')) sizes.shift();
  try {
    for (const [name, bytes] of sizes) {
      const marker = `END-OF-DOCUMENT-${bytes}`;
      const path = join(dir, `sample-${bytes}.md`);
      writeFileSync(path, sampleMarkdown(bytes, marker));
      await withProgram(async (browser) => {
        await resetTabs(browser);
        await timeOpen(browser, path, marker);
        // The writes and checks that follow opening are done before the keys.
        await new Promise((r) => setTimeout(r, 5000));
        const text = await browser.executeAsync(
          `const done = arguments[arguments.length - 1];
           const editor = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror').editor;
           (${profileKeys.toString()})(editor, ${count}, ${gapMs}).then((r) => done(JSON.stringify(r)), (e) => done(JSON.stringify({ error: String(e) })));`,
        );
        const r = JSON.parse(text);
        if (r.error) throw new Error(r.error);
        console.log(
          `\n${name}: ${r.keys} keys ${gapMs} ms apart (load ${loadavg()[0].toFixed(1)}); key dispatch + layout median ${r.keyMedian.toFixed(1)} ms, p95 ${r.keyP95.toFixed(1)} ms; ` +
            `${r.longFrames} frames over 50 ms (longest ${r.longestFrame.toFixed(0)} ms, ${r.missedMs.toFixed(0)} ms in all) in ${(r.elapsed / 1000).toFixed(1)} s`,
        );
        const rows = Object.entries(r.times).sort((a, b) => b[1].ms - a[1].ms);
        for (const [what, { ms, calls }] of rows) {
          console.log(`  ${(ms / r.keys).toFixed(2).padStart(9)} ms/key  ${(calls / r.keys).toFixed(2).padStart(6)} calls/key  ${what}`);
        }
      });
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

await main();
