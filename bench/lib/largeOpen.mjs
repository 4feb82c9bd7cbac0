// Opening 1 MB, 10 MB and 25 MiB documents in the real program beside the bare ProseMirror page
// in the same run: open to the first screen painted and taking a key, to the whole text in, the
// longest frame gap between the two, and closing the tab. Prints figures, never fails on them.
import { callHost } from '../../e2e/lib/program.mjs';
import { wait } from '../../e2e/lib/steps.mjs';
import { bareFigures } from './open.mjs';

const s = (x) => (Number.isFinite(x) ? `${(x / 1000).toFixed(2)} s` : 'n/a');
const ms = (x) => (Number.isFinite(x) ? `${x.toFixed(0)} ms` : 'n/a');
const ratio = (x, base) => (Number.isFinite(x) && base > 0 ? `${(x / base).toFixed(2)}×` : 'n/a');

/**
 * In the page: opens `path` through the menu event and follows it in `window.__lqOpen`: the ms to
 * the first screen editable and painted (`firstScreen`), to a key typed there shown (`key`), to the
 * whole text in (`whole`: the status no longer loading and the last block shown, painted), and the
 * longest frame gap from the first screen on; `done` once the whole text is in.
 */
function startOpenInPage(path, marker, scriptedKey = true) {
  const t0 = performance.now();
  const out = { firstScreen: NaN, key: NaN, whole: NaN, worstGap: 0, gapsOver200: 0, done: false };
  window.__lqOpen = out;
  const active = () => document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
  const frames = (n, fn) => (n === 0 ? fn() : requestAnimationFrame(() => frames(n - 1, fn)));
  let last = -1;
  let recording = false;
  const record = (t) => {
    if (!recording) return;
    if (last >= 0) {
      const gap = t - last;
      out.worstGap = Math.max(out.worstGap, gap);
      if (gap > 200) out.gapsOver200++;
    }
    last = t;
    requestAnimationFrame(record);
  };
  window.__lq_deliver('menu', `file.open-recent::${path}`);
  const waitWhole = () => {
    const view = active();
    const status = document.querySelector('.status-bar-save')?.textContent;
    if (view && status !== 'Loading…' && view.lastElementChild?.textContent?.includes(marker)) {
      frames(2, () => {
        out.whole = performance.now() - t0;
        recording = false;
        out.done = true;
      });
      return;
    }
    setTimeout(waitWhole, 20);
  };
  const waitFirst = () => {
    const view = active();
    if (view && view.getAttribute('contenteditable') === 'true' && view.firstElementChild && view.textContent.length > 0) {
      frames(2, () => {
        out.firstScreen = performance.now() - t0;
        recording = true;
        requestAnimationFrame(record);
        if (!scriptedKey) return waitWhole();
        // A key into the first screen, taken back at once: the time until it shows.
        const editor = view.editor;
        editor.commands.insertContentAt(editor.state.doc.resolve(1).end(), 'x');
        frames(2, () => {
          out.key = performance.now() - t0;
          editor.commands.undo();
          waitWhole();
        });
      });
      return;
    }
    requestAnimationFrame(waitFirst);
  };
  requestAnimationFrame(waitFirst);
}

/**
 * Opens `file` in the program's page (startOpenInPage); `whileLoading(browser)`, when given, runs
 * once the first screen shows (after the key the script types there, or, without `scriptedKey`,
 * as soon as the first screen is seen painted). Answers the page's figures once the whole text is in.
 */
export async function openFollowed(browser, file, whileLoading, { scriptedKey = true } = {}) {
  await browser.execute(startOpenInPage, file.path, file.marker, scriptedKey);
  const figures = () => browser.execute(() => window.__lqOpen);
  const until = (test, what, interval = 100) =>
    browser.waitUntil(async () => test(await figures()), { timeout: 900000, interval, timeoutMsg: `${file.name}: ${what} not within 15 minutes` });
  if (whileLoading) {
    await until((o) => Number.isFinite(scriptedKey ? o.key : o.firstScreen), 'the first screen', scriptedKey ? 100 : 10);
    await whileLoading(browser);
  }
  await until((o) => o.done, 'the whole text');
  return figures();
}

/**
 * In the page: closes the active tab (answering the unsaved-changes question with Discard); the
 * ms from the close (or the Discard) until a frame was painted without the tab.
 */
export function closeInPage(done) {
  const count = () => document.querySelectorAll('.document-tab').length;
  const before = count();
  let t0 = performance.now();
  document.querySelector('.tab-chip--active .tab-chip-close')?.click();
  const check = () => {
    const discard = document.querySelector('.confirm-dialog .confirm-btn--confirm');
    if (discard) {
      t0 = performance.now();
      discard.click();
    }
    if (count() < before) {
      requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now() - t0)));
      return;
    }
    setTimeout(check, 0);
  };
  setTimeout(check, 0);
}

/** Opens each of `files` ({name, path, marker}) in `withProgram`'s program and beside the bare page; prints a table. */
export async function measureLargeOpens(files, baseline, withProgram, resetTabs) {
  const rows = [];
  for (const file of files) {
    const bare = await bareFigures(baseline, file, 1);
    let ours = null;
    let close = NaN;
    let answered = NaN;
    await withProgram(async (browser) => {
      await resetTabs(browser);
      ours = await openFollowed(browser, file);
      await wait(1000);
      close = await browser.executeAsync(closeInPage);
      const t0 = Date.now();
      await callHost(browser, 'get_recent_files');
      answered = Date.now() - t0;
    });
    const base = bare.open.painted;
    console.log(
      `${file.name}: bare page open ${s(base)} (read ${ms(bare.open.read)}, parse ${ms(bare.open.parse)}, view + layout ${ms(bare.open.view)}); ` +
        `LumenQuill first screen ${s(ours.firstScreen)}, key shown ${s(ours.key)}, whole text in ${s(ours.whole)}, ` +
        `longest frame gap meanwhile ${ms(ours.worstGap)} (${ours.gapsOver200} over 200 ms), close to painted ${ms(close)}, then a host call ${ms(answered)}`,
    );
    rows.push([file.name, base, ours, close]);
  }
  console.log('\n| size | bare page: open → painted | first screen painted, editable | ratio | key in first screen shown | whole text in | ratio | longest frame gap after first screen | close tab → painted |');
  console.log('|---|---|---|---|---|---|---|---|---|');
  for (const [name, base, ours, close] of rows) {
    console.log(
      `| ${name} | ${s(base)} | ${s(ours.firstScreen)} | ${ratio(ours.firstScreen, base)} | ${s(ours.key)} | ${s(ours.whole)} | ${ratio(ours.whole, base)} | ${ms(ours.worstGap)} | ${ms(close)} |`,
    );
  }
}
