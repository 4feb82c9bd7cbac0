import { useInsertionEffect, useRef, useState } from 'react';

/**
 * A function that stays the same from render to render and calls the `fn` of the latest render.
 * For callbacks handed to an editor, a listener, a timer or another hook, and called from them:
 * React's effect events may be called only from the component's own effects.
 */
export function useLatestCallback<A extends unknown[], R>(fn: (...args: A) => R): (...args: A) => R {
  const latest = useRef(fn);
  useInsertionEffect(() => {
    latest.current = fn;
  });
  const [stable] = useState(() => (...args: A) => latest.current(...args));
  return stable;
}
