// Starting the real program under WebKitWebDriver and talking to its page.
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { remote } from 'webdriverio';

const root = resolve(import.meta.dirname, '..', '..');
export const programPath = resolve(root, process.env.LQ_BIN ?? 'build/lumenquill');
export const artifactsDir = resolve(root, 'e2e', 'artifacts');
/** The version the program under test was built with (the build writes it beside the program). */
export const programVersion = /#define LQ_VERSION "([^"]+)"/.exec(
  readFileSync(join(dirname(programPath), 'generated', 'lq_version.h'), 'utf8'),
)[1];

function freePort() {
  return new Promise((ok, fail) => {
    const srv = net.createServer();
    srv.unref();
    srv.on('error', fail);
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => ok(port));
    });
  });
}

async function waitForPort(port, ms) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const ok = await new Promise((r) => {
      const s = net.connect(port, '127.0.0.1', () => (s.end(), r(true)));
      s.on('error', () => r(false));
    });
    if (ok) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`WebKitWebDriver did not listen on port ${port}`);
}

/**
 * Starts the program with `args` in a fresh HOME and XDG_CONFIG_HOME and
 * returns { browser, home, configDir, stderr(), close() }. `binary` runs
 * another build of the program, or another browser (`browserName` null: any
 * name); `env` adds to its environment.
 */
export async function startProgram({ args = [], home, remoteOptions = {}, binary = programPath, browserName = 'LumenQuill', env = {} } = {}) {
  const ownHome = !home;
  home ??= mkdtempSync(join(tmpdir(), 'lq-e2e-'));
  const configDir = join(home, '.config');
  const port = await freePort();
  let stderr = '';
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
    env: { ...process.env, ...env, HOME: home, XDG_CONFIG_HOME: configDir, GSETTINGS_BACKEND: 'memory' },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  driver.stderr.on('data', (d) => (stderr += d));
  await waitForPort(port, 10000);
  let browser;
  try {
    browser = await remote({
      hostname: '127.0.0.1',
      port,
      path: '/',
      logLevel: 'error',
      connectionRetryCount: 0,
      ...remoteOptions,
      capabilities: {
        ...(browserName ? { browserName } : {}),
        'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] },
        'wdio:enforceWebDriverClassic': true,
      },
    });
  } catch (err) {
    driver.kill();
    throw new Error(`${err.message}\n${stderr}`);
  }
  return {
    browser,
    home,
    configDir,
    stderr: () => stderr,
    /** The program's process id (the driver started it). */
    pid: () => childProcesses(driver.pid, 'lumenquill')[0] ?? null,
    async close() {
      try {
        await browser.deleteSession();
      } catch {
        // The program may have ended already.
      }
      driver.kill();
      if (ownHome) rmSync(home, { recursive: true, force: true });
    },
  };
}

/** Name (as the kernel shortens it) and parent of process `pid`, or null when it is gone. */
function processStat(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const close = stat.lastIndexOf(')');
    const rest = stat.slice(close + 2).split(' ');
    return { name: stat.slice(stat.indexOf('(') + 1, close), ppid: Number(rest[1]), ticks: Number(rest[11]) + Number(rest[12]) };
  } catch {
    return null;
  }
}

/** The ids of the live child processes of `parent` whose name starts with `name`. */
export function childProcesses(parent, name) {
  return readdirSync('/proc')
    .filter((d) => /^\d+$/.test(d))
    .map(Number)
    .filter((pid) => {
      const s = processStat(pid);
      return s && s.ppid === parent && s.name.startsWith(name);
    });
}

/** CPU time process `pid` has used so far, in clock ticks (user and system). */
export function cpuTicks(pid) {
  return processStat(pid)?.ticks ?? 0;
}

/**
 * Runs `fn` with a started program and closes it afterwards; a failure carries the program's
 * standard error. `options` go to `startProgram`.
 */
export async function withProgram(fn, options = {}) {
  const p = await startProgram(options);
  try {
    await fn(p);
  } catch (err) {
    err.message += `\n--- program stderr ---\n${p.stderr()}`;
    throw err;
  } finally {
    await p.close();
  }
}

