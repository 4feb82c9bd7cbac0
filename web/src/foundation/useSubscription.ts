// Event subscriptions that live as long as a component.

import { useEffect } from 'react';

/** Subscribes with an async `listen` and lets go on cleanup, also when it resolves late. */
export function useSubscription(subscribe: () => Promise<() => void>, deps: unknown[]): void {
  useEffect(() => {
    let off: (() => void) | null = null;
    let gone = false;
    subscribe().then(
      (u) => (gone ? u() : (off = u)),
      () => {},
    );
    return () => {
      gone = true;
      off?.();
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, deps);
}
