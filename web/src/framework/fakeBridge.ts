// A stand-in for the host in page tests: answers calls from a table of
// handlers, records them, and sends events to the page's listeners.
import { setTransport, type EventHandler, type Unlisten } from './bridge';
import { setCurrentWindowLabel } from './window';

export type FakeCommandHandler = (args: Record<string, unknown>) => unknown;

export interface FakeBridge {
  /** Every call, in order. */
  readonly calls: { cmd: string; args: Record<string, unknown> }[];
  /** Answers `cmd` with the handler's result; a thrown value (or a rejected promise) rejects the call with it. */
  on(cmd: string, handler: FakeCommandHandler): FakeBridge;
  /** Sends an event to the page's listeners of that name. */
  emit(event: string, payload?: unknown): void;
  /** How many handlers listen to `event` now. */
  listenerCount(event: string): number;
  /** The calls made to `cmd`, their arguments in order. */
  callsTo(cmd: string): Record<string, unknown>[];
  /** Removes the fake from the bridge. */
  uninstall(): void;
}

/**
 * Installs a fake host for the current page. Commands without a handler
 * reject as the host does: "Command <name> not found". The window reports
 * `label` ("main" by default).
 */
export function installFakeBridge(options: { label?: string } = {}): FakeBridge {
  const handlers = new Map<string, FakeCommandHandler>();
  const listeners = new Map<string, Set<EventHandler>>();
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];

  const bridge: FakeBridge = {
    calls,
    on(cmd, handler) {
      handlers.set(cmd, handler);
      return bridge;
    },
    emit(event, payload = null) {
      for (const h of [...(listeners.get(event) ?? [])]) h({ event, payload });
    },
    listenerCount(event) {
      return listeners.get(event)?.size ?? 0;
    },
    callsTo(cmd) {
      return calls.filter((c) => c.cmd === cmd).map((c) => c.args);
    },
    uninstall() {
      setTransport(null);
      setCurrentWindowLabel(null);
    },
  };

  setCurrentWindowLabel(options.label ?? 'main');
  setTransport({
    async invoke(cmd, args) {
      // Arguments travel as JSON: the handler sees what the host would.
      const copy = JSON.parse(JSON.stringify(args ?? {})) as Record<string, unknown>;
      calls.push({ cmd, args: copy });
      const handler = handlers.get(cmd);
      if (!handler) throw `Command ${cmd} not found`;
      return await handler(copy);
    },
    async listen(event, handler): Promise<Unlisten> {
      let set = listeners.get(event);
      if (!set) listeners.set(event, (set = new Set()));
      set.add(handler);
      return () => {
        set.delete(handler);
      };
    },
  });
  return bridge;
}
