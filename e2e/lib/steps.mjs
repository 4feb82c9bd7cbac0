// Small steps the end-to-end tests and the benchmarks share.
import { spawn } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { focusMainWindow, windowsTitled, x11 } from './program.mjs';

export const wait = (ms) => new Promise((r) => setTimeout(r, ms));

/** A new temporary folder named after `what`. */
export function tempDir(what = 'e2e') {
  return mkdtempSync(join(tmpdir(), `lq-${what}-`));
}

/** Polls `fn` until it answers something truthy, which it returns; fails after `timeout` ms. */
export async function waitFor(what, fn, timeout = 8000) {
  const until = Date.now() + timeout;
  let last;
  while (Date.now() < until) {
    last = await fn();
    if (last) return last;
    await wait(100);
  }
  throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
}

/** Focuses the active document and puts the caret at the end of its first or last paragraph. */
export async function placeCaret(browser, which) {
  await browser.execute((which) => {
    const view = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
    view.focus();
    const paragraphs = view.querySelectorAll('p');
    const target = which === 'first' ? paragraphs[0] : paragraphs[paragraphs.length - 1];
    const range = document.createRange();
    range.selectNodeContents(target);
    range.collapse(false);
    const sel = window.getSelection();
    sel.removeAllRanges();
    sel.addRange(range);
  }, which);
}

/** The X window of the file dialog titled `title` once it shows. */
export async function dialogWindow(title = 'Open') {
  const until = Date.now() + 10000;
  while (Date.now() < until) {
    const [id] = await windowsTitled(title);
    if (id) return id;
    await wait(100);
  }
  throw new Error(`the dialog "${title}" never showed`);
}

/** Types `path` into the file dialog titled `title` and confirms it. */
export async function answerFileDialog(title, path) {
  const id = await dialogWindow(title);
  await x11('xdotool', ['windowfocus', '--sync', id]);
  await x11('xdotool', ['key', '--window', id, 'ctrl+l']);
  await wait(300);
  // A save dialog proposes a name: typed over, not after.
  await x11('xdotool', ['key', '--window', id, 'ctrl+a']);
  await x11('xdotool', ['type', '--window', id, '--delay', '10', path]);
  await wait(300);
  await x11('xdotool', ['key', '--window', id, 'Return']);
}

/** Opens `path` as a user does: Ctrl+O, then the path typed into the dialog; waits up to `timeout` ms for its tab. */
export async function openFile(browser, path, timeout = 8000) {
  const main = await focusMainWindow();
  await wait(200);
  await x11('xdotool', ['key', '--window', main, 'ctrl+o']);
  await answerFileDialog('Open', path);
  const name = path.split('/').pop();
  await waitFor(`${name} in its tab`, async () => (await chipTitles(browser)).includes(name), timeout);
}

/**
 * Opens `path` in the sidebar as a user does: Ctrl+Shift+O, then in the folder dialog Alt+Home
 * (the dialog starts on its recent files, where a typed folder is not taken) and the path typed
 * into its location field.
 */
export async function openFolder(browser, path) {
  const main = await focusMainWindow();
  await wait(200);
  await x11('xdotool', ['key', '--window', main, 'ctrl+shift+o']);
  const id = await dialogWindow('Open Folder');
  await x11('xdotool', ['windowfocus', '--sync', id]);
  await x11('xdotool', ['key', '--window', id, 'alt+Home']);
  await wait(300);
  await x11('xdotool', ['key', '--window', id, 'ctrl+l']);
  await wait(300);
  await x11('xdotool', ['type', '--window', id, '--delay', '10', path]);
  await wait(800);
  // The entry completes the typed folder inline with a selected "/" (and Return would then take
  // the first folder inside it): Delete drops the completion.
  await x11('xdotool', ['key', '--window', id, 'Delete']);
  await wait(200);
  await x11('xdotool', ['key', '--window', id, 'Return']);
  await waitFor('the folder in the sidebar', () =>
    browser.execute(() => [...document.querySelectorAll('.sidebar-heading')].some((h) => h.textContent === 'Folder')),
  );
}

export const chipTitles = (browser) =>
  browser.execute(() => [...document.querySelectorAll('.tab-chip-name')].map((e) => e.textContent));
export const activeText = (browser) =>
  browser.execute(() => document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror')?.textContent ?? null);
export const bannerText = (browser) => browser.execute(() => document.querySelector('.error-banner-text')?.textContent ?? null);

/**
 * Clicks with the real pointer (button 1 left, 3 right) at the centre of the element that `find`
 * answers when run in the page with `arg` (null while there is none); fails when none shows.
 * With `scroll` false the element is clicked where it is, not scrolled into view first.
 */
export async function clickElement(browser, what, find, { arg = null, button = 1, scroll = true } = {}) {
  const box = await waitFor(what, () =>
    browser.execute(
      `const element = (${find})(arguments[0]);
       if (!element) return null;
       if (arguments[1]) element.scrollIntoView({ block: 'nearest' });
       const r = element.getBoundingClientRect();
       return r.width && r.height ? { x: r.left + r.width / 2, y: r.top + r.height / 2, inner: window.innerHeight } : null;`,
      arg,
      scroll,
    ),
  );
  await clickPagePoint(box, button);
}

/**
 * Clicks with the real pointer at the point of the page that `locate` answers when run in the
 * page with `arg`: {x, y} in viewport coordinates, or null while there is none.
 */
export async function clickAt(browser, what, locate, { arg = null, button = 1 } = {}) {
  const point = await waitFor(what, () =>
    browser.execute(
      `const point = (${locate})(arguments[0]);
       return point ? { x: point.x, y: point.y, inner: window.innerHeight } : null;`,
      arg,
    ),
  );
  await clickPagePoint(point, button);
}

/** Clicks at a point of the page ({x, y, inner}: viewport coordinates and the viewport's height). */
async function clickPagePoint(box, button) {
  const id = await focusMainWindow();
  const geometry = await x11('xdotool', ['getwindowgeometry', '--shell', id]);
  const top = Number(/HEIGHT=(\d+)/.exec(geometry)[1]) - box.inner; // the menu bar above the page
  await x11('xdotool', ['mousemove', '--window', id, String(Math.round(box.x)), String(Math.round(box.y + top)), 'click', String(button)]);
}

/** Picks the item labelled `label` of the page's open context menu with the pointer. */
export function pickMenuItem(browser, label) {
  return clickElement(browser, `the menu item "${label}"`, (text) => [...document.querySelectorAll('.context-menu button')].find((b) => b.textContent === text) ?? null, { arg: label });
}

/**
 * Puts `data` on the X clipboard as `type`, held by xclip in the foreground as another program
 * would hold it; the answered function lets it go.
 */
export async function holdClipboard(data, type) {
  const xclip = spawn('xclip', ['-quiet', '-selection', 'clipboard', '-t', type, '-i'], { stdio: ['pipe', 'ignore', 'ignore'] });
  const ended = new Promise((ok) => xclip.on('close', ok));
  xclip.stdin.end(data);
  await wait(300);
  if (xclip.exitCode !== null) throw new Error(`xclip ended (${xclip.exitCode}) before holding the clipboard`);
  return async () => {
    xclip.kill();
    await ended;
  };
}
