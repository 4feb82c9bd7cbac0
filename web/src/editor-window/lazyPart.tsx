// Parts of the window that the first paint does not need are loaded when first shown, so the
// page's first script stays small. A part whose code cannot be loaded says so through
// `onLoadError` and is tried again the next time it is shown.

import { createElement, useEffect, useReducer, useState, type ComponentType, type ReactElement } from 'react';

export interface LazyPartProps {
  /** Told once per failed load, with the text to show the user. */
  onLoadError: (message: string) => void;
}

export interface LazyPart<P extends object> {
  (props: P & LazyPartProps): ReactElement | null;
  /** Starts loading the part's code (at most once at a time); settles when it is there or failed. */
  preload: () => Promise<void>;
}

/** The message shown when the code of `what` ("The find panel") could not be loaded. */
export const lazyPartFailure = (what: string) => `${what} couldn't be loaded. Try again, or restart LumenQuill if it keeps happening.`;

/**
 * A component drawn by the component `load` resolves to, once loaded; nothing until then.
 * `what` names the part in the message shown when loading fails.
 */
export function lazyPart<P extends object>(load: () => Promise<ComponentType<P>>, what: string): LazyPart<P> {
  let loaded: ComponentType<P> | null = null;
  let pending: Promise<ComponentType<P>> | null = null;
  const start = () => {
    pending ??= load().then(
      (component) => (loaded = component),
      (error: unknown) => {
        pending = null;
        throw error;
      },
    );
    return pending;
  };

  function Part(props: P & LazyPartProps) {
    const [, arrived] = useReducer((n: number) => n + 1, 0);
    const { onLoadError, ...rest } = props;
    const report = useLatest(onLoadError);
    useEffect(() => {
      if (loaded) return;
      let live = true;
      start().then(
        () => {
          if (live) arrived();
        },
        (error: unknown) => {
          console.error(`${what} could not be loaded`, error);
          if (live) report.current(lazyPartFailure(what));
        },
      );
      return () => {
        live = false;
      };
    }, [report]);
    return loaded ? createElement(loaded, rest as unknown as P) : null;
  }
  Part.displayName = `Lazy(${what})`;
  Part.preload = () => start().then(
    () => undefined,
    () => undefined,
  );
  return Part;
}

function useLatest<T>(value: T): { current: T } {
  const [box] = useState(() => ({ current: value }));
  box.current = value;
  return box;
}
