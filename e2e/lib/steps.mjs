// Small steps the end-to-end tests and the benchmarks share.
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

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
