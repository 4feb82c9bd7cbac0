// Spelling marks and find over 1 MB of prose in the real program. Prints figures, never fails on them.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { startProgram } from '../../e2e/lib/program.mjs';
import { wait } from '../../e2e/lib/steps.mjs';
import { prepareBaseline, runBareWindow } from './bare.mjs';

const words =
  'the of and to in is was that for on with as by at from his her they which this be had not are but were have one all their there been has when who will more no if out so said what up its about into than them can only other new some could time these two may then do first any my now such like our over man me even most made after also did many before must through back years where much your way well down should because each just those people how too little state good very make world still own see men work long get here between both life being under never day same another know while last might us great old year off come since against go came right used take three'.split(' ');
const wrong = ['teh', 'recieve', 'seperate', 'definately', 'occured', 'wierd', 'untill', 'thier', 'acheive', 'beleive'];

/** About `bytes` of prose paragraphs; one word in forty is a known misspelling. Answers the text and the count of misspelled words. */
function prose(bytes) {
  let seed = 7;
  const random = () => ((seed = (seed * 1103515245 + 12345) & 0x7fffffff) / 0x80000000);
  const paragraphs = [];
  let size = 0;
  let misspelled = 0;
  while (size < bytes) {
    const sentence = [];
    for (let i = 0; i < 90; i++) {
      if (random() < 1 / 40) {
        sentence.push(wrong[Math.floor(random() * wrong.length)]);
        misspelled++;
      } else sentence.push(words[Math.floor(random() * words.length)]);
    }
    const text = sentence.join(' ') + '.';
    paragraphs.push(text);
    size += text.length + 2;
  }
  return { text: paragraphs.join('\n\n') + '\n', misspelled };
}

const fmt = (ms) => `${ms.toFixed(0)} ms`;

/** The bare page's decoration-only transactions over the same document (see baseline/bare-page.mjs). */
async function bareMarkCosts(file) {
  const baseline = await prepareBaseline();
  const url = `${baseline.page}?doc=${encodeURIComponent(pathToFileURL(file).href)}&mark=${wrong.join('|')}`;
  const run = await runBareWindow(baseline.program, url);
  const error = run.messages.find((m) => m.error)?.error;
  if (error) throw new Error(`bare page: ${error}`);
  return run.messages.find((m) => m.marks).marks;
}

