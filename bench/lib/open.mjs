// Opening documents in the real program: from the request to open (the menu's Open Recent
// event reaching the page) to the document editable and painted, for 100 KB, 1 MB and 10 MB;
// then typing into the 1 MB document (keystroke to the next painted frame) and what autosave
// costs the page. Prints figures, never fails on them.
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startProgram } from '../../e2e/lib/program.mjs';
import { placeCaret, wait } from '../../e2e/lib/steps.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (x) => `${x.toFixed(0)} ms`;

/** Markdown of about `bytes` bytes with the usual mix of blocks; the last paragraph is `marker`. */
export function sampleMarkdown(bytes, marker) {
  const parts = [];
  let size = 0;
  const push = (text) => {
    parts.push(text);
    size += text.length + 2;
  };
  for (let i = 0; size < bytes; i++) {
    if (i % 20 === 0) push(`## Section ${i / 20 + 1}`);
    switch (i % 7) {
      case 0:
        push(`- item one with **bold** text ${i}\n- item two with [a link](https://example.org/${i})\n  - nested *emphasis*`);
        break;
      case 3:
        push('```js\nfunction f' + i + '(a, b) {\n  return a + b;\n}\n```');
        break;
      case 5:
        push(`> A quoted line ${i} with \`inline code\` and more words to read.`);
        break;
      default:
        push(
          `Paragraph ${i}: the quick brown fox jumps over the lazy dog, **strongly** and *softly*, ` +
            `then reads \`code\` and follows [a link](https://example.org/p/${i}) before it rests.`,
        );
    }
  }
  push(marker);
  return parts.join('\n\n') + '\n';
}

/** In the page: opens `path` through the menu event and answers the ms until it is editable and painted. */
async function timeOpen(browser, path, marker) {
  return browser.executeAsync(
    (path, marker, done) => {
      const t0 = performance.now();
      window.__lq_deliver('menu', `file.open-recent::${path}`);
      const check = () => {
        const tab = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
        const last = tab?.lastElementChild;
        if (tab && tab.getAttribute('contenteditable') === 'true' && last && last.textContent.includes(marker)) {
          // Two frames: the one that lays the document out, then the one after it was painted.
          requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - t0)));
          return;
        }
        requestAnimationFrame(check);
      };
      requestAnimationFrame(check);
    },
    path,
    marker,
  );
}

/** Closes every tab but a fresh one, so each open starts alike. */
async function resetTabs(browser) {
  await browser.execute(() => window.__lq_deliver('menu', 'file.new'));
  await wait(200);
  for (let i = 0; i < 10; i++) {
    const count = await browser.execute(() => document.querySelectorAll('.document-tab').length);
    if (count <= 1) break;
    await browser.execute(() => {
      const chips = [...document.querySelectorAll('.tab-chip')];
      chips[0]?.querySelector('.tab-chip-close')?.click();
    });
    await wait(300);
  }
}

