// A 10 MB document as a user meets it: its first screen takes keys while the rest is still read
// in, a save writes the typed keys with the whole rest of the file, and closing its tab leaves a
// window that answers at once.
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { assert, test } from './lib/harness.mjs';
import { callHost, focusMainWindow, withProgram, x11 } from './lib/program.mjs';
import { chipTitles, placeCaret, tempDir, wait, waitFor } from './lib/steps.mjs';

/** About 10 MB of paragraphs already in the editor's normal form; answers the text and its paragraphs. */
function tenMegabytes() {
  const sentence = 'The quick brown fox jumps over the lazy dog and keeps on running through the field. ';
  const count = Math.ceil((10 * 1024 * 1024) / (sentence.length * 12 + 2));
  const paragraphs = Array.from({ length: count }, (_, i) => `Paragraph ${i}. ${sentence.repeat(12).trimEnd()}`);
  return { paragraphs, body: paragraphs.join('\n\n') };
}

/** Opens `path` as its Open Recent menu item does (the file dialog is tried elsewhere); waits for its tab. */
async function openRecent(browser, path) {
  await waitFor('the editor window ready', () => browser.execute(() => typeof window.__lq_deliver === 'function' && !!document.querySelector('.ProseMirror')), 60000);
  await browser.execute((path) => window.__lq_deliver('menu', `file.open-recent::${path}`), path);
  const name = path.split('/').pop();
  await waitFor(`${name} in its tab`, async () => (await chipTitles(browser)).includes(name), 120000);
}

const statusText = (browser) => browser.execute(() => document.querySelector('.status-bar-save')?.textContent ?? null);

/** Whether the active tab shows an editable first paragraph starting with `start`. */
const firstScreenShows = (browser, start) =>
  browser.execute((start) => {
    const view = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
    return !!view && view.getAttribute('contenteditable') === 'true' && !!view.firstElementChild?.textContent?.startsWith(start);
  }, start);

/** Where a saved file first differs from `expected`, for a failure message. */
function firstDifference(file, expected) {
  const text = readFileSync(file, 'utf8');
  let at = 0;
  while (at < text.length && text[at] === expected[at]) at++;
  return `${text.length} characters (expected ${expected.length}), first difference at ${at}: ${JSON.stringify(text.slice(Math.max(0, at - 40), at + 40))}`;
}

test('keys typed into the first screen of a 10 MB document while the rest is read in are saved with the whole rest of the file', async () => {
  const dir = tempDir('large');
  const file = join(dir, 'book.md');
  const { paragraphs, body } = tenMegabytes();
  writeFileSync(file, `${body}\n`);
  const typed = ' typed while loading';
  const [first, ...rest] = paragraphs;
  const expected = `${[first + typed, ...rest].join('\n\n')}\n`;
  try {
    await withProgram(async ({ browser }) => {
      await browser.setTimeout({ script: 300000 });
      const started = Date.now();
      await openRecent(browser, file);
      await waitFor('the first screen, editable', () => firstScreenShows(browser, 'Paragraph 0.'), 120000);
      console.log(`    first screen editable ${Date.now() - started} ms after the open`);
      const status = await statusText(browser);
      const lastShown = await browser.execute(
        (last) => document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror')?.lastElementChild?.textContent?.startsWith(last) ?? false,
        `Paragraph ${paragraphs.length - 1}.`,
      );
      console.log(`    status then: ${JSON.stringify(status)}; the last paragraph shown: ${lastShown}`);
      assert(status === 'Loading…' && !lastShown, `the rest is still to come when the first screen shows (status ${JSON.stringify(status)})`);
      // Real keys, at a person's pace, at the end of the first paragraph.
      await placeCaret(browser, 'first');
      const main = await focusMainWindow();
      await x11('xdotool', ['type', '--window', main, '--delay', '60', typed]);
      await x11('xdotool', ['key', '--window', main, 'ctrl+s']);
      await waitFor('the save of the typed keys with the whole rest', () => readFileSync(file, 'utf8') === expected, 600000).catch((err) => {
        throw new Error(`${err.message}; on disk ${firstDifference(file, expected)}`);
      });
      console.log(`    saved ${Date.now() - started} ms after the open; status ${JSON.stringify(await statusText(browser))}`);
      assert((await statusText(browser)) === 'Saved', 'the tab shows it is saved');
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('closing the tab of a 10 MB document leaves a window that answers at once', async () => {
  const dir = tempDir('large');
  const file = join(dir, 'book.md');
  const { paragraphs, body } = tenMegabytes();
  writeFileSync(file, `${body}\n`);
  try {
    await withProgram(async ({ browser }) => {
      await browser.setTimeout({ script: 300000 });
      await openRecent(browser, file);
      // All of it in and laid out: the heaviest tab there is to close.
      await waitFor('the whole text in', async () => (await statusText(browser)) === 'Saved', 300000);
      await waitFor(
        'the last paragraph shown',
        () => browser.execute((last) => document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror')?.lastElementChild?.textContent?.startsWith(last) ?? false, `Paragraph ${paragraphs.length - 1}.`),
        60000,
      );
      await wait(2000);
      const main = await focusMainWindow();
      const t0 = Date.now();
      await x11('xdotool', ['key', '--window', main, 'ctrl+w']);
      await waitFor('the tab gone', async () => !(await chipTitles(browser)).includes('book.md'), 60000);
      const reply = await callHost(browser, 'get_recent_files');
      const answered = Date.now() - t0;
      console.log(`    the window answered (tab gone, a host call made and answered) ${answered} ms after Ctrl+W`);
      assert(reply.ok, `the host call was answered: ${JSON.stringify(reply)}`);
      // Generous, for a machine busy with other work (a few seconds there; well under a second
      // when quiet): before, the window froze for minutes.
      assert(answered < 60000, `the window answered within a minute of Ctrl+W (took ${answered} ms)`);
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