/**
 * Runs in the page (pass it to executeAsync): calls the host like the page-side bridge does and
 * answers, as JSON text, {ok, value|error} or {thrown}, with `ms` from the call to the value. A
 * large list or record comes as its JSON text and long texts apart, fetched from the one-time
 * addresses the reply names (web/src/framework/replyTexts.ts). With `lengthOf`, the value is
 * left out and `len` is the length of value[lengthOf].
 */
export function callHostInPage(cmd, args, lengthOf, done) {
  const t0 = performance.now();
  const finish = (r) => done(JSON.stringify({ ...r, ms: performance.now() - t0 }));
  const readPart = (address) =>
    new Promise((ok, fail) => {
      const request = new XMLHttpRequest();
      request.open('GET', address);
      request.onload = () => (request.status === 200 ? ok(request.responseText) : fail(new Error(`the host answered ${request.status}`)));
      request.onerror = () => fail(new Error('the request failed'));
      request.send();
    });
  window.webkit.messageHandlers.lq.postMessage({ cmd, args: JSON.stringify(args) }).then(async (r) => {
    if (!r.ok) return finish(r);
    let value = 'json' in r ? JSON.parse(r.json) : r.value;
    try {
      for (const { at, parts } of r.texts ?? []) {
        const text = (await Promise.all(parts.map(readPart))).join('');
        if (at.length === 0) value = text;
        else at.slice(0, -1).reduce((holder, key) => holder[key], value)[at[at.length - 1]] = text;
      }
    } catch (e) {
      return finish({ thrown: String(e) });
    }
    finish(lengthOf ? { ok: true, len: value[lengthOf].length } : { ok: true, value });
  }, (e) => finish({ thrown: String(e) }));
}

/** Calls the host from the page like the page-side bridge does; resolves with {ok, value|error}. */
export async function callHost(browser, cmd, args = {}) {
  // The reply travels back as JSON text: the driver reads some result shapes
  // (an object with "error") as its own failures.
  const { ms: _ms, ...reply } = JSON.parse(await browser.executeAsync(callHostInPage, cmd, args, null));
  return reply;
}

/**
 * Runs `fn` with a window manager (openbox) on the X display, as on a desktop: it frames the
 * windows and stacks them with the pop-ups (tooltips, menus) among them.
 */
export async function withWindowManager(fn) {
  const wm = spawn('openbox', ['--sm-disable'], { stdio: 'ignore' });
  const failed = new Promise((_, fail) => wm.on('error', fail));
  try {
    await Promise.race([new Promise((r) => setTimeout(r, 800)), failed]);
    return await fn();
  } finally {
    wm.kill();
  }
}

/** Runs `cmd` in the shell of the same X display (xdotool and friends). */
export function x11(cmd, args) {
  return new Promise((ok, fail) => {
    const p = spawn(cmd, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    p.stdout.on('data', (d) => (out += d));
    p.stderr.on('data', (d) => (err += d));
    p.on('close', (code) => (code === 0 ? ok(out) : fail(new Error(`${cmd} ${args.join(' ')}: ${err}`))));
  });
}

/**
 * The X ids of the visible windows titled exactly `title`, in xdotool's order. GTK gives its
 * tooltips and menus the program's name as their title: they are left out.
 */
export async function windowsTitled(title) {
  let ids = [];
  try {
    ids = (await x11('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`])).trim().split('\n').filter(Boolean);
  } catch {
    return []; // none
  }
  const kept = [];
  for (const id of ids) {
    const type = await x11('xprop', ['-id', id, '_NET_WM_WINDOW_TYPE']).catch(() => null);
    if (type !== null && !/TOOLTIP|MENU|COMBO|NOTIFICATION/.test(type)) kept.push(id);
  }
  return kept;
}

/** Asks the window titled `title` to close as its close button does (the window manager's delete request). */
export async function requestWindowClose(title) {
  const [id] = await windowsTitled(title);
  if (!id) throw new Error(`no window titled "${title}"`);
  await x11('python3', [join(import.meta.dirname, 'wm_delete.py'), id]);
}

/** Gives the X focus to the editor window "main" (titled LumenQuill) and returns its X id. */
export async function focusMainWindow() {
  const [id] = await windowsTitled('LumenQuill');
  await x11('xdotool', ['windowfocus', '--sync', id]);
  return id;
}
