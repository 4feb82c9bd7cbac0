// A 10 MB document as a user meets it: its first screen takes keys while the rest is still read
// in, a save writes the typed keys with the whole rest of the file, keys typed in source mode come
// back to the formatted view, and closing its tab leaves a window that answers at once.
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { assert, test } from './lib/harness.mjs';
import { artifactsDir, callHost, focusMainWindow, withProgram, x11 } from './lib/program.mjs';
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

/** The text of the active tab's paragraph that starts with `start`, in the formatted editor (null when none shows it). */
const paragraphText = (browser, start) =>
  browser.execute((start) => {
    const view = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror')?.editor?.view;
    let found = null;
    view?.state.doc.forEach((node) => {
      if (found === null && node.textContent.startsWith(start)) found = node.textContent;
    });
    return found;
  }, start);

/** Whether the active tab shows the source view (true) or the formatted editor taking keys (false). */
const showsSource = (browser) =>
  browser.execute(() => {
    const tab = document.querySelector('.document-tab:not(.document-tab--hidden)');
    if (tab?.querySelector('.source-view .cm-content')) return true;
    return tab?.querySelector('.ProseMirror[contenteditable=true]') ? false : null;
  });

test('keys typed in source mode into a 10 MB document come back to the formatted view, undo as one step and are saved with the whole rest', async () => {
  const dir = tempDir('large');
  const file = join(dir, 'book.md');
  const { paragraphs, body } = tenMegabytes();
  writeFileSync(file, `${body}\n`);
  const middle = Math.floor(paragraphs.length / 2);
  const typed = ' typed in source';
  const expected = `${paragraphs.map((p, i) => (i === middle ? p + typed : p)).join('\n\n')}\n`;
  try {
    await withProgram(async ({ browser }) => {
      await browser.setTimeout({ script: 300000 });
      await openRecent(browser, file);
      await waitFor('the whole text in', async () => (await statusText(browser)) === 'Saved', 300000);
      const main = await focusMainWindow();
      let t0 = Date.now();
      await x11('xdotool', ['key', '--window', main, 'ctrl+slash']);
      await waitFor('the source view', async () => (await showsSource(browser)) === true, 120000);
      console.log(`    source view shown ${Date.now() - t0} ms after Ctrl+/`);
      // The caret at the end of the middle paragraph's line, as a click there would put it.
      await browser.execute((line) => {
        const view = document.querySelector('.document-tab:not(.document-tab--hidden) .source-view .cm-content').cmTile.root.view;
        view.dispatch({ selection: { anchor: view.state.doc.line(line).to }, scrollIntoView: true });
        view.focus();
      }, 2 * middle + 1);
      await x11('xdotool', ['type', '--window', main, '--delay', '60', typed]);
      t0 = Date.now();
      await x11('xdotool', ['key', '--window', main, 'ctrl+slash']);
      await waitFor('the formatted view back', async () => (await showsSource(browser)) === false, 120000);
      console.log(`    formatted view back ${Date.now() - t0} ms after Ctrl+/`);
      const start = `Paragraph ${middle}.`;
      const edited = paragraphs[middle] + typed;
      assert((await paragraphText(browser, start)) === edited, `the formatted view shows the keys typed in source mode: ${JSON.stringify((await paragraphText(browser, start))?.slice(-40))}`);
      await x11('xdotool', ['key', '--window', main, 'ctrl+z']);
      await waitFor('the source edit undone', async () => (await paragraphText(browser, start)) === paragraphs[middle], 60000);
      await x11('xdotool', ['key', '--window', main, 'ctrl+shift+z']);
      await waitFor('the source edit redone', async () => (await paragraphText(browser, start)) === edited, 60000);
      await x11('xdotool', ['key', '--window', main, 'ctrl+s']);
      await waitFor('the save of the source edit with the whole rest', () => readFileSync(file, 'utf8') === expected, 600000).catch((err) => {
        throw new Error(`${err.message}; on disk ${firstDifference(file, expected)}`);
      });
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

/** The caret's top-level block in the active editor: its index, whether it is laid out and on screen, and the block count. */
const caretBlock = (browser) =>
  browser.execute(() => {
    const view = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror').editor.view;
    const { $head, empty } = view.state.selection;
    const index = Math.min($head.index(0), view.state.doc.childCount - 1);
    const el = view.dom.children[index];
    const r = el.getBoundingClientRect();
    const region = view.dom.closest('.editor-scroll-region').getBoundingClientRect();
    return {
      index,
      count: view.state.doc.childCount,
      empty,
      text: el.textContent.slice(0, 40),
      laidOut: getComputedStyle(el).display !== 'none' && r.height > 0,
      onScreen: r.bottom > region.top && r.top < region.bottom,
    };
  });

/**
 * Opens a long document of `count` paragraphs ("Paragraph i. ..." followed by `tail(i)`) in a
 * started program and runs `fn(browser, paragraphs)` once it is all in.
 */
async function withLongDocument(count, tail, fn) {
  const dir = tempDir('large');
  const file = join(dir, 'long.md');
  const paragraphs = Array.from({ length: count }, (_, i) => `Paragraph ${i}. ${'Words to read along the line of a long document. '.repeat(3).trimEnd()}${tail(i)}`);
  writeFileSync(file, `${paragraphs.join('\n\n')}\n`);
  try {
    await withProgram(async ({ browser }) => {
      await browser.setTimeout({ script: 120000 });
      await openRecent(browser, file);
      await waitFor('the whole text in', async () => (await statusText(browser)) === 'Saved', 300000);
      await fn(browser, paragraphs);
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('in a long document laid out only near the screen, keys, selections and scrolling reach the whole of it', async () => {
  await withLongDocument(6000, () => '', async (browser, paragraphs) => {
    const laidOut = await browser.execute(() => {
      const view = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
      return [...view.children].filter((el) => getComputedStyle(el).display !== 'none').length;
    });
    console.log(`    blocks laid out: ${laidOut} of ${paragraphs.length}`);
    assert(laidOut < paragraphs.length / 10, `only the blocks near the screen are laid out (${laidOut})`);
    await placeCaret(browser, 'first');
    const main = await focusMainWindow();
    // Ctrl+End: the caret at the end, its block laid out and on screen; typing lands there.
    await x11('xdotool', ['key', '--window', main, 'ctrl+End']);
    let caret = null;
    const atEnd = await waitFor('the caret at the end, on screen', async () => {
      caret = await caretBlock(browser);
      return caret.index === caret.count - 1 && caret.laidOut && caret.onScreen && caret;
    }, 20000).catch((err) => {
      throw new Error(`${err.message}: ${JSON.stringify(caret)}`);
    });
    assert(atEnd.text.startsWith(`Paragraph ${paragraphs.length - 1}.`), `the last paragraph holds the caret: ${JSON.stringify(atEnd)}`);
    await x11('xdotool', ['type', '--window', main, '--delay', '60', ' END']);
    await waitFor('the typed keys at the end', () =>
      browser.execute(() => document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror').editor.state.doc.lastChild.textContent.endsWith(' END')),
    20000);
    // Arrow keys up through blocks laid out as the caret comes to them.
    for (let i = 0; i < 40; i++) await x11('xdotool', ['key', '--window', main, 'Up']);
    const up = await waitFor('the caret moved up, on screen', async () => {
      const c = await caretBlock(browser);
      return c.index < c.count - 10 && c.laidOut && c.onScreen && c;
    }, 20000);
    console.log(`    after 40 × Up: ${JSON.stringify(up)}`);
    // Ctrl+Home and Shift+Ctrl+End: a selection from the first block to the last, over every block between.
    await x11('xdotool', ['key', '--window', main, 'ctrl+Home']);
    await waitFor('the caret at the start', async () => (await caretBlock(browser)).index === 0, 20000);
    await x11('xdotool', ['key', '--window', main, 'shift+ctrl+End']);
    const selected = await waitFor('a selection over the whole document', () =>
      browser.execute(() => {
        const { state } = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror').editor;
        const { from, to } = state.selection;
        return from <= 1 && to >= state.doc.content.size - 1 && { from, to, size: state.doc.content.size };
      }),
    20000);
    console.log(`    selection ${JSON.stringify(selected)}`);
    // Scrolling to the middle shows text there.
    // (The key's own scrolling to the caret done before the scroll bar moves.)
    await x11('xdotool', ['key', '--window', main, 'Right']);
    await waitFor('the selection collapsed', async () => (await caretBlock(browser)).empty, 20000);
    await wait(1000);
    await browser.execute(() => {
      const region = document.querySelector('.document-tab:not(.document-tab--hidden) .editor-scroll-region');
      region.scrollTop = region.scrollHeight / 2;
    });
    const middle = await waitFor('text in the middle of the screen', () =>
      browser.execute(() => {
        const region = document.querySelector('.document-tab:not(.document-tab--hidden) .editor-scroll-region').getBoundingClientRect();
        const hit = document.elementFromPoint(region.left + region.width / 2, region.top + region.height / 2);
        const text = hit?.closest('.ProseMirror > *')?.textContent ?? '';
        return /^Paragraph \d+\./.test(text) && text.slice(0, 16);
      }),
    20000);
    console.log(`    scrolled to the middle: ${middle}`);
    // Where the scroll bar lands follows the blocks' heights as known (estimated until shown),
    // so which paragraph shows is not checked: only that text does, not blank padding.
    assert(Number(/Paragraph (\d+)/.exec(middle)[1]) < paragraphs.length, `a paragraph of the document shows (${middle})`);
  });
});

/** Where the active scroll region stands: its scrolled fraction, its box, and the paragraph numbers shown at a third, half and two thirds down. */
const screenPlace = (browser) =>
  browser.execute(() => {
    const region = document.querySelector('.document-tab:not(.document-tab--hidden) .editor-scroll-region');
    const r = region.getBoundingClientRect();
    const shown = [];
    for (let k = 0.2; k <= 0.8; k += 0.05) {
      const block = document.elementFromPoint(r.left + r.width / 2, r.top + r.height * k)?.closest('.ProseMirror > *');
      const m = /^Paragraph (\d+)\./.exec(block?.textContent ?? '');
      if (m && !shown.includes(Number(m[1]))) shown.push(Number(m[1]));
    }
    return { fraction: region.scrollTop / (region.scrollHeight - region.clientHeight), shown, right: r.right, top: r.top, height: r.height, clientHeight: region.clientHeight, inner: window.innerHeight, innerWidth: window.innerWidth };
  });

/** The query's matches and the misspelled words in the blocks on screen, each with whether it is marked. */
const marksOnScreen = (browser, word) =>
  browser.execute((word) => {
    const region = document.querySelector('.document-tab:not(.document-tab--hidden) .editor-scroll-region').getBoundingClientRect();
    const view = document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror');
    return [...view.children]
      .filter((el) => {
        const r = el.getBoundingClientRect();
        return r.height > 0 && r.bottom > region.top && r.top < region.bottom && el.textContent.includes(word);
      })
      .map((el) => ({ text: el.textContent.slice(0, 16), match: !!el.querySelector('.lq-search-match'), misspelled: !!el.querySelector('.lq-misspelled') }));
  }, word);

/** The active find match: its paragraph and whether it shows on screen. */
const activeMatch = (browser) =>
  browser.execute(() => {
    const region = document.querySelector('.document-tab:not(.document-tab--hidden) .editor-scroll-region').getBoundingClientRect();
    const match = document.querySelector('.document-tab:not(.document-tab--hidden) .lq-search-match-active');
    if (!match) return null;
    const r = match.getBoundingClientRect();
    return { paragraph: Number(/^Paragraph (\d+)\./.exec(match.closest('.ProseMirror > *').textContent)?.[1] ?? -1), onScreen: r.height > 0 && r.top >= region.top && r.bottom <= region.bottom };
  });

test('in a long document with the caret far away, the scroll bar dragged shows where it is dragged to, find brings far matches on screen, and marks show on blocks laid out as they come', async () => {
  const count = 6000;
  const word = 'zebrawort';
  // A word no speller knows, in every tenth paragraph from the fifth: more matches than find highlights at once.
  await withLongDocument(count, (i) => (i % 10 === 5 ? ` ${word}` : ''), async (browser) => {
    await placeCaret(browser, 'first');
    const main = await focusMainWindow();
    await x11('xdotool', ['key', '--window', main, 'ctrl+End']);
    await waitFor('the caret at the end, on screen', async () => {
      const c = await caretBlock(browser);
      return c.index === c.count - 1 && c.onScreen;
    }, 20000);
    // Find: the first match (the fifth paragraph) selected, the screen left where it was.
    await x11('xdotool', ['key', '--window', main, 'ctrl+f']);
    await waitFor('the find field', () => browser.execute(() => document.activeElement?.closest('.find-replace') !== null), 10000);
    await x11('xdotool', ['type', '--window', main, '--delay', '40', word]);
    await waitFor('the first match selected', async () => (await activeMatch(browser))?.paragraph === 5, 20000);
    const geometry = await x11('xdotool', ['getwindowgeometry', '--shell', main]);
    const num = (k) => Number(new RegExp(`\\b${k}=(-?\\d+)`).exec(geometry)[1]);
    let place = await screenPlace(browser);
    const left = num('X') + num('WIDTH') - place.innerWidth;
    const top = num('Y') + num('HEIGHT') - place.inner;
    // The scroll bar's thumb (about 16 px long at this length) where the scrolled fraction puts it.
    const thumb = 16;
    const x = Math.round(left + place.right - 5);
    let y = Math.round(top + place.top + place.fraction * (place.clientHeight - thumb) + thumb / 2);
    await x11('xdotool', ['mousemove', '--sync', String(x), String(y)]);
    for (const target of [0.5, 0.25, 0.75, 0.5, 0.1]) {
      const dy = Math.round((target - place.fraction) * (place.clientHeight - thumb));
      await x11('xdotool', ['mousedown', '1']);
      for (let step = 1; step <= 10; step++) {
        await x11('xdotool', ['mousemove', String(x), String(Math.round(y + (dy * step) / 10))]);
        await wait(30);
      }
      y += dy;
      await x11('xdotool', ['mouseup', '1']);
      await wait(300);
      const soon = await screenPlace(browser);
      // Long enough for anything that would pull the screen back to the caret.
      await wait(1500);
      place = await screenPlace(browser);
      console.log(`    dragged to ${target}: ${place.fraction.toFixed(3)}, paragraphs ${place.shown[0]}–${place.shown.at(-1)}`);
      assert(Math.abs(place.fraction - target) < 0.05, `the scroll bar stays where it was dragged (${target}): ${soon.fraction} then ${place.fraction}`);
      assert(place.shown.length > 0, `text shows after dragging to ${target}`);
      assert(place.shown.every((p) => Math.abs(p / count - target) < 0.1), `the paragraphs shown belong there (${target}): ${place.shown}`);
      assert(soon.shown[0] === place.shown[0], `the screen stayed put: ${soon.shown} then ${place.shown}`);
      // The marks of the blocks laid out by the move: find's highlights and the spelling underline.
      const marks = await waitFor(`the marks on screen at ${target}`, async () => {
        const m = await marksOnScreen(browser, word);
        return m.every((b) => b.match && b.misspelled) && m;
      }, 10000).catch(async (err) => {
        throw new Error(`${err.message}: ${JSON.stringify(await marksOnScreen(browser, word))}`);
      });
      console.log(`      marked: ${marks.map((m) => m.text).join(', ') || 'no match on screen'}`);
    }
    // Enter, Shift+Enter: each match on screen, highlighted; previous from the first goes round to the last.
    for (const [key, paragraph] of [['Return', 15], ['shift+Return', 5], ['shift+Return', 5995], ['Return', 5]]) {
      await x11('xdotool', ['key', '--window', main, key]);
      const active = await waitFor(`match in paragraph ${paragraph} on screen after ${key}`, async () => {
        const a = await activeMatch(browser);
        return a?.paragraph === paragraph && a.onScreen && a;
      }, 10000).catch(async (err) => {
        throw new Error(`${err.message}: ${JSON.stringify(await activeMatch(browser))}`);
      });
      await wait(1000);
      assert((await activeMatch(browser)).onScreen, `the match in paragraph ${paragraph} stays on screen`);
      console.log(`    ${key}: ${JSON.stringify(active)}`);
    }
    await x11('import', ['-window', 'root', join(artifactsDir, 'large-find-far-match.png')]);
  });
});
