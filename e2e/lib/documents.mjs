// A document written to a temporary file, opened in the program, typed into with keys from the
// X server and saved: the steps the writing tests share.
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { focusMainWindow, withProgram, x11 } from './program.mjs';
import { tempDir, wait, waitFor } from './steps.mjs';

/** The editor of the tab on show. */
export const activeEditor = '.document-tab:not(.document-tab--hidden) .ProseMirror';

/** Types `text` with real keys, `delay` ms apart. */
export const typeKeys = (text, delay = 40) => x11('xdotool', ['type', '--delay', String(delay), text]);

/** Presses `key` (an xdotool key name such as "ctrl+s") with a real key. */
export const pressKey = (key) => x11('xdotool', ['key', '--delay', '40', key]);

/** Opens `path` through the menu's Open Recent event and waits for `text` in the editor. */
export async function openDocument(browser, path, text) {
  await waitFor('the editor page', () => browser.execute(() => typeof window.__lq_deliver === 'function' && !!document.querySelector('.ProseMirror')), 20000);
  await browser.execute((path) => window.__lq_deliver('menu', `file.open-recent::${path}`), path);
  await waitFor(`${path} in the editor`, () =>
    browser.execute((sel, text) => document.querySelector(sel)?.textContent.includes(text) ?? false, activeEditor, text),
  );
}

/** The program's window, focused for keys from the X server. */
export async function focusWindow() {
  await focusMainWindow();
  await wait(200);
}

/**
 * Writes `markdown` to a new file `name`, starts the program, opens the file, waits for `text` in
 * the editor and gives the program's window the keyboard; then runs `fn` with the browser and
 * the file's path.
 */
export async function withOpenDocument(name, markdown, text, fn) {
  const dir = tempDir('editing');
  const file = join(dir, name);
  writeFileSync(file, markdown);
  try {
    await withProgram(async ({ browser }) => {
      await openDocument(browser, file, text);
      await focusWindow();
      await fn(browser, file);
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** Saves with Ctrl+S and waits for `expected` on disk; fails with what the file holds. */
export async function saveAndExpect(file, expected) {
  await pressKey('ctrl+s');
  await waitFor(`${JSON.stringify(expected)} on disk`, () => readFileSync(file, 'utf8') === expected).catch((err) => {
    throw new Error(`${err.message}\non disk: ${JSON.stringify(readFileSync(file, 'utf8'))}`);
  });
}
