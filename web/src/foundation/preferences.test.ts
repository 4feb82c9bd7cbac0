import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setTransport } from '../framework/bridge';
import { clamp, usePreferences, zoomStep } from './preferences';
import { hostDefaultPreferences, installFakeHost, type FakeHost } from './testing';
import type { Preferences } from './types';

const defaults = hostDefaultPreferences;

interface Deferred<T> {
  promise: Promise<T>;
  resolve: (v: T) => void;
  reject: (e: unknown) => void;
}
function deferred<T>(): Deferred<T> {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

let host: FakeHost;
const merges = () => host.calls.filter((c) => c.cmd === 'merge_preferences').map((c) => c.args.patch);
const flush = () => act(async () => {});
const advance = (ms: number) => act(async () => {
  vi.advanceTimersByTime(ms);
});

beforeEach(() => {
  vi.useFakeTimers();
  host = installFakeHost();
});
afterEach(() => {
  vi.useRealTimers();
  setTransport(null);
});

describe('usePreferences', () => {
  it('shows the loaded record and subscribes to broadcasts', async () => {
    host.on('load_preferences', () => defaults);
    const { result } = renderHook(() => usePreferences());
    expect(result.current).toMatchObject({ preferences: null, loaded: false });
    await flush();
    expect(result.current.preferences).toEqual(defaults);
    expect(result.current.loaded).toBe(true);
    expect(host.listenerCount('preferences-changed')).toBe(1);
  });

  it('keeps the page usable when loading fails, and takes the first broadcast', async () => {
    host.on('load_preferences', () => {
      throw { kind: 'Unknown' };
    });
    const { result } = renderHook(() => usePreferences());
    await flush();
    expect(result.current).toMatchObject({ preferences: null, loaded: true });
    act(() => host.emit('preferences-changed', { ...defaults, theme: 'light' }));
    expect(result.current.preferences?.theme).toBe('light');
  });

  it('holds a change made before the first record, shows it on arrival and merges 500 ms later', async () => {
    const load = deferred<Preferences>();
    host.on('load_preferences', () => load.promise);
    const { result } = renderHook(() => usePreferences());
    act(() => result.current.updatePreferences({ zoom: 1.5 }));
    expect(result.current.preferences).toBeNull();
    await advance(1000);
    expect(merges()).toEqual([]);
    await act(async () => load.resolve(defaults));
    expect(result.current.preferences?.zoom).toBe(1.5);
    await advance(499);
    expect(merges()).toEqual([]);
    await advance(1);
    expect(merges()).toEqual([{ zoom: 1.5 }]);
  });

  it('sends one merge 500 ms after the last of many quick changes, with the last value', async () => {
    host.on('load_preferences', () => defaults);
    const { result } = renderHook(() => usePreferences());
    await flush();
    for (let i = 1; i <= 20; i++) {
      act(() => result.current.updatePreferences({ fontSizePx: 10 + i }));
      expect(result.current.preferences?.fontSizePx).toBe(10 + i);
      await advance(400);
    }
    expect(merges()).toEqual([]);
    await advance(100);
    expect(merges()).toEqual([{ fontSizePx: 30 }]);
    await advance(5000);
    expect(merges()).toHaveLength(1);
  });

  it('gives every change a new record object and keeps updatePreferences stable', async () => {
    host.on('load_preferences', () => defaults);
    const { result } = renderHook(() => usePreferences());
    await flush();
    const before = result.current.preferences;
    const update = result.current.updatePreferences;
    act(() => update({ zoom: 1 }));
    expect(result.current.preferences).not.toBe(before);
    expect(result.current.preferences).toEqual(before);
    expect(before?.zoom).toBe(1);
    expect(result.current.updatePreferences).toBe(update);
  });

  it('keeps a field changed again while its merge travels, and drops the acknowledged ones', async () => {
    host.on('load_preferences', () => defaults);
    const reply = deferred<null>();
    host.on('merge_preferences', () => reply.promise);
    const { result } = renderHook(() => usePreferences());
    await flush();
    act(() => result.current.updatePreferences({ zoom: 1.2, focusMode: true }));
    await advance(500);
    expect(merges()).toEqual([{ zoom: 1.2, focusMode: true }]);
    act(() => result.current.updatePreferences({ zoom: 1.4 }));
    await act(async () => reply.resolve(null));
    host.on('merge_preferences', () => null);
    await advance(500);
    expect(merges()).toEqual([{ zoom: 1.2, focusMode: true }, { zoom: 1.4 }]);
  });

  it('lays its pending change over a broadcast from another window', async () => {
    host.on('load_preferences', () => defaults);
    const { result } = renderHook(() => usePreferences());
    await flush();
    act(() => result.current.updatePreferences({ theme: 'light' }));
    act(() => host.emit('preferences-changed', { ...defaults, theme: 'dark', zoom: 2 }));
    expect(result.current.preferences).toMatchObject({ theme: 'light', zoom: 2 });
  });

  it('postpones a merge when a broadcast arrives', async () => {
    host.on('load_preferences', () => defaults);
    const { result } = renderHook(() => usePreferences());
    await flush();
    act(() => result.current.updatePreferences({ focusMode: true }));
    await advance(300);
    act(() => host.emit('preferences-changed', defaults));
    await advance(300);
    expect(merges()).toEqual([]);
    await advance(200);
    expect(merges()).toEqual([{ focusMode: true }]);
  });

  it('ends in the same state whether the broadcast or the reply comes first', async () => {
    for (const order of ['event-first', 'reply-first']) {
      host = installFakeHost();
      host.on('load_preferences', () => defaults);
      const reply = deferred<null>();
      host.on('merge_preferences', () => reply.promise);
      const { result, unmount } = renderHook(() => usePreferences());
      await flush();
      act(() => result.current.updatePreferences({ zoom: 1.5 }));
      await advance(500);
      const stored = { ...defaults, zoom: 1.5 };
      if (order === 'event-first') {
        act(() => host.emit('preferences-changed', stored));
        await act(async () => reply.resolve(null));
      } else {
        await act(async () => reply.resolve(null));
        act(() => host.emit('preferences-changed', stored));
      }
      act(() => host.emit('preferences-changed', defaults));
      expect(result.current.preferences?.zoom, order).toBe(1);
      await advance(1000);
      expect(merges(), order).toEqual([{ zoom: 1.5 }]);
      unmount();
    }
  });

  it('keeps a refused patch shown and pending, and sends it with the next change', async () => {
    host.on('load_preferences', () => defaults);
    host.on('merge_preferences', () => {
      throw { kind: 'Unknown' };
    });
    const { result } = renderHook(() => usePreferences());
    await flush();
    act(() => result.current.updatePreferences({ zoom: 1.3 }));
    await advance(500);
    expect(result.current.preferences?.zoom).toBe(1.3);
    await advance(5000);
    expect(merges()).toEqual([{ zoom: 1.3 }]);
    host.on('merge_preferences', () => null);
    act(() => result.current.updatePreferences({ sourceMode: true }));
    await advance(500);
    expect(merges()).toEqual([{ zoom: 1.3 }, { zoom: 1.3, sourceMode: true }]);
  });

  it('drops an unsent change, a late load reply and the subscription at unmount', async () => {
    host.on('load_preferences', () => defaults);
    const { result, unmount } = renderHook(() => usePreferences());
    await flush();
    act(() => result.current.updatePreferences({ zoom: 1.1 }));
    await advance(200);
    unmount();
    await advance(1000);
    expect(merges()).toEqual([]);
    expect(host.listenerCount('preferences-changed')).toBe(0);

    const load = deferred<Preferences>();
    host.on('load_preferences', () => load.promise);
    const second = renderHook(() => usePreferences());
    second.unmount();
    await act(async () => load.resolve(defaults));
    expect(second.result.current).toMatchObject({ preferences: null, loaded: false });
  });
});

describe('flushPreferences', () => {
  it('sends the pending change at once, settles after the reply and leaves no timer behind', async () => {
    host.on('load_preferences', () => defaults);
    const reply = deferred<null>();
    host.on('merge_preferences', () => reply.promise);
    const { result } = renderHook(() => usePreferences());
    await flush();
    act(() => result.current.updatePreferences({ theme: 'light' }));
    let settled = false;
    act(() => void result.current.flushPreferences().then(() => (settled = true)));
    expect(merges()).toEqual([{ theme: 'light' }]);
    await flush();
    expect(settled).toBe(false);
    await act(async () => reply.resolve(null));
    expect(settled).toBe(true);
    await advance(1000);
    expect(merges()).toHaveLength(1);
  });

  it.each([
    ['nothing is pending', false, 0],
    ['the host refuses the patch', true, 1],
  ])('settles without rejecting when %s', async (_what, change, sent) => {
    host.on('load_preferences', () => defaults);
    host.on('merge_preferences', () => {
      throw { kind: 'Unknown' };
    });
    const { result } = renderHook(() => usePreferences());
    await flush();
    if (change) act(() => result.current.updatePreferences({ zoom: 1.2 }));
    await act(() => result.current.flushPreferences());
    expect(merges()).toHaveLength(sent);
  });
});

describe('zoomStep and clamp', () => {
  it.each([
    [1, 0.1, 1.1],
    [1.95, 0.1, 2],
    [0.5, -0.1, 0.5],
    [1.1, 0.1, 1.2000000000000002],
  ])('zoomStep(%d, %d) = %d', (zoom, delta, expected) => {
    expect(zoomStep(zoom, delta)).toBe(expected);
  });

  it.each([
    [5, 0, 3, 3],
    [-1, 0, 3, 0],
    [2, 0, 3, 2],
    [1, 5, 2, 2],
  ])('clamp(%d, %d, %d) = %d', (value, min, max, expected) => {
    expect(clamp(value, min, max)).toBe(expected);
  });
});
