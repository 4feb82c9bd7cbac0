// The page side of the host bridge: commands to the host, events from it.
import { createWebKitTransport, hostMessenger } from './webkitTransport';

export type EventHandler<T = unknown> = (event: { event: string; payload: T }) => void;
export type Unlisten = () => void;

/** Call a host command; resolves with its reply, rejects with exactly what the host rejected with. */
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  return transport().invoke(cmd, args) as Promise<T>;
}

/** Listen to an event sent to every window or to this window. */
export async function listen<T = unknown>(event: string, handler: EventHandler<T>): Promise<Unlisten> {
  return transport().listen(event, handler as EventHandler);
}

/** What carries calls and events; the real host installs one, tests install a fake. */
export interface Transport {
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: EventHandler): Promise<Unlisten>;
}

let current: Transport | null = null;

export function setTransport(t: Transport | null): void {
  current = t;
}

function transport(): Transport {
  if (!current) {
    // Inside the program the host's message handler is there from the start.
    const messenger = hostMessenger();
    if (messenger) current = createWebKitTransport(messenger);
  }
  if (!current) throw new Error('host bridge is not available');
  return current;
}
