// The sidebar in the real program: a folder opened in it, files created, renamed and trashed
// through its menu (checked on disk), and a file another program makes showing up.
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { assert, assertEqual, test } from './lib/harness.mjs';
import { focusMainWindow, withProgram, x11 } from './lib/program.mjs';
import { activeText, chipTitles, clickElement, openFolder, pickMenuItem, tempDir, waitFor } from './lib/steps.mjs';

/** Waits until the sidebar's folder tree shows `names`, in order. */
async function treeShows(browser, names, what) {
  let shown = [];
  await waitFor(what, async () => {
    shown = await browser.execute(() => [...document.querySelectorAll('.sidebar-tree .sidebar-entry')].map((e) => e.textContent));
    return shown.join('|') === names.join('|');
  }).catch((err) => {
    throw new Error(`${err.message}; the tree shows ${JSON.stringify(shown)}`);
  });
}

/** Right-clicks the tree row named `name`. */
const rightClickRow = (browser, name) =>
  clickElement(browser, `${name} in the tree`, (n) => [...document.querySelectorAll('.sidebar-tree .sidebar-entry')].find((e) => e.textContent === n) ?? null, {
    arg: name,
    button: 3,
  });

/** Answers the page's open prompt with `text` typed over its proposal. */
async function answerPrompt(browser, text) {
  await waitFor('the prompt with the focus', () => browser.execute(() => document.activeElement?.classList.contains('confirm-input')));
  const main = await focusMainWindow();
  await x11('xdotool', ['key', '--window', main, 'ctrl+a']);
  await x11('xdotool', ['type', '--window', main, '--delay', '20', text]);
  await waitFor('the answer typed', () => browser.execute((t) => document.activeElement?.value === t, text));
  await x11('xdotool', ['key', '--window', main, 'Return']);
}

test('a folder in the sidebar: files created, renamed and trashed from its menu, and changes by another program shown', async () => {
  const dir = tempDir('sidebar');
  mkdirSync(join(dir, 'sub'));
  writeFileSync(join(dir, 'notes.md'), '# Notes\n');
  writeFileSync(join(dir, 'sub', 'inner.md'), 'Inner.\n');
  writeFileSync(join(dir, 'picture.png'), 'not Markdown');
  try {
    await withProgram(async ({ browser, home }) => {
      await waitFor('the editor', () => browser.execute(() => !!document.querySelector('.ProseMirror')));
      await openFolder(browser, dir);
      await treeShows(browser, ['sub', 'inner.md', 'notes.md'], 'the folder listed');

      // New File from the folder heading's menu: the empty file is made and opens in a tab.
      await clickElement(browser, 'the folder heading', () => [...document.querySelectorAll('.sidebar-heading')].find((h) => h.textContent === 'Folder'), { button: 3 });
      await pickMenuItem(browser, 'New File');
      await answerPrompt(browser, 'draft');
      const draft = join(dir, 'draft.md');
      await waitFor('draft.md in its tab', async () => (await chipTitles(browser)).includes('draft.md'));
      assertEqual(readFileSync(draft, 'utf8'), '', 'the new file on disk');
      await treeShows(browser, ['sub', 'inner.md', 'draft.md', 'notes.md'], 'draft.md in the tree');
      const main = await focusMainWindow();
      await browser.execute(() => document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror').focus());
      await x11('xdotool', ['type', '--window', main, '--delay', '20', 'First words']);
      await x11('xdotool', ['key', '--window', main, 'ctrl+s']);
      await waitFor('the draft saved', () => readFileSync(draft, 'utf8') === 'First words').catch(async (err) => {
        throw new Error(`${err.message}: on disk ${JSON.stringify(readFileSync(draft, 'utf8'))}, in the editor ${JSON.stringify(await activeText(browser))}`);
      });

      // Rename from the file's menu: the file moves on disk with its bytes, and its open tab follows.
      await rightClickRow(browser, 'draft.md');
      await pickMenuItem(browser, 'Rename');
      await answerPrompt(browser, 'final.md');
      const final = join(dir, 'final.md');
      await waitFor('final.md on disk', () => existsSync(final));
      assert(!existsSync(draft), 'draft.md gone');
      assertEqual(readFileSync(final, 'utf8'), 'First words', 'the renamed file');
      await waitFor('the tab renamed', async () => {
        const titles = await chipTitles(browser);
        return titles.includes('final.md') && !titles.includes('draft.md');
      });
      await treeShows(browser, ['sub', 'inner.md', 'final.md', 'notes.md'], 'final.md in the tree');
      // The tab saves to the new name.
      await browser.execute(() => document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror').focus());
      await x11('xdotool', ['key', '--window', main, 'ctrl+End']);
      await x11('xdotool', ['type', '--window', main, '--delay', '20', ' and more']);
      await x11('xdotool', ['key', '--window', main, 'ctrl+s']);
      await waitFor('the renamed tab saved', () => readFileSync(final, 'utf8') === 'First words and more');
      assert(!existsSync(draft), 'nothing written to the old name');

      // Move to Trash, confirmed: the file leaves the folder for the Trash and the tree.
      await rightClickRow(browser, 'notes.md');
      await pickMenuItem(browser, 'Move to Trash');
      await waitFor('the question', () =>
        browser.execute(() => document.querySelector('.confirm-message')?.textContent === 'Move "notes.md" to the Trash?'),
      );
      await clickElement(browser, 'the confirm button', () => document.querySelector('.confirm-btn--confirm'));
      await waitFor('notes.md gone from the folder', () => !existsSync(join(dir, 'notes.md')));
      const trash = join(home, '.local', 'share', 'Trash', 'files');
      assert(existsSync(trash) && readdirSync(trash).includes('notes.md'), 'notes.md in the Trash');
      await treeShows(browser, ['sub', 'inner.md', 'final.md'], 'notes.md gone from the tree');

      // Another program writes a file: the tree shows it.
      writeFileSync(join(dir, 'sub', 'outside.md'), 'From elsewhere.\n');
      await treeShows(browser, ['sub', 'inner.md', 'outside.md', 'final.md'], 'outside.md in the tree');
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
