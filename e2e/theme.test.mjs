// The pages' look in the real program: a first run shows the midnight palette, the built-in
// typefaces load from the program itself, and the status bar's button cycles the theme.
import { join } from 'node:path';
import { assert, assertEqual, test } from './lib/harness.mjs';
import { artifactsDir, startProgram, withProgram, withWindowManager, x11 } from './lib/program.mjs';
import { clickElement, wait, waitFor } from './lib/steps.mjs';

test('a first run shows the editor page in the midnight palette with the built-in typefaces', async () => {
  const p = await startProgram();
  try {
    const { browser } = p;
    await browser.waitUntil(async () => (await browser.execute(() => document.documentElement.dataset.theme)) === 'midnight', {
      timeout: 10000,
      timeoutMsg: 'the page never took the midnight theme',
    });
    const look = await browser.execute(() => {
      const style = getComputedStyle(document.documentElement);
      return { bg: style.getPropertyValue('--lq-bg').trim(), body: getComputedStyle(document.body).backgroundColor };
    });
    assertEqual(look.bg, '#0f1826', 'midnight background token');
    assertEqual(look.body, 'rgb(15, 24, 38)', 'page background painted from the token');

    const fonts = await browser.executeAsync((done) => {
      Promise.all([document.fonts.load('16px Inter'), document.fonts.load('16px "Source Serif 4"')]).then(
        (sets) => done(sets.map((s) => s.length)),
        (e) => done(String(e)),
      );
    });
    assert(Array.isArray(fonts) && fonts.every((n) => n > 0), `built-in faces loaded: ${JSON.stringify(fonts)}`);
  } catch (err) {
    err.message += `\n--- program stderr ---\n${p.stderr()}`;
    throw err;
  } finally {
    await p.close();
  }
});

test('every click on the status bar theme button cycles the theme, the pointer standing still under its tooltip', async () => {
  await withWindowManager(() => withProgram(async ({ browser }) => {
    const label = () => browser.execute(() => document.querySelector('.status-bar-theme')?.textContent ?? null);
    const button = () => document.querySelector('.status-bar-theme');
    await waitFor('the midnight theme', async () => (await label()) === 'Midnight');
    const ways = [
      ['the pointer put on the same spot again', () => clickElement(browser, 'the theme button', button)],
      ['clicked where the pointer stands', () => x11('xdotool', ['click', '1'])],
    ];
    // The first click puts the pointer on the button.
    await clickElement(browser, 'the theme button', button);
    await waitFor('the theme System after the first click', async () => (await label()) === 'System');
    for (const [way, click] of ways) {
      const seen = [];
      for (const next of ['Light', 'Dark', 'Midnight', 'System']) {
        // Long enough for the button's tooltip to show under the resting pointer.
        await wait(900);
        await click();
        await waitFor(`the theme ${next}, ${way} (seen ${seen.join(', ')})`, async () => (await label()) === next, 3000);
        seen.push(next);
      }
    }
    await browser.saveScreenshot(join(artifactsDir, 'theme-button-cycled.png'));
    assertEqual(await browser.execute(() => document.documentElement.dataset.theme ?? null), null, 'the page follows the system theme');
  }));
});
