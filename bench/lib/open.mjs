// Large documents in the real program side by side with a bare ProseMirror page in a minimal
// WebKitGTK window (bench/baseline), in one run and with the same inputs: start to page loaded,
// opening 100 KB, 1 MB and 10 MB to editable and painted, the cost of a key (dispatch and forced
// layout) at each size, the memory of all processes, a 25 MiB text reaching the page; each with
// its ratio to the bare page. Then typing into 1 MB through real keys and its autosave, and the
// caret moving through formatted text with and without the behaviours that follow it.
// Prints figures, never fails on them.
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { callHost, focusMainWindow, startProgram } from '../../e2e/lib/program.mjs';
import { placeCaret, wait } from '../../e2e/lib/steps.mjs';
import { prepareBaseline, runBareWindow, startBareWindow } from './bare.mjs';
import { installKeyProbe, sourceTypingPosition, typingPosition } from './keyProbe.mjs';
import { focusWindow, load1, phaseMedians, pressKey, startCpuLoad, summarize, typePacedKeys, typeRealKeys, windowOfPid } from './realKeys.mjs';
import { readDocumentTimes } from './bigReply.mjs';
import { measureKeyCost, measureSourceKeyCost } from './keyCost.mjs';
import { msUntilHostLogs } from './programClock.mjs';
import { treePssMb } from './processMemory.mjs';
import { measureLargeOpens } from './largeOpen.mjs';
import { measureFirstKeys } from './firstKey.mjs';
import { runGoals } from './goals.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (x) => (Number.isFinite(x) ? `${x.toFixed(0)} ms` : "n/a");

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

/** The documents of the first-screen figures: 1 MB, 10 MB and 25 MiB of mixed Markdown (only those sizes asked for with --large-sizes=1,10,25). */
function largeFiles(dir) {
  const asked = process.argv.find((a) => a.startsWith('--large-sizes='))?.slice(14).split(',') ?? ['1', '10', '25'];
  const sizes = [['1', '1 MB', 1024 * 1024], ['10', '10 MB', 10 * 1024 * 1024], ['25', '25 MiB', 25 * 1024 * 1024 - 4096]].filter(([k]) => asked.includes(k));
  return sizes.map(([, name, bytes]) => {
    const marker = `END-OF-LARGE-DOCUMENT-${bytes}`;
    const path = join(dir, `large-${bytes}.md`);
    writeFileSync(path, sampleMarkdown(bytes, marker));
    return { name, path, marker };
  });
}

/** In the page: opens `path` through the menu event and answers the ms until it is editable and painted. */
export async function timeOpen(browser, path, marker) {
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
export async function resetTabs(browser) {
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

/**
 * In the page: the caret moved one position right at a time through formatted text, each move
 * dispatched and laid out, in `rounds` rounds of `perRound` moves with the caret behaviours
 * (syntax reveal, marker keys, the focus block) on, each followed by the same moves with them
 * off, so that both see the same load. Answers the ms of each move, on and off.
 */
function caretMoves(browser, rounds, perRound) {
  return browser.execute(
    (rounds, perRound) => {
      const dom = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
      const editor = dom.editor;
      const keys = ['lqSyntaxReveal', 'lqSyntaxRevealSync', 'lqMarkerPress', 'lqFocusMode'];
      const saved = editor.state.plugins.filter((p) => keys.some((k) => p.key.startsWith(k)));
      // From the middle of the document, a paragraph with bold, italic and code in it.
      const { doc } = editor.state;
      let start = -1;
      doc.descendants((node, pos) => {
        if (start >= 0) return false;
        if (pos > doc.content.size / 2 && node.type.name === 'paragraph' && node.textContent.startsWith('Paragraph')) start = pos + 1;
        return start < 0 && !node.isTextblock;
      });
      const run = (times) => {
        editor.commands.setTextSelection(start);
        for (let i = 0; i < perRound; i++) {
          let next = editor.state.selection.from + 1;
          while (next < editor.state.doc.content.size && !editor.state.doc.resolve(next).parent.inlineContent) next++;
          const t0 = performance.now();
          editor.commands.setTextSelection(next);
          dom.getBoundingClientRect();
          void document.body.offsetHeight;
          times.push(performance.now() - t0);
        }
        // Out of every run, so that no marker stays behind.
        editor.commands.setTextSelection(1);
      };
      const on = [];
      const off = [];
      for (let r = 0; r < rounds; r++) {
        run(on);
        for (const key of keys) editor.unregisterPlugin(key);
        run(off);
        for (const plugin of saved) editor.registerPlugin(plugin);
      }
      return { on, off };
    },
    rounds,
    perRound,
  );
}

const p95 = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length * 0.95)];
const fmt2 = (x) => `${x.toFixed(2)} ms`;

