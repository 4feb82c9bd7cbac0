// The cost of a decoration-only transaction in a page, the same for the bare page and the
// program: a transaction that changes no text, dispatched to the ProseMirror view, then a forced
// layout of the editor element; one per frame so painting stays out of the figure.
// Self-contained (no imports, no outside names): the program's run sends its source to the page.

/**
 * Resolves with { median, p95, max, dispatch (median without the layout), runs } in ms for `count` transactions made by `make(i)`
 * (answering a transaction of `view`'s current state).
 */
export function measureTransactionCost(view, make, count) {
  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  return (async () => {
    const times = [];
    const dispatches = [];
    for (let i = 0; i < count; i++) {
      const tr = make(i);
      if (!tr) break;
      await nextFrame();
      const t0 = performance.now();
      view.dispatch(tr);
      dispatches.push(performance.now() - t0);
      void view.dom.offsetHeight;
      times.push(performance.now() - t0);
    }
    const sorted = [...times].sort((a, b) => a - b);
    const pick = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? NaN;
    const viewOnly = dispatches.sort((a, b) => a - b)[Math.floor(dispatches.length / 2)] ?? NaN;
    return { median: pick(0.5), p95: pick(0.95), max: sorted[sorted.length - 1] ?? NaN, dispatch: viewOnly, runs: times.length };
  })();
}
