// Typing into a long document as a user does (real X keys), once the whole text is in: the view
// updates per key, real key to painted frame, and the memory of all the program's processes before
// the keys and after them (and after the pause that writes the text and autosaves it), beside the
// bare ProseMirror page typed into with the same keys in the same run (--no-bare leaves it out).
// Keys are paced (each sent once the one before has shown, at least --key-gap ms apart), a third
// of --keys (default 300) at the start, middle and end; --burst sends them one every --key-gap ms
// whatever the screen does, all in the middle, without the bare page. Figures only. Sizes: --mb=1
// (default) or --mb=10 (run under the large lock).
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { callHost, focusMainWindow } from '../../e2e/lib/program.mjs';
import { prepareBaseline } from './bare.mjs';
import { installKeyProbe, typingPosition } from './keyProbe.mjs';
import { bareRun, placeFormatted, programRealKeys, resetTabs, sampleMarkdown, timeOpen, withProgram } from './open.mjs';
import { treePssMb } from './processMemory.mjs';
import { load1, summarize, typeRealKeys } from './realKeys.mjs';

const arg = (name, fallback) => Number(process.argv.find((a) => a.startsWith(`--${name}=`))?.slice(name.length + 3) ?? fallback);
const wait = (ms) => new Promise((r) => setTimeout(r, ms));
const ms0 = (x) => `${Math.round(x)} ms`;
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
  const keys = arg('keys', 300);
  const gapMs = arg('key-gap', 150);
  const burst = process.argv.includes('--burst');
  const perPlace = Math.ceil(keys / 3);
  const dir = mkdtempSync(join(tmpdir(), 'lq-typing-memory-'));
  const marker = `END-OF-DOCUMENT-${mb}`;
  const path = join(dir, `sample-${mb}mb.md`);
  writeFileSync(path, sampleMarkdown(mb * 1024 * 1024, marker));
  try {
    let bare = null;
    if (!burst && !process.argv.includes('--no-bare')) {
      console.log(`… bare page, ${mb} MB, ${perPlace * 3} paced keys (load ${load1().toFixed(1)})`);
      bare = await bareRun(await prepareBaseline(), { path }, 0, 0, perPlace);
    }
    console.log(`… LumenQuill, ${mb} MB (load ${load1().toFixed(1)})`);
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
      const counted = await browser.execute(() => ({ ...window.__lqViewCounts }));
      let s;
      let places = null;
      if (burst) {
        await focusMainWindow();
        await browser.execute(`(${installKeyProbe.toString()})()`);
        await browser.execute(
          `const dom = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
           const editor = dom.editor;
           editor.chain().setTextSelection((${typingPosition.toString()})(editor.state.doc, 1)).scrollIntoView().run();
           dom.focus();`,
        );
        await wait(500);
        s = summarize(
          await typeRealKeys({
            count: keys,
            gapMs,
            stampCount: () => browser.execute(() => window.__lqKeyStamps.length),
            readStamps: () => browser.execute(() => window.__lqKeyStamps),
          }),
        );
      } else {
        const typed = await programRealKeys(browser, placeFormatted, [0, 1, 2], { burst: 0, paced: perPlace });
        s = typed.paced;
        places = s.places;
      }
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
      const per = (n) => (n / s.keys).toFixed(2);
      const how = burst ? `one every ${gapMs} ms in the middle` : `paced (each once the one before showed, at least ${gapMs} ms apart), ${perPlace} at the start, middle and end`;
      console.log(`${mb} MB (load ${loadavg()[0].toFixed(1)}): opened in ${(open / 1000).toFixed(2)} s; ${s.keys} real keys ${how}`);
      console.log(`  real key → painted: median ${ms0(s.median)}, p95 ${ms0(s.p95)}, max ${ms0(s.max)}`);
      if (places) console.log(`  p95 at the start / middle / end: ${places.map((p) => ms0(p.p95)).join(' / ')}`);
      if (bare?.real?.paced) {
        const b = bare.real.paced;
        console.log(`  bare page, the same keys: median ${b.median} ms, p95 ${b.p95} ms (ratio ${(s.p95 / b.p95).toFixed(2)}×), by place ${b.places.map((p) => ms0(p.p95)).join(' / ')}`);
      }
      console.log(
        `  view updates per key while typing: ${per(typed.updates - counted.updates)} (dispatches ${per(typed.dispatches - counted.dispatches)}); ` +
          `in the pause after: ${settled.updates - typed.updates} updates`,
      );
      const long = gaps.filter((g) => g > 50);
      console.log(`  the pause after the keys (text written out, autosaved): longest frame gap ${Math.max(...gaps).toFixed(0)} ms, ${long.length} gaps over 50 ms`);
      console.log(
        `  PSS all processes: before the keys ${before.toFixed(0)} MB, after them ${afterKeys.toFixed(0)} MB (${((afterKeys / before - 1) * 100).toFixed(0)}%), after the pause ${afterPause.toFixed(0)} MB`,
      );
      if (bare) {
        console.log(
          `  bare page PSS: after opening ${bare.pssOpened.toFixed(0)} MB, after the same keys ${bare.pss.toFixed(0)} MB; ` +
            `ratio after opening ${(before / bare.pssOpened).toFixed(2)}×, after the keys ${(afterKeys / bare.pss).toFixed(2)}×`,
        );
      }
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

await main();
