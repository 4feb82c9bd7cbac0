// Keys as the user feels them: a real X key event (xdotool) sent to the focused window, timed from
// just before it is sent to the end of the first frame the page draws after handling it
// (keyProbe.mjs, the page's side). The same for the bare pages and the program.
import { spawn } from 'node:child_process';
import { loadavg } from 'node:os';

const wait = (ms) => new Promise((r) => setTimeout(r, ms));

/** Sends one key to the window that has the X focus; answers the wall-clock ms just before. */
export function sendKey(key) {
  const t = Date.now();
  const p = spawn('xdotool', ['key', key], { stdio: 'ignore' });
  p.on('error', () => {});
  return t;
}

/** Presses `key` in the focused window; resolves once it was sent. */
export function pressKey(key) {
  return new Promise((ok) => {
    const p = spawn('xdotool', ['key', key], { stdio: 'ignore' });
    p.on('close', () => ok());
    p.on('error', () => ok());
  });
}

/** Gives the X focus to window `id` (an X window id). */
export function focusWindow(id) {
  return new Promise((ok) => {
    const p = spawn('xdotool', ['windowfocus', '--sync', String(id)], { stdio: 'ignore' });
    p.on('close', () => ok());
    p.on('error', () => ok());
  });
}

/** The first visible X window of process `pid`, waiting for it to show (null after `timeoutMs`). */
export async function windowOfPid(pid, timeoutMs = 10000) {
  const until = Date.now() + timeoutMs;
  while (Date.now() < until) {
    const out = await new Promise((ok) => {
      let text = '';
      const p = spawn('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], { stdio: ['ignore', 'pipe', 'ignore'] });
      p.stdout.on('data', (d) => (text += d));
      p.on('close', () => ok(text));
      p.on('error', () => ok(''));
    });
    const id = out.trim().split('\n').filter(Boolean)[0];
    if (id) return id;
    await wait(200);
  }
  return null;
}

/**
 * Types `count` keys `key` into the focused window, one every `gapMs` (a steady typist does not
 * wait for the screen); `stampCount()` answers how many keys the page has drawn so far and
 * `readStamps()` their times. Answers the ms from each key sent to its frame, in order (keys the
 * page never drew within `settleMs` after the last one are left out).
 */
export async function typeRealKeys({ count, gapMs = 150, key = 'x', stampCount, readStamps, settleMs = 120000 }) {
  const before = await stampCount();
  const sent = [];
  for (let i = 0; i < count; i++) {
    const t0 = Date.now();
    sent.push(sendKey(key));
    const rest = gapMs - (Date.now() - t0);
    if (rest > 0) await wait(rest);
  }
  const until = Date.now() + settleMs;
  while ((await stampCount()) < before + count && Date.now() < until) await wait(100);
  const stamps = (await readStamps()).slice(before, before + count);
  return stamps.map((t, i) => t - sent[i]);
}

/**
 * Types `count` keys `key` as a writer who watches the screen: each key is sent only once the one
 * before it has shown in a drawn frame, and never sooner than `minGapMs` after the one before (a
 * writer's own pace where the page keeps up). `stampCount()` and `readStamps()` as for
 * typeRealKeys; `readPhases()` (optional) answers the page's [keydown, frame start] per stamp. A
 * key not drawn within `keyTimeoutMs` is left out and typing goes on. Answers the ms from each
 * key sent to its frame, in order, with `phases` beside them when asked: per key, the ms from
 * sending to the page's keydown, from there to the frame's start, and from there to drawn.
 */
export async function typePacedKeys({ count, key = 'x', minGapMs = 150, stampCount, readStamps, readPhases, keyTimeoutMs = 60000 }) {
  const before = await stampCount();
  const sent = [];
  let expected = before;
  for (let i = 0; i < count; i++) {
    const last = sent.length ? sent[sent.length - 1].at : -Infinity;
    const rest = minGapMs - (Date.now() - last);
    if (rest > 0) await wait(rest);
    const at = sendKey(key);
    const until = at + keyTimeoutMs;
    let shown = await stampCount();
    while (shown <= expected && Date.now() < until) {
      await wait(5);
      shown = await stampCount();
    }
    // A key the page never drew has no stamp; the next key's stamp must not be taken for it.
    if (shown > expected) sent.push({ at, index: expected - before });
    expected = shown;
  }
  const stamps = (await readStamps()).slice(before);
  const ms = sent.map(({ at, index }) => stamps[index] - at);
  if (readPhases) {
    const phases = (await readPhases()).slice(before);
    ms.phases = sent.map(({ at, index }) => {
      const [down, frame] = phases[index] ?? [NaN, NaN];
      return [down - at, frame - down, stamps[index] - frame];
    });
  }
  return ms;
}

/** Medians of per-key phases ([input, script and editing, drawing] ms each): null without any. */
export function phaseMedians(phases) {
  if (!phases?.length) return null;
  const med = (k) => pick(phases.map((p) => p[k]).sort((a, b) => a - b), 0.5);
  return { input: med(0), handled: med(1), drawn: med(2) };
}

const pick = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? NaN;

/** Median, p95 and max of `ms`. */
export function summarize(ms) {
  const sorted = [...ms].sort((a, b) => a - b);
  return { median: pick(sorted, 0.5), p95: pick(sorted, 0.95), max: sorted[sorted.length - 1] ?? NaN, keys: ms.length };
}

/** The machine's load average over the last minute, for the figures' context. */
export const load1 = () => loadavg()[0];

/**
 * Starts `count` CPU-heavy processes (busy loops) beside the benchmark; answers a stop. They run
 * at normal priority, as another program the user runs would.
 */
export function startCpuLoad(count) {
  const children = [];
  for (let i = 0; i < count; i++) {
    children.push(spawn(process.execPath, ['-e', 'let x = 0; for (;;) x = (x * 31 + 7) % 1000003;'], { stdio: 'ignore' }));
  }
  return () => {
    for (const c of children) c.kill();
  };
}