/** The caret moving through formatted text of the open `file`, with the caret behaviours on and off. */
async function measureCaretThroughFormatting(browser, file) {
  await placeCaret(browser, 'first');
  await wait(300);
  const { on, off } = await caretMoves(browser, 10, 20);
  console.log(
    `caret through formatted text of ${file.name}, ${on.length} moves each, dispatch + layout: ` +
      `with syntax reveal median ${fmt2(median(on))} p95 ${fmt2(p95(on))}; ` +
      `without median ${fmt2(median(off))} p95 ${fmt2(p95(off))}; p95 grows by ${fmt2(p95(on) - p95(off))}`,
  );
}

/** Opens each of `files` in one program and measures the caret moving through its formatted text. */
async function measureCaretRuns(files) {
  await withProgram(async (browser) => {
    for (const file of files) {
      await resetTabs(browser);
      await timeOpen(browser, file.path, file.marker);
      await measureCaretThroughFormatting(browser, file);
    }
  });
}

export async function withProgram(fn) {
  const p = await startProgram({ remoteOptions: { connectionRetryTimeout: 900000 } });
  try {
    const { browser } = p;
    await browser.setTimeout({ script: 900000 });
    await browser.waitUntil(() => browser.execute(() => !!document.querySelector('.ProseMirror')), { timeout: 300000 });
    await fn(browser);
  } finally {
    await p.close();
  }
}

/** In the page: `count` keys into the active document (see keyCost.mjs); answers the figures. */
async function keyCost(browser, count) {
  const text = await browser.executeAsync(
    `const done = arguments[arguments.length - 1];
     const view = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror').editor.view;
     (${measureKeyCost.toString()})(view, ${count}).then((r) => done(JSON.stringify(r)), (e) => done(JSON.stringify({ error: String(e) })));`,
  );
  return JSON.parse(text);
}

/** `count` keys into the active document's source view (source mode on); answers the figures. */
async function sourceKeyCost(browser, count) {
  const text = await browser.executeAsync(
    `const done = arguments[arguments.length - 1];
     const box = document.querySelector('.document-tab:not(.document-tab--hidden) .source-view');
     const view = box.querySelector('.cm-content').cmTile.root.view;
     (${measureSourceKeyCost.toString()})(view, box, ${count}).then((r) => done(JSON.stringify(r)), (e) => done(JSON.stringify({ error: String(e) })));`,
  );
  return JSON.parse(text);
}

/** PSS of the program and its web processes (everything this script started but the driver). */
export const programPssMb = () => treePssMb(process.pid, ['node', 'WebKitWebDriver']);

/** The page's own start-up: navigation start to the first editor ready, and the script's part. */
async function pageStartup(browser) {
  const marked = () => browser.execute(() => performance.getEntriesByName('editor-ready').length > 0);
  const until = Date.now() + 5000;
  while (!(await marked()) && Date.now() < until) await wait(100);
  return browser.execute(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    const ready = performance.getEntriesByName('editor-ready')[0]?.startTime ?? NaN;
    const evaluated = performance.getEntriesByName('window-script-evaluated')[0]?.startTime ?? NaN;
    const start = nav ? nav.responseEnd : 0;
    return { ready, script: ready - start, evaluated: evaluated - start, render: ready - evaluated };
  });
}

/** Opens `file` in a fresh program, types `keys` keys, measures memory; `extra` runs after. */
/** The ms of each read of `big` by the bare page (XHR of the file). */
async function bareBigRead(baseline, big) {
  const run = await runBareWindow(baseline.program, `${baseline.page}?read=${encodeURIComponent(pathToFileURL(big).href)}`);
  return run.messages.find((m) => m.read).read;
}

