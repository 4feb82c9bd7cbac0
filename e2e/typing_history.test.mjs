// A writer formatting as they type and taking it back with Ctrl+Z, with real keys and clicks:
// what is on disk after each save is exactly the text they had before each step, with no marker
// or letter left behind; a format switched on with nothing selected lasts until switched off,
// from the keys and from the menu alike.
import { test } from './lib/harness.mjs';
import { activeEditor, pressKey, saveAndExpect, typeKeys, withOpenDocument } from './lib/documents.mjs';
import { x11 } from './lib/program.mjs';
import { clickElement, placeCaret, wait, waitFor } from './lib/steps.mjs';

/** Longer than the pause after which typing starts a new undo step. */
const writersPause = 700;

/** The shown text of the active editor (syntax markers included). */
const shown = (browser) => browser.execute((sel) => document.querySelector(sel)?.textContent ?? null, activeEditor);

/** Waits until the editor shows `text`; fails with what it shows. */
async function waitForShown(browser, text) {
  await waitFor(`"${text}" in the editor`, async () => (await shown(browser)) === text).catch(async (err) => {
    throw new Error(`${err.message}\nin the editor: ${JSON.stringify(await shown(browser))}`);
  });
}

/** Ctrl+Z, then the save of what it leaves. */
async function undoAndExpect(file, expected) {
  await pressKey('ctrl+z');
  await saveAndExpect(file, expected);
}

test('a word made bold after typing elsewhere: two undos give back the text before each step', () =>
  withOpenDocument('undo-bold.md', 'y z tail text\n', 'y z tail text', async (browser, file) => {
    await placeCaret(browser, 'first');
    await pressKey('Home');
    for (let i = 0; i < 3; i++) await pressKey('Right');
    await typeKeys('QQ');
    await waitForShown(browser, 'y zQQ tail text');
    await wait(writersPause);
    await pressKey('Home');
    await pressKey('shift+Right');
    await pressKey('ctrl+b');
    await waitForShown(browser, '**y** zQQ tail text');
    await saveAndExpect(file, '**y** zQQ tail text\n');
    await undoAndExpect(file, 'y zQQ tail text\n');
    await undoAndExpect(file, 'y z tail text\n');
  }));

test('typing in two places, then a click into bold text: two undos take back the typing, nothing else', () =>
  withOpenDocument('undo-click.md', '**bold** tail text\n', 'bold tail text', async (browser, file) => {
    await placeCaret(browser, 'first');
    for (let i = 0; i < ' text'.length; i++) await pressKey('Left');
    await typeKeys('QQ');
    await waitForShown(browser, 'bold tailQQ text');
    await wait(writersPause);
    await pressKey('End');
    await typeKeys('RR');
    await waitForShown(browser, 'bold tailQQ textRR');
    await wait(writersPause);
    await clickElement(browser, 'the bold word', (sel) => document.querySelector(`${sel} strong`), { arg: activeEditor });
    await waitForShown(browser, '**bold** tailQQ textRR');
    await undoAndExpect(file, '**bold** tailQQ text\n');
    await undoAndExpect(file, '**bold** tail text\n');
  }));

test('a word made bold italic with "*" twice: each undo takes back one press', () =>
  withOpenDocument('undo-stars.md', 'a word b\n', 'a word b', async (browser, file) => {
    await placeCaret(browser, 'first');
    await pressKey('Left');
    await pressKey('Left');
    for (let i = 0; i < 4; i++) await pressKey('shift+Left');
    await pressKey('asterisk');
    await waitFor('italic', () => browser.execute((sel) => document.querySelector(`${sel} em`)?.textContent === 'word', activeEditor));
    await wait(writersPause);
    await pressKey('asterisk');
    await saveAndExpect(file, 'a ***word*** b\n');
    await undoAndExpect(file, 'a *word* b\n');
    await undoAndExpect(file, 'a word b\n');
  }));

test('Ctrl+B and Ctrl+E with nothing selected format everything typed until pressed again; undo walks the run back to the start', () =>
  withOpenDocument('toggles.md', 'one\n', 'one', async (browser, file) => {
    await placeCaret(browser, 'first');
    await typeKeys(' ');
    await pressKey('ctrl+b');
    await typeKeys('two');
    await pressKey('ctrl+b');
    await typeKeys(' three ');
    await pressKey('ctrl+e');
    await typeKeys('four');
    await pressKey('ctrl+e');
    await typeKeys(' five');
    await saveAndExpect(file, 'one **two** three `four` five\n');
    // The same again, a key at a time with a writer's pause before each: every key is an undo
    // step of its own, and undo walks back through them one by one.
    for (const key of [' ', 'ctrl+b', 's', 'i', 'x', 'ctrl+b', ' ', '7']) {
      await wait(writersPause);
      if (key.startsWith('ctrl+')) await pressKey(key);
      else await typeKeys(key);
    }
    const before = 'one **two** three `four` five';
    await saveAndExpect(file, `${before} **six** 7\n`);
    // A trailing space is not written.
    for (const expected of [`${before} **six**`, `${before} **six**`, `${before} **si**`, `${before} **s**`, before, before]) {
      await undoAndExpect(file, `${expected}\n`);
    }
    // Back to the opening text; a letter typed at the end then shows what the document holds.
    for (let i = 0; i < 20; i++) await pressKey('ctrl+z');
    await wait(300);
    await pressKey('ctrl+End');
    await typeKeys('!');
    await saveAndExpect(file, 'one!\n');
  }));

/** Opens Format › Bold from the menu bar with the keyboard, as a writer walking the menu does. */
async function menuBold() {
  await x11('xdotool', ['key', 'F10']);
  await wait(400);
  await pressKey('Right');
  await pressKey('Right');
  await wait(300);
  await pressKey('Down');
  await pressKey('Return');
  await wait(300);
}

test('Format › Bold from the menu with nothing selected: the text typed after it is bold until it is chosen again', () =>
  withOpenDocument('menu-bold.md', 'one\n', 'one', async (browser, file) => {
    await placeCaret(browser, 'first');
    await typeKeys(' ');
    await menuBold();
    await typeKeys('two');
    await menuBold();
    await typeKeys(' three');
    await saveAndExpect(file, 'one **two** three\n');
  }));
