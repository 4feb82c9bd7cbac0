// The open dialogs and the image scheme of the real program.
import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { assert, assertEqual, test } from './lib/harness.mjs';
import { artifactsDir, callHost, cpuTicks, windowsTitled, withProgram, x11 } from './lib/program.mjs';
import { tempDir, wait, waitFor } from './lib/steps.mjs';


// Starts a command without waiting for it; its reply lands in window.__e2eCalls[key].
function startCall(browser, key, cmd, args = {}) {
  return browser.execute(
    (key, cmd, args) => {
      window.__e2eCalls ??= {};
      window.webkit.messageHandlers.lq
        .postMessage({ cmd, args: JSON.stringify(args) })
        .then((r) => (window.__e2eCalls[key] = JSON.stringify(r)), (e) => (window.__e2eCalls[key] = JSON.stringify({ thrown: String(e) })));
    },
    key,
    cmd,
    args,
  );
}

async function replyOf(browser, key) {
  let text;
  await browser.waitUntil(async () => (text = await browser.execute((k) => window.__e2eCalls?.[k], key)) != null, {
    timeout: 10000,
    timeoutMsg: `no reply for ${key}`,
  });
  return JSON.parse(text);
}

async function waitForWindows(browser, title, n) {
  let ids = [];
  await browser.waitUntil(async () => (ids = await windowsTitled(title)).length >= n, {
    timeout: 10000,
    timeoutMsg: `expected ${n} window(s) titled ${title}`,
  });
  return ids;
}

async function cancel(id) {
  await x11('xdotool', ['windowfocus', '--sync', id]);
  await x11('xdotool', ['key', '--window', id, 'Escape']);
}

test('an open dialog shows on request and cancelling it answers null', () =>
  withProgram(async ({ browser }) => {
    await startCall(browser, 'md', 'open_markdown_file_dialog');
    const [id] = await waitForWindows(browser, 'Open', 1);
    assertEqual(await browser.execute(() => window.__e2eCalls?.md ?? null), null, 'no reply while the dialog is open');
    await cancel(id);
    assertEqual(await replyOf(browser, 'md'), { ok: true, value: null }, 'reply after Escape');
    await browser.waitUntil(async () => (await windowsTitled('Open')).length === 0, { timeoutMsg: 'the dialog stays' });
  }));

