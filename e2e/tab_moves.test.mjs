// Moving tabs between windows with the pointer, as a user drags them: out of the strip into a new
// window, then back onto another window's strip, with the drag ghost following. Each move checks
// that the unsaved text and the unsaved state arrive and that the file saves from its new window.
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { assert, assertEqual, test } from './lib/harness.mjs';
import { ghosts, visibleWindows, watchGhostDuringDrag } from './lib/ghost.mjs';
import { artifactsDir, callHost, windowsTitled, withProgram, x11 } from './lib/program.mjs';
import { placeCaret, tempDir, wait, waitFor } from './lib/steps.mjs';

const chipTitles = (browser) =>
  browser.execute(() => [...document.querySelectorAll('.tab-chip-name')].map((e) => e.textContent));
const activeText = (browser) =>
  browser.execute(() => document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror')?.textContent ?? null);
const activeChip = (browser) =>
  browser.execute(() => {
    const chip = document.querySelector('.tab-chip--active');
    return chip ? { title: chip.querySelector('.tab-chip-name')?.textContent, dirty: !!chip.querySelector('.title-bar-dirty-dot') } : null;
  });

/** The screen point at the middle of the chip titled `title` in the driver's current window. */
async function chipCentre(browser, windowId, title) {
  const rect = await browser.execute((title) => {
    const chip = [...document.querySelectorAll('.tab-chip')].find((c) => c.querySelector('.tab-chip-name')?.textContent === title);
    if (!chip) return null;
    const r = chip.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, innerWidth: window.innerWidth, innerHeight: window.innerHeight };
  }, title);
  assert(rect, `a chip "${title}"`);
  const text = await x11('xdotool', ['getwindowgeometry', windowId]);
  const [, x, y] = /Position: (-?\d+),(-?\d+)/.exec(text);
  const [, width, height] = /Geometry: (\d+)x(\d+)/.exec(text);
  // The page lies below the window's menu bar.
  const left = +x + (+width - rect.innerWidth);
  const top = +y + (+height - rect.innerHeight);
  return { x: Math.round(left + rect.x), y: Math.round(top + rect.y) };
}

/** Presses on `from`, moves in steps to `to` (checking `during` on the way there) and releases. */
async function drag(from, to, during) {
  await x11('xdotool', ['mousemove', '--sync', String(from.x), String(from.y)]);
  await wait(100);
  await x11('xdotool', ['mousedown', '1']);
  const steps = 12;
  for (let i = 1; i <= steps; i++) {
    const x = Math.round(from.x + ((to.x - from.x) * i) / steps);
    const y = Math.round(from.y + ((to.y - from.y) * i) / steps);
    await x11('xdotool', ['mousemove', String(x), String(y)]);
    await wait(40);
  }
  if (during) await during();
  await x11('xdotool', ['mouseup', '1']);
}

async function windowIdOf(title, exclude = []) {
  return waitFor(`a window "${title}"`, async () => {
    const ids = await windowsTitled(title);
    return ids.find((id) => !exclude.includes(id)) ?? null;
  });
}

/**
 * Once the tabs `titles` show (a.md, reading "Alpha text", second): autosave off, so that typed
 * text stays unsaved; "main" made small at the screen's top left, with room beside it to drop a
 * tab where no window is; and `typed` typed at the end of a.md. Answers main's X id.
 */
async function smallMainWithUnsavedA(browser, titles, typed) {
  await waitFor('the files in tabs', async () => JSON.stringify(await chipTitles(browser)) === JSON.stringify(titles));
  const merged = await callHost(browser, 'merge_preferences', { patch: { autoSave: false } });
  assert(merged.ok, `merge_preferences: ${JSON.stringify(merged)}`);
  const main = await windowIdOf('LumenQuill');
  await x11('xdotool', ['windowsize', '--sync', main, '640', '480']);
  await x11('xdotool', ['windowmove', '--sync', main, '0', '0']);
  await wait(300);
  await browser.execute(() => document.querySelectorAll('.tab-chip')[1].click());
  await waitFor('a.md read in', async () => (await activeText(browser))?.includes('Alpha text'));
  await placeCaret(browser, 'last');
  await browser.keys([...typed]);
  await waitFor('a.md shown unsaved', async () => (await activeChip(browser))?.dirty);
  return main;
}