/** Real keys per place (start, middle, end of the document); 0 leaves them out. */
const realKeysPerPlace = Number(process.argv.find((a) => a.startsWith('--real-keys='))?.slice(12) ?? 20);
/** The ms between two real keys: a steady typist, who does not wait for the screen. */
const realKeyGapMs = Number(process.argv.find((a) => a.startsWith('--key-gap='))?.slice(10) ?? 150);
/** Paced keys per place, after the burst (each sent once the one before has shown); 0 leaves them out. */
const pacedKeysPerPlace = Number(process.argv.find((a) => a.startsWith('--paced-keys='))?.slice(13) ?? realKeysPerPlace);
/** The least ms between two paced keys: a writer's pace where the page keeps up. */
const pacedGapMs = Number(process.argv.find((a) => a.startsWith('--paced-gap='))?.slice(12) ?? realKeyGapMs);

/** The medians of paced keys' phases, as words. */
export const phaseText = (who, p) =>
  p ? `${who}: sent → keydown ${p.input.toFixed(0)} ms, → frame start (script, editing) ${p.handled.toFixed(0)} ms, → drawn (style, layout, paint) ${p.drawn.toFixed(0)} ms` : `${who}: n/a`;

/** The figures of real keys typed at several places (lists of ms, one per place): all of them and each place's. */
const placesSummary = (places) => ({ ...summarize(places.flat()), places: places.map(summarize) });

/**
 * Both ways of typing at one place: a burst of keys one every `realKeyGapMs` whatever the screen
 * does, then paced keys, each sent once the one before has shown. Answers { burst, paced } (ms per key).
 */
async function typeAtPlace(stampCount, readStamps, burstCount = realKeysPerPlace, pacedCount = pacedKeysPerPlace, readPhases = undefined) {
  const burst = burstCount ? await typeRealKeys({ count: burstCount, gapMs: realKeyGapMs, stampCount, readStamps }) : [];
  // The burst's backlog drained before the paced keys start.
  if (burstCount && pacedCount) await wait(300);
  const paced = pacedCount ? await typePacedKeys({ count: pacedCount, minGapMs: pacedGapMs, stampCount, readStamps, readPhases }) : [];
  return { burst, paced };
}

/**
 * The figures of both ways of typing: the burst's as before, the paced keys' under `paced` (null
 * when left out), with the medians of their phases (sent → keydown, → frame start, → drawn).
 */
const regimesSummary = (typed) => ({
  ...placesSummary(typed.map((t) => t.burst)),
  paced: typed.some((t) => t.paced.length)
    ? { ...placesSummary(typed.map((t) => t.paced)), phases: phaseMedians(typed.flatMap((t) => t.paced.phases ?? [])) }
    : null,
});

/**
 * Real keys into the program's focused page at each place `place(browser, which)` puts the caret,
 * for each of `which` in `places`: `burst` keys in a burst (default --real-keys), then `paced`
 * paced ones (default --paced-keys; false leaves them out). Answers the burst's figures, with the
 * paced keys' under `paced`.
 */
export async function programRealKeys(browser, place, places = [0, 1, 2], { burst = realKeysPerPlace, paced = true } = {}) {
  const pacedCount = paced === true ? pacedKeysPerPlace : paced || 0;
  if (!burst && !pacedCount) return null;
  await focusMainWindow();
  await browser.execute(`(${installKeyProbe.toString()})()`);
  const stampCount = () => browser.execute(() => window.__lqKeyStamps.length);
  const readStamps = () => browser.execute(() => window.__lqKeyStamps);
  const readPhases = () => browser.execute(() => window.__lqKeyPhases);
  const typed = [];
  for (const which of places) {
    await place(browser, which);
    await wait(100);
    typed.push(await typeAtPlace(stampCount, readStamps, burst, pacedCount, readPhases));
  }
  return regimesSummary(typed);
}

/** Puts the caret of the active formatted editor at a typing place and scrolls it into view. */
export function placeFormatted(browser, which) {
  return browser.execute(
    `const dom = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
     const editor = dom.editor;
     const pos = (${typingPosition.toString()})(editor.state.doc, ${which});
     editor.chain().setTextSelection(pos).scrollIntoView().run();
     dom.focus();`,
  );
}

/** Puts the caret of the active source view at a typing place and scrolls it into view. */
export function placeSource(browser, which) {
  return browser.execute(
    `const view = document.querySelector('.document-tab:not(.document-tab--hidden) .source-view .cm-content').cmTile.root.view;
     view.dispatch({ selection: { anchor: (${sourceTypingPosition.toString()})(view.state.doc, ${which}) }, scrollIntoView: true });
     view.focus();`,
  );
}

