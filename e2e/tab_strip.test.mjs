// The tab strip with more tabs than fit: the active tab and the new-tab button stay in sight as
// tabs are made with Ctrl+N and with a click on "+", so the writer sees which tab takes the keys.
import { assert, assertEqual, test } from './lib/harness.mjs';
import { focusMainWindow, withProgram, x11 } from './lib/program.mjs';
import { chipTitles, clickElement, wait, waitFor } from './lib/steps.mjs';

/** Whether the active chip and the new-tab button lie wholly inside the strip's visible width. */
const inSight = (browser) =>
  browser.execute(() => {
    const strip = document.querySelector('.tab-strip').getBoundingClientRect();
    const shows = (element) => {
      const r = element.getBoundingClientRect();
      return r.left >= strip.left - 0.5 && r.right <= strip.right + 0.5;
    };
    return { activeChip: shows(document.querySelector('.tab-chip--active')), newTab: shows(document.querySelector('.tab-strip-new')) };
  });

test('with 18 tabs and more the active tab and the new-tab button stay in sight', () =>
  withProgram(async ({ browser }) => {
    await waitFor('the editor page', () => browser.execute(() => !!document.querySelector('.ProseMirror')), 20000);
    await focusMainWindow();
    for (let i = 0; i < 17; i++) {
      await x11('xdotool', ['key', 'ctrl+n']);
      await wait(150);
    }
    await waitFor('18 tabs', async () => (await chipTitles(browser)).length === 18);
    assert(await browser.execute(() => document.querySelector('.tab-strip').scrollWidth > document.querySelector('.tab-strip').clientWidth), 'more tabs than the strip shows');
    await waitFor('the new tab and "+" in sight', async () => JSON.stringify(await inSight(browser)) === '{"activeChip":true,"newTab":true}').catch(async (err) => {
      throw new Error(`${err.message}: ${JSON.stringify(await inSight(browser))}`);
    });

    // "+" clicked where it shows: the 19th tab is active and in sight, "+" beside it.
    await clickElement(browser, 'the new-tab button', () => document.querySelector('.tab-strip-new'), { scroll: false });
    await waitFor('19 tabs', async () => (await chipTitles(browser)).length === 19);
    assertEqual(await browser.execute(() => [...document.querySelectorAll('.tab-chip')].pop().classList.contains('tab-chip--active')), true, 'the last tab active');
    await waitFor('the 19th tab and "+" in sight', async () => JSON.stringify(await inSight(browser)) === '{"activeChip":true,"newTab":true}');
  }));