/** Starts recording frame gaps and keystroke-to-frame delays in the page. */
async function startRecording(browser) {
  await browser.execute(() => {
    const rec = { gaps: [], keys: [], stop: false };
    window.__lqBench = rec;
    let last = performance.now();
    const frame = (t) => {
      rec.gaps.push({ at: last, gap: t - last });
      last = t;
      if (!rec.stop) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    window.addEventListener(
      'keydown',
      () => {
        const t = performance.now();
        requestAnimationFrame(() => rec.keys.push(performance.now() - t));
      },
      true,
    );
  });
}

/** Opens each of `files` `runs` times in one program; prints the figures. */
async function measureOpens(browser, files) {
  for (const f of files) {
    const times = [];
    for (let i = 0; i < f.runs; i++) {
      await resetTabs(browser);
      times.push(await timeOpen(browser, f.path, f.marker));
    }
    const bytes = statSync(f.path).size;
    console.log(`open ${f.name} (${bytes} bytes) to editable and painted: median ${fmt(median(times))} (${times.map(fmt).join(', ')})`);
  }
}

/** Types into the open document `file`, then waits for its autosave; prints the figures. */
async function measureTyping(browser, file) {
  const before = statSync(file.path).mtimeMs;
  await placeCaret(browser, 'first');
  await wait(300);
  await startRecording(browser);
  const typed = 'typing into a large document';
  const typingStarted = Date.now();
  for (const ch of typed) {
    await browser.keys(ch);
    await wait(60);
  }
  const typingMs = Date.now() - typingStarted;
  await browser.execute(() => (window.__lqBench.typingEnd = performance.now()));
  // Autosave fires 1.2 s after the last change; wait for the file to change.
  const until = Date.now() + 60000;
  while (statSync(file.path).mtimeMs === before && Date.now() < until) await wait(50);
  const saved = statSync(file.path).mtimeMs !== before;
  await wait(500);
  const rec = await browser.execute(() => {
    window.__lqBench.stop = true;
    return window.__lqBench;
  });
  const keys = rec.keys;
  console.log(
    `typing ${keys.length} keys into ${file.name}, keystroke to next frame: median ${fmt(median(keys))}, max ${fmt(Math.max(...keys))} (typed over ${typingMs} ms)`,
  );
  // The longest frame gap after the typing ended holds the autosave's work on the page.
  const worst = Math.max(0, ...rec.gaps.filter((g) => g.at >= rec.typingEnd).map((g) => g.gap));
  console.log(`autosave of ${file.name}: ${saved ? 'written' : 'NOT written within 60 s'}; longest frame gap after typing stopped: ${fmt(worst)}`);
}

/** In the page: `count` caret moves one position right through formatted text, each dispatched and laid out; ms each. */
function caretMoves(browser, count) {
  return browser.execute((count) => {
    const dom = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
    const editor = dom.editor;
    const { doc } = editor.state;
    // From the middle of the document, a paragraph with bold, italic and code in it.
    let start = -1;
    doc.descendants((node, pos) => {
      if (start >= 0) return false;
      if (pos > doc.content.size / 2 && node.type.name === 'paragraph' && node.textContent.startsWith('Paragraph')) start = pos + 1;
      return start < 0 && !node.isTextblock;
    });
    editor.commands.setTextSelection(start);
    const times = [];
    for (let i = 0; i < count; i++) {
      let next = editor.state.selection.from + 1;
      while (next < editor.state.doc.content.size && !editor.state.doc.resolve(next).parent.inlineContent) next++;
      const t0 = performance.now();
      editor.commands.setTextSelection(next);
      dom.getBoundingClientRect();
      void document.body.offsetHeight;
      times.push(performance.now() - t0);
    }
    return times;
  }, count);
}

/** Turns off the behaviours that follow the caret: syntax reveal, marker keys and the focus block. */
function caretBehavioursOff(browser) {
  return browser.execute(() => {
    const editor = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror').editor;
    // Out of every run first, so that no marker stays behind.
    editor.commands.setTextSelection(1);
    for (const key of ['lqSyntaxReveal', 'lqMarkerPress', 'lqFocusMode']) editor.unregisterPlugin(key);
  });
}

const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length * 0.95)];
const fmt2 = (x) => `${x.toFixed(2)} ms`;

/** The caret moving through formatted text of the open `file`, with the caret behaviours on and then off. */
async function measureCaretThroughFormatting(browser, file) {
  await placeCaret(browser, 'first');
  await wait(300);
  const on = await caretMoves(browser, 200);
  await caretBehavioursOff(browser);
  await wait(300);
  const off = await caretMoves(browser, 200);
  console.log(
    `caret through formatted text of ${file.name}, 200 moves, dispatch + layout: ` +
      `with syntax reveal median ${fmt2(median(on))} p95 ${fmt2(p95(on))}; ` +
      `without median ${fmt2(median(off))} p95 ${fmt2(p95(off))}; p95 grows by ${fmt2(p95(on) - p95(off))}`,
  );
}

async function withProgram(fn) {
  const p = await startProgram({ remoteOptions: { connectionRetryTimeout: 900000 } });
  try {
    const { browser } = p;
    await browser.setTimeout({ script: 900000 });
    await browser.waitUntil(() => browser.execute(() => !!document.querySelector('.ProseMirror')), { timeout: 20000 });
    await fn(browser);
  } finally {
    await p.close();
  }
}

async function main() {
  const dir = mkdtempSync(join(tmpdir(), 'lq-bench-open-'));
  const sizes = [
    ['100 KB', 100 * 1024, 5],
    ['1 MB', 1024 * 1024, 3],
    ['10 MB', 10 * 1024 * 1024, 1],
  ];
  const files = sizes.map(([name, bytes, runs]) => {
    const marker = `END-OF-DOCUMENT-${bytes}`;
    const path = join(dir, `sample-${bytes}.md`);
    writeFileSync(path, sampleMarkdown(bytes, marker));
    return { name, path, marker, runs };
  });
  try {
    const [small, one, big] = files;
    await withProgram(async (browser) => {
      await measureOpens(browser, [small]);
      await measureTyping(browser, small);
      await measureOpens(browser, [one]);
      await measureTyping(browser, one);
    });
    // The caret behaviours in programs of their own: turning them off cannot be undone.
    for (const file of [small, one]) {
      await withProgram(async (browser) => {
        await measureOpens(browser, [{ ...file, runs: 1 }]);
        await measureCaretThroughFormatting(browser, file);
      });
    }
    // The largest in a program of its own, so nothing before it weighs on it.
    if (!process.argv.includes('--no-10mb')) await withProgram((browser) => measureOpens(browser, [big]));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

if (process.argv[1]?.endsWith('open.mjs')) await main();
