// The transport inside the program: calls go through WebKit's script message
// handler "lq" and its reply; events arrive through window.__lq_deliver.
import type { EventHandler, Transport, Unlisten } from './bridge';
import { ignoreFailure } from './ignored';
import { fetchReplyPart, putBackReplyTexts, type ReplyPartFetcher, type ReplyText } from './replyTexts';

/**
 * The host's answer to one call: the reply, or exactly what it rejected with. A list or record
 * comes as its JSON text instead (`json`): that keeps a record's keys in the host's order, which
 * an object handed over by WebKit does not, and the page reads text far faster than WebKit hands
 * over an object of thousands of values. Long texts come apart from it (`texts`, see
 * replyTexts.ts), with an empty string left in their place.
 */
export type HostReply =
  | (({ ok: true; value: unknown } | { ok: true; json: string }) & { texts?: ReplyText[] })
  | { ok: false; error: unknown };

/** The message handler the host registers in every page. */
export interface HostMessenger {
  postMessage(message: { cmd: string; args: string }): Promise<HostReply>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { lq?: HostMessenger } };
    __lq_deliver?: (event: string, payload: unknown) => number;
    __LQ_WINDOW__?: { label: string; name: string; version: string; runId?: string };
  }
}

/** The host's message handler, when the page runs inside the program. */
export function hostMessenger(): HostMessenger | null {
  return (typeof window !== 'undefined' && window.webkit?.messageHandlers?.lq) || null;
}

/**
 * Builds the transport over `messenger` and takes over event delivery of this page; the parts of
 * long reply texts are read with `fetchPart`.
 */
export function createWebKitTransport(messenger: HostMessenger, fetchPart: ReplyPartFetcher = fetchReplyPart): Transport {
  const listeners = new Map<string, Set<EventHandler>>();

  const invoke = async (cmd: string, args: Record<string, unknown>): Promise<unknown> => {
    const text = JSON.stringify(args ?? {});
    const reply = await messenger.postMessage({ cmd, args: text ?? '{}' });
    if (reply && reply.ok) {
      const value = 'json' in reply ? JSON.parse(reply.json) : reply.value;
      return reply.texts?.length ? putBackReplyTexts(cmd, value, reply.texts, fetchPart) : value;
    }
    throw reply ? reply.error : new Error(`no reply to ${cmd}`);
  };

  // Answers how many listeners ran with the event without failing: the host's receipt that
  // the page took it (a tab handed over is otherwise given back to its sender).
  window.__lq_deliver = (event: string, payload: unknown) => {
    const handlers = listeners.get(event);
    if (!handlers) return 0;
    let took = 0;
    for (const handler of [...handlers]) {
      try {
        handler({ event, payload });
        took++;
      } catch (err) {
        console.error(`handler of ${event} failed`, err);
      }
    }
    return took;
  };

  const listen = async (event: string, handler: EventHandler): Promise<Unlisten> => {
    let handlers = listeners.get(event);
    const first = !handlers;
    if (!handlers) {
      handlers = new Set();
      listeners.set(event, handlers);
    }
    handlers.add(handler);
    // The host sends an event to this page only once the page asked for it;
    // events addressed to this window wait in the host until then.
    if (first) await invoke('plugin:event|listen', { event });
    return () => {
      const set = listeners.get(event);
      if (!set || !set.delete(handler) || set.size > 0) return;
      listeners.delete(event);
      invoke('plugin:event|unlisten', { event }).catch(ignoreFailure(`unlistening from ${event}`));
    };
  };

  return { invoke, listen };
}