test('a file chosen in the dialog comes back as its path', () =>
  withProgram(async ({ browser }) => {
    const dir = tempDir('e2e-dlg');
    try {
      const file = join(dir, 'Chosen Notes.md');
      writeFileSync(file, '# hi\n');
      await startCall(browser, 'md', 'open_markdown_file_dialog');
      const [id] = await waitForWindows(browser, 'Open', 1);
      await x11('xdotool', ['windowfocus', '--sync', id]);
      await x11('xdotool', ['key', '--window', id, 'ctrl+l']);
      await new Promise((r) => setTimeout(r, 300));
      await x11('xdotool', ['type', '--window', id, '--delay', '10', file]);
      await new Promise((r) => setTimeout(r, 300));
      await x11('import', ['-window', 'root', join(artifactsDir, 'open-dialog.png')]);
      await x11('xdotool', ['key', '--window', id, 'Return']);
      assertEqual(await replyOf(browser, 'md'), { ok: true, value: file }, 'reply after choosing');
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }));

test('two dialogs may be open at once, each with its own answer', () =>
  withProgram(async ({ browser }) => {
    await startCall(browser, 'folder', 'open_folder_dialog');
    await startCall(browser, 'image', 'open_image_file_dialog');
    const [folderId] = await waitForWindows(browser, 'Open Folder', 1);
    const [imageId] = await waitForWindows(browser, 'Open', 1);
    await cancel(imageId);
    assertEqual(await replyOf(browser, 'image'), { ok: true, value: null }, 'image dialog reply');
    assertEqual(await browser.execute(() => window.__e2eCalls?.folder ?? null), null, 'the folder dialog still waits');
    await cancel(folderId);
    assertEqual(await replyOf(browser, 'folder'), { ok: true, value: null }, 'folder dialog reply');
  }));

test('the image scheme serves an allowed file and nothing else', () =>
  withProgram(async ({ browser }) => {
    const dir = tempDir('e2e-img');
    try {
      const png = Buffer.from('89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d4944415478da63f8cfc0f01f0005000201a3c5a1ba0000000049454e44ae426082', 'hex');
      writeFileSync(join(dir, 'a b#1.png'), png);
      writeFileSync(join(dir, 'secret.png'), png);
      const allowed = await callHost(browser, 'allow_image_file', { path: join(dir, 'a b#1.png') });
      assert(allowed.ok, `allowed: ${JSON.stringify(allowed)}`);
      const fetched = await browser.executeAsync((allowedPath, otherPath, done) => {
        const url = (p) => 'lq-image://localhost' + p.split('/').map(encodeURIComponent).join('/');
        const get = (p) =>
          fetch(url(p)).then(
            async (r) => ({ status: r.status, type: r.headers.get('Content-Type'), size: (await r.arrayBuffer()).byteLength }),
            (e) => ({ error: String(e) }),
          );
        Promise.all([get(allowedPath), get(otherPath)]).then(async ([a, b]) => {
          const img = new Image();
          img.onload = () => done({ a, b, width: img.naturalWidth });
          img.onerror = () => done({ a, b, width: -1 });
          img.src = url(allowedPath);
        });
      }, allowed.value, join(dir, 'secret.png'));
      assertEqual(fetched.a, { status: 200, type: 'image/png', size: png.length }, 'the allowed file');
      assertEqual(fetched.b.status, 403, 'a file that was not allowed');
      assertEqual(fetched.width, 1, 'the image shows');
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  }));

test("a document naming the kernel's endless files as images opens, answers, and shows them as missing", () => {
  const dir = tempDir('e2e-img');
  const png = Buffer.from('89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d4944415478da63f8cfc0f01f0005000201a3c5a1ba0000000049454e44ae426082', 'hex');
  writeFileSync(join(dir, 'dot.png'), png);
  const file = join(dir, 'downloaded.md');
  writeFileSync(file, '![m](/proc/self/pagemap)\n\n![s](/sys/kernel/notes) ![z](/dev/zero)\n\n![dot](dot.png)\n\nThe text after.\n');
  return withProgram(async ({ browser, pid }) => {
    await waitFor('the document in its tab', async () => (await browser.execute(() => [...document.querySelectorAll('.tab-chip-name')].map((e) => e.textContent))).includes('downloaded.md'), 30000);
    const images = () =>
      browser.execute(() =>
        [...document.querySelectorAll('.document-tab:not(.document-tab--hidden) .lq-image')].map((v) => ({
          label: v.dataset.label,
          missing: v.dataset.missing === 'true',
          // A request still streaming leaves the picture incomplete.
          settled: v.querySelector('img').complete,
          width: v.querySelector('img').naturalWidth,
        })),
      );
    await waitFor('the ordinary image beside them showing', async () => (await images()).find((i) => i.label === 'dot')?.width === 1);
    const shown = await waitFor('every image settled', async () => {
      const all = await images();
      return all.length === 4 && all.every((i) => i.settled) && all;
    });
    for (const label of ['m', 's', 'z'])
      assertEqual(shown.find((i) => i.label === label)?.missing, true, `the image ${label} shows as missing`);
    // Nothing keeps streaming: the host is idle and the window answers.
    const before = cpuTicks(pid());
    await wait(2000);
    const used = cpuTicks(pid()) - before;
    assert(used < 100, `the host used ${used / 100} s of CPU in 2 s while idle`);
    const answer = await callHost(browser, 'os_locale');
    assert(answer.ok, `the host answers: ${JSON.stringify(answer)}`);
    assertEqual(await browser.execute(() => document.querySelector('.document-tab:not(.document-tab--hidden) .ProseMirror')?.textContent?.includes('The text after.')), true, 'the text shows');
  }, { args: [file] }).finally(() => rmSync(dir, { recursive: true, force: true }));
});
