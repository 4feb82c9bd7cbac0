// The install ping: the install's random identifier, the program's version,
// the platform and the system's version, posted once per program run while
// the user allows it.

import { installPingInfo } from '../../foundation/ipc';
import type { InstallPingInfo } from '../../foundation/types';

/** Where the ping goes; the host is a setting of the build. */
export const pingEndpoint: string = `${import.meta.env.VITE_LQ_PING_ORIGIN ?? 'https://lumenquill.app'}/api/ping`;

const sentKey = 'lumenquill.installPing.run';
const timeoutMs = 5000;

/** The body: exactly the record's four fields, in order. */
export function pingBody(info: InstallPingInfo): string {
  return JSON.stringify({ id: info.id, version: info.version, platform: info.platform, osVersion: info.osVersion });
}

export interface PingEnvironment {
  /** This program run's identifier, the same in every window of the run; null when unknown. */
  runId: string | null;
  storage: Pick<Storage, 'getItem' | 'setItem'> | null;
  locks: { request<T>(name: string, callback: () => Promise<T>): Promise<T> } | null;
  fetch: typeof fetch;
}

let sentInThisPage = false;

function defaultEnvironment(): PingEnvironment {
  const w = typeof window === 'undefined' ? undefined : window;
  const nav = typeof navigator === 'undefined' ? undefined : (navigator as Navigator & { locks?: PingEnvironment['locks'] });
  let storage: Storage | null;
  try {
    storage = w?.localStorage ?? null;
  } catch {
    storage = null;
  }
  return {
    runId: w?.__LQ_WINDOW__?.runId ?? null,
    storage,
    locks: nav?.locks ?? null,
    fetch: (...args) => fetch(...args),
  };
}

/**
 * True for the first window of this program run that asks (the windows share
 * storage and take turns through a lock); false for every later ask. Without a
 * run identifier, only this page's own memory is there to go on.
 */
async function claimThisRun(env: PingEnvironment): Promise<boolean> {
  const claim = async () => {
    if (sentInThisPage) return false;
    if (env.runId !== null && env.storage) {
      if (env.storage.getItem(sentKey) === env.runId) return false;
      env.storage.setItem(sentKey, env.runId);
    }
    sentInThisPage = true;
    return true;
  };
  return env.locks ? env.locks.request(sentKey, claim) : claim();
}

/** Sends the ping unless this run has sent it; every failure is dropped without a trace. */
export async function sendInstallPing(env: PingEnvironment = defaultEnvironment()): Promise<void> {
  try {
    if (!(await claimThisRun(env))) return;
    const info = await installPingInfo();
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    try {
      await env.fetch(pingEndpoint, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: pingBody(info),
        signal: controller.signal,
      });
    } finally {
      clearTimeout(timer);
    }
  } catch {
    // The ping never reports anything.
  }
}

/** For tests: forget this page's memory of a sent ping. */
export function resetInstallPingForTests(): void {
  sentInThisPage = false;
}