/** Turns source mode on and answers the ms until the source view is shown and painted. */
export async function switchToSource(browser) {
  const t0 = Date.now();
  await callHost(browser, 'merge_preferences', { patch: { sourceMode: true } });
  await browser.waitUntil(() => browser.execute(() => !!document.querySelector('.document-tab:not(.document-tab--hidden) .source-view .cm-content')), {
    timeout: 300000,
    interval: 50,
  });
  await browser.executeAsync((done) => requestAnimationFrame(() => requestAnimationFrame(() => done())));
  return Date.now() - t0;
}

/**
 * Turns source mode off and answers { shown, whole }: the ms until the formatted editor is shown,
 * editable and painted, and until its whole document is in (the status bar no longer says Loading…).
 */
export async function switchToFormatted(browser) {
  const t0 = Date.now();
  await callHost(browser, 'merge_preferences', { patch: { sourceMode: false } });
  await browser.waitUntil(
    () =>
      browser.execute(() => {
        const tab = document.querySelector('.document-tab:not(.document-tab--hidden)');
        return !!tab && !tab.querySelector('.source-view') && !!tab.querySelector('.editor-scroll-region:not(.editor-scroll-region--hidden) .ProseMirror[contenteditable=true]');
      }),
    { timeout: 300000, interval: 50 },
  );
  await browser.executeAsync((done) => requestAnimationFrame(() => requestAnimationFrame(() => done())));
  const shown = Date.now() - t0;
  await browser.waitUntil(() => browser.execute(() => !document.querySelector('.status-bar-save--loading')), { timeout: 300000, interval: 50 });
  return { shown, whole: Date.now() - t0 };
}

/**
 * Source mode both ways: to it and back without an edit, then to it again, real keys and back,
 * and to it once more, keys in the page scattered over the text and back. Answers the key figures
 * with the switch times.
 */
async function sourceFigures(browser, keys) {
  const cleanTo = await switchToSource(browser);
  const cleanBack = await switchToFormatted(browser);
  const switchMs = await switchToSource(browser);
  const real = await programRealKeys(browser, placeSource);
  const back = await switchToFormatted(browser);
  await switchToSource(browser);
  const cost = await sourceKeyCost(browser, keys);
  const backScattered = await switchToFormatted(browser);
  return { ...cost, cleanTo, cleanBack, switchMs, back, backScattered, real };
}

async function programFigures(file, keys, extra) {
  let out;
  await withProgram(async (browser) => {
    const startup = await pageStartup(browser);
    await resetTabs(browser);
    const open = await timeOpen(browser, file.path, file.marker);
    const pssOpened = programPssMb();
    // --source-only: source mode alone, beside the bare CodeMirror view.
    const sourceOnly = process.argv.includes('--source-only');
    const real = sourceOnly ? null : await programRealKeys(browser, placeFormatted);
    const key = sourceOnly ? null : await keyCost(browser, keys);
    const pss = programPssMb();
    const source = process.argv.includes('--no-source') ? null : await sourceFigures(browser, keys);
    out = { startup, open, key, pss, pssOpened, real, source, load: load1() };
    if (extra) await extra(browser, out);
  });
  return out;
}

/**
 * Runs a bare page (`baseline`) on `file` in the minimal window: real keys at three places when
 * asked (`real` per place in a burst, then `paced` paced ones), then `keys` keys in the page; PSS
 * after opening and at the end.
 */
