// Work that must not hold up the first paint.

const frame = (cb: () => void) => (typeof requestAnimationFrame === 'function' ? requestAnimationFrame(cb) : setTimeout(cb, 16));

/** Runs `fn` once the page is idle (or `timeoutMs` passed); answers a cancel. */
export function whenIdle(fn: () => void, timeoutMs = 2000): () => void {
  let cancelled = false;
  const run = () => {
    if (!cancelled) fn();
  };
  if (typeof requestIdleCallback === 'function') {
    const idle = requestIdleCallback(run, { timeout: timeoutMs });
    return () => {
      cancelled = true;
      cancelIdleCallback(idle);
    };
  }
  const timer = setTimeout(run, 50);
  return () => {
    cancelled = true;
    clearTimeout(timer);
  };
}

/** Runs `fn` once the next frame was painted; answers a cancel. */
export function afterPaint(fn: () => void): () => void {
  let cancelled = false;
  frame(() =>
    frame(() => {
      if (!cancelled) fn();
    }),
  );
  return () => {
    cancelled = true;
  };
}

/** Runs `fn` once the next frame was painted and the page is idle; answers a cancel. */
export function afterPaintWhenIdle(fn: () => void): () => void {
  let cancelIdle = () => {};
  const cancelPaint = afterPaint(() => {
    cancelIdle = whenIdle(fn);
  });
  return () => {
    cancelPaint();
    cancelIdle();
  };
}
