// A subscription whose start is asynchronous (an event listener of the host bridge), bound to a
// component: it is let go on cleanup, also when it only starts after the cleanup ran.

import { useEffect } from 'react';
import { ignoreFailure } from '../framework/ignored';

export function useSubscription(subscribe: () => Promise<() => void>, deps: unknown[]): void {
  useEffect(() => {
    let off: (() => void) | null = null;
    let gone = false;
    subscribe().then((stop) => (gone ? stop() : (off = stop)), ignoreFailure('subscribing to an event'));
    return () => {
      gone = true;
      off?.();
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, deps);
}
