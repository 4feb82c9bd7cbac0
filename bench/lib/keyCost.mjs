// Key cost in a page, the same for the bare page and the program: a one-character insert at a
// scattered text position dispatched to the ProseMirror view, then a forced layout of the
// editor element; one key per frame so painting stays out of the figure. Self-contained (no
// imports, no outside names): the program's run sends its source to the page as it stands.

/**
 * Resolves with { median, p95, max, keys } in ms after `count` keys into `view`, or fewer when
 * the keys took longer than `budgetMs` in all (`keys` says how many).
 */
export function measureKeyCost(view, count, budgetMs = 180000) {
  const doc = view.state.doc;
  // Top-level block starts, so a key lands anywhere in the document at no search cost.
  const starts = [];
  let at = 0;
  for (let i = 0; i < doc.childCount; i++) {
    starts.push(at);
    at += doc.child(i).nodeSize;
  }
  let seed = 12345;
  const random = () => {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    return seed / 0x80000000;
  };
  /** A position inside some text of the block at index `i` of the current document, or -1. */
  const textPosition = (i) => {
    const current = view.state.doc;
    let start = 0;
    for (let k = 0; k < i && k < current.childCount; k++) start += current.child(k).nodeSize;
    if (i >= current.childCount) return -1;
    let found = -1;
    current.child(i).descendants((node, pos) => {
      if (found >= 0) return false;
      if (node.isText && node.text.length > 1) found = start + 1 + pos + 1;
      return found < 0;
    });
    return found;
  };
  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  return (async () => {
    const times = [];
    const started = performance.now();
    for (let n = 0; n < count && performance.now() - started < budgetMs; n++) {
      let pos = -1;
      for (let tries = 0; pos < 0 && tries < 50; tries++) pos = textPosition(Math.floor(random() * starts.length));
      if (pos < 0) break;
      await nextFrame();
      const t0 = performance.now();
      view.dispatch(view.state.tr.insertText('x', pos));
      void view.dom.offsetHeight;
      times.push(performance.now() - t0);
    }
    const sorted = [...times].sort((a, b) => a - b);
    const pick = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? NaN;
    return { median: pick(0.5), p95: pick(0.95), max: sorted[sorted.length - 1] ?? NaN, keys: times.length };
  })();
}

/**
 * The same for the plain-text source view (a CodeMirror view): a one-character insert at a
 * scattered place, then a forced layout of the box that scrolls it. Also the time from the key
 * to the next painted frame, which holds the work done after the change (the whole text handed
 * on). Resolves with { median, p95, max, paintMedian, paintP95, keys }.
 */
export function measureSourceKeyCost(view, box, count, budgetMs = 180000) {
  let seed = 54321;
  const random = () => {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    return seed / 0x80000000;
  };
  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  const pick = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? NaN;
  return (async () => {
    const times = [];
    const paints = [];
    const started = performance.now();
    for (let n = 0; n < count && performance.now() - started < budgetMs; n++) {
      const pos = Math.floor(random() * view.state.doc.length);
      await nextFrame();
      const t0 = performance.now();
      view.dispatch({ changes: { from: pos, insert: 'x' } });
      void box.scrollHeight;
      times.push(performance.now() - t0);
      await nextFrame();
      await nextFrame();
      paints.push(performance.now() - t0);
    }
    const sorted = [...times].sort((a, b) => a - b);
    const paintSorted = [...paints].sort((a, b) => a - b);
    return {
      median: pick(sorted, 0.5),
      p95: pick(sorted, 0.95),
      max: sorted[sorted.length - 1] ?? NaN,
      paintMedian: pick(paintSorted, 0.5),
      paintP95: pick(paintSorted, 0.95),
      keys: times.length,
    };
  })();
}
