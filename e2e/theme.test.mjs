// The pages' look in the real program: a first run shows the midnight palette,
// and the built-in typefaces load from the program itself.
import { assert, assertEqual, test } from './lib/harness.mjs';
import { startProgram } from './lib/program.mjs';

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
