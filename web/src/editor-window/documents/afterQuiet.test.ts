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

  test('a cancel stops it', () => {
    const fn = vi.fn();
    const cancel = afterQuiet(100, () => 0, fn);
    cancel();
    vi.advanceTimersByTime(1000);
    expect(fn).not.toHaveBeenCalled();
  });
});
