// The window "main": how it opens, where its page comes from, the bridge.
import { mkdirSync, readdirSync, readFileSync, rmSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { assert, assertEqual, test } from './lib/harness.mjs';
import { artifactsDir, callHost, childProcesses, focusMainWindow, programVersion, requestWindowClose, windowsTitled, withProgram, withWindowManager, x11 } from './lib/program.mjs';
import { chipTitles, tempDir, wait, waitFor } from './lib/steps.mjs';

// The version the program under test was built with.
const version = programVersion;


test('window "main" opens with its title and size, its page from the built-in assets', () =>
  withProgram(async ({ browser }) => {
    await browser.waitUntil(async () => (await browser.execute(() => document.readyState)) === 'complete');
    assertEqual(await browser.getTitle(), 'LumenQuill', 'page title');
    assertEqual(await browser.getUrl(), 'lq://localhost/index.html', 'page address');
    const page = await browser.execute(() => ({
      root: !!document.getElementById('root'),
      lang: document.documentElement.lang,
      scripts: [...document.querySelectorAll('script[type=module]')].map((s) => s.getAttribute('src')),
      label: window.__LQ_WINDOW__?.label,
    }));
    assert(page.root, 'the page has its #root');
    assertEqual(page.lang, 'en', 'page language');
    assert(page.scripts.length > 0 && page.scripts.every((s) => s.startsWith('/assets/')), 'module script from /assets/');
    assertEqual(page.label, 'main', 'window label seen by the page');
    // The entry script ran: it drew into #root.
    await browser.waitUntil(async () => (await browser.execute(() => document.getElementById('root').childElementCount)) > 0, {
      timeout: 5000,
      timeoutMsg: 'the entry script never drew into #root',
    });

    const ids = (await x11('xdotool', ['search', '--name', '^LumenQuill$'])).trim().split('\n');
    const sizes = [];
    for (const id of ids) sizes.push(await x11('xdotool', ['getwindowgeometry', id]));
    assert(sizes.some((s) => s.includes('Geometry: 1100x760')), `a 1100x760 window titled LumenQuill:\n${sizes.join('\n')}`);

    const inner = await callHost(browser, 'plugin:window|inner_size');
    assertEqual(inner, { ok: true, value: { width: 1100, height: 760 } }, 'inner size through the bridge');
    await browser.saveScreenshot(join(artifactsDir, 'main-window.png'));
  }));

test('a call crosses the bridge and its reply shows in the page', () =>
  withProgram(async ({ browser }) => {
    const shown = await browser.executeAsync((done) => {
      window.webkit.messageHandlers.lq.postMessage({ cmd: 'plugin:app|version', args: '{}' }).then((reply) => {
        const out = document.createElement('output');
        out.id = 'e2e-version';
        out.textContent = reply.ok ? reply.value : `error: ${reply.error}`;
        document.body.append(out);
        done(true);
      });
    });
    assert(shown, 'reply arrived');
    assertEqual(await (await browser.$('#e2e-version')).getText(), version, 'version shown in the page');
    assertEqual(await callHost(browser, 'plugin:app|name'), { ok: true, value: 'LumenQuill' }, 'app name');
    assertEqual(
      await callHost(browser, 'no_such_command', {}),
      { ok: false, error: 'Command no_such_command not found' },
      'unknown command',
    );
    assertEqual(
      await callHost(browser, 'plugin:nope|nothing', {}),
      { ok: false, error: 'plugin:nope|nothing not allowed for window main' },
      'a framework operation no window is granted',
    );
  }));

test('a record reply reaches the page with its keys in the order the host wrote them', () =>
  withProgram(async ({ browser }) => {
    // The stored preferences' file form is the host's field order.
    const written = JSON.parse(readFileSync(join(import.meta.dirname, '..', 'tests', 'stores', 'default_preferences.json'), 'utf8'));
    const reply = await callHost(browser, 'load_preferences');
    assertEqual(reply.ok, true, `load_preferences: ${JSON.stringify(reply)}`);
    const record = reply.value.ok ?? reply.value;
    assertEqual(Object.keys(record), Object.keys(written), 'keys in field order');
  }));

test('malformed messages are rejected and the host keeps answering', () =>
  withProgram(async ({ browser, stderr }) => {
    const replies = JSON.parse(await browser.executeAsync((done) => {
      const post = (m) =>
        window.webkit.messageHandlers.lq.postMessage(m).then(
          (r) => r,
          (e) => ({ thrown: String(e) }),
        );
      Promise.all([
        post('just text'),
        post(42),
        post({ cmd: 7, args: '{}' }),
        post({ cmd: 'plugin:app|version', args: '{not json' }),
        post({ cmd: 'plugin:app|version', args: '[1]' }),
        post({ cmd: 'plugin:app|version' }),
      ]).then((r) => done(JSON.stringify(r)));
    }));
    for (const r of replies.slice(0, 5)) assertEqual(r.ok, false, `rejected: ${JSON.stringify(r)}`);
    assertEqual(replies[5], { ok: true, value: version }, 'a call without args');
    assert(stderr().includes('[lumenquill] malformed page message'), 'malformed message logged');
  }));

test('an unknown asset path answers the editor page; navigation away is refused', () =>
  withProgram(async ({ browser }) => {
    await browser.url('lq://localhost/no/such/page.js');
    await browser.waitUntil(async () => (await browser.execute(() => document.readyState)) === 'complete');
    assertEqual(await browser.getTitle(), 'LumenQuill', 'fallback page title');
    const entry = await browser.execute(() => document.querySelector('script[type=module]')?.getAttribute('src'));
    assert(entry && entry.startsWith('/assets/'), 'the editor page');
    const settings = await browser.execute(() =>
      fetch('/settings?section=About').then(async (r) => ({ status: r.status, type: r.headers.get('Content-Type'), text: await r.text() })),
    );
    assertEqual(settings.status, 200, 'status of /settings');
    const settingsPage = await browser.execute(() => fetch('/settings.html').then((r) => r.text()));
    assertEqual(settings.text, settingsPage, 'the settings page answers /settings?section=About');
    assert(settings.type.startsWith('text/html'), 'settings page type');

    // A link to the web must not unload the page.
    await browser.execute(() => {
      window.__e2eMarker = 1;
      location.href = 'https://example.com/';
    });
    await new Promise((r) => setTimeout(r, 500));
    assertEqual(await browser.execute(() => window.__e2eMarker ?? null), 1, 'page still loaded');
  }));

test('main opens where and as large as it was when a window manager closed it', async () => {
  const home = tempDir();
  const stateFile = join(home, '.config', 'app.lumenquill.editor', '.window-state.json');
  const mainWindowId = async () => (await windowsTitled('LumenQuill'))[0];
  try {
    await withProgram(
      async ({ browser }) => {
        await waitFor('the editor', () => browser.execute(() => !!document.querySelector('.ProseMirror')), 30000);
        const id = await mainWindowId();
        await x11('xdotool', ['windowsize', '--sync', id, '900', '600']);
        await x11('xdotool', ['windowmove', '--sync', id, '140', '90']);
        await wait(700);
        await requestWindowClose('LumenQuill');
        // The program ends with the window; the state it leaves is the last one seen on screen.
        await waitFor('the window to go', async () => !(await mainWindowId().catch(() => '')));
        await wait(1000);
      },
      { home },
    );
    const stored = JSON.parse(readFileSync(stateFile, 'utf8')).main;
    assertEqual([stored.x, stored.y, stored.width, stored.height], [140, 90, 900, 600], 'stored geometry');
    await withProgram(
      async ({ browser }) => {
        await waitFor('the editor', () => browser.execute(() => !!document.querySelector('.ProseMirror')), 30000);
        const geometry = await x11('xdotool', ['getwindowgeometry', await mainWindowId()]);
        assert(geometry.includes('Position: 140,90') && geometry.includes('Geometry: 900x600'), `restored geometry:\n${geometry}`);
      },
      { home },
    );
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
});

test('a page runs only its own scripts, and a frame put into it cannot call the host', () =>
  withProgram(async ({ browser, stderr }) => {
    await waitFor('the editor', () => browser.execute(() => !!document.querySelector('.ProseMirror')), 30000);
    const dir = tempDir('e2e-frames');
    try {
      const write = (name) => JSON.stringify({ path: join(dir, name), content: name, encoding: 'utf-8' });
      const outcome = JSON.parse(
        await browser.executeAsync((fromSrcdoc, fromData, done) => {
          const result = {};
          try {
            result.eval = String(eval('1'));
          } catch (e) {
            result.eval = e.name;
          }
          const inline = document.createElement('script');
          inline.textContent = 'window.__lqInline = 1;';
          document.body.append(inline);
          result.inline = window.__lqInline ?? null;
          // A same-origin frame has a bridge of its own; a script of the page posts through it.
          const same = document.createElement('iframe');
          same.srcdoc = '<p>inside</p>';
          document.body.append(same);
          // A frame of another origin would run its own script.
          const other = document.createElement('iframe');
          other.src = `data:text/html,<script>webkit.messageHandlers.lq.postMessage({cmd:'write_document',args:${JSON.stringify(fromData)}})</script>`;
          document.body.append(other);
          setTimeout(() => {
            const handler = same.contentWindow?.webkit?.messageHandlers?.lq;
            if (!handler) {
              result.frame = 'no bridge';
              done(JSON.stringify(result));
              return;
            }
            handler.postMessage({ cmd: 'write_document', args: fromSrcdoc }).then(
              (r) => ((result.frame = r), done(JSON.stringify(result))),
              (e) => ((result.frame = String(e)), done(JSON.stringify(result))),
            );
          }, 500);
        }, write('srcdoc.md'), write('data.md')),
      );
      assertEqual(outcome.eval, 'EvalError', 'eval is refused');
      assertEqual(outcome.inline, null, 'an inline script does not run');
      // The frame has a bridge of its own but not the window's key: what refuses it is the key.
      assert(outcome.frame !== 'no bridge', 'a frame inside the page gets a bridge handler, so the key check is what is tried here');
      assertEqual(outcome.frame.ok, false, `the frame's call is refused: ${JSON.stringify(outcome.frame)}`);
      assert(/not from the window's own page/.test(JSON.stringify(outcome.frame)), `refused for not being the page: ${JSON.stringify(outcome.frame)}`);
      await wait(1000);
      assertEqual(readdirSync(dir), [], 'nothing written through a frame');
      // The page itself still calls the host.
      const own = await callHost(browser, 'write_document', JSON.parse(write('own.md')));
      assert(own.ok, `the page's own call: ${JSON.stringify(own)}`);
      assertEqual(readdirSync(dir), ['own.md'], 'written by the page');
      assert(stderr().includes('refused a page message to window main: not from the window\'s own page'), 'the refusal is logged');
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }));

test('a page whose process dies again and again comes back later each time, then asks before restoring its documents', async () => {
  const dir = tempDir('e2e-stops');
  const home = tempDir('e2e-stops-home');
  const file = join(dir, 'open.md');
  writeFileSync(file, '# Open\n\nThe document that was open.\n');
  const data = join(home, '.config', 'app.lumenquill.editor');
  mkdirSync(data, { recursive: true });
  const sessionFile = join(data, 'session.json');
  writeFileSync(sessionFile, JSON.stringify({ openPaths: [file], activePath: file }));
  const savedPaths = () => JSON.parse(readFileSync(sessionFile, 'utf8')).openPaths;
  // Whether the document was read since: reading it moves its access time past the old one set here.
  const markUnread = () => utimesSync(file, new Date('2001-01-01'), statSync(file).mtime);
  const wasRead = () => statSync(file).atimeMs > new Date('2001-01-02').getTime();
  let program = null;
  try {
    await withProgram(
      async ({ browser, pid, stderr }) => {
        program = pid();
        await waitFor('the restored document', async () => (await chipTitles(browser))?.includes('open.md'), 20000);
        // The driver loses the page with its process: from here on the window is seen as a writer
        // sees it, through X, the log and the files.
        const gaps = [];
        for (let stop = 1; stop <= 3; stop++) {
          await wait(1500); // the page settles (and reads the document again)
          if (stop === 3) markUnread();
          const killed = childProcesses(program, 'WebKitWebProces');
          assert(killed.length > 0, 'the page has a process of its own');
          for (const p of killed) process.kill(p, 'SIGKILL');
          const at = Date.now();
          await waitFor(`a new page process after stop ${stop}`, () => childProcesses(program, 'WebKitWebProces').some((p) => !killed.includes(p)), 30000);
          gaps.push(Date.now() - at);
        }
        // Each stop in a row is answered later than the one before: 0.5 s, 1 s, 2 s.
        for (const [i, least] of [500, 1000, 2000].entries())
          assert(gaps[i] >= least - 50, `stop ${i + 1} brought the page back after ${gaps[i]} ms (at least ${least} ms): ${gaps}`);
        for (const ms of [500, 1000, 2000]) assert(stderr().includes(`loading it again in ${ms} ms`), `the log names the ${ms} ms wait`);
        assert(stderr().includes('(it stopped 3 times in a row)'), 'the log says the page stopped three times in a row');

        // The third time the page says so and restores nothing until the writer answers.
        await wait(3000);
        await x11('import', ['-window', 'root', join(artifactsDir, 'page-stopped.png')]);
        assert(!wasRead(), 'the document is not read again before the answer');
        assertEqual(savedPaths(), [file], 'the stored session is kept until the answer');
        // Enter on the button that has the focus goes on without the documents.
        const main = await focusMainWindow();
        await x11('xdotool', ['key', '--window', main, 'Return']);
        await waitFor('the session saved without the document', () => savedPaths().length === 0);
        await wait(1500);
        assert(!wasRead(), 'the document stays closed');
        assertEqual(childProcesses(program, 'WebKitWebProces').length, 1, 'one page process, no more restarts');
        await x11('import', ['-window', 'root', join(artifactsDir, 'page-stopped-answered.png')]);
      },
      { home },
    );
  } finally {
    // The driver lost the page: the program is ended here.
    if (program) {
      try {
        process.kill(program, 'SIGTERM');
      } catch {
        // gone already
      }
    }
    rmSync(dir, { recursive: true, force: true });
    rmSync(home, { recursive: true, force: true });
  }
});

/** The rectangle of window `id` with the frame the window manager drew around it. */
async function framedRect(id) {
  const info = await x11('xwininfo', ['-id', id]);
  const num = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)[1]);
  const extents = await x11('xprop', ['-id', id, '_NET_FRAME_EXTENTS']).catch(() => '');
  const [left, right, top, bottom] = (/= (\d+), (\d+), (\d+), (\d+)/.exec(extents) ?? [0, 0, 0, 0, 0]).slice(1).map(Number);
  return {
    x: num('Absolute upper-left X') - left,
    y: num('Absolute upper-left Y') - top,
    width: num('Width') + left + right,
    height: num('Height') + top + bottom,
  };
}

test('a window made from a tab dropped near the screen\'s edges opens wholly on it under a window manager', () =>
  withWindowManager(() =>
    withProgram(async ({ browser }) => {
      await waitFor('the editor', () => browser.execute(() => !!document.querySelector('.ProseMirror')), 30000);
      const [main] = await windowsTitled('LumenQuill');
      const seed = { path: null, content: 'Moved\n', savedContent: 'Moved\n', modifiedMs: null, size: null, eol: '\n', finalNewline: true, encoding: 'utf-8', title: 'Untitled' };
      // The screen is 1280 x 800; a new window is 1100 x 760 and its frame.
      const drops = [[1180, 750], [1250, 790], [1100, 600], [900, 500], [1180, 750], [1250, 790]];
      const placed = [];
      for (const [x, y] of drops) {
        const opened = await callHost(browser, 'open_editor_window', { seed, x, y });
        assert(opened.ok, `open_editor_window: ${JSON.stringify(opened)}`);
        const id = await waitFor('the new window', async () => (await windowsTitled('LumenQuill')).find((w) => w !== main) ?? null);
        await wait(1000); // whatever the window manager does next, it has done
        const rect = await framedRect(id);
        placed.push({ drop: [x, y], ...rect });
        await x11('python3', [join(import.meta.dirname, 'lib', 'wm_delete.py'), id]);
        await waitFor('the new window closed', async () => !(await windowsTitled('LumenQuill')).includes(id));
      }
      const off = placed.filter((r) => r.x < 0 || r.y < 0 || r.x + r.width > 1280 || r.y + r.height > 800);
      assertEqual(off, [], 'windows not wholly on the screen');
    }),
  ));