test('a dirty tab dragged out opens in a new window with its text, saves there, and dragged back closes that window', async () => {
  const dir = tempDir('moves');
  const a = join(dir, 'a.md');
  const b = join(dir, 'b.md');
  writeFileSync(a, 'Alpha text\n');
  writeFileSync(b, 'Beta text\n');
  try {
    await withProgram(
      async ({ browser }) => {
        const mainHandle = await browser.getWindowHandle();
        const main = await smallMainWithUnsavedA(browser, ['Untitled', 'a.md', 'b.md'], ' moved');

        // Out of the window, where no window is: a new window at the drop point.
        const from = await chipCentre(browser, main, 'a.md');
        let ghostDuring = [];
        await drag(from, { x: 900, y: 500 }, async () => {
          ghostDuring = await waitFor('the drag ghost', async () => {
            const g = await ghosts();
            return g.length ? g : null;
          });
        });
        assertEqual(ghostDuring.length, 1, 'one ghost while dragging');
        await waitFor('the ghost gone after the drop', async () => (await ghosts()).length === 0);
        await waitFor('a.md gone from main', async () => JSON.stringify(await chipTitles(browser)) === '["Untitled","b.md"]');

        const newHandle = await waitFor('the new window', async () => {
          const handles = await browser.getWindowHandles();
          for (const h of handles) {
            if (h === mainHandle) continue;
            await browser.switchToWindow(h);
            const titles = await chipTitles(browser).catch(() => []);
            if (titles.includes('a.md')) return h;
          }
          await browser.switchToWindow(mainHandle);
          return null;
        });
        assertEqual(JSON.stringify(await chipTitles(browser)), '["a.md"]', 'the moved tab in place of the welcome tab');
        // Dropped where a window of its size would pass the screen's right and bottom edges
        // (1280 x 800), it opens wholly on the screen.
        const openedId = await windowIdOf('LumenQuill', [main]);
        const opened = (await visibleWindows()).find((w) => w.id === openedId);
        assert(
          opened && opened.x >= 0 && opened.y >= 0 && opened.x + opened.width <= 1280 && opened.y + opened.height <= 800,
          `the new window on the screen: ${JSON.stringify(opened)}`,
        );
        assertEqual(await activeChip(browser), { title: 'a.md', dirty: true }, 'unsaved on arrival');
        await waitFor('the moved text', async () => (await activeText(browser))?.includes('Alpha text moved'));

        // Saved from its new window, to its own file, with its own ending.
        await placeCaret(browser, 'last');
        await browser.keys(['!']);
        await browser.keys(['Control', 's']);
        await waitFor('the save from the new window', () => readFileSync(a, 'utf8') === 'Alpha text moved!\n');
        await waitFor('a.md saved', async () => (await activeChip(browser))?.dirty === false);

        // Typed again, then onto the strip of "main": the tab moves and its emptied window goes.
        await browser.keys(['?']);
        await waitFor('a.md unsaved again', async () => (await activeChip(browser))?.dirty);
        const second = await windowIdOf('LumenQuill', [main]);
        const back = await chipCentre(browser, second, 'a.md');
        // A point over "main" that the new window does not cover.
        const other = (await visibleWindows()).find((w) => w.id === second);
        const inside = (p) => other && p.x >= other.x && p.x <= other.x + other.width && p.y >= other.y && p.y <= other.y + other.height;
        const target = [{ x: 120, y: 200 }, { x: 120, y: 400 }, { x: 20, y: 460 }, { x: 600, y: 200 }].find((p) => !inside(p));
        assert(target, 'a free spot over "main"');
        await drag(back, target);
        await browser.switchToWindow(mainHandle);
        await waitFor('a.md back in main', async () => JSON.stringify(await chipTitles(browser)) === '["Untitled","b.md","a.md"]');
        assertEqual(await activeChip(browser), { title: 'a.md', dirty: true }, 'active and unsaved in main');
        await waitFor('its text', async () => (await activeText(browser))?.includes('Alpha text moved!?'));
        await waitFor('the emptied window closed', async () => !(await browser.getWindowHandles()).includes(newHandle));
        assertEqual(readFileSync(a, 'utf8'), 'Alpha text moved!\n', 'nothing written by the move');
      },
      { args: [a, b] },
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the drag ghost shows the tab\'s name and unsaved dot from its first frame on screen', async () => {
  const dir = tempDir('ghost');
  const a = join(dir, 'a.md');
  writeFileSync(a, 'Alpha text\n');
  try {
    await withProgram(
      async ({ browser }) => {
        const main = await smallMainWithUnsavedA(browser, ['Untitled', 'a.md'], ' x');
        const own = (await visibleWindows()).find((w) => w.id === main);
        const from = await chipCentre(browser, main, 'a.md');
        const shotsDir = join(artifactsDir, 'drag-ghost');
        rmSync(shotsDir, { recursive: true, force: true });
        mkdirSync(shotsDir, { recursive: true });
        const seen = await watchGhostDuringDrag({ from, to: { x: 900, y: 500 }, own, shotsDir });
        console.log(`       drag ghost: shown ${seen.shownMs} ms and showing the name ${seen.paintedMs} ms after the pointer left the window; ${seen.emptyShots} of ${seen.shots} screenshots empty`);
        assert(seen.paintedMs !== null, `the ghost showed the name: ${JSON.stringify(seen)}`);
        assertEqual(seen.emptyShots, 0, 'screenshots of the ghost without the name');
        await waitFor('the ghost gone after the drag', async () => (await ghosts()).length === 0);
        assertEqual(JSON.stringify(await chipTitles(browser)), '["Untitled","a.md"]', 'the tab back in its place');
      },
      { args: [a] },
    );
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
