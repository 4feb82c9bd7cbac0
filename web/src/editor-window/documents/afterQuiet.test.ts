import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { afterQuiet } from './afterQuiet';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('afterQuiet', () => {
  test.each([
    ['no edit: after the delay', [], 1200],
    ['an edit during the wait moves the end to a delay after it', [500], 1700],
    ['steady typing for ten seconds: once, a delay after the last key', Array.from({ length: 40 }, (_, i) => 250 * (i + 1)), 10000 + 1200],
  ])('%s', (_name, edits: number[], expected: number) => {
    const start = Date.now();
    let lastEdit = start - 5000;
    const fired: number[] = [];
    afterQuiet(1200, () => lastEdit, () => fired.push(Date.now() - start));
    for (const at of edits) {
      vi.advanceTimersByTime(at - (Date.now() - start));
      lastEdit = Date.now();
    }
    vi.advanceTimersByTime(20000);
    expect(fired).toEqual([expected]);
  });

  test('a check that runs late found the page busy: it waits once more', () => {
    const fired: number[] = [];
    const start = Date.now();
    afterQuiet(1200, () => start - 5000, () => fired.push(Date.now() - start));
    // The page is held for 2 s by one long task: the timer runs 800 ms late.
    vi.setSystemTime(start + 2000);
    vi.advanceTimersByTime(1200);
    expect(fired).toEqual([]);
    vi.advanceTimersByTime(1200);
    // It ran at 3.2 s instead of 1.2 s, then waited a full quiet time again.
    expect(fired).toEqual([2000 + 1200 + 1200]);
  });

  test('a cancel stops it', () => {
    const fn = vi.fn();
    const cancel = afterQuiet(100, () => 0, fn);
    cancel();
    vi.advanceTimersByTime(1000);
    expect(fn).not.toHaveBeenCalled();
  });
});
