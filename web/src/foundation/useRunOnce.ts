// A once-only gate for the life of a component.

import { useCallback, useRef } from 'react';

/** A function that answers true on its first call and false afterwards, for the component's life. */
export function useRunOnce(): () => boolean {
  const done = useRef(false);
  return useCallback(() => {
    if (done.current) return false;
    done.current = true;
    return true;
  }, []);
}
