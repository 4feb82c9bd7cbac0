// Work that must not hold up the first paint.

const frame = (cb: () => void) => (typeof requestAnimationFrame === 'function' ? requestAnimationFrame(cb) : setTimeout(cb, 16));

/** A frame that follows the one before within this many ms finds the page idle (about two frames at 60 Hz). */
const quietFrameMs = 34;

/**
 * Runs `fn` once the page is idle (or `timeoutMs` passed); answers a cancel. Where the page has no
 * idle callbacks (WebKitGTK), idle is a frame that came soon after the one before: a page busy
 * laying out or handling keys draws its frames late, and the work waits for it.
 */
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
  const started = performance.now();
  let last = started;
  const check = () => {
    if (cancelled) return;
    const now = performance.now();
    const quiet = now - last < quietFrameMs;
    last = now;
    if (quiet || now - started >= timeoutMs) setTimeout(run, 0);
    else frame(check);
  };
  frame(check);
  return () => {
    cancelled = true;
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

/**
 * A new task once the page has drawn a frame, so work done in it leaves the frame's own work
 * (keys, layout, painting) on time. A page that draws no frames (hidden) goes on after 100 ms.
 */
export function afterFrame(): Promise<void> {
  return new Promise((resolve) => {
    let started = false;
    const go = () => {
      if (started) return;
      started = true;
      clearTimeout(fallback);
      setTimeout(resolve, 0);
    };
    const fallback = setTimeout(go, 100);
    if (typeof requestAnimationFrame === 'function') requestAnimationFrame(go);
  });
}