export async function bareRun(baseline, file, keys, real = realKeysPerPlace, paced = real ? pacedKeysPerPlace : 0) {
  const url = `${baseline.page}?doc=${encodeURIComponent(pathToFileURL(file.path).href)}&keys=${keys}&realKeys=${real + paced}`;
  const run = startBareWindow(baseline.program, url);
  let pssOpened = NaN;
  // Without real keys, memory after opening is taken as the page says it is open.
  if (!real && !paced) run.next((m) => 'open' in m).then(() => (pssOpened = treePssMb(run.pid)), () => {});
  const typed = [];
  if (real || paced) {
    const stamps = () => run.messages.filter((m) => 'stamp' in m);
    const stampCount = async () => stamps().length;
    const readStamps = async () => stamps().map((m) => m.stamp);
    const readPhases = async () => stamps().map((m) => m.phases);
    // Each place's message is waited for from before the key that asks for it, as it may come at once.
    let placed = Promise.race([run.next((m) => m.placed === 0), run.result]);
    for (let which = 0; which < 3; which++) {
      await placed;
      if (which === 0) {
        pssOpened = treePssMb(run.pid);
        const id = await windowOfPid(run.pid, 120000);
        if (!id) throw new Error('the bare window never showed, so no key can reach it');
        await focusWindow(id);
      }
      await wait(100);
      typed.push(await typeAtPlace(stampCount, readStamps, real, paced, readPhases));
      // On to the next place; pressed again should the key be lost.
      placed = Promise.race([run.next((m) => m.placed === which + 1), run.result]);
      const moved = placed.then(() => true, () => true);
      let tries = 0;
      do {
        if (++tries > 10) throw new Error(`the bare page did not move on from typing place ${which}`);
        await pressKey('F9');
      } while (which < 2 && !(await Promise.race([moved, wait(30000).then(() => false)])));
    }
  }
  const result = await run.result;
  const get = (k) => result.messages.find((m) => k in m)?.[k];
  const error = get('error');
  if (error) throw new Error(`bare page: ${error}`);
  return { open: get('open'), key: get('keys'), pss: result.pssMb, pssOpened, real: real || paced ? regimesSummary(typed) : null, load: load1() };
}

/** Opens `file` in a fresh bare window, types `keys` keys in the page, measures memory. */
export function bareFigures(baseline, file, keys) {
  return bareRun(baseline, file, keys, 0);
}

const table = [];
function row(what, bare, ours, unit = 'ms') {
  const f = (x) => (Number.isFinite(x) ? (unit === 's' ? `${(x / 1000).toFixed(2)} s` : unit === 'MB' ? `${x.toFixed(0)} MB` : `${x.toFixed(1)} ms`) : 'n/a');
  const ratio = Number.isFinite(bare) && Number.isFinite(ours) && bare > 0 ? `${(ours / bare).toFixed(2)}×` : 'n/a';
  table.push([what, f(bare), f(ours), ratio]);
  console.log(`${what}: bare ${f(bare)}, LumenQuill ${f(ours)}, ratio ${ratio}`);
}

function printTable() {
  const head = ['', 'bare page', 'LumenQuill', 'ratio'];
  const widths = head.map((h, i) => Math.max(h.length, ...table.map((r) => r[i].length)));
  const line = (r) => `| ${r.map((c, i) => c.padEnd(widths[i])).join(' | ')} |`;
  console.log(`\n${line(head)}\n|${widths.map((w) => '-'.repeat(w + 2)).join('|')}|`);
  for (const r of table) console.log(line(r));
}

