// A fake host for tests: records every command call and answers from a table of handlers.

import { setTransport, type EventHandler } from '../framework/bridge';
import { defaultPreferences } from './defaultPreferences';
import type { Preferences } from './types';

/** The record the host answers on a first run (its defaults). */
export const hostDefaultPreferences: Readonly<Preferences> = defaultPreferences;

export interface FakeCall {
  cmd: string;
  args: Record<string, unknown>;
}

export interface FakeHost {
  calls: FakeCall[];
  /** Answer a command: a function of the arguments, resolved or rejected as it returns or throws. */
  on(cmd: string, answer: (args: Record<string, unknown>) => unknown): void;
  /** Send an event to every listener of that name. */
  emit(event: string, payload: unknown): void;
  listenerCount(event: string): number;
}

/** Installs a fake transport; unanswered commands resolve with null. */
export function installFakeHost(): FakeHost {
  const calls: FakeCall[] = [];
  const answers = new Map<string, (args: Record<string, unknown>) => unknown>();
  const listeners = new Map<string, Set<EventHandler>>();
  setTransport({
    invoke(cmd, args) {
      calls.push({ cmd, args: { ...args } });
      const answer = answers.get(cmd);
      if (!answer) return Promise.resolve(null);
      try {
        return Promise.resolve(answer(args));
      } catch (err) {
        return Promise.reject(err);
      }
    },
    listen(event, handler) {
      let set = listeners.get(event);
      if (!set) listeners.set(event, (set = new Set()));
      set.add(handler);
      return Promise.resolve(() => {
        set.delete(handler);
      });
    },
  });
  return {
    calls,
    on(cmd, answer) {
      answers.set(cmd, answer);
    },
    emit(event, payload) {
      for (const handler of [...(listeners.get(event) ?? [])]) handler({ event, payload });
    },
    listenerCount(event) {
      return listeners.get(event)?.size ?? 0;
    },
  };
}
