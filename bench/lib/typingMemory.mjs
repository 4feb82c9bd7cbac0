// Typing into a long document as a user does (real X keys, one every --key-gap ms), once the whole
// text is in: the view updates per key, real key to painted frame, and the memory of all the
// program's processes before the keys and after them (and after the pause that writes the text
// and autosaves it). Figures only. Sizes: --mb=1 (default) or --mb=10 (run under the large lock).
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { callHost, focusMainWindow } from '../../e2e/lib/program.mjs';
import { installKeyProbe, typingPosition } from './keyProbe.mjs';
import { resetTabs, sampleMarkdown, timeOpen, withProgram } from './open.mjs';
import { treePssMb } from './processMemory.mjs';
import { summarize, typeRealKeys } from './realKeys.mjs';

const arg = (name, fallback) => Number(process.argv.find((a) => a.startsWith(`--${name}=`))?.slice(name.length + 3) ?? fallback);
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const programPssMb = () => treePssMb(process.pid, ['node', 'WebKitWebDriver']);

/** In the page: counts the active view's state updates and dispatches from now on. */
function countViewUpdates() {
  const view = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror').editor.view;
  const counts = { updates: 0, dispatches: 0 };
  window.__lqViewCounts = counts;
  const update = view.updateState;
  view.updateState = function (state) {
    counts.updates++;
    return update.call(this, state);
  };
  const dispatch = view.dispatch;
  view.dispatch = function (tr) {
    counts.dispatches++;
    return dispatch.call(this, tr);
  };
}

async function main() {
  const mb = arg('mb', 1);
  const keys = arg('keys', 200);
  const gapMs = arg('key-gap', 150);
  const dir = mkdtempSync(join(tmpdir(), 'lq-typing-memory-'));
  const marker = `END-OF-DOCUMENT-${mb}`;
  const path = join(dir, `sample-${mb}mb.md`);
  writeFileSync(path, sampleMarkdown(mb * 1024 * 1024, marker));
  try {
    await withProgram(async (browser) => {
      // --prefs='{"autoSave":false}': preferences set first, to see what each job after a change costs.
      const prefs = process.argv.find((a) => a.startsWith('--prefs='))?.slice(8);
      if (prefs) await callHost(browser, 'merge_preferences', { patch: JSON.parse(prefs) });
      await resetTabs(browser);
      const open = await timeOpen(browser, path, marker);
      // The whole text in, written out and saved state settled before the keys.
      const until = Date.now() + 600000;
      while (Date.now() < until && (await browser.execute(() => !!document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror').editor.storage.markdown.load?.loading))) await wait(500);
      await wait(5000);
      const before = programPssMb();
      await browser.execute(`(${countViewUpdates.toString()})()`);
      await focusMainWindow();
      await browser.execute(`(${installKeyProbe.toString()})()`);
      await browser.execute(
        `const dom = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
         const editor = dom.editor;
         editor.chain().setTextSelection((${typingPosition.toString()})(editor.state.doc, 1)).scrollIntoView().run();
         dom.focus();`,
      );
      await wait(500);
      const counted = await browser.execute(() => ({ ...window.__lqViewCounts }));
      const ms = await typeRealKeys({
        count: keys,
        gapMs,
        stampCount: () => browser.execute(() => window.__lqKeyStamps.length),
        readStamps: () => browser.execute(() => window.__lqKeyStamps),
      });
      const typed = await browser.execute(() => ({ ...window.__lqViewCounts }));
      const afterKeys = programPssMb();
      // The pause after typing: the text is written out and autosaved; the frames the page
      // missed meanwhile hold that work.
      await browser.execute(() => {
        const gaps = [];
        window.__lqPauseGaps = gaps;
        let last = performance.now();
        const frame = (t) => {
          gaps.push(t - last);
          last = t;
          if (gaps.length < 2000) requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      });
      await wait(8000);
      const gaps = await browser.execute(() => window.__lqPauseGaps);
      const settled = await browser.execute(() => ({ ...window.__lqViewCounts }));
      const afterPause = programPssMb();
      const s = summarize(ms);
      const per = (n) => (n / ms.length).toFixed(2);
      console.log(`${mb} MB (load ${loadavg()[0].toFixed(1)}): opened in ${(open / 1000).toFixed(2)} s; ${ms.length} real keys one every ${gapMs} ms`);
      console.log(`  real key → painted: median ${s.median} ms, p95 ${s.p95} ms, max ${s.max} ms`);
      console.log(
        `  view updates per key while typing: ${per(typed.updates - counted.updates)} (dispatches ${per(typed.dispatches - counted.dispatches)}); ` +
          `in the pause after: ${settled.updates - typed.updates} updates`,
      );
      const long = gaps.filter((g) => g > 50);
      console.log(`  the pause after the keys (text written out, autosaved): longest frame gap ${Math.max(...gaps).toFixed(0)} ms, ${long.length} gaps over 50 ms`);
      console.log(`  PSS all processes: before the keys ${before.toFixed(0)} MB, after them ${afterKeys.toFixed(0)} MB, after the pause ${afterPause.toFixed(0)} MB`);
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

await main();