async function main() {
  const dir = mkdtempSync(join(tmpdir(), 'lq-bench-tools-'));
  const file = join(dir, 'prose.md');
  const { text, misspelled } = prose(1024 * 1024);
  writeFileSync(file, text);
  // The first spelling pass and drawing every highlight of a common word take minutes on a loaded machine.
  const program = await startProgram({ remoteOptions: { connectionRetryTimeout: 600000 } });
  const { browser } = program;
  try {
    await browser.waitUntil(() => browser.execute(() => !!document.querySelector('.ProseMirror')), { timeout: 20000 });
    // Opening 1 MB and its first spelling pass outlast the driver's default 30 s for a script.
    await browser.setTimeout({ script: 480000 });
    await wait(1000);
    const first = await browser.executeAsync(
      (path, expected, done) => {
        const gaps = [];
        let last = performance.now();
        let stop = false;
        const frame = (t) => {
          gaps.push({ at: t, gap: t - last });
          last = t;
          if (!stop) requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
        const t0 = performance.now();
        window.__lq_deliver('menu', `file.open-recent::${path}`);
        let ready = null;
        let firstMark = null;
        // Every spelling transaction of the new editor, timed with the layout it leaves.
        const drawing = [];
        let hooked = null;
        const hook = (view) => {
          const dispatch = view.dispatch;
          view.dispatch = function (tr) {
            const mine = Object.keys(tr.meta ?? {}).some((k) => k.startsWith('lqSpellcheck'));
            const s = performance.now();
            const r = dispatch.call(this, tr);
            if (mine) {
              void view.dom.offsetHeight;
              drawing.push(performance.now() - s);
            }
            return r;
          };
        };
        const check = () => {
          const view = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
          if (!hooked && view?.editor?.view && view.childElementCount > 100) hook((hooked = view.editor.view));
          if (ready === null && view && view.getAttribute('contenteditable') === 'true' && view.childElementCount > 100) ready = performance.now();
          const marks = document.querySelectorAll('.document-tab:not(.document-tab--hidden) .lq-misspelled').length;
          if (ready !== null && marks && firstMark === null) firstMark = performance.now();
          if (ready !== null && marks >= expected) {
            requestAnimationFrame(() => {
              const doneAt = performance.now();
              const during = gaps.filter((g) => g.at - g.gap > ready + 50 && g.at <= doneAt + 1).map((g) => g.gap);
              const long = gaps.filter((g) => g.at > ready && g.gap > 150).map((g) => `${(g.at - g.gap - ready).toFixed(0)}+${g.gap.toFixed(0)}`);
              // Frames of the same page doing nothing for three seconds: what the machine's load alone gives.
              setTimeout(() => {
                stop = true;
                const idle = gaps.filter((g) => g.at - g.gap > doneAt + 500).map((g) => g.gap);
                drawing.sort((a, b) => a - b);
                done({
                  open: ready - t0,
                  marks: doneAt - ready,
                  maxGap: Math.max(0, ...during),
                  idleGap: Math.max(0, ...idle),
                  count: marks,
                  long,
                  firstMark: firstMark - ready,
                  transactions: drawing.length,
                  txMedian: drawing[Math.floor(drawing.length / 2)] ?? NaN,
                  txMax: drawing[drawing.length - 1] ?? NaN,
                });
              }, 3500);
            });
            return;
          }
          if (performance.now() - t0 > 400000) {
            stop = true;
            done({ error: `only ${marks} of ${expected} marks after 400 s` });
            return;
          }
          setTimeout(check, 5);
        };
        check();
      },
      file,
      misspelled,
    );
    if (process.env.LQ_BENCH_DETAIL) console.log(`long frames ${first.long}`);
    if (first.error) console.log(`spelling, first pass over 1 MB: ${first.error}`);
    else {
      console.log(
        `spelling, first pass over 1 MB (${first.count} marks): first marks shown ${fmt(first.firstMark)} and all marks ${fmt(first.marks)} ` +
          `after the document was editable (opening took ${fmt(first.open)}; both include the 300 ms pause before a check)`,
      );
      console.log(
        `  longest frame gap meanwhile ${fmt(first.maxGap)} (the same page idle afterwards: ${fmt(first.idleGap)}); ` +
          `${first.transactions} drawing transactions with their layout: median ${fmt(first.txMedian)}, longest ${fmt(first.txMax)}`,
      );
    }

    const later = await browser.executeAsync((done) => {
      const view = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror').editor.view;
      const before = document.querySelectorAll('.lq-misspelled').length;
      const t0 = performance.now();
      view.dispatch(view.state.tr.insertText(' teh', 5));
      const check = () => {
        const now = document.querySelectorAll('.lq-misspelled').length;
        if (now > before) done({ ms: performance.now() - t0 });
        else if (performance.now() - t0 > 30000) done({ ms: NaN });
        else setTimeout(check, 2);
      };
      check();
    });
    console.log(`spelling, a later pass after one edit: the new mark shows ${fmt(later.ms)} after the edit (300 ms of it the pause)`);

    const runs = [];
    let count = 0;
    for (const query of ['the', 'people', 'zzz', 'THE']) {
      const run = await browser.executeAsync((q, done) => {
        const editor = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror').editor;
        const view = editor.view;
        const search = view.state.plugins.find((p) => p.key.startsWith('lqSearch'));
        const left = () => search.getState(view.state)?.todo?.length ?? 0;
        const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));
        (async () => {
          await nextFrame();
          await nextFrame();
          const t0 = performance.now();
          editor.commands.setSearchQuery(q, false);
          void view.dom.offsetHeight;
          const shown = performance.now() - t0;
          // Frames until every highlight is drawn: the gaps between them are what typing waits for.
          let last = performance.now();
          let gap = 0;
          while (left() > 0) {
            const t = await nextFrame();
            gap = Math.max(gap, t - last);
            last = t;
          }
          const all = performance.now() - t0;
          const matches = editor.storage.search.matches.length;
          editor.commands.clearSearch();
          done({ shown, all, gap, matches });
        })();
      }, query);
      count = Math.max(count, run.matches);
      runs.push(run);
    }
    const median = (k) => runs.map((r) => r[k]).sort((a, b) => a - b)[Math.floor(runs.length / 2)];
    const max = (k) => Math.max(...runs.map((r) => r[k]));
    const find = { count, shown: median('shown'), shownMax: max('shown'), all: median('all'), allMax: max('all'), gap: max('gap') };
    console.log(
      `find all over 1 MB (case-blind, up to ${find.count} matches): count and the highlights around the first match ` +
        `shown in ${fmt(find.shown)} median (max ${fmt(find.shownMax)}); every highlight drawn ${fmt(find.all)} median (max ${fmt(find.allMax)}); ` +
        `longest frame gap meanwhile ${fmt(find.gap)}`,
    );
  } finally {
    await program.close();
  }
  try {
    const bare = await bareMarkCosts(file);
    console.log(
      `bare ProseMirror page, same document (${bare.blocks} blocks), decoration-only transaction with its layout, median: ` +
        `changing nothing ${fmt(bare.empty.median)}, marking one block ${fmt(bare.one.median)} (longest ${fmt(bare.one.max)}), ` +
        `64 blocks ${fmt(bare.slice.median)}, every block at once ${fmt(bare.all)}`,
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

await main();
