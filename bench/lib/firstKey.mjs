// The first keys a writer types into a document as it opens, in the real program and in the bare
// page, in one run: a real X key (x) sent the moment the first screen has been painted, timed to
// the frame drawn after it, then Ctrl+End, timed to the frame that shows the document's last
// block on screen (for the program, usually while the rest of a long document is still coming in).
// Prints figures, never fails on them.
import { pathToFileURL } from 'node:url';
import { focusMainWindow } from '../../e2e/lib/program.mjs';
import { wait } from '../../e2e/lib/steps.mjs';
import { startBareWindow } from './bare.mjs';
import { installKeyProbe, watchEndShown } from './keyProbe.mjs';
import { closeInPage, openFollowed } from './largeOpen.mjs';
import { focusWindow, load1, pressKey, sendKey, windowOfPid } from './realKeys.mjs';

/** `promise`, or null after `ms` (the timer does not keep the benchmark alive). */
const within = (promise, ms) =>
  Promise.race([promise, new Promise((resolve) => setTimeout(() => resolve(null), ms).unref())]);

/** Waits for `test()` (async) to hold, looking every `everyMs`; false after `timeoutMs`. */
async function until(test, everyMs, timeoutMs = 900000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await test()) return true;
    await wait(everyMs);
  }
  return false;
}

/**
 * The program on `file`: opened (followed to the whole text in, see largeOpen.mjs), x typed the
 * moment the first screen shows, then Ctrl+End once x has shown. Answers the open's figures with
 * `firstKey` and `end` (ms from each key sent to its frame) and whether the rest was still coming
 * in when each was sent.
 */
export async function programFirstKeys(browser, file) {
  await focusMainWindow();
  await browser.execute(`(${installKeyProbe.toString()})(); (${watchEndShown.toString()})(${JSON.stringify(file.marker)});`);
  const loading = () => browser.execute(() => document.querySelector('.status-bar-save')?.textContent === 'Loading…');
  const out = { firstKey: NaN, end: NaN, loadingAtKey: null, loadingAtEnd: null };
  const open = await openFollowed(
    browser,
    file,
    async () => {
      const sent = sendKey('x');
      out.loadingAtKey = await loading();
      await until(() => browser.execute(() => window.__lqKeyStamps.length > 0), 5);
      out.firstKey = (await browser.execute(() => window.__lqKeyStamps[0])) - sent;
      out.loadingAtEnd = await loading();
      const endSent = sendKey('ctrl+End');
      await until(() => browser.execute(() => Number.isFinite(window.__lqEndShown)), 20);
      out.end = (await browser.execute(() => window.__lqEndShown)) - endSent;
    },
    { scriptedKey: false },
  );
  // The x went where the caret was at the start of the document.
  out.landed = await browser.execute(() => !!document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror')?.firstElementChild?.textContent.startsWith('x'));
  return { ...open, ...out };
}

/**
 * The bare page on `file` in the minimal window: x typed the moment its document is painted
 * (caret at the start), then Ctrl+End once x has shown. Answers { open, firstKey, end, load }.
 */
export async function bareFirstKeys(baseline, file) {
  const url = `${baseline.page}?doc=${encodeURIComponent(pathToFileURL(file.path).href)}&firstKey=${encodeURIComponent(file.marker)}`;
  const run = startBareWindow(baseline.program, url);
  // A page that ends early (an error) ends the wait too.
  const ready = Promise.race([run.next((m) => m.firstKeyReady), run.result.then(() => Promise.reject(new Error('the bare page ended before its first keys')))]);
  // The window takes the focus as soon as it shows, before its document is read.
  const id = await windowOfPid(run.pid, 120000);
  if (!id) throw new Error('the bare window never showed, so no key can reach it');
  await focusWindow(id);
  await ready;
  const firstStamp = run.next((m) => 'stamp' in m);
  const sent = sendKey('x');
  const first = await within(firstStamp, 120000);
  const endShown = run.next((m) => 'endShown' in m);
  const endSent = sendKey('ctrl+End');
  const end = await within(endShown, 120000);
  await pressKey('F9');
  const result = await run.result;
  const open = result.messages.find((m) => 'open' in m)?.open;
  const landed = result.messages.find((m) => 'landed' in m)?.landed ?? false;
  return { open, firstKey: first ? first.stamp - sent : NaN, end: end ? end.endShown - endSent : NaN, landed, load: load1() };
}

const s = (x) => (Number.isFinite(x) ? `${(x / 1000).toFixed(2)} s` : 'n/a');
const ms = (x) => (Number.isFinite(x) ? `${x.toFixed(0)} ms` : 'n/a');
const ratio = (x, base) => (Number.isFinite(x) && base > 0 ? `${(x / base).toFixed(2)}×` : 'n/a');
const state = (loading) => (loading === null ? '' : loading ? ' (still loading)' : ' (all in)');

/** Each of `files` opened in `withProgram`'s program and in the bare page, first keys typed; prints a table. */
export async function measureFirstKeys(files, baseline, withProgram, resetTabs) {
  const rows = [];
  for (const file of files) {
    const bare = await bareFirstKeys(baseline, file);
    let ours = null;
    await withProgram(async (browser) => {
      await resetTabs(browser);
      ours = await programFirstKeys(browser, file);
      await wait(500);
      await browser.executeAsync(closeInPage);
    });
    console.log(
      `${file.name} (load ${bare.load.toFixed(1)} / ${load1().toFixed(1)}): bare page open ${s(bare.open?.painted)}, x ${ms(bare.firstKey)}, Ctrl+End ${ms(bare.end)}; ` +
        `LumenQuill first screen ${s(ours.firstScreen)}, x ${ms(ours.firstKey)}${state(ours.loadingAtKey)}, Ctrl+End ${ms(ours.end)}${state(ours.loadingAtEnd)}, ` +
        `whole text in ${s(ours.whole)}, longest frame gap ${ms(ours.worstGap)} (${ours.gapsOver200} over 200 ms)`,
    );
    if (!bare.landed || !ours.landed) console.log(`${file.name}: the x did not land at the start of the document (bare ${bare.landed}, LumenQuill ${ours.landed}): the figures are not of typing`);
    rows.push([file.name, bare, ours]);
  }
  console.log('\n| size | bare: open → painted | first screen | x at first screen → shown: bare | LumenQuill | ratio | Ctrl+End → end shown: bare | LumenQuill | ratio | whole text in | ratio to bare open |');
  console.log('|---|---|---|---|---|---|---|---|---|---|---|');
  for (const [name, bare, ours] of rows) {
    console.log(
      `| ${name} | ${s(bare.open?.painted)} | ${s(ours.firstScreen)} | ${ms(bare.firstKey)} | ${ms(ours.firstKey)} | ${ratio(ours.firstKey, bare.firstKey)} | ` +
        `${ms(bare.end)} | ${ms(ours.end)}${state(ours.loadingAtEnd)} | ${ratio(ours.end, bare.end)} | ${s(ours.whole)} | ${ratio(ours.whole, bare.open?.painted)} |`,
    );
  }
}