async function main() {
  const keys = Number(process.argv.find((a) => a.startsWith('--keys='))?.slice(7) ?? 200);
  // --load[=N]: N (default 2) CPU-heavy processes run beside everything measured.
  const loadArg = process.argv.find((a) => a === '--load' || a.startsWith('--load='));
  const loadProcs = loadArg ? Number(loadArg.slice(7) || 2) : 0;
  // --goals (or no arguments): the table of goals, quiet and then under load.
  if (process.argv.includes('--goals') || process.argv.length <= 2) {
    const dir = mkdtempSync(join(tmpdir(), 'lq-bench-goals-'));
    try {
      await runGoals(dir, await prepareBaseline(), await prepareBaseline('bare-source'), loadProcs || 2);
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
    return;
  }
  const stopLoad = startCpuLoad(loadProcs);
  const dir = mkdtempSync(join(tmpdir(), 'lq-bench-open-'));
  const sizes = [
    ['100 KB', 100 * 1024],
    ['1 MB', 1024 * 1024],
  ];
  if (!process.argv.includes('--no-10mb')) sizes.push(['10 MB', 10 * 1024 * 1024]);
  // --sizes=100KB,1MB: only these sizes.
  const only = process.argv.find((a) => a.startsWith('--sizes='))?.slice(8).split(',').map((x) => x.replace(/\s/g, '').toUpperCase());
  if (only) sizes.splice(0, sizes.length, ...sizes.filter(([name]) => only.includes(name.replace(/\s/g, ''))));
  const files = sizes.map(([name, bytes]) => {
    const marker = `END-OF-DOCUMENT-${bytes}`;
    const path = join(dir, `sample-${bytes}.md`);
    writeFileSync(path, sampleMarkdown(bytes, marker));
    return { name, path, marker };
  });
  const big = join(dir, 'big.md');
  const bigSize = 25 * 1024 * 1024 - 1024;
  writeFileSync(big, 'The quick brown fox jumps over the lazy dog. '.repeat(Math.ceil(bigSize / 45)).slice(0, bigSize));
  try {
    // --caret-only: just the caret moving through formatted text.
    if (process.argv.includes('--caret-only')) {
      await measureCaretRuns(files.slice(0, 2));
      return;
    }
    if (loadProcs) console.log(`under load: ${loadProcs} CPU-heavy processes run beside the benchmark`);
    const baseline = await prepareBaseline();
    // --large-only: just the first screen, the whole text in and closing, at 1 MB, 10 MB and 25 MiB.
    if (process.argv.includes('--large-only')) {
      const large = largeFiles(dir);
      await measureLargeOpens(large, baseline, withProgram, resetTabs);
      await measureFirstKeys(large, baseline, withProgram, resetTabs);
      return;
    }
    // --first-keys-only: just x typed as the first screen shows and Ctrl+End, at 1 MB, 10 MB and 25 MiB.
    if (process.argv.includes('--first-keys-only')) {
      await measureFirstKeys(largeFiles(dir), baseline, withProgram, resetTabs);
      return;
    }
    const sourceBaseline = process.argv.includes('--no-source') ? null : await prepareBaseline('bare-source');
    // --reply-only: just the 25 MiB text reaching the page, each run beside the bare page's read.
    if (process.argv.includes('--reply-only')) {
      let ours = [];
      await withProgram(async (browser) => (ours = await readDocumentTimes(browser, big, 5)));
      const bare = await bareBigRead(baseline, big);
      console.log(`25 MiB runs: bare ${bare.map(fmt).join(', ')}; LumenQuill ${ours.map(fmt).join(', ')}`);
      row('25 MiB text → page (bare: XHR of the file)', median(bare), median(ours));
      return;
    }
    const bareLoads = [];
    const ourLoads = [];
    // --no-startup: leave out start-up and the 25 MiB reply, measure only the documents.
    const startup = !process.argv.includes('--no-startup');
    for (let i = 0; startup && i < 3; i++) {
      bareLoads.push((await runBareWindow(baseline.program, baseline.page)).loadMs);
      ourLoads.push(await msUntilHostLogs('page load finished'));
    }
    if (startup) row('start → page loaded (bare: empty page)', median(bareLoads), median(ourLoads), 's');
    const results = [];
    const progress = (what) => console.log(`… ${what} (load ${load1().toFixed(1)})`);
    for (const file of files) {
      const sourceOnly = process.argv.includes('--source-only');
      if (!sourceOnly) progress(`bare page, ${file.name}`);
      const bare = sourceOnly ? null : await bareRun(baseline, file, keys);
      if (sourceBaseline) progress(`bare CodeMirror page, ${file.name}`);
      const bareSource = sourceBaseline ? await bareRun(sourceBaseline, file, keys) : null;
      progress(`LumenQuill, ${file.name}`);
      const ours = await programFigures(file, keys, startup && file === files[0] ? async (browser, out) => {
        out.bigRead = median(await readDocumentTimes(browser, big));
      } : null);
      results.push({ file, bare, ours });
      if (file === files[0]) {
        const su = ours.startup;
        console.log(
          `page start-up: navigation start → first editor ready ${fmt(su.ready)}, of it script and first render ${fmt(su.script)} ` +
            `(first script read and run ${fmt(su.evaluated)}, then first render and editor ${fmt(su.render)})`,
        );
      }
      const { name } = file;
      if (bare) {
        console.log(`bare page ${name}: read ${fmt(bare.open.read)}, parse ${fmt(bare.open.parse)}, view + first layout ${fmt(bare.open.view)}`);
        row(`open ${name} → painted`, bare.open.painted, ours.open, 's');
        console.log(`keys measured at ${name}: bare ${bare.key.keys}, LumenQuill ${ours.key.keys} (at most 3 minutes of keys each)`);
        row(`key at ${name}, median`, bare.key.median, ours.key.median);
        row(`key at ${name}, p95`, bare.key.p95, ours.key.p95);
        row(`key at ${name}, max`, bare.key.max, ours.key.max);
        if (bare.real && ours.real) {
          console.log(`real keys at ${name} (${bare.real.keys} / ${ours.real.keys} keys, one every ${realKeyGapMs} ms; load ${bare.load.toFixed(1)} / ${ours.load.toFixed(1)})`);
          row(`real key → painted at ${name}, median`, bare.real.median, ours.real.median);
          row(`real key → painted at ${name}, p95`, bare.real.p95, ours.real.p95);
          row(`real key → painted at ${name}, max`, bare.real.max, ours.real.max);
        }
        if (bare.real?.paced && ours.real?.paced) {
          const [b, o] = [bare.real.paced, ours.real.paced];
          console.log(`paced real keys at ${name} (${b.keys} / ${o.keys} keys, each sent once the one before showed, at least ${pacedGapMs} ms apart)`);
          row(`paced key → painted at ${name}, median`, b.median, o.median);
          row(`paced key → painted at ${name}, p95`, b.p95, o.p95);
          ['start', 'middle', 'end'].forEach((where, i) => row(`paced key → painted at ${name}, p95 at the ${where}`, b.places[i]?.p95, o.places[i]?.p95));
          console.log(`paced keys at ${name}, medians of their phases: ${phaseText('bare', b.phases)}; ${phaseText('LumenQuill', o.phases)}`);
        }
        row(`PSS all processes after opening, ${name}`, bare.pssOpened, ours.pssOpened, 'MB');
        row(`PSS all processes after typing, ${name}`, bare.pss, ours.pss, 'MB');
      }
      if (ours.source) {
        const s = ours.source;
        console.log(
          `source mode at ${name}, ${s.keys} keys, dispatch + layout: median ${fmt(s.median)}, p95 ${fmt(s.p95)}, max ${fmt(s.max)}; ` +
            `key to painted: median ${fmt(s.paintMedian)}, p95 ${fmt(s.paintP95)}`,
        );
        const b = bareSource?.key;
        console.log(
          `source mode switches at ${name}: to it ${fmt(s.cleanTo)} and back ${fmt(s.cleanBack.shown)} (whole text in ${fmt(s.cleanBack.whole)}) without an edit; ` +
            `to it again ${fmt(s.switchMs)}; back after real keys at three places ${fmt(s.back.shown)} (whole text in ${fmt(s.back.whole)}); ` +
            `back after ${s.keys} keys scattered over the text ${fmt(s.backScattered.shown)} (whole text in ${fmt(s.backScattered.whole)})`,
        );
        row(`source mode: switch to it at ${name} (bare: CodeMirror open)`, bareSource?.open?.painted, s.switchMs, 's');
        row(`source mode: switch back after typing at ${name} (bare: CodeMirror open)`, bareSource?.open?.painted, s.back.shown, 's');
        row(`source mode key at ${name}, p95`, b?.p95, s.p95);
        row(`source mode key → painted at ${name}, p95`, b?.paintP95, s.paintP95);
        if (s.real && bareSource?.real) {
          row(`source mode real key → painted at ${name}, median`, bareSource.real.median, s.real.median);
          row(`source mode real key → painted at ${name}, p95`, bareSource.real.p95, s.real.p95);
        }
      }
    }
    if (startup) row('25 MiB text → page (bare: XHR of the file)', median(await bareBigRead(baseline, big)), results[0].ours.bigRead);
    printTable();
    if (!process.argv.includes('--no-large')) {
      const large = largeFiles(dir);
      await measureLargeOpens(large, baseline, withProgram, resetTabs);
      await measureFirstKeys(large, baseline, withProgram, resetTabs);
    }
    if (!process.argv.includes('--no-typing')) {
      const one = files[1];
      await withProgram(async (browser) => {
        await resetTabs(browser);
        await timeOpen(browser, one.path, one.marker);
        await measureTyping(browser, one);
      });
      await measureCaretRuns(files.slice(0, 2));
    }
  } finally {
    stopLoad();
    rmSync(dir, { recursive: true, force: true });
  }
}

if (process.argv[1]?.endsWith('open.mjs')) await main();
