import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderHook } from '@testing-library/react';
import { setTransport } from '../../framework/bridge';
import { defaultPreferences } from '../../foundation/defaultPreferences';
import { installFakeHost, type FakeHost } from '../../foundation/testing';
import { pingEndpoint, resetInstallPingForTests, sendInstallPing, type PingEnvironment } from './installPing';
import { useInstallPing } from './useInstallPing';

const info = { id: '6f1c2a9e-1b2c-4d3e-8f40-123456789abc', version: '0.9.8', platform: 'linux', osVersion: 'Debian GNU/Linux 12 (bookworm)' };

let host: FakeHost;
let requests: { url: string; init: RequestInit }[];

// A program run's windows: one shared storage, one run identifier, each with its own page memory.
function environment(storage: Map<string, string>, runId: string | null = 'run-1'): PingEnvironment {
  return {
    runId,
    storage: { getItem: (k) => storage.get(k) ?? null, setItem: (k, v) => void storage.set(k, v) },
    locks: { request: (_name, callback) => callback() },
    fetch: async (url, init) => {
      requests.push({ url: String(url), init: init ?? {} });
      return new Response(null, { status: 204 });
    },
  };
}

beforeEach(() => {
  host = installFakeHost();
  host.on('install_ping_info', () => ({ ...info, extra: 'never sent' }));
  requests = [];
  resetInstallPingForTests();
});
afterEach(() => setTransport(null));

describe('the install ping', () => {
  it('posts exactly the four fields as JSON to /api/ping', async () => {
    await sendInstallPing(environment(new Map()));
    expect(requests).toHaveLength(1);
    expect(requests[0].url).toBe(pingEndpoint);
    expect(pingEndpoint.endsWith('/api/ping')).toBe(true);
    expect(requests[0].init.method).toBe('POST');
    expect(requests[0].init.headers).toEqual({ 'Content-Type': 'application/json' });
    expect(requests[0].init.body).toBe(
      '{"id":"6f1c2a9e-1b2c-4d3e-8f40-123456789abc","version":"0.9.8","platform":"linux","osVersion":"Debian GNU/Linux 12 (bookworm)"}',
    );
    expect(requests[0].init.signal).toBeInstanceOf(AbortSignal);
  });

  it('is sent once per program run, whichever window asks first', async () => {
    const storage = new Map<string, string>();
    await sendInstallPing(environment(storage));
    resetInstallPingForTests(); // a second window: its own page memory, the run's storage
    await sendInstallPing(environment(storage));
    expect(requests).toHaveLength(1);
    resetInstallPingForTests(); // the next run of the program sends again
    await sendInstallPing(environment(storage, 'run-2'));
    expect(requests).toHaveLength(2);
    await sendInstallPing(environment(new Map(), null)); // no run identifier: the page's memory still holds
    expect(requests).toHaveLength(2);
  });

  it('drops every failure without a trace', async () => {
    const warn = vi.spyOn(console, 'warn');
    const error = vi.spyOn(console, 'error');
    host.on('install_ping_info', () => {
      throw { kind: 'Unknown' };
    });
    await expect(sendInstallPing(environment(new Map()))).resolves.toBeUndefined();
    resetInstallPingForTests();
    host.on('install_ping_info', () => info);
    const env = { ...environment(new Map()), fetch: () => Promise.reject(new TypeError('offline')) };
    await expect(sendInstallPing(env)).resolves.toBeUndefined();
    expect(warn).not.toHaveBeenCalled();
    expect(error).not.toHaveBeenCalled();
  });
});

describe('useInstallPing', () => {
  const off = { ...defaultPreferences, installPingEnabled: false };
  const on = { ...defaultPreferences, installPingEnabled: true };
  let fetchMock: ReturnType<typeof vi.fn>;
  beforeEach(() => {
    fetchMock = vi.fn(async () => new Response(null, { status: 204 }));
    vi.stubGlobal('fetch', fetchMock);
    localStorage.clear();
  });
  afterEach(() => vi.unstubAllGlobals());

  const settle = () => new Promise((r) => setTimeout(r, 0));

  it('sends nothing and asks for no identifier while the preference is off, and once when it is turned on', async () => {
    const { rerender } = renderHook(({ p }) => useInstallPing(p), { initialProps: { p: null as typeof on | null } });
    rerender({ p: off });
    await settle();
    expect(host.calls.filter((c) => c.cmd === 'install_ping_info')).toEqual([]);
    expect(fetchMock).not.toHaveBeenCalled();
    rerender({ p: on });
    await settle();
    rerender({ p: off });
    rerender({ p: on });
    await settle();
    expect(host.calls.filter((c) => c.cmd === 'install_ping_info')).toHaveLength(1);
    expect(fetchMock).toHaveBeenCalledTimes(1);
  });
});
